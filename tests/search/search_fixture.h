// Runs a search to a fixed depth, independent of the clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/search.h"
#include "search/time_control.h"
#include "search/transposition_table.h"
#include "text_board.h"

struct SearchOutcome {
    CellIndex move;
    int32_t value;  // of the last completed iteration
    int depth;      // of the last completed iteration
    uint64_t nodes;
};

// The table and search state of one test search, the table of the size the
// engine gets at start-up.
struct TestSearch {
    TranspositionTable table;
    SearchLimits limits;
    SearchState state;

    TestSearch() {
        init_tables_once();
        tt_resize(table, (int64_t{1} << 19) * static_cast<int64_t>(sizeof(TTEntry)) / 1024, 0);
        start_turn_clock(limits, UNREACHED_BUDGET_MS);
    }

    // For calling below the root: an empty table and a search that is never abandoned.
    SearchContext context(Position& pos, const SearchOptions& options = DEFAULT_SEARCH) {
        tt_clear(table);
        clear_vcf_solver(state.vcf);
        clear_vct_solver(state.vct);
        state.iteration_depth = 1;
        return SearchContext{pos, table, limits, options, state};
    }
};

inline SearchOutcome search_to_depth(Position& pos, Rule rule, int max_depth, const RootListener& listener = {},
                                     const SearchOptions& options = DEFAULT_SEARCH) {
    const auto search = std::make_unique<TestSearch>();
    search->limits.max_depth = max_depth;
    const CellIndex move = search_move(pos, rule, search->table, search->limits, options, search->state, listener);
    return SearchOutcome{move, search->state.last_value, search->state.last_depth, search->state.nodes};
}

// A quiet opening: no threes, nothing forced.
inline TextBoard quiet_board() {
    return text_board(RULE_FREESTYLE,
                      {
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                          "......o........",
                          ".......x.......",
                          "........x......",
                          ".......o.......",
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                      },
                      BLACK);
}

// Black wins by fours in the top-left corner, away from the latest stones:
// (6,7) makes a closed four and a three, white takes (7,7), then (6,6) or
// (6,10) is an open four. '*' marks (6,7).
inline const std::vector<std::string> CORNER_FOURS = {
    "...............", "...............", "...............", "...............", "...............",
    "...............", "...............", "..oxxx*........", "......x........", "......x........",
    "...............", "...............", "...............", "............xo.", "...............",
};
