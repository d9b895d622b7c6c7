// Boards drawn as text rows for tests: '.' empty, 'x' black, 'o' white,
// '#' winning-line stone. Marked cells: '*' empty, 'X' black, 'O' white, '+'
// winning-line stone; they
// are returned in reading order so a test can name the cells it is about.
#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "patterns/pattern_tables.h"
#include "position/move_making.h"
#include "position/position.h"
#include "search/zobrist.h"

inline void init_tables_once() {
    static const bool ready = [] {
        init_pattern_tables();
        make_zobrist_keys();
        return true;
    }();
    (void)ready;
}

struct TextBoard {
    std::unique_ptr<Position> pos;
    std::vector<CellIndex> marks;
    CellIndex mark(size_t i) const { return marks.at(i); }
};

// Lays the stones into the stone list (reading order) and rebuilds the Position under the rule.
inline TextBoard text_board(int rule, std::initializer_list<const char*> rows, int side_to_move = BLACK) {
    init_tables_once();
    TextBoard board{std::make_unique<Position>(), {}};
    Position& pos = *board.pos;
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(std::strlen(*rows.begin()));
    init_geometry(pos, width, height);
    pos.side_to_move = side_to_move;
    pos.stone_count = 0;
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x) {
            const CellIndex cell = cell_index(pos, x, y);
            int code = EMPTY;
            switch (row[x]) {
                case 'x': code = BLACK; break;
                case 'o': code = WHITE; break;
                case '#': code = WINNING_LINE; break;
                case 'X': code = BLACK; board.marks.push_back(cell); break;
                case 'O': code = WHITE; board.marks.push_back(cell); break;
                case '+': code = WINNING_LINE; board.marks.push_back(cell); break;
                case '*': board.marks.push_back(cell); break;
                default: break;
            }
            if (code != EMPTY) pos.stones[pos.stone_count++] = StoneEntry{cell, code};
        }
        ++y;
    }
    rebuild_position(pos, rule);
    return board;
}

inline std::string cell_name(const Position& pos, CellIndex cell) {
    if (cell == NO_MOVE) return "NO_MOVE";
    int x = 0, y = 0;
    cell_xy(pos, cell, x, y);
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// Every cell state and the tallies, for checking that a search put everything back.
inline std::vector<int32_t> board_snapshot(const Position& pos) {
    const auto* cells = reinterpret_cast<const int32_t*>(pos.cells);
    const auto* tally = reinterpret_cast<const int32_t*>(pos.tally);
    std::vector<int32_t> snap(cells, cells + pos.cell_count * sizeof(CellState) / sizeof(int32_t));
    const size_t tally_words = sizeof(ColourTally) * 4 / sizeof(int32_t);
    snap.insert(snap.end(), tally, tally + tally_words);
    return snap;
}
