// Commands that arrive while the engine searches. The thinks are given minutes,
// so a move that comes within the tests' waits can only come from the command
// under test; the waits themselves are many times what the engine needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "engine_process.h"
#include "move_text.h"

namespace {

constexpr int PROMPT_MS = 20000;  // an answer that is due at once
// With a 300 s turn the search cannot end by itself within a minute: it starts no
// iteration it could not finish in the time left, so it runs at least a third of the budget.
constexpr const char* LONG_TURN = "INFO timeout_turn 300000";

// A quiet opening on a 20x20 board (own stones (9,9) and (10,9)): nothing forced and
// no quick win, so the search goes on for as long as it is allowed.
constexpr const char* QUIET_BOARD = "BOARD\n9,9,1\n10,10,2\n10,9,1\n9,10,2\nDONE";
const std::set<std::pair<int, int>> kStones = {{9, 9}, {10, 10}, {10, 9}, {9, 10}};

void start_quiet_think(EngineProcess& engine) {
    engine.send("START 20");
    std::string line;
    ASSERT_TRUE(engine.read_line(line, PROMPT_MS));
    ASSERT_EQ(line, "OK");
    engine.send(QUIET_BOARD);
}

// YXSTOP that comes before the worker has started its clock is lost (the think then sets
// a new budget), so it is repeated until the move comes; the first one that lands ends the think.
bool stop_and_read_move(EngineProcess& engine, std::string& line) {
    for (int attempt = 0; attempt < PROMPT_MS / 1000; ++attempt) {
        engine.send("YXSTOP");
        if (engine.read_line(line, 1000)) return true;
    }
    return false;
}

// A move on an empty cell of the quiet board.
void expect_fresh_move(const std::string& line, const std::set<std::pair<int, int>>& taken = kStones) {
    int x = -1, y = -1;
    ASSERT_TRUE(parse_move(line, x, y)) << line;
    EXPECT_TRUE(x >= 0 && x < 20 && y >= 0 && y < 20) << line;
    EXPECT_EQ(taken.count({x, y}), 0u) << line;
}

// With helper threads too: every thread obeys the same stop.
TEST(Thinking, YxStopEndsALongThinkWithAMove) {
    for (const char* threads : {"INFO thread_num 1", "INFO thread_num 4"}) {
        EngineProcess engine;
        engine.send(LONG_TURN);
        engine.send(threads);
        start_quiet_think(engine);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::string line;
        ASSERT_TRUE(stop_and_read_move(engine, line)) << threads << ": no move after YXSTOP";
        expect_fresh_move(line);
        engine.send("END");
        EXPECT_EQ(engine.wait_exit(), 0) << threads;
    }
}

// A manager may send the time left straight after YXSTOP; the budget it
// recomputes must not start the stopped think again.
TEST(Thinking, YxStopHoldsWhenATimeKeyFollows) {
    EngineProcess engine;
    engine.send(LONG_TURN);
    start_quiet_think(engine);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    engine.send_raw("YXSTOP\nINFO time_left 100000000\n");
    std::string line;
    ASSERT_TRUE(engine.read_line(line, PROMPT_MS)) << "no move after YXSTOP";
    expect_fresh_move(line);
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(Thinking, AboutIsAnsweredBeforeTheMove) {
    EngineProcess engine;
    engine.send(LONG_TURN);
    start_quiet_think(engine);
    engine.send("ABOUT");
    std::string line;
    ASSERT_TRUE(engine.read_line(line, PROMPT_MS));
    EXPECT_EQ(line.rfind("name=\"morvik\"", 0), 0u) << line;
    ASSERT_TRUE(stop_and_read_move(engine, line)) << "no move after YXSTOP";
    expect_fresh_move(line);
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(Thinking, LoweringATimeKeyShortensTheThink) {
    // A new budget counts from the start of the think under way.
    for (const char* key : {"INFO timeout_turn 1000", "INFO time_left 2000"}) {
        EngineProcess engine;
        engine.send(LONG_TURN);
        start_quiet_think(engine);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        engine.send(key);
        std::string line;
        ASSERT_TRUE(engine.read_line(line, PROMPT_MS)) << key << ": the new budget did not end the think";
        expect_fresh_move(line);
        engine.send("END");
        EXPECT_EQ(engine.wait_exit(), 0);
    }
}

TEST(Thinking, EndWaitsForTheMove) {
    EngineProcess engine;
    engine.send("INFO timeout_turn 1500");
    start_quiet_think(engine);
    engine.send("END");
    std::string line;
    ASSERT_TRUE(engine.read_line(line, PROMPT_MS));
    expect_fresh_move(line);
    EXPECT_FALSE(engine.read_line(line, 2000)) << "unexpected " << line;
    EXPECT_EQ(engine.wait_exit(PROMPT_MS), 0);
}

TEST(Thinking, TurnWaitsForTheThinkUnderWay) {
    EngineProcess engine;
    engine.send("INFO timeout_turn 1500");
    start_quiet_think(engine);
    engine.send("TURN 0,0");  // the opponent's reply, read while the engine still thinks
    std::string first, second;
    ASSERT_TRUE(engine.read_line(first, PROMPT_MS));
    expect_fresh_move(first);
    ASSERT_TRUE(engine.read_line(second, PROMPT_MS));
    std::set<std::pair<int, int>> taken = kStones;
    int x = -1, y = -1;
    ASSERT_TRUE(parse_move(first, x, y));
    taken.insert({x, y});
    taken.insert({0, 0});
    expect_fresh_move(second, taken);
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

}  // namespace
