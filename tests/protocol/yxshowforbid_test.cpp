// YXSHOWFORBID through the real engine binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine_process.h"
#include "position/forbidden.h"
#include "text_board.h"

namespace {

struct Stone {
    int x, y;
};

// Black's (7,5) makes two open threes; the white stones are far away.
const std::vector<Stone> kBlack = {{5, 5}, {6, 5}, {7, 3}, {7, 4}};
const std::vector<Stone> kWhite = {{0, 14}, {1, 14}, {14, 0}};

void send_board(EngineProcess& engine, const std::vector<Stone>& stones, int who) {
    for (const Stone& s : stones)
        engine.send(std::to_string(s.x) + "," + std::to_string(s.y) + "," + std::to_string(who));
}

std::string next_line(EngineProcess& engine) {
    std::string line;
    EXPECT_TRUE(engine.read_line(line)) << "no reply";
    return line;
}

std::string forbid_reply(int info_rule, bool engine_is_black) {
    EngineProcess engine;
    engine.send("INFO rule " + std::to_string(info_rule));
    engine.send("START 15");
    EXPECT_EQ(next_line(engine), "OK");
    engine.send("YXBOARD");
    // The engine plays black when it has at least as many stones as the opponent.
    send_board(engine, kBlack, engine_is_black ? 1 : 2);
    send_board(engine, kWhite, engine_is_black ? 2 : 1);
    engine.send("DONE");
    engine.send("YXSHOWFORBID");
    const std::string reply = next_line(engine);
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
    return reply;
}

TEST(YxShowForbid, ListsBlacksPointsWhicheverSideIsToMove) {
    EXPECT_EQ(forbid_reply(4, true), "FORBID 0705.");
    EXPECT_EQ(forbid_reply(4, false), "FORBID 0705.");
}

TEST(YxShowForbid, NoPointsOutsideRenju) {
    EXPECT_EQ(forbid_reply(0, true), "FORBID .");
    EXPECT_EQ(forbid_reply(1, true), "FORBID .");
}

TEST(YxShowForbid, LongListStopsAtWhatFitsInOneLine) {
    // Broken black rows on every other row of a 32 x 32 board: hundreds of
    // overline and two-fours-on-a-line points.
    std::vector<std::string> rows(32, std::string(32, '.'));
    std::vector<Stone> black;
    for (int y = 0; y < 32; y += 2)
        for (int x = 0; x < 32; ++x)
            if (x % 4 != 3) {
                rows[y][x] = 'x';
                black.push_back({x, y});
            }

    // The points the engine should list, from the same position in process.
    const TextBoard pos = text_board(RULE_RENJU, rows, BLACK, false);
    std::vector<CellIndex> points(MAX_CELLS);
    const int count = list_forbidden(*pos, points.data(), RULE_RENJU);
    ASSERT_GT(count, 253);
    std::string expected = "FORBID ";
    for (int i = 0; i < 253; ++i) {
        int x = 0, y = 0;
        cell_xy(*pos, points[i], x, y);
        char text[16];
        std::snprintf(text, sizeof text, "%02d%02d", x, y);
        expected += text;
    }
    expected += ".";

    EngineProcess engine;
    engine.send("INFO rule 4");
    engine.send("START 32");
    ASSERT_EQ(next_line(engine), "OK");
    engine.send("YXBOARD");
    send_board(engine, black, 1);
    engine.send("DONE");
    engine.send("YXSHOWFORBID");
    const std::string reply = next_line(engine);
    EXPECT_EQ(reply, expected);
    EXPECT_LE(reply.size(), 1023u);
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(YxShowForbid, WaitsForTheThinkToFinish) {
    EngineProcess engine;
    engine.send("INFO rule 4");
    engine.send("INFO timeout_turn 1000");
    engine.send("START 15");
    ASSERT_EQ(next_line(engine), "OK");
    engine.send("YXBOARD");
    send_board(engine, kBlack, 2);
    send_board(engine, {{13, 1}, {12, 2}}, 1);
    engine.send("DONE");
    // White (the engine) thinks; the forbidden list comes only after its move.
    engine.send("TURN 0,0");
    engine.send("YXSHOWFORBID");
    const std::string first = next_line(engine);
    int x = -1, y = -1;
    EXPECT_EQ(std::sscanf(first.c_str(), "%d,%d", &x, &y), 2) << first;
    const std::string second = next_line(engine);
    EXPECT_EQ(second.rfind("FORBID ", 0), 0u) << second;
    EXPECT_EQ(second.back(), '.') << second;
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

}  // namespace
