// The real engine binary, driven through its standard input and output.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_process.h"

namespace {

bool parse_move(const std::string& line, int& x, int& y) {
    char rest = 0;
    return std::sscanf(line.c_str(), "%d,%d%c", &x, &y, &rest) == 2;
}

bool is_move(const std::string& line) {
    int x, y;
    return parse_move(line, x, y);
}

std::string expect_line(EngineProcess& engine) {
    std::string line;
    EXPECT_TRUE(engine.read_line(line)) << "no reply";
    return line;
}

TEST(EndToEnd, WholeGameToAFullFiveByFiveBoard) {
    EngineProcess engine;
    engine.send("INFO timeout_turn 300");
    engine.send("START 5");
    ASSERT_EQ(expect_line(engine), "OK");

    std::set<std::pair<int, int>> taken;
    auto first_free = [&] {
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                if (!taken.count({x, y})) return std::make_pair(x, y);
        return std::make_pair(-1, -1);
    };
    // We move first, so the thirteenth of our moves fills the board.
    for (int turn = 0; turn < 12; ++turn) {
        const auto ours = first_free();
        taken.insert(ours);
        engine.send("TURN " + std::to_string(ours.first) + "," + std::to_string(ours.second));
        int x, y;
        const std::string line = expect_line(engine);
        ASSERT_TRUE(parse_move(line, x, y)) << line;
        ASSERT_TRUE(x >= 0 && x < 5 && y >= 0 && y < 5) << line;
        ASSERT_TRUE(taken.insert({x, y}).second) << "occupied: " << line;
    }
    const auto last = first_free();
    engine.send("TURN " + std::to_string(last.first) + "," + std::to_string(last.second));
    EXPECT_EQ(expect_line(engine), "ERROR No space");
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(EndToEnd, BoardBlockWithBadLines) {
    EngineProcess engine;
    engine.send("INFO timeout_turn 300");
    engine.send("START 15");
    ASSERT_EQ(expect_line(engine), "OK");
    for (const char* line : {"BOARD", "7,7,1", "7,7,2", "5,5", "5,5,4", "x,y,z", "8,8,2", "7,8,3", "DONE"})
        engine.send(line);
    const std::string bad = "ERROR x,y,who or DONE expected after BOARD";
    EXPECT_EQ(expect_line(engine), "ERROR opponents's move [7,7]");
    EXPECT_EQ(expect_line(engine), bad);
    EXPECT_EQ(expect_line(engine), bad);
    EXPECT_EQ(expect_line(engine), bad);
    int x, y;
    const std::string move = expect_line(engine);
    ASSERT_TRUE(parse_move(move, x, y)) << move;
    EXPECT_TRUE(x >= 0 && x < 15 && y >= 0 && y < 15);
    EXPECT_FALSE((x == 7 && y == 7) || (x == 8 && y == 8) || (x == 7 && y == 8)) << move;
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(EndToEnd, ClosingInputEndsLikeEnd) {
    EngineProcess engine;
    engine.send("START 15");
    ASSERT_EQ(expect_line(engine), "OK");
    engine.send("ABOUT");
    EXPECT_EQ(expect_line(engine).rfind("name=\"morvik\"", 0), 0u);
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), 0);
    std::string line;
    EXPECT_FALSE(engine.read_line(line, 1000));
}

TEST(EndToEnd, ClosingInputDuringAThinkStillWritesTheMove) {
    EngineProcess engine;
    engine.send("INFO timeout_turn 300");
    engine.send("START 15");
    engine.send("TURN 7,7");
    engine.send_raw("TURN 0,0");  // a last line without a line end still counts
    engine.close_input();
    // The second TURN waits for the first think, so both moves come.
    EXPECT_EQ(expect_line(engine), "OK");
    EXPECT_TRUE(is_move(expect_line(engine)));
    EXPECT_TRUE(is_move(expect_line(engine)));
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(EndToEnd, EndDuringAThinkStillWritesTheMove) {
    EngineProcess engine;
    engine.send("INFO timeout_turn 500");
    engine.send("START 15");
    ASSERT_EQ(expect_line(engine), "OK");
    engine.send("BOARD\n7,7,1\n8,8,2\n6,8,1\nDONE\nEND");
    EXPECT_TRUE(is_move(expect_line(engine)));
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(EndToEnd, AboutAndUnknownAnswerDuringAThink) {
    EngineProcess engine;
    engine.send("INFO timeout_turn 2000");
    engine.send("START 15");
    ASSERT_EQ(expect_line(engine), "OK");
    engine.send("BOARD\n7,7,1\n8,8,2\n6,8,1\nDONE");
    engine.send("ABOUT");
    engine.send("hello");
    engine.send("YXSTOP");
    engine.send("END");
    // The order between the move and the immediate answers depends on the think's length.
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) lines.push_back(expect_line(engine));
    int moves = 0, abouts = 0, unknowns = 0;
    for (const std::string& line : lines) {
        moves += is_move(line);
        abouts += line.rfind("name=\"morvik\"", 0) == 0;
        unknowns += line == "UNKNOWN hello";
    }
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(abouts, 1);
    EXPECT_EQ(unknowns, 1);
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(EndToEnd, CarriageReturnsAndBinaryGarbage) {
    EngineProcess engine;
    engine.send_raw("START 6\r\n");
    EXPECT_EQ(expect_line(engine), "OK");
    engine.send_raw(std::string("\x01\x02\xff junk\r\n", 10));
    EXPECT_EQ(expect_line(engine), std::string("UNKNOWN \x01\x02\xff junk"));
    engine.send_raw(std::string(5000, 'Z') + "\nEND\r\n");
    EXPECT_EQ(expect_line(engine), "UNKNOWN " + std::string(1015, 'Z'));
    EXPECT_EQ(engine.wait_exit(), 0);
}

}  // namespace
