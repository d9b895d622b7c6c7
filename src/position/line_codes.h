// Base-3 line codes: per cell, direction and view, the ten cells within five
// steps along the line (negative side digit 2k-2, positive side digit 2k-1).
#pragma once

#include "position/position.h"

// Digit weights by distance 1..5 (index 0 unused).
constexpr int32_t NEGATIVE_SIDE_WEIGHT[6] = {0, 1, 9, 81, 729, 6561};
constexpr int32_t POSITIVE_SIDE_WEIGHT[6] = {0, 3, 27, 243, 2187, 19683};

// Write the empty-board codes (board edge as blocking digits) into all four views of every cell.
void set_empty_board_codes(Position& pos);

// Put a stone of code 1..3 on an empty cell / take a stone off; only `stone`
// and the line codes change.
void place_stone(Position& pos, CellIndex cell, int code);
void remove_stone(Position& pos, CellIndex cell);
