/*
 * Computes the codes cells have before any stone is placed, with squares beyond the edge counted
 * as blocked.
 */
#include "position/line_codes.h"

namespace {

constexpr int DIRECTION_DX[4] = {1, 0, -1, 1};
constexpr int DIRECTION_DY[4] = {0, 1, 1, 1};

}  // namespace

int32_t empty_board_code(const Geometry& geo, CellIndex cell, int d) {
    int x, y;
    cell_xy(geo, cell, x, y);
    int32_t code = 0;
    // Off-board digits are 2: at x = 0 in direction 0, the negative side adds 2 * (1 + 9 + 81 +
    // 729 + 6561) = 14762.
    for (int k = 1; k <= 5; ++k) {
        if (!on_board(geo, x - k * DIRECTION_DX[d], y - k * DIRECTION_DY[d])) code += 2 * SIDE_WEIGHT[0][k];
        if (!on_board(geo, x + k * DIRECTION_DX[d], y + k * DIRECTION_DY[d])) code += 2 * SIDE_WEIGHT[1][k];
    }
    return code;
}

void set_empty_board_codes(Position& pos) {
    for (CellIndex cell = 0; cell < pos.geo->cell_count; ++cell)
        for (int d = 0; d < 4; ++d)
            pos.cells[cell].codes[d][0] = pos.cells[cell].codes[d][1] = empty_board_code(*pos.geo, cell, d);
}
