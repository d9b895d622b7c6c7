// The thinking output of the real engine over its pipes, during a think of
// about a second that ends by its depth limit.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// Slow builds (sanitizers) take many times longer for the same depth.
constexpr int THINK_TIMEOUT_MS = 180000;
// Live marks need an iteration of 50 ms before theirs. Here the iteration
// before depth 14 took 45 to 55 ms on a quiet machine, so a think to 14
// failed one run in three; depth 15 takes about 220 ms.
constexpr int DEPTH = 16;
constexpr int EXTRA_COMMANDS = 20;

bool is_move(const std::string& line) { return std::regex_match(line, std::regex(R"(\d+,\d+)")); }

// Sends the settings and a position, and answers every line up to the move.
// A first live mark triggers commands that the command thread answers during the think.
std::vector<std::string> think(int show_detail, int& unknown_replies) {
    EngineProcess engine;
    engine.send("START 15");
    std::string line;
    EXPECT_TRUE(engine.read_line(line));
    EXPECT_EQ(line, "OK");
    engine.send("INFO timeout_turn 600000");
    engine.send("INFO max_depth " + std::to_string(DEPTH));
    if (show_detail != 0) engine.send("INFO show_detail " + std::to_string(show_detail));
    engine.send("BOARD");
    for (const char* stone : {"5,5,1", "5,7,2", "6,7,1", "4,6,2", "3,5,1", "4,5,2"}) engine.send(stone);
    engine.send("DONE");
    bool interrupted = false;
    const std::vector<std::string> lines = engine.read_until(
        [&](const std::string& l) {
            if (!interrupted && l.rfind("MESSAGE REALTIME POS", 0) == 0) {
                interrupted = true;
                for (int i = 0; i < EXTRA_COMMANDS; ++i) engine.send("HELLO");
            }
            return is_move(l);
        },
        THINK_TIMEOUT_MS);
    unknown_replies = 0;
    for (const std::string& l : lines) unknown_replies += l == "UNKNOWN HELLO";
    // Replies to the extra commands may follow the move.
    while (interrupted && unknown_replies < EXTRA_COMMANDS && engine.read_line(line, THINK_TIMEOUT_MS)) {
        EXPECT_EQ(line, "UNKNOWN HELLO");
        ++unknown_replies;
    }
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
    return lines;
}

TEST(ThinkingOutput, LinesOfEveryKindInOrderAndTheSameMove) {
    int unknown = 0;
    const std::vector<std::string> quiet = think(0, unknown);
    ASSERT_EQ(quiet.size(), 1u);  // the move alone, as without the key
    const std::vector<std::string> lines = think(3, unknown);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), quiet.back());
    EXPECT_EQ(unknown, EXTRA_COMMANDS);

    const std::regex mark(R"(MESSAGE REALTIME (POS|DONE|BEST|LOST) (\d+,\d+))");
    const std::regex iteration(
        R"(MESSAGE depth (\d+) value (-?\d+|win in \d+|loss in \d+) nodes (\d+) nps (\d+) time (\d+) pv((?: \d+,\d+)*))");
    const std::regex played(R"(MESSAGE played (\d+,\d+) depth (\d+) value (-?\d+|win in \d+|loss in \d+) time (\d+))");
    int next_depth = 1;
    long long nodes = 0, time = 0;
    std::string open_move;       // POS written, DONE not yet
    std::string last_done;       // the move a BEST or LOST may name
    std::string iteration_best;  // named by the BEST after REFRESH
    std::string last_value;
    int positions = 0, refreshes = 0;
    bool after_refresh = false, ended = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE(line);
        std::smatch m;
        if (line == "UNKNOWN HELLO") continue;
        ASSERT_FALSE(ended) << "the end line comes last";
        if (line == "MESSAGE REALTIME REFRESH") {
            EXPECT_TRUE(open_move.empty());
            after_refresh = true;
            ++refreshes;
        } else if (std::regex_match(line, m, mark)) {
            const std::string kind = m[1], move = m[2];
            if (after_refresh) {
                EXPECT_EQ(kind, "BEST");
                iteration_best = move;
                after_refresh = false;
            } else if (kind == "POS") {
                EXPECT_TRUE(open_move.empty());
                open_move = move;
                ++positions;
            } else if (kind == "DONE") {
                EXPECT_EQ(move, open_move);
                last_done = move;
                open_move.clear();
            } else {
                EXPECT_EQ(move, last_done);  // BEST and LOST follow the DONE of their move
                EXPECT_TRUE(open_move.empty());
            }
        } else if (std::regex_match(line, m, iteration)) {
            EXPECT_FALSE(after_refresh);
            EXPECT_TRUE(open_move.empty());
            EXPECT_EQ(std::stoi(m[1]), next_depth++);
            EXPECT_GE(std::stoll(m[3]), nodes);
            EXPECT_GE(std::stoll(m[5]), time);
            nodes = std::stoll(m[3]);
            time = std::stoll(m[5]);
            last_value = m[2];
            const std::string pv = m[6];
            const std::regex cell(R"(\d+,\d+)");
            std::vector<std::string> cells;
            for (std::sregex_iterator c(pv.begin(), pv.end(), cell), end; c != end; ++c) cells.push_back(c->str());
            ASSERT_FALSE(cells.empty());
            EXPECT_EQ(std::set<std::string>(cells.begin(), cells.end()).size(), cells.size()) << "a cell repeats";
            if (!iteration_best.empty()) {
                EXPECT_EQ(cells.front(), iteration_best);
            }
            iteration_best.clear();
        } else if (std::regex_match(line, m, played)) {
            EXPECT_EQ(m[1], lines.back());
            EXPECT_EQ(std::stoi(m[2]), DEPTH);
            EXPECT_EQ(m[3], last_value);
            EXPECT_GE(std::stoll(m[4]), time);
            ended = true;
        } else {
            ADD_FAILURE() << "unexpected line";
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(next_depth, DEPTH + 1);
    // The deepest iterations are long enough for live marks.
    EXPECT_GT(positions, 0);
    EXPECT_GT(refreshes, 0);
}

}  // namespace
