/*
 * Sends single INFO lines to handle_info on an in-process engine and compares what changed with
 * literal expected values. Most checks read engine.settings; others follow a setting to where it
 * takes effect: the running thread count, the node limit of a think and the size of the hash
 * table. Refusals are seen through ReplyCapture, which holds the ERROR lines. Where a test loops
 * over a table of cases, it first puts the engine in a known state, so rows don't depend on each
 * other. The rule number mapping is checked on its own, without an engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "protocol/settings.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"
#include "session.h"

namespace {

// GoogleTest builds a new fixture for each TEST_F, so each test starts with its own engine and
// default settings, and nothing set in one test reaches the next.
class Settings : public ::testing::Test, public TestEngine {
protected:
    // The replies to one INFO line.
    std::vector<std::string> info_replies(const char* line) {
        // The capture has to exist before handle_info writes, and the lines are copied out before
        // its destructor closes the temporary file.
        ReplyCapture capture(engine);
        handle_info(engine, line);
        return capture.lines();
    }
};

TEST(RuleFromInfo, ReadsTheRuleBits) {
    // Indexed by the INFO value. Bit 2 or bit 4 gives renju and outranks bit 1, which gives
    // standard; 8 has no effect. So 5 = 4 + 1 is renju, and 9 = 8 + 1 is standard.
    const int expected[] = {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU, RULE_RENJU,     RULE_RENJU,
                            RULE_RENJU,     RULE_RENJU,    RULE_RENJU, RULE_FREESTYLE, RULE_STANDARD};
    for (int value = 0; value <= 9; ++value) EXPECT_EQ(rule_from_info(value), expected[value]) << value;
    // In two's complement -1 has all bits set, the renju bits among them.
    EXPECT_EQ(rule_from_info(-1), RULE_RENJU);
}

TEST_F(Settings, DefaultsAndReset) {
    handle_info(engine, "INFO timeout_turn 1");
    handle_info(engine, "INFO rule 4");
    handle_info(engine, "INFO folder somewhere");
    // Three fields hold other values by now, so the checks below also show that a
    // default-constructed EngineSettings replaces them.
    engine.settings = EngineSettings{};
    EXPECT_EQ(engine.settings.timeout_turn, 5000);
    EXPECT_EQ(engine.settings.timeout_match, 86400000);
    EXPECT_EQ(engine.settings.time_left, 86400000);
    EXPECT_EQ(engine.settings.max_memory, 367001600);
    EXPECT_EQ(engine.settings.game_type, 0);
    EXPECT_EQ(engine.settings.rule, RULE_FREESTYLE);
    EXPECT_STREQ(engine.settings.folder, "");
    EXPECT_EQ(engine.settings.max_depth, 100);
    EXPECT_EQ(engine.settings.max_node, 0);
    EXPECT_EQ(engine.settings.hash_size, 655360);
    EXPECT_EQ(engine.settings.thread_num, 1);
    EXPECT_EQ(engine.settings.thread_split_depth, 0);
    EXPECT_EQ(engine.settings.show_detail, 0);
    EXPECT_EQ(engine.settings.classic, 0);
}

TEST_F(Settings, EveryKeyInAnyCase) {
    handle_info(engine, "info TIMEOUT_TURN 3000");
    handle_info(engine, "INFO Timeout_Match 60000");
    handle_info(engine, "INFO time_left 59000");
    handle_info(engine, "INFO game_type 1");
    // Repeated spaces before the key and the value are skipped, and words after the value are
    // ignored.
    handle_info(engine, "INFO   rule   5  extra words");
    handle_info(engine, "INFO max_depth 7");
    // A negative node limit is stored as given, not raised to 0.
    handle_info(engine, "INFO max_node -12");
    handle_info(engine, "INFO thread_num 4");
    handle_info(engine, "INFO thread_split_depth +9");
    EXPECT_EQ(engine.settings.timeout_turn, 3000);
    EXPECT_EQ(engine.settings.timeout_match, 60000);
    EXPECT_EQ(engine.settings.time_left, 59000);
    EXPECT_EQ(engine.settings.game_type, 1);
    EXPECT_EQ(engine.settings.rule, RULE_RENJU);
    EXPECT_EQ(engine.settings.max_depth, 7);
    EXPECT_EQ(engine.settings.max_node, -12);
    EXPECT_EQ(engine.settings.thread_num, std::min(4, hardware_threads()));
    EXPECT_EQ(engine.settings.thread_split_depth, 9);
}

// The count starts the helpers at once and stays within what the machine runs;
// a value that is not a number is refused and changes nothing.
TEST_F(Settings, ThreadCountIsClampedAndRefusesBadValues) {
    const int most = hardware_threads();
    const int before = std::min(3, most);  // each line comes after INFO thread_num 3
    const struct {
        const char* line;
        int32_t count;
        bool refused;
    } cases[] = {
        {"INFO thread_num 2", std::min(2, most), false},
        {"INFO thread_num 1", 1, false},
        {"INFO thread_num 0", 1, false},
        {"INFO thread_num -5", 1, false},
        {"INFO thread_num 99999", most, false},
        {"INFO thread_num two", before, true},
        {"INFO thread_num 2x", before, true},
    };
    for (const auto& c : cases) {
        // Starting from 3 makes a refused value visible: the count must still be 3, or the
        // machine's maximum if that is lower.
        handle_info(engine, "INFO thread_num 3");
        const std::vector<std::string> replies = info_replies(c.line);
        EXPECT_EQ(engine.settings.thread_num, c.count) << c.line;
        EXPECT_EQ(engine.threads.count, c.count) << c.line;
        ASSERT_EQ(replies.size(), c.refused ? 1u : 0u) << c.line;
        if (c.refused) {
            // The offset 16 skips "INFO thread_num " (4 + 1 + 10 + 1 characters), so the reply
            // must quote the value as sent, such as "2x".
            EXPECT_EQ(replies[0], std::string("ERROR INFO thread_num: bad value ") + (c.line + 16)) << c.line;
        }
    }
    handle_info(engine, "INFO thread_num 1");
}

TEST_F(Settings, MalformedLinesChangeNothingOrCountAsZero) {
    handle_info(engine, "INFO timeout_turn");
    handle_info(engine, "INFO timeout_turn   ");
    handle_info(engine, "INFO");
    // A key must match as a whole; one that merely begins with a known key sets nothing.
    handle_info(engine, "INFO timeout_turnx 10");
    handle_info(engine, "INFO timeout_turn\t10");  // a tab is no separator: key without value
    EXPECT_EQ(engine.settings.timeout_turn, 5000);
    // The default is 100, so reading 0 shows that the line was accepted and its text counted as
    // zero. Below, "12abc" yields its leading digits, 12.
    handle_info(engine, "INFO max_depth abc");
    EXPECT_EQ(engine.settings.max_depth, 0);
    handle_info(engine, "INFO game_type 12abc");
    EXPECT_EQ(engine.settings.game_type, 12);
}

// The newer keys refuse a value they cannot read, with one ERROR line, and keep the old one.
TEST_F(Settings, SearchModeAndNodeLimitRefuseBadValues) {
    // Expected state after each line, starting from classic 1 and max_node 500. Only 0 and 1 are
    // accepted for classic. For max_node, trailing letters refuse the whole value, while a number
    // too large for 32 bits is clamped to 2147483647.
    const struct {
        const char* line;
        int32_t classic;
        int32_t max_node;
        bool refused;
    } cases[] = {
        {"INFO classic 1", 1, 500, false},        {"INFO CLASSIC 0", 0, 500, false},
        {"INFO classic 2", 1, 500, true},         {"INFO classic yes", 1, 500, true},
        {"INFO classic 1x", 1, 500, true},        {"INFO classic -1", 1, 500, true},
        {"INFO max_node 20000", 1, 20000, false}, {"INFO max_node 0", 1, 0, false},
        {"INFO max_node abc", 1, 500, true},      {"INFO max_node 12abc", 1, 500, true},
        {"INFO max_node -12", 1, -12, false},     {"INFO max_node 99999999999", 1, 2147483647, false},
    };
    for (const auto& c : cases) {
        engine.settings.classic = 1;
        engine.settings.max_node = 500;
        // Writing the settings directly does not pass through handle_info, so the copy in limits
        // is set by hand; otherwise the rows that expect 500 there would see an older value.
        engine.limits.max_nodes = 500;
        const std::vector<std::string> replies = info_replies(c.line);
        EXPECT_EQ(engine.settings.classic, c.classic) << c.line;
        EXPECT_EQ(engine.settings.max_node, c.max_node) << c.line;
        // A new node limit reaches a think under way, as max_depth does.
        EXPECT_EQ(engine.limits.max_nodes, c.max_node) << c.line;
        ASSERT_EQ(replies.size(), c.refused ? 1u : 0u) << c.line;
        if (c.refused) {
            EXPECT_EQ(replies[0].rfind("ERROR INFO ", 0), 0u) << replies[0];
        }
    }
}

TEST_F(Settings, FolderKeepsTheFirstWordCutToFit) {
    handle_info(engine, "INFO folder C:\\some path");
    EXPECT_STREQ(engine.settings.folder, "C:\\some");
    const std::string long_folder(400, 'f');
    handle_info(engine, ("INFO folder " + long_folder).c_str());
    // Of 400 characters 259 remain, and the stored text must still end in a zero byte for strlen
    // to stop there.
    EXPECT_EQ(std::strlen(engine.settings.folder), 259u);
}

TEST_F(Settings, ShowDetailKeepsOnlyKnownBits) {
    // Values 0 to 3 are stored as they are, while 4, -1 and the oversized number give 0. Plain
    // masking with 3 would not pass, since -1 & 3 is 3. Unlike the newer keys, text is not
    // refused: "abc" counts as 0 and "2x" as 2.
    const struct {
        const char* line;
        int32_t stored;
    } cases[] = {
        {"INFO show_detail 1", 1},   {"INFO SHOW_DETAIL 2", 2},  {"INFO show_detail 3", 3},
        {"INFO show_detail 0", 0},   {"INFO show_detail 4", 0},  {"INFO show_detail -1", 0},
        {"INFO show_detail abc", 0}, {"INFO show_detail 2x", 2}, {"INFO show_detail 99999999999", 0},
    };
    for (const auto& c : cases) {
        // Both bits are set beforehand, so a stored 0 proves that the line overwrote the old
        // value.
        engine.settings.show_detail = 3;
        handle_info(engine, c.line);
        EXPECT_EQ(engine.settings.show_detail, c.stored) << c.line;
    }
    engine.settings.show_detail = 2;
    handle_info(engine, "INFO show_detail");  // no value: the line is ignored
    EXPECT_EQ(engine.settings.show_detail, 2);
}

TEST_F(Settings, MemoryKeysResizeTheTable) {
    // A limit the working set alone exceeds leaves the single fallback entry.
    handle_info(engine, "INFO max_memory 1000000");
    EXPECT_EQ(engine.settings.max_memory, 1000000);
    EXPECT_EQ(tt_entry_count(engine.table), 1);
    // The memory limit from the line before still applies, so the table stays at one entry
    // although the hash size changed.
    handle_info(engine, "INFO hash_size 1");
    EXPECT_EQ(engine.settings.hash_size, 1);
    EXPECT_EQ(tt_entry_count(engine.table), 1);
    handle_info(engine, "INFO max_memory abc");  // 0: no limit, 1024 / 48 = 21 gives 2^4 entries
    EXPECT_EQ(engine.settings.max_memory, 0);
    EXPECT_EQ(tt_entry_count(engine.table), 16);
    // Just over 4 GiB: value * 1024 must not wrap to a tiny limit.
    handle_info(engine, "INFO hash_size 4194305");
    // 4194305 * 1024 is 2^32 + 1024. Cut to 32 bits that would be 1024 bytes, again 16 entries, so
    // more than 16 shows that the product was kept whole. The limit of 0 set above keeps
    // max_memory from capping the table here.
    EXPECT_GT(tt_entry_count(engine.table), 16);
}

}  // namespace
