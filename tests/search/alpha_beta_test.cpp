#include <gtest/gtest.h>

#include "position/evaluation.h"
#include "position/forbidden.h"
#include "search/search_child.h"
#include "search_fixture.h"

namespace {

// Black's four on row 7 was just blocked at O; from X black wins by fours
// (column four, double four), but no black line is a three, so the evaluation sees nothing.
const std::vector<std::string> BLACK_WINS_BY_FOURS = {
    "...............", "...............", "..........ooo..", "...............", "....o..........",
    ".....x.........", "......x........", "...oxxxXO......", ".........xxo...", ".......x.......",
    ".......x.......", ".......o.......", "...............",
};

TEST(AlphaBeta, LeafThreatSearchTurnsAWinByFoursIntoWin) {
    TextBoard b = text_board(RULE_FREESTYLE, BLACK_WINS_BY_FOURS, BLACK);
    Position& pos = *b.pos;
    const auto search = std::make_unique<TestSearch>();
    // The classic leaf: the default one solves the whole board.
    SearchContext c = search->context(pos, CLASSIC_SEARCH);
    const CellIndex own = b.mark(0), last = b.mark(1);
    const int32_t eval = evaluate(pos, BLACK);
    ASSERT_NE(eval, WIN);
    ASSERT_NE(eval, LOSS);
    // At or above beta the leaf returns its evaluation without looking for fours.
    EXPECT_EQ(alpha_beta<RULE_FREESTYLE>(c, 0, eval - 10, eval, own, last, BLACK), eval);
    EXPECT_EQ(tt_probe(search->table, pos.hash_key, 0, LOSS, WIN), eval);
    EXPECT_EQ(alpha_beta<RULE_FREESTYLE>(c, 0, LOSS, WIN, own, last, BLACK), WIN);
    EXPECT_EQ(tt_probe(search->table, pos.hash_key, 0, LOSS, WIN), WIN);
    // The fours are looked for only on the lines of the attacker's latest stone.
    tt_clear(search->table);
    const CellIndex far_corner = cell_index(pos, 0, 12);
    EXPECT_EQ(alpha_beta<RULE_FREESTYLE>(c, 0, LOSS, WIN, far_corner, last, BLACK), eval);
}

TEST(AlphaBeta, NodesFarFromTheLeavesOrInsideTheWindowAskTheSolverForAWinByThrees) {
    // * makes two open threes; white has nothing to answer with.
    TextBoard b = text_board(RULE_FREESTYLE,
                             {
                                 "...............",
                                 "...............",
                                 "...............",
                                 ".....x.........",
                                 ".....x.........",
                                 "...xx*.........",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...........o.o.",
                                 "...............",
                                 "...........o.o.",
                             },
                             BLACK);
    Position& pos = *b.pos;
    const auto search = std::make_unique<TestSearch>();
    SearchOptions without_inner_vct = DEFAULT_SEARCH;
    without_inner_vct.inner_vct = false;
    struct Case {
        const char* name;
        const SearchOptions& options;
        int depth;
        int32_t alpha, beta;
        bool one_node;
    } cases[] = {
        {"far from the leaves", DEFAULT_SEARCH, 9, 0, 1, true},
        {"near the leaves", DEFAULT_SEARCH, 3, 0, 1, false},
        {"near the leaves inside the window", DEFAULT_SEARCH, 3, -50, 50, true},
        {"nearer still inside the window", DEFAULT_SEARCH, 2, -50, 50, false},
        {"near the leaves, window open at both ends", DEFAULT_SEARCH, 3, LOSS, WIN, false},
        {"without the option", without_inner_vct, 9, LOSS, WIN, false},
    };
    const CellIndex own = cell_index(pos, 4, 5), last = cell_index(pos, 13, 12);
    for (const Case& t : cases) {
        SearchContext c = search->context(pos, t.options);
        const uint64_t before = search->state.nodes;
        EXPECT_EQ(alpha_beta<RULE_FREESTYLE>(c, t.depth, t.alpha, t.beta, own, last, BLACK), WIN) << t.name;
        EXPECT_EQ(search->state.nodes - before == 1, t.one_node) << t.name;
        EXPECT_EQ(tt_probe(search->table, pos.hash_key, t.depth, LOSS, WIN), WIN) << t.name;
    }
}

TEST(AlphaBeta, RenjuForbiddenBlackMoveLosesBeforeAnyEvaluation) {
    // X makes fours on the row and the column: a double four, forbidden to black.
    const auto board_under = [](Rule rule) {
        return text_board(rule,
                          {
                              "...............",
                              "...............",
                              "...............",
                              "...............",
                              "...............",
                              ".......x.......",
                              ".......x.......",
                              ".......x.......",
                              "....xxxX.......",
                              "...............",
                              "..o.o.o.o......",
                              "...............",
                          },
                          WHITE);
    };
    TextBoard b = board_under(RULE_RENJU);
    Position& pos = *b.pos;
    const auto search = std::make_unique<TestSearch>();
    SearchContext c = search->context(pos);
    const CellIndex forbidden_move = b.mark(0);
    ASSERT_TRUE(is_forbidden(pos, forbidden_move));
    EXPECT_EQ(alpha_beta<RULE_RENJU>(c, 3, LOSS, WIN, forbidden_move, forbidden_move, WHITE), WIN);
    EXPECT_EQ(tt_probe(search->table, pos.hash_key, 0, LOSS, WIN), NO_VALUE);  // nothing stored
    // The same stones under Freestyle: black's double four stands and white loses.
    TextBoard f = board_under(RULE_FREESTYLE);
    SearchContext fc = search->context(*f.pos);
    EXPECT_EQ(alpha_beta<RULE_FREESTYLE>(fc, 3, LOSS, WIN, forbidden_move, forbidden_move, WHITE), LOSS);
}

// The table's move list puts four moves that ignore black's open three
// first; each loses. The blocks come late, and with alpha out of reach their
// shorter searches fail low: the node must still answer their bound, not the
// loss of the moves before them.
TEST(AlphaBeta, ALateMoveFailingLowInItsShorterSearchStillBoundsTheNode) {
    TextBoard b = text_board(RULE_FREESTYLE,
                             {
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "......O........",
                                 "....*xxX*......",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                                 "...............",
                             },
                             WHITE);
    Position& pos = *b.pos;
    const auto search = std::make_unique<TestSearch>();
    constexpr SearchOptions REDUCED{.late_move_reduction = 2};
    SearchContext c = search->context(pos, REDUCED);
    const CellIndex moves[] = {cell_index(pos, 0, 0),
                               cell_index(pos, 14, 0),
                               cell_index(pos, 0, 14),
                               cell_index(pos, 14, 14),
                               b.mark(1),
                               b.mark(3)};
    tt_store(search->table, pos.hash_key, 5, 0, BOUND_UPPER, moves, 6);
    constexpr int32_t OUT_OF_REACH = 5000;
    const int32_t value = alpha_beta<RULE_FREESTYLE>(c, 5, OUT_OF_REACH, OUT_OF_REACH + 1, b.mark(0), b.mark(2), WHITE);
    EXPECT_LE(value, OUT_OF_REACH);
    EXPECT_GT(value, LOSS);
}

// A late move's shorter first search from a node three plies from the leaves
// ends below the horizon, at a leaf that does not look for fours. That value
// is only a first guess: a move that beats alpha there is searched in full, so
// a move that lets the opponent win by fours is still found lost.
TEST(AlphaBeta, ALeafBelowTheHorizonSkipsTheSolveAndItsMoveIsSearchedInFull) {
    constexpr SearchOptions REDUCED{.leaf_vcf = true, .late_move_reduction = 2};
    const auto search = std::make_unique<TestSearch>();
    TextBoard b = text_board(RULE_FREESTYLE, BLACK_WINS_BY_FOURS, BLACK);
    SearchContext c = search->context(*b.pos, REDUCED);
    const int32_t eval = evaluate(*b.pos, BLACK);
    EXPECT_EQ(alpha_beta<RULE_FREESTYLE>(c, 0, LOSS, WIN, b.mark(0), b.mark(1), BLACK), WIN);
    tt_clear(search->table);
    EXPECT_EQ(alpha_beta<RULE_FREESTYLE>(c, BELOW_HORIZON, LOSS, WIN, b.mark(0), b.mark(1), BLACK), eval);

    // White to move, its open three broken up: every move of the list ignores
    // black's fours, the fifth one late.
    std::vector<std::string> rows = BLACK_WINS_BY_FOURS;
    rows[2] = "..........o.o..";
    TextBoard w = text_board(RULE_FREESTYLE, rows, WHITE);
    Position& pos = *w.pos;
    SearchContext wc = search->context(pos, REDUCED);
    const CellIndex moves[] = {cell_index(pos, 0, 0), cell_index(pos, 14, 0), cell_index(pos, 0, 14),
                               cell_index(pos, 14, 14), cell_index(pos, 0, 7)};
    tt_store(search->table, pos.hash_key, 3, 0, BOUND_UPPER, moves, 5);
    EXPECT_EQ(alpha_beta<RULE_FREESTYLE>(wc, 3, LOSS, WIN, w.mark(1), w.mark(0), WHITE), LOSS);
}

}  // namespace
