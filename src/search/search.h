// Alpha-beta and root search.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/root_listener.h"

template <int Rule>
int32_t alpha_beta(Position& pos, int depth, int32_t alpha, int32_t beta, CellIndex previous_own,
                   CellIndex last, int side);

template <int Rule>
CellIndex root_search(Position& pos, const RootListener& listener);

// Clear the table and run the root search of the rule.
CellIndex search_move(Position& pos, int rule, const RootListener& listener = {});

// alpha_beta calls since the counter was last reset (for the bench signature).
uint64_t searched_nodes();
void reset_searched_nodes();

// Of the latest search: the nominal depth of its last completed iteration (0 when
// none completed) and the value of the last iteration that scored its moves
// (NO_VALUE when every iteration had a single move).
int32_t last_search_value();
int last_search_depth();
