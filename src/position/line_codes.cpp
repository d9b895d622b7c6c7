#include "position/line_codes.h"

namespace {

constexpr int DIRECTION_DX[4] = {1, 0, -1, 1};
constexpr int DIRECTION_DY[4] = {0, 1, 1, 1};

}  // namespace

void set_empty_board_codes(Position& pos) {
    const Geometry& geo = *pos.geo;
    for (int y = 0; y < geo.height; ++y)
        for (int x = 0; x < geo.width; ++x) {
            CellState& state = pos.cells[cell_index(pos, x, y)];
            for (int d = 0; d < 4; ++d) {
                int32_t code = 0;
                for (int k = 1; k <= 5; ++k) {
                    if (!on_board(geo, x - k * DIRECTION_DX[d], y - k * DIRECTION_DY[d])) code += 2 * SIDE_WEIGHT[0][k];
                    if (!on_board(geo, x + k * DIRECTION_DX[d], y + k * DIRECTION_DY[d])) code += 2 * SIDE_WEIGHT[1][k];
                }
                for (int v = 0; v < 4; ++v) state.line_code[d][v] = code;
            }
        }
}
