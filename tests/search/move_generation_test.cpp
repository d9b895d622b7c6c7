/*
 * Checks how scored moves are sorted and which cells the root and in-search generators hand out.
 * The sorting tests compare the result with fixed lists and with a plain quicksort, because the
 * order among equal scores matters as well as the scores. The generator tests draw a position, run
 * root_moves or search_moves on it and compare the cells with the marks on the board. A forced
 * position must give a single move, a quiet one a list in falling order of score. Tests that need
 * the scores behind an order pass in their own scratch list and read it afterwards.
 */
#include "search/move_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "patterns/pattern_tables.h"
#include "search/root_moves.h"
#include "text_board.h"

namespace {

using MoveList = std::vector<CellIndex>;

// The generators' scratch list, for the tests that look at the scores behind an order.
using Scratch = std::unique_ptr<CandidateList>;
Scratch new_scratch() { return std::make_unique<CandidateList>(); }

// Runs the root generator into a buffer of full capacity and trims it to the returned count. The
// buffer does not shrink with max, so a wrong count shows as a wrong list. The temporary scratch
// list lives until the end of the statement, long enough for the call.
template <Rule R>
MoveList root_moves(Position& pos, int side, int max = ROOT_MOVE_CAPACITY) {
    MoveList out(ROOT_MOVE_CAPACITY, NO_MOVE);
    out.resize(generate_root_moves<R>(pos, *new_scratch(), side, out.data(), max));
    return out;
}

// As root_moves, for the generator used inside the search. Without an argument the scratch list is
// a temporary that dies with the calling statement; a test that wants to read the scores must own
// the list and pass it in.
template <Rule R>
MoveList search_moves(Position& pos, int side, int max = 16, const Scratch& scratch = new_scratch()) {
    MoveList out(MAX_CELLS, NO_MOVE);
    out.resize(generate_moves<R>(pos, *scratch, side, out.data(), max));
    return out;
}

std::string names(const Position& pos, const MoveList& moves) {
    std::string s;
    for (CellIndex m : moves) s += cell_name(pos, m) + " ";
    return s;
}

TEST(SortMoves, DescendingWithTheQuicksortOrderAmongEqualScores) {
    struct Case {
        std::vector<ScoredMove> input, sorted;
    };
    // Each entry is a score and a cell, the cell telling equal scores apart. In the five-entry
    // case the pivot is 4 at cell 1: 6 at cell 4 fills its hole, 1 at cell 3 fills the next one,
    // and the pivot lands in slot 2. Sorting the right part then swaps 1 and 4, which gives cells
    // 4, 2, 1, 5, 3.
    const Case cases[] = {
        {{{5, 1}, {9, 2}, {5, 3}}, {{9, 2}, {5, 1}, {5, 3}}},
        {{{3, 1}, {3, 2}, {3, 3}}, {{3, 1}, {3, 2}, {3, 3}}},
        {{{1, 1}, {2, 2}, {3, 3}}, {{3, 3}, {2, 2}, {1, 1}}},
        // Equal scores change places: the hole left by the pivot is filled from the right.
        {{{4, 1}, {6, 2}, {1, 3}, {6, 4}, {4, 5}}, {{6, 4}, {6, 2}, {4, 1}, {4, 5}, {1, 3}}},
        {{{-2, 1}, {300, 2}, {-7, 3}}, {{300, 2}, {-2, 1}, {-7, 3}}},
        {{{7, 1}}, {{7, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<ScoredMove> moves = c.input;
        sort_moves(moves.data(), static_cast<int>(moves.size()));
        ASSERT_EQ(moves.size(), c.sorted.size());
        for (size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(moves[i].score, c.sorted[i].score) << "case of " << c.input.size() << ", entry " << i;
            EXPECT_EQ(moves[i].cell, c.sorted[i].cell) << "case of " << c.input.size() << ", entry " << i;
        }
    }
    sort_moves(nullptr, 0);  // an empty list is left alone
}

TEST(SortMoves, LargeListIsAPermutationInDescendingOrder) {
    std::vector<ScoredMove> moves;
    // The scores run through the 61 values 0 to 60, so each value occurs 16 or 17 times and the
    // list is full of ties.
    for (int i = 0; i < 1024; ++i) moves.push_back({static_cast<int16_t>((i * 7919) % 61), static_cast<CellIndex>(i)});
    sort_moves(moves.data(), static_cast<int>(moves.size()));
    for (size_t i = 1; i < moves.size(); ++i) ASSERT_GE(moves[i - 1].score, moves[i].score) << i;
    // The cells are 0 to 1023, one per entry. If all of them are seen in 1024 entries, none was
    // lost or doubled.
    std::vector<bool> seen(moves.size(), false);
    for (const ScoredMove& m : moves) seen[m.cell] = true;
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
}

// The move order is the order this quicksort leaves: a first-element pivot,
// the hole filled from alternate ends. sort_moves and sort_best_moves skip
// work, never change the result, which the comparison with it shows.
void reference_sort(std::vector<ScoredMove>& entry, int lo, int hi) {
    // An empty list arrives as lo 0, hi -1 and a single entry as lo equal to hi; neither enters
    // the loop.
    while (lo < hi) {
        const ScoredMove pivot = entry[lo];
        // The pivot is held in a copy, so slot lo is the first hole. From here on the hole is at i
        // while j moves down, and at j while i moves up.
        int i = lo, j = hi;
        for (;;) {
            while (i < j && entry[j].score <= pivot.score) --j;
            // When the ends meet, both indices stand on the hole, which is where the pivot
            // belongs. The scans pass over scores equal to the pivot, so such entries stay put;
            // changing either comparison to a strict one would change the order among ties.
            if (i == j) break;
            entry[i++] = entry[j];
            while (i < j && entry[i].score >= pivot.score) ++i;
            if (i == j) break;
            entry[j] = entry[i];
        }
        entry[i] = pivot;
        // Recurses into the left part and loops on for the right part; the pivot's slot is final
        // and belongs to neither.
        reference_sort(entry, lo, i - 1);
        lo = i + 1;
    }
}

TEST(SortMoves, SameOrderAsThePlainQuicksortInFrontOfWhatIsKept) {
    // A fixed seed gives the same lists on every run, so a failure can be repeated.
    std::mt19937 rng(16);
    for (int length : {0, 1, 2, 15, 16, 17, 40, 100, 225, 1024}) {
        // A small spread forces ties: with 1 all scores are 0 and the order depends on tie
        // handling alone, while 400 leaves few ties in the short lists.
        for (int spread : {1, 2, 3, 12, 400}) {
            for (int round = 0; round < 4; ++round) {
                std::vector<ScoredMove> moves;
                for (int i = 0; i < length; ++i)
                    moves.push_back({static_cast<int16_t>(rng() % spread), static_cast<CellIndex>(i)});
                // The last round feeds scores in rising order, so the first-element pivot is the
                // lowest score of its part. The copies are taken after this step, so all the sorts
                // start from the same arrangement of ties.
                if (round == 3) std::sort(moves.begin(), moves.end(), [](auto a, auto b) { return a.score < b.score; });
                std::vector<ScoredMove> expected = moves;
                reference_sort(expected, 0, length - 1);
                // keep may exceed the length, as with 200 for a list of 2. Where it equals the
                // length, the full sort is tested instead.
                for (int keep : {1, 16, 200, length}) {
                    std::vector<ScoredMove> sorted = moves;
                    if (keep == length) {
                        sort_moves(sorted.data(), length);
                    } else {
                        sort_best_moves(sorted.data(), length, keep);
                    }
                    // Only the first keep slots are promised by sort_best_moves, so the rest is
                    // not compared. Comparing cells is enough, since each cell belongs to one
                    // entry and brings its score with it.
                    for (int i = 0; i < std::min(keep, length); ++i) {
                        ASSERT_EQ(sorted[i].cell, expected[i].cell)
                            << "length " << length << ", spread " << spread << ", keep " << keep << ", slot " << i;
                    }
                }
            }
        }
    }
}

TEST(GenerateRootMoves, EmptyBoardHasNoCandidates) {
    TextBoard board = text_board(RULE_FREESTYLE, {
                                                     ".......",
                                                     ".......",
                                                     ".......",
                                                     ".......",
                                                     ".......",
                                                 });
    // Candidates are taken from around the stones, so a board without stones yields none, under
    // each of the three rules and for either side asked here.
    EXPECT_TRUE(root_moves<RULE_FREESTYLE>(*board.pos, BLACK).empty());
    EXPECT_TRUE(root_moves<RULE_STANDARD>(*board.pos, BLACK).empty());
    EXPECT_TRUE(root_moves<RULE_RENJU>(*board.pos, WHITE).empty());
}

TEST(GenerateMoves, OwnFiveComesFirstWhateverTheOpponentHas) {
    // Black to move has two five points, white has an open four.
    TextBoard board = text_board(RULE_FREESTYLE, {
                                                     ".........",
                                                     ".*xxxx...",
                                                     ".........",
                                                     ".........",
                                                     ".........",
                                                     ".........",
                                                     ".oooo....",
                                                     ".........",
                                                     ".........",
                                                 });
    Position& pos = *board.pos;
    // The five points are (1,1) and (6,1). Completing the five ends the game, so the list holds
    // one move, the first of the two, and no block of white's four.
    EXPECT_EQ(root_moves<RULE_FREESTYLE>(pos, BLACK), MoveList{board.mark(0)});
    EXPECT_EQ(search_moves<RULE_FREESTYLE>(pos, BLACK), MoveList{board.mark(0)});
    MoveList five;
    five.resize(1);
    // The direct lookup must agree with both generators: it reports one point and writes the first
    // of the two.
    ASSERT_EQ(find_five_point<RULE_FREESTYLE>(pos, BLACK, five.data()), 1);
    EXPECT_EQ(five[0], board.mark(0));
}

TEST(GenerateMoves, OpponentFiveAndOwnOpenFourPoints) {
    // White has an open four (five points a < b); black to move has an open three (open-four points c < d).
    TextBoard board = text_board(RULE_FREESTYLE, {
                                                     "...............",
                                                     ".*oooo*........",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     ".*xxx*.........",
                                                     "...............",
                                                     "...............",
                                                 });
    Position& pos = *board.pos;
    const CellIndex a = board.mark(0), b = board.mark(1);
    // At the root the last blocking cell wins; inside the search the first five point found.
    EXPECT_EQ(root_moves<RULE_FREESTYLE>(pos, BLACK), MoveList{b});
    // Black's own open-four points, the marks around its three, must not appear: after an open
    // four white would simply complete its five.
    EXPECT_EQ(search_moves<RULE_FREESTYLE>(pos, BLACK), MoveList{a});
}

TEST(GenerateMoves, OwnOpenFourPointRootTakesTheLastSearchTheFirst) {
    TextBoard board = text_board(RULE_STANDARD, {
                                                    "...............",
                                                    "...............",
                                                    "...............",
                                                    "..........o....",
                                                    "...............",
                                                    ".*xxx*.........",
                                                    "...............",
                                                    "...............",
                                                });
    Position& pos = *board.pos;
    // Either end of the three makes an open four, so one move is enough and the list is cut to it.
    // The two generators pick different ends, (5,5) at the root and (1,5) in the search, and both
    // choices are fixed here.
    EXPECT_EQ(root_moves<RULE_STANDARD>(pos, BLACK), MoveList{board.mark(1)});
    EXPECT_EQ(search_moves<RULE_STANDARD>(pos, BLACK), MoveList{board.mark(0)});
}

TEST(GenerateMoves, SideWithAFourOnBoardPlaysItsFivePoint) {
    // Both have a closed four; white's five point comes first in cell order.
    TextBoard board = text_board(RULE_RENJU,
                                 {
                                     "...............",
                                     ".xoooo.........",
                                     "...............",
                                     "...............",
                                     "...............",
                                     ".oxxxx*........",
                                     "...............",
                                     "...............",
                                 },
                                 BLACK);
    Position& pos = *board.pos;
    // Black's point is (6,5) and white's is (6,1). Taking the first five point on the board
    // regardless of colour would make black block when it can win.
    EXPECT_EQ(search_moves<RULE_RENJU>(pos, BLACK), MoveList{board.mark(0)});
    // White to move completes its own five; black's four does not matter.
    EXPECT_EQ(search_moves<RULE_RENJU>(pos, WHITE), MoveList{cell_index(pos, 6, 1)});
}

TEST(GenerateMoves, BlocksTheOpponentsFourWhenItHasNone) {
    TextBoard board = text_board(RULE_FREESTYLE, {
                                                     "...............",
                                                     "...............",
                                                     "....x..........",
                                                     "...............",
                                                     "...............",
                                                     ".oxxxx*........",
                                                     "...............",
                                                     "...............",
                                                 });
    // The four is already closed on its left by the white stone, so (6,5) is the one cell that
    // stops the five. White has no four of its own that would come first.
    EXPECT_EQ(search_moves<RULE_FREESTYLE>(*board.pos, WHITE), MoveList{board.mark(0)});
}

TEST(GenerateMoves, OwnFourThreeOutranksOpponentOpenFourPoints) {
    // Black's (6,3) makes a closed four and an open three (214); white's open
    // three gives two open-four points (212); everything else is a plain cell.
    TextBoard board = text_board(RULE_FREESTYLE, {
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "..oxxx*........",
                                                     "......x........",
                                                     "......x........",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "....*ooo*......",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                 });
    Position& pos = *board.pos;
    const Scratch scratch = new_scratch();
    // The limit of 200 is far above the usual 16, so the order is seen well past the top moves.
    const MoveList moves = search_moves<RULE_FREESTYLE>(pos, BLACK, 200, scratch);
    ASSERT_GE(moves.size(), 3u) << names(pos, moves);
    EXPECT_EQ(moves[0], board.mark(0)) << names(pos, moves);
    // The two open-four points have equal scores, so their order is left to the quicksort. Sorting
    // the pair here keeps the test from depending on it.
    MoveList next{moves[1], moves[2]};
    std::sort(next.begin(), next.end());
    EXPECT_EQ(next, (MoveList{board.mark(1), board.mark(2)})) << names(pos, moves);
    // The scratch list holds the scores behind that order.
    EXPECT_EQ(scratch->moves[0].score, 214);
    EXPECT_EQ(scratch->moves[1].score, 212);
    EXPECT_EQ(scratch->moves[2].score, 212);
    // The list descends, so a bound on the fourth entry holds for the candidates after it as well.
    EXPECT_LT(scratch->moves[3].score, 202);
}

TEST(GenerateMoves, RenjuGivesBlackNothingForAForbiddenDoubleThree) {
    // A black stone on the mark (6,7) makes two open threes at once: down the column with (6,5)
    // and (6,6), and along the row with (4,7) and (5,7). The same rows are used under both rules,
    // so the rule alone explains the different result.
    const auto rows = {
        "...............", "...............", "...............", "...............", "...............",
        "......x........", "......x........", "....xx*........", "...............", "...........o...",
        "..........o....", "...............", "...............", "...............", "...............",
    };
    TextBoard freestyle = text_board(RULE_FREESTYLE, rows);
    const Scratch free_scratch = new_scratch();
    const MoveList free_moves = search_moves<RULE_FREESTYLE>(*freestyle.pos, BLACK, 16, free_scratch);
    ASSERT_FALSE(free_moves.empty());
    EXPECT_EQ(free_moves[0], freestyle.mark(0));
    EXPECT_EQ(free_scratch->moves[0].score, 206);

    TextBoard renju = text_board(RULE_RENJU, rows);
    const Scratch renju_scratch = new_scratch();
    // The cell is expected to rank low, so the limit is raised from 16 to keep it from being cut
    // off before the lookup below.
    const MoveList renju_moves = search_moves<RULE_RENJU>(*renju.pos, BLACK, 200, renju_scratch);
    ASSERT_FALSE(renju_moves.empty());
    EXPECT_NE(renju_moves[0], renju.mark(0)) << names(*renju.pos, renju_moves);
    // White values the cell, so it is still a candidate, on white's value alone.
    const auto it = std::find(renju_moves.begin(), renju_moves.end(), renju.mark(0));
    ASSERT_NE(it, renju_moves.end());
    // The returned moves and the scratch list share one order, so the position of the cell in the
    // first finds its score in the second.
    const ScoredMove& scored = renju_scratch->moves[it - renju_moves.begin()];
    EXPECT_GT(scored.score, 0);
    EXPECT_LT(scored.score, 60);
}

TEST(GenerateMoves, ReturnsAtMostMaxOfTheSortedList) {
    TextBoard board = text_board(RULE_FREESTYLE, {
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "......o........",
                                                     ".....xo........",
                                                     "......x........",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                 });
    Position& pos = *board.pos;
    const MoveList all_root = root_moves<RULE_FREESTYLE>(pos, BLACK);
    const MoveList all_search = search_moves<RULE_FREESTYLE>(pos, BLACK, MAX_CELLS);
    // Both full lists must be longer than the largest limit below; otherwise nothing would be cut
    // and begin() + 16 could pass the end.
    ASSERT_GT(all_root.size(), 16u);
    ASSERT_GT(all_search.size(), 16u);
    for (int max : {1, 5, 16}) {
        // A limit may shorten the list but not reorder it: each result must be a prefix of the
        // full one, ties included. All calls share one position, so this also relies on generation
        // leaving it unchanged.
        EXPECT_EQ(root_moves<RULE_FREESTYLE>(pos, BLACK, max), MoveList(all_root.begin(), all_root.begin() + max));
        EXPECT_EQ(search_moves<RULE_FREESTYLE>(pos, BLACK, max),
                  MoveList(all_search.begin(), all_search.begin() + max));
    }
}

TEST(GenerateMoves, CandidatesStayNearTheStones) {
    // The root looks at zone cells of the game stones, the search at star cells of the stones now standing.
    TextBoard board = text_board(RULE_FREESTYLE, {
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     ".......x.......",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                 });
    Position& pos = *board.pos;
    const MoveList root = root_moves<RULE_FREESTYLE>(pos, WHITE);
    // A 5x5 square around the stone has only 24 other cells, so the zone reaches further than two
    // steps.
    EXPECT_EQ(root.size(), 32u);  // the full zone list of the centre stone
    const MoveList search = search_moves<RULE_FREESTYLE>(pos, WHITE, MAX_CELLS);
    // Eight directions with two steps each make 16 cells, and the centre stone is far enough from
    // the edges to lose none.
    EXPECT_EQ(search.size(), 16u);  // its star list
    for (CellIndex m : search) {
        int x = 0, y = 0;
        cell_xy(pos, m, x, y);
        // The cell must lie on the row, column or one of the diagonals through (7,7), at most two
        // steps away. (9,5) passes, as 9 + 5 is 14; (9,6) lies on none of the four lines and
        // fails.
        EXPECT_TRUE((x == 7 || y == 7 || x - y == 0 || x + y == 14) && std::abs(x - 7) <= 2 && std::abs(y - 7) <= 2)
            << cell_name(pos, m);
    }
}

}  // namespace
