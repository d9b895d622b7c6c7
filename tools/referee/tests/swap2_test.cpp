// The Swap2 opening without engines: which answers read, who is asked next,
// and who ends up with Black.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swap2.h"

using namespace referee;

namespace {

// Writes each cell as x,y followed by a space, the last one too, so 6,8 and 10,10 give "6,8 10,10
// " and an empty list gives "". The order of the list is kept, so comparing two texts also
// compares the order of the stones.
std::string cells_text(const std::vector<Move>& cells) {
    std::string text;
    for (Move m : cells) text += std::to_string(m.x) + "," + std::to_string(m.y) + " ";
    return text;
}

// Parses a line that the test expects to be well formed. It uses EXPECT because gtest's ASSERT
// macros need a function returning void; a failed parse is therefore reported and the caller goes
// on with whatever answer holds.
Swap2Answer read(const std::string& line, size_t stones_given) {
    Swap2Answer answer;
    std::string error;
    EXPECT_TRUE(parse_swap2_answer(line, stones_given, answer, error)) << line << ": " << error;
    return answer;
}

}  // namespace

// The accepted forms depend on the stones already down: three cells at 0, SWAP or one or two cells
// at 3, and SWAP or one cell at 5.
TEST(Swap2Answer, ReadsWhatEachStageAllows) {
    struct Case {
        const char* line;
        size_t stones_given;
        bool swap;
        const char* cells;  // as cells_text writes them
    } cases[] = {
        {"7,7 8,7 9,9", 0, false, "7,7 8,7 9,9 "},
        {"  7,7\t8,7   9,9 ", 0, false, "7,7 8,7 9,9 "},
        {"SWAP", 3, true, ""},
        {"swap", 5, true, ""},
        {"6,8", 3, false, "6,8 "},
        {"6,8 10,10", 3, false, "6,8 10,10 "},
        {"0,14", 5, false, "0,14 "},
        // Read here, judged off the board by the opening.
        {"-1,3", 3, false, "-1,3 "},
    };
    for (const Case& c : cases) {
        Swap2Answer answer = read(c.line, c.stones_given);
        EXPECT_EQ(answer.swap, c.swap) << c.line;
        EXPECT_EQ(cells_text(answer.cells), c.cells) << c.line;
    }
}

// Counts that are no stage of the opening, such as 1 and 4, refuse even an answer that would be
// fine at 3. A space after a comma splits a cell in two, so "7, 7" is malformed.
TEST(Swap2Answer, RefusesMalformedOrMiscountedAnswers) {
    struct Case {
        const char* line;
        size_t stones_given;
    } cases[] = {
        {"", 0},
        {"7,7 8,7", 0},
        {"7,7 8,7 9,9 1,1", 0},
        {"SWAP", 0},
        {"7, 7 8,7 9,9", 0},
        {"7,7 8,7 x", 0},
        {"7,7;8,7;9,9", 0},
        {"", 3},
        {"SWAP 6,8", 3},
        {"6,8 SWAP", 3},
        {"SWAP SWAP", 3},
        {"6,8 7,8 8,8", 3},
        {"SWAPS", 3},
        {"6,8,1", 3},
        {"6,8 7,8", 5},
        {"", 5},
        {"6.8", 5},
        {"SWAP", 4},
        {"6,8", 4},
        {"6,8 9,9 4,4", 1},
    };
    for (const Case& c : cases) {
        Swap2Answer answer;
        // Fresh for each case, so a message left by an earlier refusal cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(parse_swap2_answer(c.line, c.stones_given, answer, error))
            << "\"" << c.line << "\" after " << c.stones_given;
        EXPECT_FALSE(error.empty()) << c.line;
    }
}

TEST(Swap2Opening, EachPathSettlesTheColours) {
    struct Case {
        const char* name;
        std::vector<const char*> answers;  // player 1, player 2, then player 1 again
        // Relative to player 1 rather than an engine index, because each case is played with both
        // engines in that role.
        bool black_is_player1;
        size_t stones;
        // One step per answer, in the order given.
        std::vector<Swap2Step> steps;
    } cases[] = {
        {"player 2 swaps", {"7,7 8,7 9,9", "SWAP"}, false, 3, {Swap2Step::PLACED_THREE, Swap2Step::SWAPPED_AT_THREE}},
        {"player 2 takes white",
         {"7,7 8,7 9,9", "6,8"},
         true,
         4,
         {Swap2Step::PLACED_THREE, Swap2Step::TOOK_WHITE_AT_FOUR}},
        {"player 1 swaps at five",
         {"7,7 8,7 9,9", "6,8 10,10", "SWAP"},
         true,
         5,
         {Swap2Step::PLACED_THREE, Swap2Step::PLACED_TWO, Swap2Step::SWAPPED_AT_FIVE}},
        {"player 1 takes white at six",
         {"7,7 8,7 9,9", "6,8 10,10", "5,5"},
         false,
         6,
         {Swap2Step::PLACED_THREE, Swap2Step::PLACED_TWO, Swap2Step::TOOK_WHITE_AT_SIX}},
    };
    for (const Case& c : cases) {
        for (int player1 = 0; player1 < 2; ++player1) {
            Swap2Opening opening = start_swap2(player1, 15, RENJU);
            for (size_t i = 0; i < c.answers.size(); ++i) {
                // Answers alternate starting with player 1. This is an ASSERT since later answers
                // would make no sense once the turn is wrong.
                ASSERT_EQ(opening.to_answer, i % 2 == 0 ? player1 : 1 - player1) << c.name << ", answer " << i;
                std::string error;
                // The stone count is read before the answer is applied, so it selects the stage:
                // 0, then 3, then 5 on the longest path.
                ASSERT_TRUE(apply_swap2_answer(opening, read(c.answers[i], opening.stones.size()), 10, error))
                    << c.name << ": " << error;
            }
            // No engine is left to answer once the colours are settled.
            EXPECT_EQ(opening.to_answer, -1) << c.name;
            EXPECT_EQ(opening.black, c.black_is_player1 ? player1 : 1 - player1) << c.name;
            ASSERT_EQ(opening.stones.size(), c.stones) << c.name;
            // Must hold before the loop below, which indexes the recorded answers by the expected
            // steps.
            ASSERT_EQ(opening.answers.size(), c.steps.size()) << c.name;
            for (size_t i = 0; i < c.steps.size(); ++i) {
                EXPECT_EQ(opening.answers[i].step, c.steps[i]) << c.name << ", answer " << i;
                EXPECT_EQ(opening.answers[i].engine, i % 2 == 0 ? player1 : 1 - player1) << c.name;
            }
            // The stones alternate from Black in the order they were placed.
            for (size_t i = 0; i < opening.stones.size(); ++i)
                EXPECT_EQ(stone_at(opening.board, opening.stones[i].x, opening.stones[i].y), i % 2 == 0 ? BLACK : WHITE)
                    << c.name << ", stone " << i;
        }
    }
}

// Each faulty answer parses, so the refusal comes from the board: a cell outside 0 to 14, a taken
// cell, or one repeated within the answer. In "6,8 7,15" the first cell is playable, so applying
// it before checking the second would show up here.
TEST(Swap2Opening, AnUnplayableCellChangesNothing) {
    struct Case {
        const char* first_three;
        const char* second;  // player 2's answer, or nullptr when the first is at fault
    } cases[] = {
        {"7,7 15,7 9,9", nullptr}, {"7,7 8,7 7,7", nullptr},   {"-1,0 8,7 9,9", nullptr},
        {"7,7 8,7 9,9", "8,7"},    {"7,7 8,7 9,9", "6,8 6,8"}, {"7,7 8,7 9,9", "6,8 7,15"},
    };
    for (const Case& c : cases) {
        Swap2Opening opening = start_swap2(1, 15, FREESTYLE);
        std::string error;
        const char* faulty = c.first_three;
        if (c.second) {
            ASSERT_TRUE(apply_swap2_answer(opening, read(c.first_three, 0), 10, error)) << error;
            faulty = c.second;
        }
        // Copied after any valid first answer, so the comparison covers only the refused one.
        const Swap2Opening before = opening;
        EXPECT_FALSE(apply_swap2_answer(opening, read(faulty, opening.stones.size()), 10, error)) << faulty;
        EXPECT_FALSE(error.empty()) << faulty;
        EXPECT_EQ(opening.to_answer, before.to_answer) << faulty;
        EXPECT_EQ(cells_text(opening.stones), cells_text(before.stones)) << faulty;
        EXPECT_EQ(opening.answers.size(), before.answers.size()) << faulty;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) EXPECT_EQ(stone_at(opening.board, x, y), stone_at(before.board, x, y));
    }

    // An answer of the wrong kind, or one after the colours are settled.
    Swap2Opening opening = start_swap2(0, 15, FREESTYLE);
    std::string error;
    // Built by hand because the parser already refuses SWAP with no stones down; this reaches the
    // opening's own check.
    EXPECT_FALSE(apply_swap2_answer(opening, Swap2Answer{true, {}}, 10, error));
    ASSERT_TRUE(apply_swap2_answer(opening, read("7,7 8,7 9,9", 0), 10, error)) << error;
    ASSERT_TRUE(apply_swap2_answer(opening, read("SWAP", 3), 10, error)) << error;
    // The swap added no stones, so the line still parses at 3 and the refusal must come from the
    // settled colours.
    EXPECT_FALSE(apply_swap2_answer(opening, read("SWAP", 3), 10, error));
    // Engine 0 was player 1, so the first swap gave Black to engine 1, and the refused second one
    // must not hand it back.
    EXPECT_EQ(opening.black, 1);
}

TEST(Swap2Opening, ForbiddenPointIsRefusedToBlackUnderRenjuOnly) {
    // Two open twos crossing at 7,7: a black stone there makes a double three.
    Board board;
    clear_board(board, 15, 15);
    for (Move m : {Move{5, 7}, Move{6, 7}, Move{7, 5}, Move{7, 6}}) set_stone(board, m.x, m.y, BLACK);
    // The exact wording is pinned here; an empty string means the stone may be placed.
    EXPECT_EQ(opening_stone_fault(board, {7, 7}, BLACK, RENJU), "on a forbidden point (double three)");
    EXPECT_EQ(opening_stone_fault(board, {7, 7}, WHITE, RENJU), "");
    EXPECT_EQ(opening_stone_fault(board, {7, 7}, BLACK, FREESTYLE), "");
    EXPECT_EQ(opening_stone_fault(board, {7, 7}, BLACK, STANDARD), "");
    // Asking about a point must leave no trial stone behind.
    EXPECT_EQ(stone_at(board, 7, 7), NONE);
}
