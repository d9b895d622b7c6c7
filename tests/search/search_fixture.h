// Runs a search to a fixed depth, independent of the clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/platform.h"
#include "protocol/settings.h"
#include "protocol/time_control.h"
#include "search/search.h"
#include "search/transposition_table.h"
#include "text_board.h"

struct SearchOutcome {
    CellIndex move;
    int32_t value;  // of the last completed iteration
    int depth;      // of the last completed iteration
    uint64_t nodes;
};

inline SearchOutcome search_to_depth(Position& pos, int rule, int max_depth, const RootListener& listener = {}) {
    static const bool table_ready = [] {
        init_tables_once();
        tt_resize(52428800);
        return true;
    }();
    (void)table_ready;
    engine_settings.max_depth = max_depth;
    turn_start = now_ms();
    turn_budget = 1000000000;
    reset_searched_nodes();
    const CellIndex move = search_move(pos, rule, listener);
    SearchOutcome out{move, last_search_value(), last_search_depth(), searched_nodes()};
    reset_settings();
    return out;
}

// text_board for rows held at run time (tables of cases).
inline TextBoard board_from_rows(int rule, const std::vector<std::string>& rows, int side_to_move) {
    init_tables_once();
    TextBoard board{std::make_unique<Position>(), {}};
    Position& pos = *board.pos;
    init_geometry(pos, static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    pos.side_to_move = side_to_move;
    pos.stone_count = 0;
    for (int y = 0; y < pos.height; ++y) {
        for (int x = 0; x < pos.width; ++x) {
            const CellIndex cell = cell_index(pos, x, y);
            const char ch = rows[y][x];
            if (ch == '*') board.marks.push_back(cell);
            if (ch == 'x' || ch == 'o') pos.stones[pos.stone_count++] = StoneEntry{cell, ch == 'x' ? BLACK : WHITE};
        }
    }
    rebuild_position(pos, rule);
    return board;
}
