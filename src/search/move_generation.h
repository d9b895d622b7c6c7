// Candidate moves: scored, forced moves alone, best first.
#pragma once

#include "position/position.h"

template <int Rule>
int generate_root_moves(Position& pos, int side, CellIndex* out, int max);
template <int Rule>
int generate_moves(Position& pos, int side, CellIndex* out, int max);
template <int Rule>
int find_five_point(const Position& pos, int colour, CellIndex* out);

// Descending by score; the order among equal scores is part of the move order.
void sort_moves(ScoredMove* moves, int count);
