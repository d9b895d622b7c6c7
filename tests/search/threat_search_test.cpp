/*
 * Checks the search for wins by continuous fours that starts from the two latest stones, on drawn
 * boards with known answers and on random ones. All searches go through one helper that compares
 * the board before and after, so a right answer with a changed position still fails. A call takes
 * the attacker's latest stone as own and the defender's as last, and the answer depends on both.
 * Capitals on a drawn board are marked cells, numbered in reading order; coordinates in comments
 * are (column, row) from 0.
 */
#include "search/threat_search.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "position/move_making.h"
#include "text_board.h"

namespace {

// Runs the threat search of a rule for one attacker and checks that every
// stone and line code is back in place afterwards.
bool search_and_check_restored(Position& pos, Rule rule, CellIndex own, CellIndex last, int side) {
    const std::vector<int32_t> before = board_snapshot(pos);
    SearchLimits limits;
    // A search cut off by its budget would answer false as well, so the budget is put out of
    // reach: false then means that no win was found.
    start_turn_clock(limits, UNREACHED_BUDGET_MS);
    ThreatClock clock;
    // The rule is a run-time value here but a template argument of the search. with_rule hands
    // over an object whose type carries it, and decltype(r)::value reads it back.
    const bool won =
        with_rule(rule, [&](auto r) { return threat_search<decltype(r)::value>(pos, clock, limits, own, last, side); });
    EXPECT_EQ(board_snapshot(pos), before) << "position not restored, rule " << rule;
    return won;
}

CellIndex at(const Position& pos, int x, int y) { return cell_index(pos, x, y); }

// Black's columns 3 to 6 on row 7 are closed at (2,7), so (7,7) makes exactly five, which counts
// under all three rules. White's open four on column 10 comes too late, as black is to move.
TEST(ThreatSearch, FiveNextToTheLatestStoneWinsEvenAgainstAFour) {
    for (Rule rule : {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU}) {
        TextBoard board = text_board(rule, {
                                               "...............",
                                               "...............",
                                               "..........o....",
                                               "..........o....",
                                               "..........o....",
                                               "..........O....",
                                               "...............",
                                               "..oxxxX........",
                                               "...............",
                                               "...............",
                                           });
        Position& pos = *board.pos;
        EXPECT_TRUE(search_and_check_restored(pos, rule, board.mark(1), board.mark(0), BLACK)) << rule;
    }
}

// Black wins by continuous fours: (6,7) makes a four and a three, (6,6) or
// (6,10) then an open four, also where Renju forbids double fours.
const std::initializer_list<const char*> kFourThreeWin = {
    "...............", "...............", "...............", "...............", "...............",
    "...............", "...............", "..oxxX.........", "......x........", "......x........",
    "...............", "...............", "...............", "...............", "...............",
};

TEST(ThreatSearch, FindsAWinByContinuousFours) {
    for (Rule rule : {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU}) {
        TextBoard board = text_board(rule, kFourThreeWin);
        Position& pos = *board.pos;
        EXPECT_TRUE(search_and_check_restored(pos, rule, board.mark(0), at(pos, 2, 7), BLACK)) << rule;
    }
}

TEST(ThreatSearch, LooksOnlyAlongTheRaysOfTheLatestStone) {
    TextBoard board = text_board(RULE_FREESTYLE, kFourThreeWin);
    Position& pos = *board.pos;
    // The same win is not seen from a black stone far away.
    place_stone(pos, at(pos, 13, 13), BLACK);
    EXPECT_FALSE(search_and_check_restored(pos, RULE_FREESTYLE, at(pos, 13, 13), at(pos, 2, 7), BLACK));
    // The helper checks what the search changed, so a stone placed by the test itself must be
    // taken off here before white is searched.
    remove_stone(pos, at(pos, 13, 13));
    // White has nothing.
    EXPECT_FALSE(search_and_check_restored(pos, RULE_FREESTYLE, at(pos, 2, 7), board.mark(0), WHITE));
}

TEST(ThreatSearch, NoFourWhileTheDefendersLatestStoneMakesAFour) {
    // White's four on column 12 runs through (12,4) but not through (2,7).
    TextBoard board = text_board(RULE_FREESTYLE, {
                                                     "...............",
                                                     "............x..",
                                                     "............o..",
                                                     "............o..",
                                                     "............O..",
                                                     "............o..",
                                                     "...............",
                                                     "..oxxX.........",
                                                     "......x........",
                                                     "......x........",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                     "...............",
                                                 });
    Position& pos = *board.pos;
    // White holds rows 2 to 5 of column 12 and would make five at (12,6), which black's four at
    // (6,7) does not block. With last on that column the answer is no win; the next call changes
    // nothing but last, and the answer turns.
    EXPECT_FALSE(search_and_check_restored(pos, RULE_FREESTYLE, board.mark(1), board.mark(0), BLACK));
    EXPECT_TRUE(search_and_check_restored(pos, RULE_FREESTYLE, board.mark(1), at(pos, 2, 7), BLACK));
}

TEST(ThreatSearch, OverlineIsAFiveOnlyInFreestyle) {
    const auto rows = {
        "...............", "...............", "...............", "...............", "...............",
        "...............", "..........o....", "...xxX.xx......", "...............", "...............",
    };
    TextBoard freestyle = text_board(RULE_FREESTYLE, rows);
    EXPECT_TRUE(
        search_and_check_restored(*freestyle.pos, RULE_FREESTYLE, freestyle.mark(0), at(*freestyle.pos, 10, 6), BLACK));
    // Black still has a four in Standard: (2,7) aims at (1,7) for columns 1 to 5. After white's
    // block there (6,7) would give seven in a row, so nothing is left.
    TextBoard standard = text_board(RULE_STANDARD, rows);
    EXPECT_FALSE(
        search_and_check_restored(*standard.pos, RULE_STANDARD, standard.mark(0), at(*standard.pos, 10, 6), BLACK));
}

TEST(ThreatSearch, RenjuBlackSkipsAForbiddenFour) {
    // (6,7) makes two closed fours: a win in Freestyle, forbidden to black in Renju.
    const auto rows = {
        "...............", "...............", "...............", "......o........",
        "......x........", "......x........", "......x........", "..oxxX.........",
        "...............", "...............", "...............",
    };
    // The two fours need different blocks, (7,7) on row 7 and (6,8) on column 6. White can fill
    // one, and black makes five at the other.
    TextBoard freestyle = text_board(RULE_FREESTYLE, rows);
    EXPECT_TRUE(
        search_and_check_restored(*freestyle.pos, RULE_FREESTYLE, freestyle.mark(0), at(*freestyle.pos, 2, 7), BLACK));
    // Black may still play (7,7) or (6,8), each a single four that aims at (6,7). White's block
    // there stops the row and the column together.
    TextBoard renju = text_board(RULE_RENJU, rows);
    EXPECT_FALSE(search_and_check_restored(*renju.pos, RULE_RENJU, renju.mark(0), at(*renju.pos, 2, 7), BLACK));
}

TEST(ThreatSearch, RenjuWhiteWinsWhenBlacksOnlyBlockIsForbidden) {
    // White's four at (6,7) leaves black only (7,7), where black would make six.
    const auto rows = {
        "...............", "...............", "...............", "...............",
        ".......x.......", ".......x.......", ".......x.......", "..xooO.........",
        ".......x.......", ".......X.......", "...............", "...............",
    };
    TextBoard renju = text_board(RULE_RENJU, rows, WHITE);
    // One four wins by itself here: the block would join rows 4 to 9 of column 7, an overline,
    // which Renju forbids to black.
    EXPECT_TRUE(search_and_check_restored(*renju.pos, RULE_RENJU, renju.mark(0), renju.mark(1), WHITE));
    // Freestyle counts black's six as a five, so (7,9) is already a four and white may not start.
    TextBoard freestyle = text_board(RULE_FREESTYLE, rows, WHITE);
    EXPECT_FALSE(
        search_and_check_restored(*freestyle.pos, RULE_FREESTYLE, freestyle.mark(0), freestyle.mark(1), WHITE));
}

TEST(ThreatSearch, RestoresThePositionOnRandomBoards) {
    init_tables_once();
    // The fixed seed and plain remainders, rather than a library distribution, give the same
    // boards on every run and platform.
    std::mt19937 rng(4242);
    int wins = 0;
    for (int round = 0; round < 300; ++round) {
        const Rule rule = static_cast<Rule>(round % 3);
        const int width = 9 + static_cast<int>(rng() % 12), height = 9 + static_cast<int>(rng() % 12);
        TextBoard pos = empty_board(width, height);
        std::vector<bool> taken(width * height, false);
        std::vector<CellIndex> by_colour[3];
        const int stones = 10 + static_cast<int>(rng() % 50);
        for (int i = 0; i < stones; ++i) {
            const int x = static_cast<int>(rng() % width), y = static_cast<int>(rng() % height);
            if (taken[x + y * width]) continue;
            taken[x + y * width] = true;
            const int code = 1 + static_cast<int>(rng() % 2);
            const CellIndex cell = cell_index(*pos, x, y);
            pos->stones[pos->stone_count++] = StoneEntry{cell, code};
            by_colour[code].push_back(cell);
        }
        // The picks below take a remainder by the size of each list, so both colours need at least
        // one stone.
        if (by_colour[BLACK].empty() || by_colour[WHITE].empty()) continue;
        rebuild_position(*pos, rule);
        for (int side : {BLACK, WHITE}) {
            const std::vector<CellIndex>& mine = by_colour[side];
            const std::vector<CellIndex>& theirs = by_colour[side ^ 3];
            for (int k = 0; k < 5; ++k) {
                // Any stone of the right colour will do, not just a true latest one: the position
                // must come back whatever the search starts from.
                const CellIndex own = mine[rng() % mine.size()];
                const CellIndex last = theirs[rng() % theirs.size()];
                wins += search_and_check_restored(*pos, rule, own, last, side);
            }
        }
    }
    EXPECT_GT(wins, 0);  // some searches went deep enough to matter
}

}  // namespace
