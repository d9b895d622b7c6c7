// The search modes and the node limit as a manager reaches them: the engine's
// command line and INFO lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine_process.h"
#include "search/search.h"

namespace {

constexpr const char* POSITION = "BOARD\n7,7,1\n8,8,2\n8,6,1\n6,8,2\n9,7,1\nDONE";

// The iteration lines of one think, without their speed and time, then the move.
std::vector<std::string> think(EngineProcess& engine, const std::string& settings) {
    engine.send("START 15");
    std::string line;
    EXPECT_TRUE(engine.read_line(line));
    EXPECT_EQ(line, "OK");
    engine.send("INFO timeout_turn 100000\nINFO timeout_match 0\nINFO show_detail 2\n" + settings + POSITION);
    std::vector<std::string> lines;
    while (engine.read_line(line)) {
        if (line.rfind("MESSAGE depth ", 0) == 0) {
            lines.push_back(line.substr(0, line.find(" nps ")));
        } else if (line.rfind("MESSAGE", 0) != 0) {
            lines.push_back(line);
            break;
        }
    }
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
    return lines;
}

TEST(SearchMode, CommandLineAndInfoReachTheSameClassicSearch) {
    EngineProcess by_command_line(MORVIK_BINARY, "--classic");
    const std::vector<std::string> classic = think(by_command_line, "INFO max_depth 6\n");
    EngineProcess by_info(MORVIK_BINARY);
    EXPECT_EQ(think(by_info, "INFO classic 1\nINFO max_depth 6\n"), classic);
    ASSERT_EQ(classic.size(), 7u);  // six iterations and the move
    // INFO classic 0 switches a classic command line back to the default search.
    EngineProcess back(MORVIK_BINARY, "--classic");
    EngineProcess plain(MORVIK_BINARY);
    EXPECT_EQ(think(back, "INFO classic 0\nINFO max_depth 6\n"), think(plain, "INFO max_depth 6\n"));
}

TEST(SearchMode, NodeLimitEndsTheThinkAfterAboutThatManyNodes) {
    EngineProcess engine(MORVIK_BINARY);
    // The classic search: the default one proves a win here before any node.
    const std::vector<std::string> lines = think(engine, "INFO classic 1\nINFO max_node 20000\n");
    ASSERT_GE(lines.size(), 2u);
    unsigned long long nodes = 0;
    int depth = 0;
    ASSERT_EQ(std::sscanf(lines[lines.size() - 2].c_str(), "MESSAGE depth %d value %*s nodes %llu", &depth, &nodes), 2)
        << lines[lines.size() - 2];
    // The last completed iteration stayed within the limit and one clock check;
    // a search without it would go on for the whole 100 s.
    EXPECT_LE(nodes, 20000u + CALLS_PER_CLOCK_CHECK);
    EXPECT_GT(depth, 1);
    int x = -1, y = -1;
    EXPECT_EQ(std::sscanf(lines.back().c_str(), "%d,%d", &x, &y), 2) << lines.back();
}

TEST(SearchMode, UnknownCommandLineOptionIsRefused) {
    EngineProcess engine(MORVIK_BINARY, "--fast 2>/dev/null");
    std::string line;
    EXPECT_FALSE(engine.read_line(line, 5000)) << line;
    EXPECT_EQ(engine.wait_exit(), 2);
}

}  // namespace
