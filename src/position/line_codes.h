// Base-3 line codes: per cell, direction and colour, the ten cells within five
// steps along the line (negative side digit 2k-2, positive side digit 2k-1).
#pragma once

#include <cassert>
#include <cstring>

#include "position/position.h"

// The direction-d code of a cell on the empty board: the board edge as blocking digits.
int32_t empty_board_code(const Geometry& geo, CellIndex cell, int d);
// Write the empty-board codes into both views of every cell.
void set_empty_board_codes(Position& pos);

// Digit of a stone of `code` in the view of colour 1 or 2: own stone 1, anything else 2.
constexpr int32_t view_digit(int code, int view) { return code == view ? 1 : 2; }

// Digit weights by distance 1..5 (index 0 unused): [0] for the negative side
// of a code's centre, [1] for the positive side. A stone is on the negative
// side of the cells in the positive sense from it, so [0] is also the weight
// it has in their codes.
constexpr int32_t SIDE_WEIGHT[2][6] = {{0, 1, 9, 81, 729, 6561}, {0, 3, 27, 243, 2187, 19683}};

// What a stone of each code adds to the black and white views of the cell k
// steps away, [code][side][k] as in SIDE_WEIGHT: black's change in the low 32
// bits, white's in the high 32, so that one 64-bit add changes both views.
struct ViewChangeTable {
    uint64_t change[4][2][6];
    constexpr ViewChangeTable() : change{} {
        for (int code = BLACK; code <= WINNING_LINE; ++code)
            for (int side = 0; side < 2; ++side)
                for (int k = 1; k <= 5; ++k) {
                    const uint64_t weight = static_cast<uint64_t>(SIDE_WEIGHT[side][k]);
                    change[code][side][k] =
                        (view_digit(code, BLACK) * weight) | (view_digit(code, WHITE) * weight << 32);
                }
    }
};
inline constexpr ViewChangeTable VIEW_CHANGES{};

// Visit every on-board cell within five steps of `cell` on its eight rays, in
// the order right, left, down, up, left-down, right-up, right-down, left-up,
// with the direction, the side of that cell's code on which `cell` lies (the
// first index of SIDE_WEIGHT) and the distance. The ray lengths come from the
// geometry, so no ray wraps into the next row.
template <typename Visit>
inline void for_each_ray_cell(Position& pos, CellIndex cell, Visit&& visit) {
    const Geometry& geo = *pos.geo;
    const uint8_t* steps = geo.ray_steps[cell];
    CellState* const centre = &pos.cells[cell];
    for (int d = 0; d < 4; ++d) {
        const int step = geo.dir_offset[d][6];
        CellState* n = centre;
        for (int k = 1, end = steps[2 * d]; k <= end; ++k) {
            n += step;
            visit(*n, d, 0, k);
        }
        n = centre;
        for (int k = 1, end = steps[2 * d + 1]; k <= end; ++k) {
            n -= step;
            visit(*n, d, 1, k);
        }
    }
}

// Add to (Sign +1) or take from (Sign -1) a cell's black and white direction-d
// codes in one 64-bit step: the two views sit side by side, and neither half
// can carry or borrow, as a code stays within 0..59048.
template <int Sign>
inline void shift_views(CellState& n, int d, uint64_t change) {
    static_assert(WHITE == BLACK + 1);
    uint64_t views;
    std::memcpy(&views, n.codes[d], sizeof views);
    views = Sign > 0 ? views + change : views - change;
    std::memcpy(n.codes[d], &views, sizeof views);
}

// Put a stone of code 1..3 on an empty cell / take a stone off; only `stone`
// and the line codes change.
inline void place_stone(Position& pos, CellIndex cell, int code) {
    assert(pos.cells[cell].stone == EMPTY && code >= BLACK && code <= WINNING_LINE);
    pos.cells[cell].stone = code;
    const uint64_t(&changes)[2][6] = VIEW_CHANGES.change[code];
    for_each_ray_cell(pos, cell,
                      [&](CellState& n, int d, int side, int k) { shift_views<+1>(n, d, changes[side][k]); });
}

inline void remove_stone(Position& pos, CellIndex cell) {
    const int code = pos.cells[cell].stone;
    assert(code >= BLACK && code <= WINNING_LINE);
    pos.cells[cell].stone = EMPTY;
    const uint64_t(&changes)[2][6] = VIEW_CHANGES.change[code];
    for_each_ray_cell(pos, cell,
                      [&](CellState& n, int d, int side, int k) { shift_views<-1>(n, d, changes[side][k]); });
}
