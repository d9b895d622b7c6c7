// A manager sends its memory limit and time keys right before its first move
// request, with its clock already running. The first reply of a fresh process
// must still come within the turn limit, counted from the first INFO line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine_process.h"

namespace {

// Room for a noisy machine: the engine itself aims 100 ms below the limit.
constexpr int SLACK_MS = 250;

// A middle game on 15x15, engine to move, with nothing forced: the search
// runs until its clock stops it.
constexpr const char* MIDDLE_GAME =
    "BOARD\n7,7,1\n8,8,2\n8,6,1\n6,8,2\n9,7,1\n7,9,2\n6,6,1\n10,6,2\n5,9,1\n9,9,2\n7,5,2\n8,10,1\nDONE\n";

TEST(FirstReply, ComesWithinTheLimitUnderTheManagersMemory) {
    for (int limit : {300, 500, 1000}) {
        EngineProcess engine;
        engine.send("START 15");
        std::string line;
        ASSERT_TRUE(engine.read_line(line));
        ASSERT_EQ(line, "OK");

        const std::string request = "INFO max_memory 367001600\nINFO timeout_turn " + std::to_string(limit) +
                                    "\nINFO timeout_match 180000\nINFO time_left 180000\n" + MIDDLE_GAME;
        const auto asked = std::chrono::steady_clock::now();
        engine.send_raw(request);
        ASSERT_TRUE(engine.read_line(line)) << "no reply";
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count();
        int x = -1, y = -1;
        EXPECT_EQ(std::sscanf(line.c_str(), "%d,%d", &x, &y), 2) << line;
        EXPECT_LE(elapsed, limit + SLACK_MS) << "first reply at timeout_turn " << limit;
        std::printf("timeout_turn %d: first reply after %lld ms\n", limit, static_cast<long long>(elapsed));
        engine.send("END");
        EXPECT_EQ(engine.wait_exit(), 0);
    }
}

}  // namespace
