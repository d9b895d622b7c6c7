// The searches behind the analysis commands, on positions drawn as text and
// held to fixed depths: the N best moves, balanced moves and pairs, and the
// Swap2 choices.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "position/forbidden.h"
#include "search/balance_search.h"
#include "search/best_moves.h"
#include "search/swap2_opening.h"
#include "search_fixture.h"

namespace {

// White (to move) faces Black's open three on row 7; '*' marks its two ends.
const std::vector<std::string> OPEN_THREE = {
    "...............", "...............", "...............", "...............", "...............",
    "...............", ".........o.....", ".....*xxx*.....", "......o........", "...............",
    "...............", "...............", "...............", "...............", "...............",
};

std::unique_ptr<TestSearch> fixed_depth_search(int depth) {
    auto search = std::make_unique<TestSearch>();
    search->limits.max_depth = depth;
    return search;
}

TEST(BestMoves, RanksDistinctMovesAndPassesOverBlockedOnes) {
    TextBoard b = text_board(RULE_FREESTYLE, OPEN_THREE, WHITE);
    const auto search = fixed_depth_search(4);
    RankedMove ranked[3];
    ASSERT_EQ(search_best_moves(*b, RULE_FREESTYLE, search->table, search->limits, DEFAULT_SEARCH, search->state, {},
                                nullptr, nullptr, 3, ranked),
              3);
    std::set<CellIndex> moves;
    for (const RankedMove& r : ranked) {
        EXPECT_TRUE(moves.insert(r.move).second);
        EXPECT_EQ(r.line[0], r.move);
    }
    // Blocking both ends leaves the others, even where they lose.
    CellSet blocked;
    clear_cells(blocked);
    add_cell(blocked, b.mark(0));
    add_cell(blocked, b.mark(1));
    ASSERT_EQ(search_best_moves(*b, RULE_FREESTYLE, search->table, search->limits, DEFAULT_SEARCH, search->state, {},
                                nullptr, &blocked, 2, ranked),
              2);
    for (int k = 0; k < 2; ++k) EXPECT_FALSE(has_cell(blocked, ranked[k].move));
    EXPECT_EQ(count_root_moves(*b, RULE_FREESTYLE, &blocked, search->state.candidates),
              count_root_moves(*b, RULE_FREESTYLE, nullptr, search->state.candidates) - 2);
}

// The bias picks the kind of move: near even a block; with the side to move
// after the pair meant to lose, a first stone that lets the open three
// through, which the move order puts after the blocks.
TEST(Balance, BiasChoosesBetweenBlockingAndLettingTheThreeThrough) {
    TextBoard b = text_board(RULE_FREESTYLE, OPEN_THREE, WHITE);
    const std::set<CellIndex> ends = {b.mark(0), b.mark(1)};
    const auto search = fixed_depth_search(4);
    const BalancedMove even =
        balance_move(*b, RULE_FREESTYLE, search->table, search->limits, DEFAULT_SEARCH, search->state, {}, nullptr, 0);
    EXPECT_NE(even.value, WIN);
    EXPECT_NE(even.value, LOSS);

    const BalancedPair lost = balance_pair(*b, RULE_FREESTYLE, search->table, search->limits, DEFAULT_SEARCH,
                                           search->state, {}, nullptr, LOSS);
    ASSERT_NE(lost.first, NO_MOVE);
    EXPECT_EQ(ends.count(lost.first), 0u);
    EXPECT_EQ(lost.value, LOSS);
    EXPECT_EQ(b->stone_count, 5);  // the tried stones are gone again
}

// Black's (7,5) makes two open threes: forbidden, and the loss a bias that
// asks for White's win would choose.
TEST(Balance, RenjuBlackNeverGetsAForbiddenPoint) {
    TextBoard b = text_board(RULE_RENJU,
                             {
                                 "..............o",
                                 "...............",
                                 "...............",
                                 ".......x.......",
                                 ".......x.......",
                                 ".....xx*.......",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "o.o............",
                             },
                             BLACK);
    ASSERT_TRUE(is_forbidden(*b, b.mark(0)));
    const auto search = fixed_depth_search(3);
    const BalancedMove move = balance_move(*b, RULE_RENJU, search->table, search->limits, DEFAULT_SEARCH, search->state,
                                           {}, nullptr, WIN - 1);
    ASSERT_NE(move.move, NO_MOVE);
    EXPECT_NE(move.move, b.mark(0));
}

TEST(Swap2, OpeningStonesAreNearTheCentreAndTheAnswersLegal) {
    TextBoard empty = text_board(RULE_FREESTYLE, std::vector<std::string>(15, "..............."), BLACK);
    const auto search = fixed_depth_search(4);
    const Swap2Answer opening = swap2_answer(*empty, RULE_FREESTYLE, search->table, search->limits, DEFAULT_SEARCH,
                                             search->state, {}, nullptr, nullptr);
    ASSERT_FALSE(opening.swap);
    ASSERT_EQ(opening.count, 3);
    EXPECT_EQ(opening.stones[0], cell_index(*empty, 7, 7));
    std::set<CellIndex> stones;
    for (CellIndex s : opening.stones) {
        int x, y;
        cell_xy(*empty, s, x, y);
        EXPECT_TRUE(stones.insert(s).second);
        EXPECT_LE(std::abs(x - 7), SWAP2_OPENING_RADIUS);
        EXPECT_LE(std::abs(y - 7), SWAP2_OPENING_RADIUS);
    }
    EXPECT_EQ(empty->stone_count, 0);

    // Three stones: whatever the answer, its stones are fresh.
    for (int i = 0; i < 3; ++i)
        empty->stones[empty->stone_count++] = StoneEntry{opening.stones[i], i % 2 ? WHITE : BLACK};
    empty->side_to_move = WHITE;
    const Swap2Answer answer = swap2_answer(*empty, RULE_FREESTYLE, search->table, search->limits, DEFAULT_SEARCH,
                                            search->state, {}, nullptr, nullptr);
    if (!answer.swap) {
        ASSERT_TRUE(answer.count == 1 || answer.count == 2);
        for (int i = 0; i < answer.count; ++i) EXPECT_TRUE(stones.insert(answer.stones[i]).second);
    }
}

// A clear side decides, after three stones or five: Black's stones in the
// centre against White's in the corners is a swap, and the other way round
// White's game, a stone played at once. Three stones are weighed under
// exactly five, five under Freestyle.
TEST(Swap2, AClearSideIsTakenAfterThreeOrFiveStones) {
    struct Case {
        Rule rule;
        std::vector<std::string> rows;
        bool swap;
    };
    const std::vector<Case> cases = {
        {RULE_STANDARD,
         {"o..............", "...............", "...............", "...............", "...............",
          "...............", "...............", "......xx.......", "...............", "...............",
          "...............", "...............", "...............", "...............", "..............."},
         true},
        {RULE_STANDARD,
         {"x..............", "...............", "...............", "...............", "...............",
          "...............", "...............", "......o........", "...............", "...............",
          "...............", "...............", "...............", "...............", "..............x"},
         false},
        {RULE_FREESTYLE,
         {"o..............", "...............", "...............", "...............", "...............",
          "...............", "...............", "......xxx......", "...............", "...............",
          "...............", "...............", "...............", "...............", "..............o"},
         true},
        {RULE_FREESTYLE,
         {"x..............", "...............", "...............", "...............", "...............",
          "...............", "...............", "......oo.......", "...............", "...............",
          "...............", "...............", "...............", "...............", "x.............x"},
         false},
    };
    for (const Case& c : cases) {
        TextBoard b = text_board(c.rule, c.rows, WHITE);
        const auto search = fixed_depth_search(6);
        const Swap2Answer answer = swap2_answer(*b, c.rule, search->table, search->limits, DEFAULT_SEARCH,
                                                search->state, {}, nullptr, nullptr);
        EXPECT_EQ(answer.swap, c.swap) << b->stone_count << " stones: " << c.rows[7];
        EXPECT_EQ(answer.count, c.swap ? 0 : 1) << b->stone_count << " stones: " << c.rows[7];
    }
}

}  // namespace
