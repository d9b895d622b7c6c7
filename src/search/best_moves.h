// The N best root moves, for analysis: the best move, then the best of the
// others, and so on, each found by a search that rules out the ones ranked
// before it.
#pragma once

#include <cstdint>

#include "core/rule.h"
#include "position/position.h"
#include "search/cell_set.h"
#include "search/search.h"

constexpr int RANKED_LINE_CAPACITY = 40;

struct RankedMove {
    CellIndex move;
    int32_t value;  // of the side to move; NO_VALUE when no iteration scored it
    int depth;      // of the last iteration completed for it; 0 for none
    int line_length;
    CellIndex line[RANKED_LINE_CAPACITY];  // its best line, the move first
};

// The moves the root search weighs in pos, less the excluded ones: the one
// opening cell on an empty board, the winning or blocking cell alone when a
// five is to be made or stopped.
int count_root_moves(Position& pos, Rule rule, const CellSet* excluded, CandidateList& scratch);

// Ranks the n best moves outside blocked (none when null) into out, best
// first; n must not exceed count_root_moves. The n searches share what is
// left of the limits' turn, each an even share of the rest, and the table
// carries over from one to the next. Stopped, the searches still to come
// end after their first iteration. Answers how many were ranked: n, unless
// the moves ran out.
int search_best_moves(Position& pos, Rule rule, TranspositionTable& table, SearchLimits& limits,
                      const SearchOptions& options, SearchState& state, const RootListener& listener,
                      SearchThreads* threads, const CellSet* blocked, int n, RankedMove* out);
