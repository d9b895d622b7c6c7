/*
 * Checks the line codes kept on a position against codes worked out afresh from its stones. A code
 * packs the ten cells around a cell on one of four lines into base-3 digits: 0 empty, 1 the
 * viewer's own stone, 2 a block, which the board edge also is. Boards get their codes from
 * set_empty_board_codes, change through place_stone and remove_stone, and are then compared with
 * fixed numbers or with scanned_code, which reads only stones and board size.
 */
#include "position/line_codes.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "text_board.h"

namespace {

constexpr int DX[4] = {1, 0, -1, 1};
constexpr int DY[4] = {0, 1, 1, 1};

TextBoard board_with_codes(int width, int height) {
    TextBoard board = empty_board(width, height);
    set_empty_board_codes(*board);
    return board;
}

// The code of a cell read straight off the board: digit 2k-2 for distance k on
// the negative side, 2k-1 on the positive side.
int32_t scanned_code(const Position& pos, int x, int y, int d, int view) {
    int32_t code = 0, weight = 1;
    for (int k = 1; k <= 5; ++k)
        for (int side : {-1, 1}) {
            // Column and row are tested before they are joined into an index, because x = -1 on
            // row 3 would otherwise read the last cell of row 2.
            const int nx = x + side * k * DX[d], ny = y + side * k * DY[d];
            int digit;
            if (nx < 0 || nx >= pos.geo->width || ny < 0 || ny >= pos.geo->height) digit = 2;
            else {
                const int stone = pos.cells[nx + ny * pos.geo->width].stone;
                // A stone that is not the viewer's blocks whatever its code, so a WINNING_LINE
                // stone gives 2 to black and white alike.
                digit = stone == 0 ? 0 : stone == view ? 1 : 2;
            }
            code += digit * weight;
            weight *= 3;
        }
    return code;
}

// A failed ASSERT leaves only this function, so a caller that loops has to test HasFatalFailure to
// stop.
void expect_codes_match_board(const Position& pos) {
    for (int y = 0; y < pos.geo->height; ++y)
        for (int x = 0; x < pos.geo->width; ++x)
            for (int d = 0; d < 4; ++d)
                for (int v : {BLACK, WHITE})
                    ASSERT_EQ(line_code(pos.cells[x + y * pos.geo->width], d, v), scanned_code(pos, x, y, d, v))
                        << pos.geo->width << "x" << pos.geo->height << " cell " << x << "," << y << " d" << d << " v"
                        << v;
}

TEST(LineCodes, EmptyBoardCodesCarryTheEdge) {
    auto pos = board_with_codes(15, 15);
    for (int v : {BLACK, WHITE}) {
        auto code = [&](int x, int y, int d) { return line_code(pos->cells[cell_index(*pos, x, y)], d, v); };
        for (int d = 0; d < 4; ++d) EXPECT_EQ(code(7, 7, d), 0);
        EXPECT_EQ(code(0, 0, 0), 14762);
        EXPECT_EQ(code(0, 0, 1), 14762);
        EXPECT_EQ(code(0, 0, 3), 14762);
        EXPECT_EQ(code(0, 0, 2), 59048);
        // Two cells lie to the left, so only distances 3 to 5 are off the board: 2 * (81 + 729 +
        // 6561) = 14742.
        EXPECT_EQ(code(2, 0, 0), 14742);
        EXPECT_EQ(code(2, 0, 2), 58988);
        EXPECT_EQ(code(14, 14, 0), 44286);
    }
}

TEST(LineCodes, StoneEntersTheCodesAroundIt) {
    auto pos = board_with_codes(15, 15);
    place_stone(*pos, cell_index(*pos, 7, 7), BLACK);
    struct Case {
        int x, y, d, view1, view2;
    };
    // In the last case the stone is at distance 5 on the negative side, weight 6561, and the right
    // edge adds 44226 for distances 3 to 5: 50787 for black, 44226 + 2 * 6561 = 57348 for white.
    const Case cases[] = {
        {8, 7, 0, 1, 2}, {6, 7, 0, 3, 6}, {7, 8, 1, 1, 2}, {7, 6, 1, 3, 6},          {6, 8, 2, 1, 2},
        {8, 6, 2, 3, 6}, {8, 8, 3, 1, 2}, {6, 6, 3, 3, 6}, {12, 7, 0, 50787, 57348},
    };
    for (const Case& c : cases) {
        const CellState& n = pos->cells[cell_index(*pos, c.x, c.y)];
        EXPECT_EQ(line_code(n, c.d, BLACK), c.view1) << c.x << "," << c.y;
        EXPECT_EQ(line_code(n, c.d, WHITE), c.view2) << c.x << "," << c.y;
    }
    EXPECT_EQ(pos->cells[cell_index(*pos, 7, 7)].stone, BLACK);
    EXPECT_EQ(line_code(pos->cells[cell_index(*pos, 7, 7)], 0, BLACK), 0);  // a stone is not in its own code

    remove_stone(*pos, cell_index(*pos, 7, 7));
    auto fresh = board_with_codes(15, 15);
    for (int c = 0; c < 225; ++c)
        for (int d = 0; d < 4; ++d)
            for (int v : {BLACK, WHITE}) ASSERT_EQ(line_code(pos->cells[c], d, v), line_code(fresh->cells[c], d, v));
    EXPECT_EQ(pos->cells[cell_index(*pos, 7, 7)].stone, EMPTY);
}

TEST(LineCodes, WinningLineStoneBlocksBothColours) {
    auto pos = board_with_codes(15, 15);
    place_stone(*pos, cell_index(*pos, 7, 7), WINNING_LINE);
    const CellState& n = pos->cells[cell_index(*pos, 8, 7)];
    EXPECT_EQ(line_code(n, 0, BLACK), 2);
    EXPECT_EQ(line_code(n, 0, WHITE), 2);
}

// Random stones on and off every board size and shape; after each step every
// code must equal the one read straight off the board, so no ray wraps rows.
TEST(LineCodes, RandomPlaceAndRemoveMatchTheBoardOnEverySize) {
    std::mt19937 rng(12345);
    std::vector<std::pair<int, int>> sizes;
    for (int side = 5; side <= 32; ++side) sizes.push_back({side, side});
    sizes.insert(sizes.end(), {{5, 32}, {32, 5}, {7, 12}, {19, 6}});
    for (auto [width, height] : sizes) {
        auto pos = board_with_codes(width, height);
        std::vector<CellIndex> placed;
        const int cells = width * height;
        for (int step = 0; step < 3 * cells; ++step) {
            // Removal is forced on a full board, where the search for an empty cell below would
            // never end. The empty test keeps rng() % placed.size() from dividing by zero.
            const bool remove = !placed.empty() && (rng() % 3 == 0 || static_cast<int>(placed.size()) == cells);
            if (remove) {
                const size_t i = rng() % placed.size();
                remove_stone(*pos, placed[i]);
                // Filling the gap with the last entry is enough, as stones come off in random
                // order anyway.
                placed[i] = placed.back();
                placed.pop_back();
            } else {
                CellIndex cell;
                do cell = static_cast<CellIndex>(rng() % cells);
                while (pos->cells[cell].stone != EMPTY);
                place_stone(*pos, cell, 1 + rng() % 7 / 3);  // mostly black and white, some code 3
                placed.push_back(cell);
            }
            if (step % 17 == 0) expect_codes_match_board(*pos);
            if (HasFatalFailure()) return;
        }
        expect_codes_match_board(*pos);
        while (!placed.empty()) {
            remove_stone(*pos, placed.back());
            placed.pop_back();
        }
        expect_codes_match_board(*pos);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
