/*
 * Feeds command text to an engine inside the test process and checks the reply lines, then the
 * record and settings left behind. A session runs until END or the end of the input, and the lines
 * come back as a list. Replies with a fixed text are compared whole, while searched moves are
 * mostly tested just for being on the board. Engine state lasts from one session to the next
 * within a test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "move_text.h"
#include "protocol/game_record.h"
#include "protocol/settings.h"
#include "session.h"

namespace {

using Lines = std::vector<std::string>;

// Each test runs its session on the fixture's engine and then looks at its state.
class Session : public ::testing::Test, public TestEngine {
protected:
    // The time limit goes in first and its output is dropped, which keeps thinks short and
    // explains the timeout_turn = 300 in the set-up reports. A test may override it in its own
    // input.
    Lines run_session(const std::string& input) {
        run_lines(engine, "INFO timeout_turn 300\n");
        return run_lines(engine, input);
    }
};

TEST_F(Session, CommandWordsInAnyCase) {
    // Leading blanks and a tab before the number are accepted, but the word must match whole:
    // STARTX is not START.
    EXPECT_EQ(run_session("START 15\n  start 15\nStArT\t15\nSTARTX 15\nEND\n"),
              (Lines{"OK", "OK", "OK", "UNKNOWN STARTX 15"}));
    EXPECT_EQ(engine.record.width, 15);
}

TEST_F(Session, UnknownLinesAreRepeatedWhole) {
    // An empty line is answered too, with the blank after UNKNOWN kept. YXHASHCLEAR replies
    // nothing, even with extra text behind it.
    EXPECT_EQ(run_session("\n  hello  world \nYXHASHCLEAR\nyxhashclear now\nEND\n"),
              (Lines{"UNKNOWN ", "UNKNOWN   hello  world "}));
}

TEST_F(Session, BadParametersAreRefusedWithoutEffect) {
    EXPECT_EQ(run_session("START\nSTART x\nTURN 7 8\nTURN\nRECTSTART 10\nTAKEBACK 1 1\nPLAY ,2\nEND\n"),
              (Lines{"ERROR bad START parameter", "ERROR bad START parameter", "ERROR bad TURN parameters",
                     "ERROR bad TURN parameters", "ERROR bad RECTSTART parameters", "ERROR bad TAKEBACK parameters",
                     "ERROR bad PLAY parameters"}));
    // The parameters are refused before a default board is set up; a well-formed TAKEBACK as the
    // first command does set one up.
    EXPECT_FALSE(engine.record.board_ready);
}

TEST_F(Session, BeginFirstSetsUpTheDefaultBoard) {
    // BEGIN gives no OK here: the two report lines of the set-up come first, then the move.
    const Lines lines = run_session("BEGIN\nEND\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "MESSAGE Width: 20, Height: 20, Rule: Freestyle");
    EXPECT_EQ(lines[1], "MESSAGE max_memory = 367001600, timeout_turn = 300, timeout_match = 86400000");
    EXPECT_TRUE(is_move_on_board(lines[2], 20, 20)) << lines[2];
    EXPECT_EQ(engine.record.count, 1);
}

TEST_F(Session, RuleReachesTheSetUpReport) {
    EXPECT_EQ(run_session("INFO rule 1\nRESTART\nEND\n"),
              (Lines{"MESSAGE Width: 20, Height: 20, Rule: Standard",
                     "MESSAGE max_memory = 367001600, timeout_turn = 300, timeout_match = 86400000", "OK"}));
}

TEST_F(Session, TurnOnAnOccupiedCellStillThinks) {
    const Lines lines = run_session("START 15\nPLAY 3,4\nTURN 3,4\nEND\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "3,4");
    EXPECT_EQ(lines[2], "ERROR opponents's move [3,4]");
    EXPECT_TRUE(is_move_on_board(lines[3], 15, 15));
    // The refused move changes nothing, yet the engine answers, and it must avoid the cell that is
    // already taken.
    EXPECT_NE(lines[3], "3,4");
}

TEST_F(Session, PlayEchoesEvenARefusedMove) {
    // A blank after the comma is allowed and the echo is written without it. Column 10 is off a
    // board of width 10, so the error comes first and the echo still follows.
    EXPECT_EQ(run_session("START 10\nPLAY 1,1\nPLAY 1, 1\nPLAY 10,1\nEND\n"),
              (Lines{"OK", "1,1", "ERROR my move [1,1]", "1,1", "ERROR my move [10,1]", "10,1"}));
}

TEST_F(Session, BoardAnswersWithAMoveAndYxboardDoesNot) {
    const Lines yx = run_session("START 15\nYXBOARD\n7,7,1\n8,8,2\nDONE\nEND\n");
    EXPECT_EQ(yx, Lines{"OK"});
    EXPECT_EQ(engine.record.count, 2);

    // START clears the two stones of the first session. Three listed stones and the engine's reply
    // make 4, so moves[3] is the reply.
    const Lines board = run_session("START 15\nBOARD\n7,7,1\n8,8,2\n9,9,2\nDONE\nEND\n");
    ASSERT_EQ(board.size(), 2u);
    EXPECT_TRUE(is_move_on_board(board[1], 15, 15));
    EXPECT_EQ(engine.record.count, 4);
    EXPECT_EQ(engine.record.moves[3].who, WHO_OWN);
}

TEST_F(Session, EndOfInputInsideABoardBlockEndsWithoutAThink) {
    EXPECT_EQ(run_session("START 15\nBOARD\n7,7,1\n"), Lines{"OK"});
}

TEST_F(Session, RefusedStartLeavesNothingToPlayOn) {
    // Unlike BEGIN as the first command, BEGIN after a refused START sets up no 20 x 20 board: no
    // MESSAGE lines appear and there is no cell to play on.
    EXPECT_EQ(run_session("START 4\nBEGIN\nTURN 1,1\nYXSHOWFORBID\nEND\n"),
              (Lines{"ERROR Minimal board size is 5*5", "ERROR No space", "ERROR opponents's move [1,1]",
                     "ERROR No space", "FORBID ."}));
}

TEST_F(Session, FullBoardHasNoSpace) {
    std::string input = "START 5\n";
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (x + y * 5 < 24) input += "PLAY " + std::to_string(x) + "," + std::to_string(y) + "\n";
    input += "TURN 4,4\nEND\n";
    const Lines lines = run_session(input);
    EXPECT_EQ(lines.back(), "ERROR No space");
    EXPECT_EQ(engine.record.count, 25);
}

TEST_F(Session, ShowForbiddenOutsideRenjuIsEmpty) {
    EXPECT_EQ(run_session("START 15\nPLAY 7,7\nYXSHOWFORBID\nEND\n"), (Lines{"OK", "7,7", "FORBID ."}));
}

TEST_F(Session, TakebackAndRestartBeforeStart) {
    EXPECT_EQ(run_session("TAKEBACK 3,3\nEND\n"),
              (Lines{"MESSAGE Width: 20, Height: 20, Rule: Freestyle",
                     "MESSAGE max_memory = 367001600, timeout_turn = 300, timeout_match = 86400000",
                     "ERROR There is no chess at [3,3]."}));
}

TEST_F(Session, RectangularBoard) {
    // Width comes first. With the two swapped, the innermost cells would form a column instead of
    // a row.
    const Lines lines = run_session("RECTSTART 7,5\nBEGIN\nEND\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "OK");
    // The innermost ring of a 7x5 board is the row (2..4, 2); orderings end at one of its ends.
    EXPECT_TRUE(lines[1] == "4,2" || lines[1] == "2,2") << lines[1];
}

TEST_F(Session, NothingAfterEndIsRead) {
    EXPECT_EQ(run_session("END\nSTART 15\n"), Lines{});
    EXPECT_FALSE(engine.record.board_ready);
}

TEST_F(Session, OverlongLineIsCutAndItsRestDropped) {
    const std::string padding(1100, 'q');
    const Lines lines = run_session("XX" + padding + "START 15\nABOUT\nEND\n");
    ASSERT_EQ(lines.size(), 2u);
    // 1015 characters are kept, XX and 1013 of the padding. The START 15 at the end of the same
    // line is dropped with the rest and must not run as a command.
    EXPECT_EQ(lines[0], "UNKNOWN XX" + std::string(1013, 'q'));
    EXPECT_EQ(lines[1].rfind("name=\"morvik\"", 0), 0u);
    EXPECT_FALSE(engine.record.board_ready);
}

TEST_F(Session, CommandsThatDoNotWaitDuringAThink) {
    const Lines lines = run_session(
        "START 15\nINFO timeout_turn 2000\nBOARD\n7,7,1\n8,8,2\n6,8,1\nDONE\n"
        "INFO time_left 500\nINFO timeout_match 0\nINFO max_depth 3\nINFO folder x\nYXHASHCLEAR\nABOUT\nYXSTOP\nEND\n");
    // Only START, the think and ABOUT write a line; the INFO lines, YXHASHCLEAR and YXSTOP stay
    // silent.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "OK");
    // The move and the ABOUT line come in the order in which they are finished.
    const bool move_first = is_move_on_board(lines[1], 15, 15);
    EXPECT_TRUE(is_move_on_board(lines[move_first ? 1 : 2], 15, 15));
    EXPECT_EQ(lines[move_first ? 2 : 1].rfind("name=", 0), 0u);
    EXPECT_EQ(engine.settings.time_left, 500);
    EXPECT_EQ(engine.settings.max_depth, 3);
}

TEST_F(Session, StartMidGameClearsTheRecord) {
    run_session("START 15\nTURN 7,7\nSTART 20\nEND\n");
    // TURN had put the opponent's stone and the reply on record. Zero also shows that the reply
    // did not land after START 20 had cleared it.
    EXPECT_EQ(engine.record.count, 0);
    EXPECT_EQ(engine.record.width, 20);
}

}  // namespace
