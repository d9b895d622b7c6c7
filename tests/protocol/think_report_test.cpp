/*
 * Feeds hand-written search events with fixed times into a think report and compares the text
 * lines that come out, so no search runs and the results don't depend on machine speed. Most tests
 * go through report_lines, which starts a report, plays the script, optionally adds thread data,
 * finishes and returns the captured lines. Further tests look at the listener and at the value
 * formatting directly. Times in a script are milliseconds since the start of the think.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "position/move_making.h"
#include "protocol/think_report.h"
#include "search/transposition_table.h"
#include "session.h"
#include "text_board.h"

namespace {

// Clock readings just below the wrap of the 32-bit counter: only differences may count.
int32_t clock_at(int ms) {
    // The sum is done unsigned because a signed one would overflow. clock_at(100) is INT32_MAX and
    // clock_at(150) is INT32_MIN + 49, so a script that runs past 100 ms crosses the wrap midway.
    return static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX - 100) + static_cast<uint32_t>(ms));
}

struct TimedEvent {
    int ms;
    RootEvent event;
};

RootEvent started(int depth, CellIndex m) { return {RootEventKind::MOVE_STARTED, depth, m, NO_VALUE, false, 0, 0}; }
RootEvent searched(int depth, CellIndex m, int32_t value, bool best) {
    return {RootEventKind::MOVE_SEARCHED, depth, m, value, best, 0, 0};
}
// The move is the best one of the iteration, or NO_MOVE when every root move lost. The node count
// is taken as the total since the think began.
RootEvent done(int depth, CellIndex m, int32_t value, uint64_t nodes) {
    return {RootEventKind::ITERATION_DONE, depth, m, value, false, nodes, 0};
}

// Plays one whole think on an empty 15x15 board and returns what it wrote. Bit 1 of detail turns
// on the REALTIME marks, bit 2 the depth and end lines. Without threads the end line has no thread
// count.
std::vector<std::string> report_lines(int32_t detail, const std::vector<TimedEvent>& script, CellIndex played,
                                      int end_ms, const SearchThreads* threads = nullptr) {
    TestEngine test;
    TextBoard board = empty_board(15, 15);
    rebuild_position(*board, RULE_FREESTYLE);
    tt_clear(test.engine.table);  // no stored moves: each best line is its first move
    ReplyCapture capture(test.engine);
    ThinkReport report;
    start_think_report(report, detail, test.engine.out, *board, test.engine.table, clock_at(0));
    for (const TimedEvent& t : script) report_root_event(report, t.event, clock_at(t.ms));
    // Has to come before the finish call, which writes the end line that carries the thread count.
    if (threads) report_threads(report, *threads);
    finish_think_report(report, played, clock_at(end_ms));
    return capture.lines();
}

std::vector<std::string> only(const std::vector<std::string>& lines, bool realtime) {
    std::vector<std::string> kept;
    // rfind with position 0 matches at the start of the line and nowhere else, so this is a prefix
    // test. Kept lines stay in their order.
    for (const std::string& line : lines)
        if ((line.rfind("MESSAGE REALTIME ", 0) == 0) == realtime) kept.push_back(line);
    return kept;
}

TEST(ThinkReport, LinesOfEachBitInOrder) {
    const CellIndex a = 7 + 7 * 15, b = 8 + 8 * 15, c = 6 + 6 * 15;
    const std::vector<TimedEvent> script = {
        // Iteration 1 takes 10 ms, so iteration 2 shows no marks; iteration 2 takes 70 ms.
        {10, started(1, a)},
        {11, searched(1, a, 5, true)},
        {12, started(1, b)},
        {13, searched(1, b, LOSS, false)},
        {20, done(1, a, 5, 40)},
        {20, started(2, a)},
        {30, searched(2, a, 3, true)},
        {40, started(2, c)},
        {80, searched(2, c, 9, true)},
        {90, done(2, c, 9, 400)},
        {90, started(3, c)},
        {150, searched(3, c, 4, true)},
        {160, started(3, a)},
        {190, searched(3, a, LOSS, false)},
        {200, done(3, c, 4, 2000)},
        {200, started(4, c)},
        {390, searched(4, c, WIN, true)},
        {400, done(4, c, WIN, 5000)},
    };
    // Time and nps count from the start of the think, not of the iteration: depth 2 gives 400 *
    // 1000 / 90 = 4444. Iteration 2 ran from 20 to 90 ms, long enough for iteration 3 to show
    // marks. REFRESH and the final BEST come before the depth line of their iteration.
    const std::vector<std::string> all = {
        "MESSAGE depth 1 value 5 nodes 40 nps 2000 time 20 pv 7,7",
        "MESSAGE depth 2 value 9 nodes 400 nps 4444 time 90 pv 6,6",
        "MESSAGE REALTIME POS 6,6",
        "MESSAGE REALTIME DONE 6,6",
        "MESSAGE REALTIME BEST 6,6",
        "MESSAGE REALTIME POS 7,7",
        "MESSAGE REALTIME DONE 7,7",
        "MESSAGE REALTIME LOST 7,7",
        "MESSAGE REALTIME REFRESH",
        "MESSAGE REALTIME BEST 6,6",
        "MESSAGE depth 3 value 4 nodes 2000 nps 10000 time 200 pv 6,6",
        "MESSAGE REALTIME POS 6,6",
        "MESSAGE REALTIME DONE 6,6",
        "MESSAGE REALTIME BEST 6,6",
        "MESSAGE REALTIME REFRESH",
        "MESSAGE REALTIME BEST 6,6",
        "MESSAGE depth 4 value win in 4 nodes 5000 nps 12500 time 400 pv 6,6",
        "MESSAGE played 6,6 depth 4 value win in 4 time 410",
    };
    EXPECT_EQ(report_lines(3, script, c, 410), all);
    // Each bit alone must give its share of the full output, in the same relative order.
    EXPECT_EQ(report_lines(1, script, c, 410), only(all, true));
    EXPECT_EQ(report_lines(2, script, c, 410), only(all, false));
    EXPECT_EQ(report_lines(0, script, c, 410), std::vector<std::string>{});
}

TEST(ThinkReport, NothingListensWithoutDetail) {
    TestEngine test;
    ThinkReport report;
    start_think_report(report, 0, test.engine.out, test.engine.position, test.engine.table, 0);
    EXPECT_EQ(think_listener(report).notify, nullptr);
    // Starting the same report again must replace the earlier detail, so the listener appears.
    start_think_report(report, 2, test.engine.out, test.engine.position, test.engine.table, 0);
    EXPECT_NE(think_listener(report).notify, nullptr);
}

TEST(ThinkReport, EndOfAThinkWithoutAFinishedScoredIteration) {
    // Column and row differ here, so swapped coordinates would show: 2 + 3 * 15 = 47 prints as
    // 2,3.
    const CellIndex a = 2 + 3 * 15, b = 4 + 3 * 15;
    // An abandoned iteration leaves its mark open: the end closes it.
    const std::vector<TimedEvent> abandoned = {
        {0, started(1, a)},
        {1, searched(1, a, 8, true)},
        {60, done(1, a, 8, 10)},
        {60, started(2, b)},
    };
    // Iteration 1 took 60 ms, so the start of b writes a POS at once. Iteration 2 never completes,
    // and the end line therefore keeps depth 1 and value 8.
    EXPECT_EQ(
        report_lines(3, abandoned, a, 90),
        (std::vector<std::string>{"MESSAGE depth 1 value 8 nodes 10 nps 166 time 60 pv 2,3", "MESSAGE REALTIME POS 4,3",
                                  "MESSAGE REALTIME DONE 4,3", "MESSAGE played 2,3 depth 1 value 8 time 90"}));
    // A single root move is played without a value; every move lost: the loss is proven.
    EXPECT_EQ(report_lines(2, {{5, done(1, a, NO_VALUE, 0)}}, a, 5),
              std::vector<std::string>{"MESSAGE played 2,3 depth 1 value none time 5"});
    // With NO_MOVE the pv is empty and the line ends right after the word. The end line names the
    // played move b, though the iteration had no best move, and keeps its proven loss.
    EXPECT_EQ(
        report_lines(2, {{0, started(1, a)}, {2, searched(1, a, LOSS, false)}, {3, done(1, NO_MOVE, LOSS, 1)}}, b, 4),
        (std::vector<std::string>{"MESSAGE depth 1 value loss in 1 nodes 1 nps 333 time 3 pv",
                                  "MESSAGE played 4,3 depth 1 value loss in 1 time 4"}));
    // The opening answer: no search at all. No move: no end line.
    EXPECT_EQ(report_lines(3, {}, a, 0), std::vector<std::string>{"MESSAGE played 2,3 depth 0 value none time 0"});
    // NO_MOVE suppresses the end line even with both detail bits set.
    EXPECT_EQ(report_lines(3, {}, NO_MOVE, 0), std::vector<std::string>{});
}

// WIN and LOSS are printed as words with the depth; any other value here is a plain number and its
// depth has no effect.
TEST(ThinkReport, ValueTexts) {
    const struct {
        int32_t value;
        int depth;
        const char* text;
    } cases[] = {{0, 1, "0"}, {-27, 4, "-27"}, {1234567, 9, "1234567"}, {WIN, 3, "win in 3"}, {LOSS, 12, "loss in 12"}};
    for (const auto& c : cases) {
        // Room for the longest text: "loss in " plus an int32_t takes at most 19 characters and
        // the terminator.
        char text[24];
        format_value(c.value, c.depth, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

// With helper threads the end line names how many searched, and gives the
// depth and value of a helper's deeper iteration where the move came from it.
TEST(ThinkReport, EndLineOfASearchWithHelpers) {
    const CellIndex a = 2 + 3 * 15, b = 4 + 3 * 15;
    const std::vector<TimedEvent> script = {{0, started(1, a)}, {1, searched(1, a, 8, true)}, {60, done(1, a, 8, 10)}};
    SearchThreads threads;
    // The expected texts below end in "threads 3", so the test stops here if a different number
    // was set.
    ASSERT_EQ(set_search_threads(threads, 3), 3);
    EXPECT_EQ(only(report_lines(2, script, a, 90, &threads), false).back(),
              "MESSAGE played 2,3 depth 1 value 8 time 90 threads 3");
    // The adopted result replaces the depth 1 and value 8 of the script's own iteration, and the
    // win is counted with the adopted depth: "win in 5".
    threads.adopted = AdoptedResult{5, WIN};
    EXPECT_EQ(only(report_lines(2, script, b, 90, &threads), false).back(),
              "MESSAGE played 4,3 depth 5 value win in 5 time 90 threads 3");
}

}  // namespace
