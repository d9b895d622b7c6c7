/*
 * Checks the Renju forbidden-move test in two ways: hand-drawn boards with known verdicts, and
 * random boards where a slow, plain-grid judge gives the expected answer. The drawn boards come
 * from text_board and name the cell under test by a mark, while the random ones are filled stone
 * by stone into a Position and the judge together. Both kinds also compare a snapshot of the
 * position before and after the queries, since asking must not change it. The listing function is
 * held to the same verdicts, but it reports empty cells alone and sits out the other rules. For
 * random boards the order matters: geometry, reset, stones, rebuild, then queries.
 */
#include "position/forbidden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "position/move_making.h"
#include "text_board.h"

namespace {

// One drawn board with its verdict. In the drawings '*' marks an empty cell under test, while 'X',
// 'O' and '+' mark one that already holds a black, white or winning-line stone.
struct ForbiddenCase {
    const char* name;
    bool forbidden;
    // The list refers to a backing array that lives as long as the ForbiddenCase initialised from
    // it. That holds for the static table below, but a copy of a case that outlives its source
    // would be left with dangling rows.
    std::initializer_list<const char*> rows;
};

// Each board marks the cell under test; black to play there under Renju.
const ForbiddenCase kWorkedCases[] = {
    {"exact five beats an overline in another direction",
     false,
     {
         "...............",
         "...............",
         ".......x.......",
         ".......x.......",
         ".......x.......",
         ".......x.......",
         ".......x.......",
         "...xxxx*.......",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    {"six in a row",
     true,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...xxx*xx......",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    {"two fours on one line",
     true,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...x.x*x.x.....",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    {"fours in two directions",
     true,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "......x........",
         "......x........",
         "......x........",
         "..oxxx*........",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    {"four and three",
     false,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "......x........",
         "......x........",
         "..oxxx*........",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    {"single open three",
     false,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "....xx*........",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    {"two open threes",
     true,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "......x........",
         "......x........",
         "....xx*........",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    {"split three and open three",
     true,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "......x........",
         "......x........",
         "...x.x*........",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    {"three blocked on one side does not count",
     false,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "......x........",
         "......x........",
         "...oxx*........",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    // The horizontal three has one open-four point, (6,7).
    {"two threes, one open-four point each",
     true,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         ".........x.....",
         ".........x.....",
         ".......xx*.o...",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    // ... and here (6,7) would also make an overline on its anti-diagonal.
    {"open-four point that is itself forbidden",
     false,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         ".........x.....",
         ".........x.....",
         ".......xx*.o...",
         ".....x.........",
         "....x..........",
         "...x...........",
         "..x............",
         ".x.............",
         "...............",
         "...............",
     }},
    // ... and here (6,7) would make a five on its anti-diagonal.
    {"open-four point where black makes a five",
     false,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         ".........x.....",
         ".........x.....",
         ".......xx*.o...",
         ".....x.........",
         "....x..........",
         "...x...........",
         "..x............",
         "...............",
         "...............",
         "...............",
     }},
    {"black stone judged as if just played",
     true,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "......x........",
         "......x........",
         "....xxX........",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    {"white stone",
     false,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "......x........",
         "......x........",
         "....xxO........",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    {"winning-line stone",
     false,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "......x........",
         "......x........",
         "....xx+........",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
    {"winning-line stone blocks like the edge",
     false,
     {
         "...............",
         "...............",
         "...............",
         "...............",
         "......#........",
         "......x........",
         "......x........",
         "...#xx*........",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
         "...............",
     }},
};

// Two of a kind decide most of these boards. In "four and three" the row x=3..6 is closed by white
// at x=2, so it is one four with its five at x=7, and the column adds one three. One four plus one
// three is allowed, whereas two fours or two real threes are not.
TEST(IsForbidden, WorkedCases) {
    for (const ForbiddenCase& c : kWorkedCases) {
        TextBoard board = text_board(RULE_RENJU, c.rows);
        // Taken before the query, so that a trial stone left behind, or any other lasting change
        // the snapshot covers, shows up as a difference afterwards.
        const std::vector<int32_t> before = board_snapshot(*board.pos);
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every failing board by
        // name.
        EXPECT_EQ(is_forbidden(*board.pos, board.mark(0)), c.forbidden) << c.name;
        EXPECT_EQ(board_snapshot(*board.pos), before) << c.name << ": position changed";
    }
}

// Cell order means ascending index, x + y * width: (3,2) is 33 and (10,9) is 145 on this board,
// which is also the order in which the two marks are read.
TEST(ListForbidden, ListsEmptyForbiddenCellsInCellOrder) {
    // (3,2) makes six; (10,9) makes two closed fours.
    TextBoard board = text_board(RULE_RENJU,
                                 {
                                     "...............",
                                     "...............",
                                     "xxx*xx.........",
                                     "...............",
                                     "...............",
                                     "..........o....",
                                     "..........x....",
                                     "..........x....",
                                     "..........x....",
                                     "......oxxx*....",
                                     "...............",
                                     "...............",
                                     "...............",
                                     "...............",
                                     "...............",
                                 },
                                 WHITE);
    Position& pos = *board.pos;
    pos.hash_key = 0;  // list_forbidden rebuilds, so leftovers must not matter
    // The call receives a bare pointer and no length, so the buffer has room for every cell of the
    // board.
    std::vector<CellIndex> out(pos.geo->cell_count, NO_MOVE);
    // ASSERT, because the two entries read below mean something only if exactly two cells were
    // written.
    ASSERT_EQ(list_forbidden(pos, out.data(), RULE_RENJU), 2);
    EXPECT_EQ(out[0], board.mark(0));
    EXPECT_EQ(out[1], board.mark(1));
}

// The marked cell would complete six in a row, which Renju forbids, so an empty result here comes
// from the rule passed in and not from a harmless board.
TEST(ListForbidden, NothingOutsideRenjuAndNoRebuild) {
    TextBoard board = text_board(RULE_FREESTYLE, {
                                                     "......",
                                                     "xxx*xx",
                                                     "......",
                                                     "......",
                                                     "......",
                                                 });
    Position& pos = *board.pos;
    // A made-up key serves as a tripwire: a rebuild would compute the key afresh and overwrite it,
    // so finding it intact shows that the call returned early.
    pos.hash_key = 12345;
    std::vector<CellIndex> out(pos.geo->cell_count, NO_MOVE);
    for (Rule rule : {RULE_FREESTYLE, RULE_STANDARD}) {
        EXPECT_EQ(list_forbidden(pos, out.data(), rule), 0);
        EXPECT_EQ(pos.hash_key, 12345u);
        // The buffer was filled with NO_MOVE, so this also catches a cell that is written but not
        // counted.
        EXPECT_EQ(out[0], NO_MOVE);
    }
}

// Independent judge for the property test: reads the board cell by cell and
// tries stones, without line codes or tables.
class ReferenceJudge {
public:
    ReferenceJudge(int width, int height) : width_(width), height_(height), stone_(width * height, EMPTY) {}

    // There is no bounds check, and an x outside the row would land in a neighbouring row. The
    // trial placements stay on the board because they first require at() to return EMPTY, which it
    // does not do off the board.
    void set(int x, int y, int code) { stone_[x + y * width_] = code; }

    // Running totals over many calls. One top-level verdict adds at most one count, and nested
    // verdicts add none because judge() calls forbidden() without this pointer. Fives and
    // positions with fewer than two threes are not counted.
    struct Reasons {
        int overline = 0, line_double_four = 0, double_four = 0, double_three = 0, unreal_three = 0;
    };

    // Judges the cell as if black had just played there: an empty cell gets a trial stone, a black
    // one is judged where it stands, and any other content is never forbidden. judge() may call
    // back into this method for another empty cell while the first stone is still down. The
    // recursion ends because each level adds a stone to a finite board.
    bool forbidden(int x, int y, Reasons* reasons = nullptr) {
        const int own = at(x, y);
        if (own != EMPTY && own != BLACK) return false;
        // judge() and the line helpers count (x, y) as black without checking it, so the stone has
        // to be down before they run.
        if (own == EMPTY) set(x, y, BLACK);
        const bool result = judge(x, y, reasons);
        // The verdict is already saved, so the trial stone can go. Leaving it would distort the
        // judgement of each later cell.
        if (own == EMPTY) set(x, y, EMPTY);
        return result;
    }

private:
    // Must differ from both EMPTY and BLACK, so that the edge ends a run and cannot take a trial
    // stone.
    static constexpr int BLOCKED = -1;
    // Steps for the four lines: right, down, down-left and down-right. The opposite ways are
    // covered by negative multiples.
    static constexpr int DX[4] = {1, 0, -1, 1};
    static constexpr int DY[4] = {0, 1, 1, 1};

    int width_, height_;
    std::vector<int> stone_;

    int at(int x, int y) const {
        // Lets the scans walk past the edge freely. Without it, x = -1 would read the last cell of
        // the row above.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return BLOCKED;
        return stone_[x + y * width_];
    }

    // Black stones in an unbroken row through (x, y), which holds black.
    int run(int x, int y, int d) const {
        // Starts at one for the stone at (x, y) itself, which is assumed and not read.
        int n = 1;
        // The sign takes the values -1 and 1, so the count goes outward both ways and stops at the
        // first cell that is not black. With black at x=3, 4, 5 and 7, a stone at x=6 gives 1 + 3
        // + 1 = 5.
        for (int sign = -1; sign <= 1; sign += 2)
            for (int k = 1; at(x + sign * k * DX[d], y + sign * k * DY[d]) == BLACK; ++k) ++n;
        return n;
    }

    // Offsets along d of the empty cells that give an exact five through (x, y).
    std::vector<int> five_points(int x, int y, int d) {
        // Each empty cell nearby is filled, measured and emptied again. For black at x=3, 5, 6, 7,
        // 9 judged at x=6, filling x=4 joins 3..7 and filling x=8 joins 5..9, so the result is
        // {-2, 2}.
        std::vector<int> points;
        // Going upward keeps the offsets sorted, which straight_four() relies on. An offset of 5
        // cannot yield a point, as a run reaching that far from (x, y) has at least six stones.
        for (int k = -5; k <= 5; ++k) {
            const int px = x + k * DX[d], py = y + k * DY[d];
            if (k == 0 || at(px, py) != EMPTY) continue;
            set(px, py, BLACK);
            // The run is measured through (x, y), not through the trial cell, so a five elsewhere
            // on the line is ignored. Equality drops cells that would make six or more.
            if (run(x, y, d) == 5) points.push_back(k);
            set(px, py, EMPTY);
        }
        return points;
    }

    // Two completing cells five apart enclose four black stones in a row: with black at x=3..6
    // they are x=2 and x=7. Points such as {-2, 2} are only four apart and belong to two separate
    // fours. Expects the offsets in ascending order.
    static bool straight_four(const std::vector<int>& points) {
        return points.size() == 2 && points[1] - points[0] == 5;
    }

    // What the stone makes along one direction. line() returns at the first kind it finds, so at
    // most one of the four members differs from its default.
    struct Line {
        bool five = false, overline = false;
        int fours = 0;
        std::vector<int> open_four_points;  // non-empty: a three
    };

    // Classifies one direction, strongest shape first: five or overline, then fours, then a three.
    // (x, y) must hold black. Trial stones are removed again, so the grid is unchanged on return.
    Line line(int x, int y, int d) {
        Line l;
        const int r = run(x, y, d);
        if (r == 5) l.five = true;
        if (r > 5) l.overline = true;
        if (r >= 5) return l;
        const std::vector<int> points = five_points(x, y, d);
        if (!points.empty()) {
            // A straight four has two completing cells but is a single four. Otherwise each
            // completing cell stands for a four of its own, so {-2, 2} gives two on one line.
            l.fours = straight_four(points) ? 1 : static_cast<int>(points.size());
            return l;
        }
        // A three is a line where one more stone makes a straight four. Black at x=4..6 judged at
        // x=6 gives offsets -3 and 1, that is x=3 and x=7. With white at x=3 no added stone leaves
        // two completing cells, so the list stays empty and the line is no three.
        for (int k = -5; k <= 5; ++k) {
            const int px = x + k * DX[d], py = y + k * DY[d];
            if (k == 0 || at(px, py) != EMPTY) continue;
            set(px, py, BLACK);
            if (run(x, y, d) < 5 && straight_four(five_points(x, y, d))) l.open_four_points.push_back(k);
            set(px, py, EMPTY);
        }
        return l;
    }

    // Tells whether black at (x, y) gets exactly five in some direction. The cell must be empty
    // beforehand, because it is set to EMPTY at the end whatever it held.
    bool makes_five(int x, int y) {
        set(x, y, BLACK);
        bool five = false;
        for (int d = 0; d < 4; ++d) five |= run(x, y, d) == 5;
        set(x, y, EMPTY);
        return five;
    }

    // Applies the rules in order of precedence, with black already on (x, y): a five permits the
    // move, then an overline or two fours forbid it, then two real threes do. It needs all four
    // lines first, since shapes are counted across directions.
    bool judge(int x, int y, Reasons* reasons) {
        Line lines[4];
        for (int d = 0; d < 4; ++d) lines[d] = line(x, y, d);
        int four_lines = 0, three_lines = 0;
        // A separate pass, because a five in a later direction must still win over an overline
        // found in an earlier one.
        for (const Line& l : lines) {
            if (l.five) return false;
        }
        for (const Line& l : lines) {
            if (l.overline || l.fours >= 2) {
                if (reasons) ++(l.overline ? reasons->overline : reasons->line_double_four);
                return true;
            }
            // Lines with two fours have already returned, so this counts directions holding one
            // four.
            four_lines += l.fours > 0;
            three_lines += !l.open_four_points.empty();
        }
        if (four_lines >= 2) {
            if (reasons) ++reasons->double_four;
            return true;
        }
        // Also the exit for a four combined with a single three, which is allowed.
        if (three_lines < 2) return false;
        // A three is real if black could actually play one of its open-four points. When (6,7) is
        // the horizontal three's sole point and would complete six on the anti-diagonal, that
        // three drops out. Only the vertical one is left, real is 1, and the move is allowed.
        int real = 0;
        for (int d = 0; d < 4; ++d) {
            for (int k : lines[d].open_four_points) {
                const int px = x + k * DX[d], py = y + k * DY[d];
                // The five has to be tested separately: forbidden() answers false for a move that
                // makes five, so on its own it would let such a point count as a playable open
                // four.
                if (!makes_five(px, py) && !forbidden(px, py)) {
                    ++real;
                    // One usable point is enough. Without the break, a three with two points would
                    // count twice and pass for a double three.
                    break;
                }
            }
        }
        if (reasons) ++(real >= 2 ? reasons->double_three : reasons->unreal_three);
        return real >= 2;
    }
};

// Compares is_forbidden and list_forbidden with the judge on 420 random boards, cell by cell,
// occupied cells included.
TEST(IsForbidden, AgreesWithBoardScanOnRandomPositions) {
    init_tables_once();
    // The fixed seed makes runs repeatable with one standard library. The distributions used below
    // are implementation-defined, so another library may draw different boards.
    std::mt19937 rng(20261215);
    ReferenceJudge::Reasons reasons;
    auto geo = std::make_unique<Geometry>();
    // The same Geometry and Position serve all rounds and sizes, so state surviving from an
    // earlier board would show up as a mismatch.
    auto pos = std::make_unique<Position>();
    struct Size {
        int width, height, count;
    };
    // The 9x12 boards would expose a mix-up of width and height that square boards hide.
    for (const Size size : {Size{15, 15, 300}, Size{20, 20, 60}, Size{9, 12, 60}}) {
        for (int round = 0; round < size.count; ++round) {
            build_geometry(*geo, size.width, size.height);
            reset_position(*pos, *geo);
            ReferenceJudge judge(size.width, size.height);
            // Stones crowd a window around a random centre so that threes and fours meet.
            const int span = std::uniform_int_distribution<int>(5, std::min(size.width, size.height))(rng);
            // The largest offset still keeps the window on the board: width 15 and span 5 allow 0
            // to 10, so the last window covers columns 10 to 14.
            const int left = std::uniform_int_distribution<int>(0, size.width - span)(rng);
            const int top = std::uniform_int_distribution<int>(0, size.height - span)(rng);
            // The number of attempts, not of stones: draws that hit a taken cell are skipped. A
            // span of 5 gives 5 to 18 attempts.
            const int stones = std::uniform_int_distribution<int>(span, span * span * 3 / 4)(rng);
            std::vector<bool> taken(size.width * size.height, false);
            pos->stone_count = 0;
            for (int i = 0; i < stones; ++i) {
                const int x = left + static_cast<int>(rng() % span), y = top + static_cast<int>(rng() % span);
                // A second stone on a cell would overwrite the first in the judge but add another
                // entry to the position's list, and the two sides would no longer hold the same
                // board.
                if (taken[x + y * size.width]) continue;
                taken[x + y * size.width] = true;
                const int roll = static_cast<int>(rng() % 100);
                // Rolls 0 to 55 give black, 56 to 97 white, and 98 and 99 a winning-line stone.
                // That keeps black dense enough for its shapes to meet.
                const int code = roll < 56 ? BLACK : roll < 98 ? WHITE : WINNING_LINE;
                pos->stones[pos->stone_count++] = StoneEntry{cell_index(*pos, x, y), code};
                judge.set(x, y, code);
            }
            // The loop wrote the stone list directly, so the rest of the position is derived from
            // it here, once the list is complete and before anything is queried.
            rebuild_position(*pos, RULE_RENJU);
            const std::vector<int32_t> before = board_snapshot(*pos);

            std::vector<CellIndex> expected_list;
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    const CellIndex cell = cell_index(*pos, x, y);
                    const bool expected = judge.forbidden(x, y, &reasons);
                    ASSERT_EQ(is_forbidden(*pos, cell), expected)
                        << "board " << size.width << "x" << size.height << " round " << round << " cell "
                        << cell_name(*pos, cell);
                    // The judge also condemns black stones already on the board, but
                    // list_forbidden reports empty cells only.
                    if (expected && pos->cells[cell].stone == EMPTY) expected_list.push_back(cell);
                }
            }
            // Checked before list_forbidden, which rebuilds the position and could cover up a
            // change left by is_forbidden.
            ASSERT_EQ(board_snapshot(*pos), before) << "position changed, round " << round;

            // Fixes the expected order as ascending cell index, so the comparison below tests the
            // order of the listing as well as its content.
            std::sort(expected_list.begin(), expected_list.end());
            std::vector<CellIndex> listed(pos->geo->cell_count);
            // Starts at full board size for the call to write into, then shrinks to the number of
            // cells it returned.
            listed.resize(list_forbidden(*pos, listed.data(), RULE_RENJU));
            ASSERT_EQ(listed, expected_list) << "round " << round;
        }
    }
    // The generator must have reached every way of being forbidden, and threes that do not count.
    EXPECT_GT(reasons.overline, 0);
    EXPECT_GT(reasons.line_double_four, 0);
    EXPECT_GT(reasons.double_four, 0);
    EXPECT_GT(reasons.double_three, 0);
    // Counts double threes rejected because fewer than two were real. A zero would mean the
    // recursive part of the judge never decided against a pair of threes.
    EXPECT_GT(reasons.unreal_three, 0);
    std::printf(
        "reference verdicts: overline %d, two fours on a line %d, double four %d, double three %d, "
        "threes not both real %d\n",
        reasons.overline, reasons.line_double_four, reasons.double_four, reasons.double_three, reasons.unreal_three);
}

}  // namespace
