// The steps every root search takes, whatever it looks for at the root: the
// best move, or the one that leaves the position closest to a value.
#pragma once

#include <cstdint>

#include "search/search.h"

// Tell the listener, if any, about the root; the depth and node count come from the state.
void tell(const SearchContext& c, RootEventKind kind, CellIndex move, int32_t value, bool new_best);

// Whether the turn leaves no time for the next iteration.
bool no_time_for_another_iteration(const SearchContext& c);

// The state's scratch and results reset for a new root search.
void start_root_search(SearchState& state);

// The solvers the options use emptied: positions of the last search need not recur.
void clear_solvers(SearchContext& c);
