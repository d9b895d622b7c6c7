// Positions with one right answer: the engine must find it at a small fixed depth.
#include <gtest/gtest.h>

#include "position/forbidden.h"
#include "search_fixture.h"

namespace {

struct TacticCase {
    const char* name;
    Rule rule;
    int side;
    int max_depth;
    std::vector<std::string> rows;  // '*' marks the one right move
};

TEST(Tactics, EnginePlaysTheOnlyRightMove) {
    const TacticCase cases[] = {
        {"complete own five rather than block",
         RULE_FREESTYLE,
         BLACK,
         4,
         {
             "...............",
             "...............",
             "...............",
             "...xoooo.......",
             "...............",
             "...............",
             "....oxxxx*.....",
             "...............",
             "...............",
             "...............",
         }},
        {"block the five",
         RULE_FREESTYLE,
         BLACK,
         4,
         {
             "...............",
             "...............",
             "...............",
             "...xoooo*......",
             "...............",
             "...............",
             ".....xx.x......",
             "...............",
             "...............",
             "...............",
         }},
        {"block the five under Standard too",
         RULE_STANDARD,
         WHITE,
         4,
         {
             "...............",
             "...............",
             "....o..........",
             "....x..........",
             "....x..........",
             "....x..........",
             "....x..........",
             "....*..........",
             ".....oo........",
             "...............",
         }},
        {"make the open four",
         RULE_FREESTYLE,
         BLACK,
         4,
         {
             "...............",
             "...............",
             "...............",
             "...............",
             "....xx*x.......",
             "...............",
             "...o...........",
             ".........o.....",
             "...............",
             "...............",
         }},
        {"white makes the open four under Renju",
         RULE_RENJU,
         WHITE,
         4,
         {
             "...............",
             "...............",
             "..........x....",
             "......o........",
             "......o........",
             "......*........",
             "......o........",
             "...............",
             "...x......x....",
             "...............",
         }},
        // Only the row four at * starts a win: after the block, the column four at (7,8), then
        // the double four at (8,8); seven plies, found at depth 2 by the leaf threat search.
        // Any quiet move loses to white's open three; every black line is closed.
        {"win by continuous fours beyond the search depth",
         RULE_FREESTYLE,
         BLACK,
         2,
         {
             "...............",
             "...............",
             "..........ooo..",
             "...............",
             "....o..........",
             ".....x.........",
             "......x........",
             "...oxxx*.......",
             ".........xxo...",
             ".......x.......",
             ".......x.......",
             ".......o.......",
             "...............",
             "...............",
             "...............",
         }},
    };
    for (const TacticCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextBoard b = text_board(c.rule, c.rows, c.side);
        ASSERT_EQ(b.marks.size(), 1u);
        const SearchOutcome out = search_to_depth(*b.pos, c.rule, c.max_depth);
        EXPECT_EQ(cell_name(*b.pos, out.move), cell_name(*b.pos, b.mark(0)));
    }
}

TEST(Tactics, RenjuBlackAvoidsTheForbiddenBlock) {
    // White's open three must be blocked at either end; the left end (5,7) is a double three,
    // forbidden to black, so the classic search blocks the right end. The default search sees
    // further: white then makes a four at (4,7) whose only block is (5,7), so black is lost.
    const std::vector<std::string> rows = {
        "...............", "...............", "...............", "...............", "...............",
        ".....x.........", ".....x.........", "......ooo*.....", "....x..........", "...x...........",
        "...............", "...............", "...............", "...............", "...............",
    };
    TextBoard b = text_board(RULE_RENJU, rows, BLACK);
    Position& pos = *b.pos;
    const CellIndex forbidden_block = cell_index(pos, 5, 7);
    ASSERT_TRUE(is_forbidden(pos, forbidden_block));
    for (int depth : {1, 3}) {
        SCOPED_TRACE(depth);
        const SearchOutcome classic = search_to_depth(pos, RULE_RENJU, depth, {}, CLASSIC_SEARCH);
        EXPECT_EQ(cell_name(pos, classic.move), cell_name(pos, b.mark(0)));
        EXPECT_EQ(search_to_depth(pos, RULE_RENJU, depth).move, NO_MOVE);  // every move loses
    }
}

}  // namespace
