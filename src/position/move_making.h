// Move making with the per-colour threat bookkeeping, the rebuild of the
// search state from the stone list, and the static evaluation.
#pragma once

#include "position/position.h"

template <int Rule>
void make_move(Position& pos, CellIndex cell, int code);
template <int Rule>
void unmake_move(Position& pos, CellIndex cell);
template <int Rule>
void make_root_move(Position& pos, CellIndex cell, int code);

// Zero the search state, lay the empty-board codes and replay the stone list
// under the given RuleIndex, computing tallies and the hash key.
void rebuild_position(Position& pos, int rule);

// WIN, LOSS or a score difference from the view of side (1 or 2).
int32_t evaluate(const Position& pos, int side);
