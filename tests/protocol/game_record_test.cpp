/*
 * Checks the engine's move record by calling the protocol functions directly, without a child
 * process or the command loop. Tests set up a board, place or take back stones, or feed a BOARD
 * block, then compare two things: the reply lines gathered by a ReplyCapture and the fields of
 * engine.record. The last test goes one step further and loads the record into engine.position,
 * where own and opponent stones become colours. A refused call must write its ERROR line and leave
 * the record as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/game_record.h"
#include "protocol/settings.h"
#include "session.h"

namespace {

using Lines = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so no stones carry over between tests. Cases
// looped over inside one test share an engine and must set their own starting board.
class Record : public ::testing::Test, public TestEngine {
protected:
};

TEST_F(Record, BoardSizesOutsideFiveToThirtyTwoAreRefused) {
    // The lower bound wins when both are broken: 4x40 gets the minimal size reply although 40 is
    // also above 32. The two sides are checked separately, so 7x30 is accepted.
    struct Case {
        int32_t width, height;
        const char* reply;
    } cases[] = {
        {4, 15, "ERROR Minimal board size is 5*5"},
        {15, 4, "ERROR Minimal board size is 5*5"},
        {4, 40, "ERROR Minimal board size is 5*5"},
        {33, 15, "ERROR Maximal board size is 32*32"},
        {15, 33, "ERROR Maximal board size is 32*32"},
        {-1, -1, "ERROR Minimal board size is 5*5"},
        {5, 5, "OK"},
        {32, 32, "OK"},
        {7, 30, "OK"},
    };
    // Every case starts from a 12x9 board with one stone. A refused size must leave exactly that,
    // while an accepted one changes the size and drops the stone.
    for (const Case& c : cases) {
        {
            // This capture only keeps the setup's own OK out of the lines compared below. It needs
            // its own scope because its destructor resets the engine's stream to null, which would
            // cut off a second capture opened while it was still alive.
            ReplyCapture setup(engine);
            setup_board(engine, 12, 9, true);
        }
        ASSERT_TRUE(record_move(engine, 1, 1, WHO_OWN));
        ReplyCapture capture(engine);
        setup_board(engine, c.width, c.height, true);
        EXPECT_EQ(capture.lines(), Lines{c.reply}) << c.width << "x" << c.height;
        const bool accepted = std::string(c.reply) == "OK";
        EXPECT_EQ(engine.record.width, accepted ? c.width : 12);
        EXPECT_EQ(engine.record.height, accepted ? c.height : 9);
        EXPECT_EQ(engine.record.count, accepted ? 0 : 1);
        // The geometry must stay in step with the record in both outcomes. After the refused 33x15
        // it still has 12 columns and 12 * 9 = 108 cells.
        EXPECT_EQ(engine.geometry.width, engine.record.width);
        EXPECT_EQ(engine.geometry.cell_count, engine.record.width * engine.record.height);
    }
}

TEST_F(Record, DefaultBoardReportsItselfOnce) {
    handle_info(engine, "INFO rule 4");
    ReplyCapture capture(engine);
    ensure_board(engine);
    // The second call finds a board in place and adds no lines, so the two messages below appear
    // once.
    ensure_board(engine);
    EXPECT_EQ(capture.lines(),
              (Lines{"MESSAGE Width: 20, Height: 20, Rule: Renju",
                     "MESSAGE max_memory = 367001600, timeout_turn = 5000, timeout_match = 86400000"}));
    EXPECT_TRUE(engine.record.board_ready);
    EXPECT_EQ(engine.geometry.cell_count, 400);
}

TEST_F(Record, MovesOffTheBoardOrOnOccupiedCellsAreRefused) {
    ReplyCapture capture(engine);
    setup_board(engine, 10, 8, false);
    EXPECT_TRUE(record_move(engine, 3, 4, WHO_OPPONENT));
    EXPECT_FALSE(record_move(engine, 3, 4, WHO_OPPONENT));
    EXPECT_FALSE(record_move(engine, 3, 4, WHO_OWN));
    EXPECT_FALSE(record_move(engine, 3, 4, WHO_WINNING_LINE));
    // On a 10x8 board x runs from 0 to 9 and y from 0 to 7, so 10 and 8 are the first values
    // outside. The far corner 9,7 is accepted further down.
    EXPECT_FALSE(record_move(engine, 10, 0, WHO_OWN));
    EXPECT_FALSE(record_move(engine, 0, 8, WHO_OPPONENT));
    EXPECT_FALSE(record_move(engine, -1, 0, WHO_WINNING_LINE));
    EXPECT_TRUE(record_move(engine, 9, 7, WHO_WINNING_LINE));
    EXPECT_EQ(engine.record.count, 2);
    const Lines lines = capture.lines();
    // The first two lines come from the board setup and are skipped. The rest holds one ERROR line
    // for each of the six refused moves, in call order; the wording depends on who was to be
    // recorded.
    EXPECT_EQ(Lines(lines.begin() + 2, lines.end()),
              (Lines{"ERROR opponents's move [3,4]", "ERROR my move [3,4]", "ERROR winning move [3,4]",
                     "ERROR my move [10,0]", "ERROR opponents's move [0,8]", "ERROR winning move [-1,0]"}));
}

TEST_F(Record, TakeBackKeepsTheOrderOfTheOthers) {
    ReplyCapture capture(engine);
    setup_board(engine, 15, 15, true);
    record_move(engine, 1, 1, WHO_OWN);
    record_move(engine, 2, 2, WHO_WINNING_LINE);
    record_move(engine, 3, 3, WHO_OPPONENT);
    // Taking the middle stone answers OK, the second OK in the list after the one from the setup.
    // Repeating it finds an empty cell, and 15 is one past the last column; both get their own
    // ERROR and remove nothing.
    take_back(engine, 2, 2);
    take_back(engine, 2, 2);
    take_back(engine, 15, 2);
    ASSERT_EQ(engine.record.count, 2);
    EXPECT_EQ(engine.record.moves[0].x, 1);
    // The stone at 3,3 has moved from index 2 to index 1, closing the gap.
    EXPECT_EQ(engine.record.moves[1].x, 3);
    EXPECT_EQ(engine.record.moves[1].who, WHO_OPPONENT);
    EXPECT_EQ(capture.lines(),
              (Lines{"OK", "OK", "ERROR There is no chess at [2,2].", "ERROR bad coordinates [15,2]"}));
}

TEST_F(Record, RestartKeepsTheSize) {
    ReplyCapture capture(engine);
    setup_board(engine, 9, 11, true);
    record_move(engine, 1, 1, WHO_OWN);
    restart_board(engine);
    EXPECT_EQ(engine.record.count, 0);
    EXPECT_EQ(engine.record.width, 9);
    EXPECT_EQ(engine.record.height, 11);
    EXPECT_EQ(engine.record.empty_cells, 99);
}

// Every block replaces the moves already recorded; the board size stays.
TEST_F(Record, BoardBlockIsAWholeNewPosition) {
    const std::string bad_line = "ERROR x,y,who or DONE expected after BOARD";
    // The first block in order: 7,7,2 hits an occupied cell; 5,5 has no third number and 5,5,4 one
    // outside 1 to 3; the word and the empty line do not parse. Spaces after commas are fine. The
    // second 7,7,1 is occupied again, TURN is no stone line, and lower case done ends the block.
    // Four stones remain.
    struct Case {
        const char* name;
        std::string block;
        Lines replies;
        std::vector<RecordedMove> moves;
    } cases[] = {
        {"bad lines are refused and the block goes on",
         "7,7,1\n7,7,2\n5,5\n5,5,4\nnonsense\n\n 8, 8, 3\n0,0,1\n7,7,1\nTURN 1,1\n1,2,2\ndone\nEND\n",
         {"ERROR opponents's move [7,7]", bad_line, bad_line, bad_line, bad_line, "ERROR my move [7,7]", bad_line},
         {{7, 7, 1}, {8, 8, 3}, {0, 0, 1}, {1, 2, 2}}},
        {"a shorter position takes a move back", "0,0,2\n5,5,1\nDONE\nEND\n", {}, {{0, 0, 2}, {5, 5, 1}}},
        {"an empty block empties the record", "DONE\nEND\n", {}, {}},
        {"off the board",
         "15,0,1\n0,15,2\n14,14,2\nDONE\nEND\n",
         {"ERROR my move [15,0]", "ERROR opponents's move [0,15]"},
         {{14, 14, 2}}},
    };
    // The three stones placed first would show up if a block added to the record instead of
    // replacing it. In the second case 5,5,1 must also go through without an occupied cell error,
    // though 5,5 held a stone before.
    for (const Case& c : cases) {
        {
            ReplyCapture setup(engine);
            setup_board(engine, 15, 15, true);
            record_move(engine, 0, 0, WHO_OPPONENT);
            record_move(engine, 5, 5, WHO_OWN);
            record_move(engine, 9, 9, WHO_OPPONENT);
        }
        ReplyCapture capture(engine);
        LineReader input = line_reader_from_memory(c.block.data(), c.block.size());
        char line[LINE_BUFFER_SIZE];
        EXPECT_TRUE(read_board_block(engine, input, line)) << c.name;
        EXPECT_EQ(capture.lines(), c.replies) << c.name;
        EXPECT_EQ(engine.record.width, 15);
        EXPECT_EQ(engine.record.height, 15);
        EXPECT_EQ(engine.record.empty_cells, 225 - static_cast<int32_t>(c.moves.size())) << c.name;
        // Stops the test on a wrong count, before the loop compares stones by index.
        ASSERT_EQ(engine.record.count, static_cast<int32_t>(c.moves.size())) << c.name;
        for (size_t i = 0; i < c.moves.size(); ++i) {
            EXPECT_EQ(engine.record.moves[i].x, c.moves[i].x) << c.name << " move " << i;
            EXPECT_EQ(engine.record.moves[i].y, c.moves[i].y) << c.name << " move " << i;
            EXPECT_EQ(engine.record.moves[i].who, c.moves[i].who) << c.name << " move " << i;
        }
        // The block must be read up to its DONE line and no further, so that the next command is
        // still there for the caller.
        EXPECT_TRUE(read_line(input, line));
        EXPECT_STREQ(line, "END");
    }

    // Input that ends before DONE answers false, but the stones read so far stay recorded. The
    // last case above left one stone too, so a count of 1 also shows that the old one was dropped.
    const std::string unfinished = "1,3,1\n";
    LineReader cut = line_reader_from_memory(unfinished.data(), unfinished.size());
    char line[LINE_BUFFER_SIZE];
    EXPECT_FALSE(read_board_block(engine, cut, line));
    EXPECT_EQ(engine.record.count, 1);
}

// With fewer own stones than opponent stones the engine is white, otherwise black: 3 against 4
// gives white, 4 against 4 black. Winning line stones do not count, so 0 against 1 with five of
// them is still white.
TEST_F(Record, EngineColourFollowsTheStoneCounts) {
    struct Case {
        int own, opponent, winning_line;
        int engine_code;
    } cases[] = {{3, 4, 0, WHITE}, {4, 4, 0, BLACK}, {5, 4, 0, BLACK}, {0, 0, 0, BLACK}, {0, 1, 5, WHITE}};
    for (const Case& c : cases) {
        ReplyCapture capture(engine);
        setup_board(engine, 15, 15, true);
        int placed = 0;
        // Fills the board row by row, so no stone meets an occupied cell. Stones of one side come
        // in a run, which shows that colours follow from who placed them and not from alternating
        // turns.
        auto place = [&](int who) {
            record_move(engine, placed % 15, placed / 15, who);
            ++placed;
        };
        for (int i = 0; i < c.winning_line; ++i) place(WHO_WINNING_LINE);
        for (int i = 0; i < c.own; ++i) place(WHO_OWN);
        for (int i = 0; i < c.opponent; ++i) place(WHO_OPPONENT);

        int32_t counts[4];
        record_counts(engine.record, counts);
        EXPECT_EQ(counts[0], 225 - placed);
        EXPECT_EQ(counts[1], c.own);
        EXPECT_EQ(counts[2], c.opponent);
        EXPECT_EQ(counts[3], c.winning_line);

        load_position(engine.record, engine.position);
        EXPECT_EQ(engine.position.side_to_move, c.engine_code);
        ASSERT_EQ(engine.position.stone_count, placed);
        for (int i = 0; i < placed; ++i) {
            const RecordedMove& move = engine.record.moves[i];
            EXPECT_EQ(engine.position.stones[i].cell, move.x + move.y * 15);
            // The exclusive or with 3 swaps the codes 1 and 2, giving the opponent the colour the
            // engine does not have.
            const int expected = move.who == WHO_WINNING_LINE ? WINNING_LINE
                                 : move.who == WHO_OWN        ? c.engine_code
                                                              : (c.engine_code ^ 3);
            EXPECT_EQ(engine.position.stones[i].code, expected);
        }
    }
}

}  // namespace
