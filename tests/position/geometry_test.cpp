/*
 * Checks the lookup tables that build_geometry derives from a board's width and height: the eight
 * spiral cell orders, the neighbour lists, steps to the edge, direction offsets and star bit
 * words. Small helpers turn cell indices into (x, y) pairs, so expectations can be written as
 * coordinates. Some tests compare with hand-worked values, others sweep many sizes for properties
 * that must hold on each. The last ones rebuild a Geometry at a smaller size, to show that old
 * entries are cleared and a position's stone count is left alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "position/geometry.h"
#include "text_board.h"

namespace {

std::unique_ptr<Geometry> make_board(int width, int height) {
    auto pos = std::make_unique<Geometry>();
    build_geometry(*pos, width, height);
    return pos;
}

using XY = std::pair<int, int>;

// Returning a pair lets whole cells and lists be compared with ==, where cell_xy hands back two
// output arguments.
XY xy_of(const Geometry& pos, CellIndex cell) {
    int x, y;
    cell_xy(pos, cell, x, y);
    return {x, y};
}

// n must not exceed the board's cell count. Entries past it are zero and would read as the corner
// cell (0,0).
std::vector<XY> spiral_prefix(const Geometry& pos, int k, int n) {
    std::vector<XY> cells;
    for (int i = 0; i < n; ++i) cells.push_back(xy_of(pos, pos.spiral_order[k][i]));
    return cells;
}

// The capacity is deduced, so lists of different sizes share this helper. Entries from count
// onward are not part of the list and are not read.
template <int Capacity>
std::vector<XY> list_xy(const Geometry& pos, const CellList<Capacity>& list) {
    std::vector<XY> cells;
    for (int i = 0; i < list.count; ++i) cells.push_back(xy_of(pos, list.cells[i]));
    return cells;
}

// The table is the inverse of the ordering. The 0 at (4,2) is the start, 1 to 3 run left to (1,2),
// 4 drops to (1,3), and the walk winds outward until 34 at (0,0).
TEST(Geometry, SpiralZeroOnSevenByFive) {
    // Each entry is the cell's place in ordering 0.
    const int expected[5][7] = {
        {34, 33, 32, 31, 30, 29, 28}, {15, 14, 13, 12, 11, 10, 27}, {16, 3, 2, 1, 0, 9, 26},
        {17, 4, 5, 6, 7, 8, 25},      {18, 19, 20, 21, 22, 23, 24},
    };
    auto pos = make_board(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(pos->spiral_order[0][expected[y][x]], cell_index(*pos, x, y)) << x << "," << y;
}

TEST(Geometry, EverySpiralIsAPermutationEndingInItsCorner) {
    // Factors for the far corner: {1, 0} becomes (width - 1, 0), the top right. Orderings come in
    // pairs that end in the same corner.
    const XY corners[8] = {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 1}, {1, 1}};
    for (int width = 5; width <= 32; width += 3) {
        for (int height = 5; height <= 32; height += 4) {
            auto pos = make_board(width, height);
            for (int k = 0; k < 8; ++k) {
                std::vector<int> seen(pos->cell_count, 0);
                for (int i = 0; i < pos->cell_count; ++i) {
                    const CellIndex cell = pos->spiral_order[k][i];
                    // The range checks must stop the test, since the value is used as an index
                    // into seen right after.
                    ASSERT_GE(cell, 0);
                    ASSERT_LT(cell, pos->cell_count);
                    ++seen[cell];
                }
                for (int c = 0; c < pos->cell_count; ++c) ASSERT_EQ(seen[c], 1) << width << "x" << height;
                const XY corner = {corners[k].first * (width - 1), corners[k].second * (height - 1)};
                EXPECT_EQ(xy_of(*pos, pos->spiral_order[k][pos->cell_count - 1]), corner);
            }
        }
    }
}

// Two rings peeled off a 5x8 board leave column 2, rows 2 to 5. Ordering 0 walks those cells
// upward and ordering 4 downward before either moves on to the next ring.
TEST(Geometry, SpiralsOnFiveByEightWalkTheMiddleColumn) {
    auto pos = make_board(5, 8);
    EXPECT_EQ(spiral_prefix(*pos, 0, 5), (std::vector<XY>{{2, 5}, {2, 4}, {2, 3}, {2, 2}, {1, 2}}));
    EXPECT_EQ(spiral_prefix(*pos, 4, 5), (std::vector<XY>{{2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}}));
}

TEST(Geometry, SpiralsStartInTheMiddle) {
    auto square15 = make_board(15, 15);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(xy_of(*square15, square15->spiral_order[k][0]), XY(7, 7)) << k;

    auto square20 = make_board(20, 20);
    // An even side has no single centre. Columns and rows 9 and 10 give four middle cells, and
    // each is the start of two orderings.
    const XY first[8] = {{9, 10}, {10, 9}, {9, 9}, {10, 10}, {10, 10}, {9, 9}, {10, 9}, {9, 10}};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(xy_of(*square20, square20->spiral_order[k][0]), first[k]) << k;
}

// The counts agree with rays cut to the three directions that stay on the board: two steps each
// give 6 star cells and four steps each give 12 ray cells.
TEST(Geometry, CornerCellLists) {
    auto pos = make_board(15, 15);
    const CellNeighbours& corner = pos->neighbours[cell_index(*pos, 0, 0)];
    EXPECT_EQ(corner.zone.count, 11);
    EXPECT_EQ(corner.star.count, 6);
    EXPECT_EQ(list_xy(*pos, corner.ray),
              (std::vector<XY>{
                  {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}, {2, 2}, {3, 0}, {0, 3}, {3, 3}, {4, 0}, {0, 4}, {4, 4}}));
}

TEST(Geometry, InteriorCellListsAreFullAndInOrder) {
    auto pos = make_board(15, 15);
    const CellNeighbours& inner = pos->neighbours[cell_index(*pos, 7, 7)];
    // These stop the test on a short list, because fixed positions up to 31 are read below.
    ASSERT_EQ(inner.zone.count, 32);
    ASSERT_EQ(inner.star.count, 16);
    ASSERT_EQ(inner.ray.count, 32);
    EXPECT_EQ(xy_of(*pos, inner.zone.cells[0]), XY(4, 4));
    EXPECT_EQ(xy_of(*pos, inner.zone.cells[13]), XY(4, 7));
    EXPECT_EQ(xy_of(*pos, inner.zone.cells[31]), XY(10, 10));
    EXPECT_EQ(xy_of(*pos, inner.star.cells[0]), XY(5, 5));
    EXPECT_EQ(xy_of(*pos, inner.star.cells[15]), XY(9, 9));
    // Rays are ordered by distance first: the eight adjacent cells, then (5,7), two steps to the
    // left.
    const std::vector<XY> first_rays = {{6, 7}, {7, 6}, {8, 6}, {6, 6}, {8, 7}, {7, 8}, {6, 8}, {8, 8}, {5, 7}};
    const std::vector<XY> rays = list_xy(*pos, inner.ray);
    EXPECT_EQ(std::vector<XY>(rays.begin(), rays.begin() + 9), first_rays);

    // Lists never wrap from one row to the next.
    const CellNeighbours& edge = pos->neighbours[cell_index(*pos, 14, 7)];
    // The zone reaches three columns, so 14 - 3 = 11 is the smallest x allowed. A list that
    // wrapped would contain small x values from the next row.
    for (const XY& cell : list_xy(*pos, edge.zone)) EXPECT_GE(cell.first, 11);
}

TEST(Geometry, RayStepsCountOnBoardCells) {
    auto pos = make_board(15, 10);
    // right, left, down, up, left-down, right-up, right-down, left-up
    struct Case {
        XY cell;
        uint8_t steps[RAY_COUNT];
    } cases[] = {
        {{0, 0}, {5, 0, 5, 0, 0, 0, 5, 0}},
        {{7, 5}, {5, 5, 4, 5, 4, 5, 4, 5}},
        {{13, 1}, {1, 5, 5, 1, 5, 1, 1, 1}},
        {{14, 9}, {0, 5, 0, 5, 0, 0, 0, 5}},
    };
    // Steps are capped at 5, and a diagonal gets the smaller of its two straight distances. From
    // (7,5) on 15x10 there are 7 cells to the right, giving 5, but 4 below, so both downward
    // diagonals give 4.
    for (const Case& c : cases) {
        const CellIndex cell = cell_index(*pos, c.cell.first, c.cell.second);
        for (int ray = 0; ray < RAY_COUNT; ++ray)
            EXPECT_EQ(pos->ray_steps[cell][ray], c.steps[ray])
                << c.cell.first << "," << c.cell.second << " ray " << ray;
    }
}

// Move making marks a stone's star cells through these words and puts the
// words back on unmake, so they must hold exactly the star list and the cell.
TEST(Geometry, StarWordsHoldTheStarListAndTheCell) {
    auto geo = std::make_unique<Geometry>();
    for (int width = 5; width <= MAX_BOARD_SIDE; ++width)
        for (int height : {5, 6, width, MAX_BOARD_SIDE}) {
            build_geometry(*geo, width, height);
            for (int c = 0; c < geo->cell_count; ++c) {
                const StarWords& star = geo->star_words[c];
                std::vector<int> marked;
                // Bit b of word k stands for cell (first_word + k) * CELLS_PER_WORD + b. Scanning
                // words and bits upward yields sorted cells, which is why the star list is sorted
                // before the comparison.
                for (int k = 0; k < STAR_WORD_SPAN; ++k)
                    for (int b = 0; b < CELLS_PER_WORD; ++b)
                        if ((star.words[k] >> b) & 1) marked.push_back((star.first_word + k) * CELLS_PER_WORD + b);
                const CellList<16>& list = geo->neighbours[c].star;
                std::vector<int> expected(list.cells, list.cells + list.count);
                std::sort(expected.begin(), expected.end());
                ASSERT_EQ(marked, expected) << width << "x" << height << " cell " << c;
                // The marked bits match the star list alone. For the cell itself, the test asks
                // that its word lies inside the span, so that saving and restoring these words
                // covers it too.
                const int own_word = c / CELLS_PER_WORD - star.first_word;
                ASSERT_TRUE(own_word >= 0 && own_word < STAR_WORD_SPAN) << width << "x" << height << " cell " << c;
            }
        }
}

TEST(Geometry, DirectionOffsets) {
    auto pos = make_board(15, 15);
    // Index changes for one step right, down, down-left and down-right on a board 15 wide. The
    // table is indexed by k + 5, so three steps down-left sit at [2][8] and equal 42.
    const int steps[4] = {1, 15, 14, 16};
    for (int d = 0; d < 4; ++d)
        for (int k = -5; k <= 5; ++k) EXPECT_EQ(pos->dir_offset[d][k + 5], k * steps[d]);
}

TEST(Geometry, CellIndexRoundTrip) {
    auto pos = make_board(15, 15);
    EXPECT_EQ(cell_index(*pos, 3, 2), 33);
    EXPECT_EQ(xy_of(*pos, 33), XY(3, 2));
}

// Goes from 400 cells to 30 in the same object. Entries from 30 up to MAX_CELLS must be zero
// again, or data of the larger board would linger behind the smaller one.
TEST(Geometry, SmallerBoardLeavesNothingBehind) {
    auto pos = make_board(20, 20);
    build_geometry(*pos, 6, 5);
    EXPECT_EQ(pos->cell_count, 30);
    for (int k = 0; k < 8; ++k)
        for (int i = 30; i < MAX_CELLS; ++i) ASSERT_EQ(pos->spiral_order[k][i], 0);
    for (int c = 30; c < MAX_CELLS; ++c) {
        ASSERT_EQ(pos->neighbours[c].zone.count, 0);
        ASSERT_EQ(pos->neighbours[c].star.count, 0);
        ASSERT_EQ(pos->neighbours[c].ray.count, 0);
    }
}

TEST(Geometry, NewSizeLeavesTheStonesAlone) {
    TextBoard board = empty_board(15, 15);
    // Just the counter is set, with no stones entered. It is enough to show whether a geometry
    // rebuild touches the position.
    board->stone_count = 3;
    build_geometry(*board.geo, 9, 9);
    EXPECT_EQ(board->stone_count, 3);
    // Read through the position's own pointer, which shows that it refers to the Geometry just
    // rebuilt and not to a copy.
    EXPECT_EQ(board->geo->width, 9);
    EXPECT_EQ(board->geo->cell_count, 81);
}

}  // namespace
