// Base-3 line codes: per cell, direction and view, the ten cells within five
// steps along the line (negative side digit 2k-2, positive side digit 2k-1).
#pragma once

#include <cassert>
#include <cstring>

#include "position/position.h"

// Digit weights by distance 1..5 (index 0 unused).
constexpr int32_t NEGATIVE_SIDE_WEIGHT[6] = {0, 1, 9, 81, 729, 6561};
constexpr int32_t POSITIVE_SIDE_WEIGHT[6] = {0, 3, 27, 243, 2187, 19683};

// Write the empty-board codes (board edge as blocking digits) into all four views of every cell.
void set_empty_board_codes(Position& pos);

// Digit of a stone of `code` in views 1 and 2: own stone 1, anything else 2.
inline int32_t view_digit(int code, int view) { return code == view ? 1 : 2; }

// Visit every on-board cell within five steps of `cell` on its eight rays, in
// the order right, left, down, up, left-down, right-up, right-down, left-up,
// with the direction and the weight the stone on `cell` has in that cell's
// code. The ray lengths come from the geometry, so no ray wraps into the next row.
template <typename Visit>
inline void for_each_ray_cell(Position& pos, CellIndex cell, Visit&& visit) {
    const Geometry& geo = *pos.geo;
    const uint8_t* steps = geo.ray_steps[cell];
    CellState* const centre = &pos.cells[cell];
    for (int d = 0; d < 4; ++d) {
        const int step = geo.dir_offset[d][6];
        // Positive side: the stone lies on the neighbour's negative side.
        CellState* n = centre;
        for (int k = 1, end = steps[2 * d]; k <= end; ++k) {
            n += step;
            visit(*n, d, NEGATIVE_SIDE_WEIGHT[k]);
        }
        n = centre;
        for (int k = 1, end = steps[2 * d + 1]; k <= end; ++k) {
            n -= step;
            visit(*n, d, POSITIVE_SIDE_WEIGHT[k]);
        }
    }
}

// Add to (Sign +1) or take from (Sign -1) a cell's black and white direction-d
// codes in one 64-bit step: the two views sit side by side, and neither half
// can carry or borrow, as a code stays within 0..59048.
template <int Sign>
inline void shift_views(CellState& n, int d, int32_t black_change, int32_t white_change) {
    static_assert(WHITE == BLACK + 1);
    const uint64_t change = (uint64_t{static_cast<uint32_t>(white_change)} << 32) | static_cast<uint32_t>(black_change);
    uint64_t views;
    std::memcpy(&views, &n.line_code[d][BLACK], sizeof views);
    views = Sign > 0 ? views + change : views - change;
    std::memcpy(&n.line_code[d][BLACK], &views, sizeof views);
}

// Put a stone of code 1..3 on an empty cell / take a stone off; only `stone`
// and the line codes change.
inline void place_stone(Position& pos, CellIndex cell, int code) {
    assert(pos.cells[cell].stone == EMPTY && code >= BLACK && code <= WINNING_LINE);
    pos.cells[cell].stone = code;
    const int32_t digit1 = view_digit(code, BLACK), digit2 = view_digit(code, WHITE);
    for_each_ray_cell(pos, cell, [=](CellState& n, int d, int32_t weight) {
        shift_views<+1>(n, d, digit1 * weight, digit2 * weight);
    });
}

inline void remove_stone(Position& pos, CellIndex cell) {
    const int code = pos.cells[cell].stone;
    assert(code >= BLACK && code <= WINNING_LINE);
    pos.cells[cell].stone = EMPTY;
    const int32_t digit1 = view_digit(code, BLACK), digit2 = view_digit(code, WHITE);
    for_each_ray_cell(pos, cell, [=](CellState& n, int d, int32_t weight) {
        shift_views<-1>(n, d, digit1 * weight, digit2 * weight);
    });
}
