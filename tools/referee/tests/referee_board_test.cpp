/*
 * Draws small positions as text and asks the referee's board code for its verdict on one marked
 * cell, first for moves forbidden to black under renju and then for wins under the three rules.
 * Each test turns its rows into a board with the shared drawing helper, passes the marked cell's
 * coordinates to the judge and compares the answer with the expected one. No board outlives its
 * case, so cases can be added or reordered freely.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "referee_board.h"

using namespace referee;

namespace {

// Rows of '.', 'x' (black), 'o' (white) and one '*' (the cell under test) on a 15x15 board.
struct Drawn {
    Board board;
    // Both stay -1 when the drawing has no '*', which lets a test notice a missing mark before
    // using them as coordinates.
    int x = -1, y = -1;
};

// The column in the text is x and the row index is y, so the first string is the top edge y = 0.
// Rows may be short or left out, because cells that are not drawn keep their cleared state.
Drawn draw(const std::vector<std::string>& rows) {
    Drawn d;
    clear_board(d.board, 15, 15);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            char c = rows[y][x];
            if (c == 'x') set_stone(d.board, x, y, BLACK);
            if (c == 'o') set_stone(d.board, x, y, WHITE);
            // The marked cell gets no stone, so the judges see the position before the move unless
            // the test places one itself.
            if (c == '*') d.x = x, d.y = y;
        }
    return d;
}

struct ForbiddenCase {
    const char* name;
    std::vector<std::string> rows;
    const char* reason;  // nullptr: allowed
};

}  // namespace

TEST(RefereeRenjuJudge, JudgesEachShape) {
    // Coordinates explain the close cases. In "double four on one line" the move at x = 5 makes
    // 4-5-6, which becomes five by filling 3 (with 2) or 7 (with 8). In "five beats overline" the
    // row 3 to 7 is exactly five, which outweighs the column of six.
    const std::vector<ForbiddenCase> cases = {
        {"double three",
         {
             "",
             "",
             ".......x",
             ".......x",
             ".....xx*",
         },
         "double three"},
        {"four-three",
         {
             "",
             ".......x",
             ".......x",
             ".......x",
             ".....xx*",
         },
         nullptr},
        {"double four across lines",
         {
             ".......o",
             ".......x",
             ".......x",
             ".......x",
             "...oxxx*",
         },
         "double four"},
        {"double four on one line",
         {
             "",
             "",
             "",
             "",
             "..x.x*x.x",
         },
         "double four"},
        {"overline",
         {
             "",
             "",
             "",
             "",
             "..xxx*xx",
         },
         "overline"},
        {"five beats overline",
         {
             "",
             ".......x",
             ".......x",
             ".......x",
             "...xxxx*",
             ".......x",
             ".......x",
         },
         nullptr},
        {"straight four alone",
         {
             "",
             "",
             "",
             "",
             "...xxx*",
         },
         nullptr},
        {"single three",
         {
             "",
             "",
             "",
             "",
             "....xx*",
         },
         nullptr},
        {"three blocked into an overline does not count",
         {
             "",
             "",
             "",
             "",
             "",
             "",
             ".......x.",
             "...o.xx*..x",
             "",
             "",
             "",
             "",
             ".......x",
             ".......x",
         },
         nullptr},
        // The only straight-four point of the horizontal three would be an overline.
        {"three whose four point is forbidden does not count",
         {
             "",
             "",
             "",
             "",
             "........x",
             ".......xx",
             ".......xx",
             "...o.xx*.",
             "........x",
             "........x",
         },
         nullptr},
        {"same threes without the overline trap",
         {"", "", "", "", "", ".......x.", ".......x.", "...o.xx*.", "", ""},
         "double three"},
        {"split threes",
         {
             "",
             "",
             ".......x",
             "",
             ".......x",
             "....x.x*",
         },
         "double three"},
    };
    for (const ForbiddenCase& c : cases) {
        Drawn d = draw(c.rows);
        ASSERT_GE(d.x, 0) << c.name;
        Board before = d.board;
        const char* reason = renju_forbidden_reason(d.board, d.x, d.y);
        if (c.reason == nullptr) EXPECT_EQ(reason, nullptr) << c.name << ": " << reason;
        else EXPECT_STREQ(reason ? reason : "allowed", c.reason) << c.name;
        // Compares the whole object byte for byte, so a judge that tries stones on the board must
        // restore everything, not just the cells.
        EXPECT_EQ(std::memcmp(&before, &d.board, sizeof before), 0) << c.name << ": board changed";
    }
}

TEST(RefereeRenjuJudge, WhiteStoneIsNeverForbidden) {
    Drawn d = draw({
        "",
        "",
        "",
        "",
        "..xxx*xx",
    });
    // The call below takes no colour, so the stone on the cell is what tells it that white moved.
    // The black stones around it would otherwise make a run of six.
    set_stone(d.board, d.x, d.y, WHITE);
    EXPECT_FALSE(renju_forbidden(d.board, d.x, d.y));
}

TEST(RefereeWin, FiveAndOverlineByRule) {
    struct Case {
        const char* row;
        int colour;
        Rule rule;
        bool wins;
    };
    // The mark completes five or six in a row, except in "..xxx*", which reaches only four. Six
    // wins under freestyle and for white under renju. The last case shows that white stones near
    // both ends do not spoil a five.
    const Case cases[] = {
        {"..xxxx*", BLACK, FREESTYLE, true}, {"..xxx*xx", BLACK, FREESTYLE, true},
        {"..xxxx*", BLACK, STANDARD, true},  {"..xxx*xx", BLACK, STANDARD, false},
        {"..oo*oo", WHITE, STANDARD, true},  {"..ooo*oo", WHITE, STANDARD, false},
        {"..xxxx*", BLACK, RENJU, true},     {"..xxx*xx", BLACK, RENJU, false},
        {"..ooo*oo", WHITE, RENJU, true},    {"..xxx*", BLACK, FREESTYLE, false},
        {"o.xxxx*o", BLACK, STANDARD, true},
    };
    for (const Case& c : cases) {
        Drawn d = draw({"", "", c.row});
        EXPECT_EQ(makes_win(d.board, d.x, d.y, c.colour, c.rule), c.wins) << c.row << " rule " << c.rule;
    }
}

TEST(RefereeWin, DiagonalsAndEdges) {
    Drawn down = draw({
        "x",
        ".x",
        "..x",
        "...x",
        "....*",
    });
    EXPECT_TRUE(makes_win(down.board, down.x, down.y, BLACK, STANDARD));
    Drawn up = draw({"....*", "...x", "..x", ".x", "x"});
    EXPECT_TRUE(makes_win(up.board, up.x, up.y, BLACK, STANDARD));
    // The white stone at 2,2 leaves just two joined black stones at the marked end. Freestyle also
    // accepts longer runs, so only the gap can explain the refusal.
    Drawn broken = draw({
        "x",
        ".x",
        "..o",
        "...x",
        "....*",
    });
    EXPECT_FALSE(makes_win(broken.board, broken.x, broken.y, BLACK, FREESTYLE));
}
