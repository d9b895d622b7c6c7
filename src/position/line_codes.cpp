#include "position/line_codes.h"

namespace {

constexpr int DIRECTION_DX[4] = {1, 0, -1, 1};
constexpr int DIRECTION_DY[4] = {0, 1, 1, 1};

bool on_board(const Position& pos, int x, int y) { return x >= 0 && x < pos.width && y >= 0 && y < pos.height; }

}  // namespace

void set_empty_board_codes(Position& pos) {
    for (int y = 0; y < pos.height; ++y)
        for (int x = 0; x < pos.width; ++x) {
            CellState& state = pos.cells[cell_index(pos, x, y)];
            for (int d = 0; d < 4; ++d) {
                int32_t code = 0;
                for (int k = 1; k <= 5; ++k) {
                    if (!on_board(pos, x - k * DIRECTION_DX[d], y - k * DIRECTION_DY[d]))
                        code += 2 * NEGATIVE_SIDE_WEIGHT[k];
                    if (!on_board(pos, x + k * DIRECTION_DX[d], y + k * DIRECTION_DY[d]))
                        code += 2 * POSITIVE_SIDE_WEIGHT[k];
                }
                for (int v = 0; v < 4; ++v) state.line_code[d][v] = code;
            }
        }
}
