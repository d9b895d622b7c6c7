// The nodes on the main thread's first line, shared out among the threads
// of a search once their first move has its value.
#pragma once

#include <cassert>
#include <cstdint>

#include "core/rule.h"
#include "search/search.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"

// On the first line no move is reduced, so a node's depth tells its ply.
inline void record_split_line(SearchState& state, int depth, CellIndex last) {
    const int ply = state.iteration_depth - depth;
    assert(ply >= 1 && ply <= MAX_SPLIT_PLY);
    state.split_line[ply - 1] = last;
}

// Whether a node on the first line, with n moves, shares out the rest.
inline bool splits_node(const SearchContext& c, int depth, int n) {
    return depth >= c.helpers->min_split_depth && n > 2;
}

// The rest of a node after its first move: the threads share out moves 1
// to n - 1 of list, then the node stores and answers its value as alpha-beta
// would. 0, with the search stopped, when any thread was stopped inside it.
template <Rule R>
int32_t split_node(SearchContext& c, MoveList16& list, int n, int depth, int32_t alpha, int32_t beta, CellIndex last,
                   int side, int32_t best, uint8_t bound, bool raised);

// Take the moves of the published node below the root, from a position at
// the node, until none is left. False when the search was stopped inside one,
// which then has no value.
template <Rule R>
bool take_node_moves(SearchContext& c, SplitPoint& split, SplitResults& results);

// The helper's position back at the root, or down to the split node's line.
template <Rule R>
void follow_split_line(Position& pos, SearchHelper& self, const SplitPoint& split);
