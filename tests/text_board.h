// Boards drawn as text rows for tests: '.' empty, 'x' black, 'o' white,
// '#' winning-line stone. Marked cells: '*' empty, 'X' black, 'O' white, '+'
// winning-line stone; they are returned in reading order so a test can name
// the cells it is about.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/rule.h"
#include "patterns/pattern_tables.h"
#include "position/geometry.h"
#include "position/hash_keys.h"
#include "position/move_making.h"
#include "position/position.h"

inline void init_tables_once() {
    init_pattern_tables();
    make_hash_keys();
}

// A position with the geometry it lives on; used like a pointer to the position.
struct TextBoard {
    std::unique_ptr<Geometry> geo;
    std::unique_ptr<Position> pos;
    std::vector<CellIndex> marks;

    CellIndex mark(size_t i) const { return marks.at(i); }
    Position& operator*() const { return *pos; }
    Position* operator->() const { return pos.get(); }
};

// A width x height board without stones; not rebuilt.
inline TextBoard empty_board(int width, int height) {
    init_tables_once();
    TextBoard board{std::make_unique<Geometry>(), std::make_unique<Position>(), {}};
    build_geometry(*board.geo, width, height);
    reset_position(*board.pos, *board.geo);
    return board;
}

// Lays the stones into the stone list (reading order) and, unless rebuild is
// false, rebuilds the position under the rule.
inline TextBoard text_board(Rule rule, const std::vector<std::string>& rows, int side_to_move = BLACK,
                            bool rebuild = true) {
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    TextBoard board = empty_board(width, height);
    Position& pos = *board.pos;
    pos.side_to_move = side_to_move;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const CellIndex cell = cell_index(pos, x, y);
            int code = EMPTY;
            switch (rows[y][x]) {
                case 'x': code = BLACK; break;
                case 'o': code = WHITE; break;
                case '#': code = WINNING_LINE; break;
                case 'X':
                    code = BLACK;
                    board.marks.push_back(cell);
                    break;
                case 'O':
                    code = WHITE;
                    board.marks.push_back(cell);
                    break;
                case '+':
                    code = WINNING_LINE;
                    board.marks.push_back(cell);
                    break;
                case '*': board.marks.push_back(cell); break;
                default: break;
            }
            if (code != EMPTY) pos.stones[pos.stone_count++] = StoneEntry{cell, code};
        }
    }
    if (rebuild) rebuild_position(pos, rule);
    return board;
}

inline TextBoard text_board(Rule rule, std::initializer_list<const char*> rows, int side_to_move = BLACK,
                            bool rebuild = true) {
    return text_board(rule, std::vector<std::string>(rows.begin(), rows.end()), side_to_move, rebuild);
}

inline std::string cell_name(const Position& pos, CellIndex cell) {
    if (cell == NO_MOVE) return "NO_MOVE";
    int x = 0, y = 0;
    cell_xy(pos, cell, x, y);
    char text[24];
    std::snprintf(text, sizeof text, "(%d,%d)", x, y);
    return text;
}

// Every cell state and the tallies, for checking that a search put everything back.
inline std::vector<int32_t> board_snapshot(const Position& pos) {
    const auto* cells = reinterpret_cast<const int32_t*>(pos.cells);
    const auto* tally = reinterpret_cast<const int32_t*>(pos.tally);
    std::vector<int32_t> snap(cells, cells + pos.geo->cell_count * sizeof(CellState) / sizeof(int32_t));
    const size_t tally_words = sizeof(ColourTally) * 4 / sizeof(int32_t);
    snap.insert(snap.end(), tally, tally + tally_words);
    return snap;
}
