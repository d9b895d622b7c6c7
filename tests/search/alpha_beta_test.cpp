#include <gtest/gtest.h>

#include "position/forbidden.h"
#include "search_fixture.h"

namespace {

void prepare(Position& pos) {
    search_to_depth(pos, RULE_FREESTYLE, 0);  // table sized once
    tt_clear();
    pos.iteration_depth = 1;  // never abandoned
}

TEST(AlphaBeta, LeafThreatSearchTurnsAWinByFoursIntoWin) {
    // Black's four on row 7 was just blocked at O; from X black wins by fours
    // (column four, double four), but no black line is a three, so the evaluation sees nothing.
    TextBoard b = text_board(RULE_FREESTYLE, {
                                                 "...............",
                                                 "...............",
                                                 "..........ooo..",
                                                 "...............",
                                                 "....o..........",
                                                 ".....x.........",
                                                 "......x........",
                                                 "...oxxxXO......",
                                                 ".........xxo...",
                                                 ".......x.......",
                                                 ".......x.......",
                                                 ".......o.......",
                                                 "...............",
                                             },
                             BLACK);
    Position& pos = *b.pos;
    prepare(pos);
    const CellIndex own = b.mark(0), last = b.mark(1);
    const int32_t eval = evaluate(pos, BLACK);
    ASSERT_NE(eval, WIN);
    ASSERT_NE(eval, LOSS);
    // At or above beta the leaf returns its evaluation without looking for fours.
    EXPECT_EQ(alpha_beta<RULE_FREESTYLE>(pos, 0, eval - 10, eval, own, last, BLACK), eval);
    EXPECT_EQ(tt_probe(pos.hash_key, 0, LOSS, WIN), eval);
    EXPECT_EQ(alpha_beta<RULE_FREESTYLE>(pos, 0, LOSS, WIN, own, last, BLACK), WIN);
    EXPECT_EQ(tt_probe(pos.hash_key, 0, LOSS, WIN), WIN);
    // The fours are looked for only on the lines of the attacker's latest stone.
    tt_clear();
    const CellIndex far_corner = cell_index(pos, 0, 12);
    EXPECT_EQ(alpha_beta<RULE_FREESTYLE>(pos, 0, LOSS, WIN, far_corner, last, BLACK), eval);
}

TEST(AlphaBeta, RenjuForbiddenBlackMoveLosesBeforeAnyEvaluation) {
    // X makes fours on the row and the column: a double four, forbidden to black.
    const auto board_under = [](int rule) {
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
    prepare(pos);
    const CellIndex forbidden_move = b.mark(0);
    ASSERT_TRUE(is_forbidden(pos, forbidden_move));
    EXPECT_EQ(alpha_beta<RULE_RENJU>(pos, 3, LOSS, WIN, forbidden_move, forbidden_move, WHITE), WIN);
    EXPECT_EQ(tt_probe(pos.hash_key, 0, LOSS, WIN), NO_VALUE);  // nothing stored
    // The same stones under Freestyle: black's double four stands and white loses.
    TextBoard f = board_under(RULE_FREESTYLE);
    prepare(*f.pos);
    EXPECT_EQ(alpha_beta<RULE_FREESTYLE>(*f.pos, 3, LOSS, WIN, forbidden_move, forbidden_move, WHITE), LOSS);
}

}  // namespace
