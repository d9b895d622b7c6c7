#include <gtest/gtest.h>

#include <cstring>

#include "protocol/settings.h"
#include "search/transposition_table.h"

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override { reset_settings(); }
    void TearDown() override { reset_settings(); }
};

TEST(RuleFromInfo, ReadsTheRuleBits) {
    const int expected[] = {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU, RULE_RENJU, RULE_RENJU,
                            RULE_RENJU,     RULE_RENJU,    RULE_RENJU, RULE_FREESTYLE, RULE_STANDARD};
    for (int value = 0; value <= 9; ++value) EXPECT_EQ(rule_from_info(value), expected[value]) << value;
    EXPECT_EQ(rule_from_info(-1), RULE_RENJU);
}

TEST_F(Settings, DefaultsAndReset) {
    handle_info("INFO timeout_turn 1");
    handle_info("INFO rule 4");
    handle_info("INFO folder somewhere");
    reset_settings();
    EXPECT_EQ(engine_settings.timeout_turn, 5000);
    EXPECT_EQ(engine_settings.timeout_match, 86400000);
    EXPECT_EQ(engine_settings.time_left, 86400000);
    EXPECT_EQ(engine_settings.max_memory, 367001600);
    EXPECT_EQ(engine_settings.game_type, 0);
    EXPECT_EQ(engine_settings.rule, RULE_FREESTYLE);
    EXPECT_STREQ(engine_settings.folder, "");
    EXPECT_EQ(engine_settings.max_depth, 100);
    EXPECT_EQ(engine_settings.max_node, 2147483647);
    EXPECT_EQ(engine_settings.hash_size, 655360);
    EXPECT_EQ(engine_settings.thread_num, 1);
    EXPECT_EQ(engine_settings.thread_split_depth, 0);
    EXPECT_EQ(engine_settings.show_detail, 0);
}

TEST_F(Settings, EveryKeyInAnyCase) {
    handle_info("info TIMEOUT_TURN 3000");
    handle_info("INFO Timeout_Match 60000");
    handle_info("INFO time_left 59000");
    handle_info("INFO game_type 1");
    handle_info("INFO   rule   5  extra words");
    handle_info("INFO max_depth 7");
    handle_info("INFO max_node -12");
    handle_info("INFO thread_num 4");
    handle_info("INFO thread_split_depth +9");
    EXPECT_EQ(engine_settings.timeout_turn, 3000);
    EXPECT_EQ(engine_settings.timeout_match, 60000);
    EXPECT_EQ(engine_settings.time_left, 59000);
    EXPECT_EQ(engine_settings.game_type, 1);
    EXPECT_EQ(engine_settings.rule, RULE_RENJU);
    EXPECT_EQ(engine_settings.max_depth, 7);
    EXPECT_EQ(engine_settings.max_node, -12);
    EXPECT_EQ(engine_settings.thread_num, 4);
    EXPECT_EQ(engine_settings.thread_split_depth, 9);
}

TEST_F(Settings, MalformedLinesChangeNothingOrCountAsZero) {
    handle_info("INFO timeout_turn");
    handle_info("INFO timeout_turn   ");
    handle_info("INFO");
    handle_info("INFO timeout_turnx 10");
    handle_info("INFO timeout_turn\t10");  // a tab is no separator: key without value
    EXPECT_EQ(engine_settings.timeout_turn, 5000);
    handle_info("INFO max_depth abc");
    EXPECT_EQ(engine_settings.max_depth, 0);
    handle_info("INFO game_type 12abc");
    EXPECT_EQ(engine_settings.game_type, 12);
}

TEST_F(Settings, FolderKeepsTheFirstWordCutToFit) {
    handle_info("INFO folder C:\\some path");
    EXPECT_STREQ(engine_settings.folder, "C:\\some");
    const std::string long_folder(400, 'f');
    handle_info(("INFO folder " + long_folder).c_str());
    EXPECT_EQ(std::strlen(engine_settings.folder), 259u);
}

TEST_F(Settings, ShowDetailKeepsOnlyKnownBits) {
    const struct {
        const char* line;
        int32_t stored;
    } cases[] = {
        {"INFO show_detail 1", 1},   {"INFO SHOW_DETAIL 2", 2},   {"INFO show_detail 3", 3},
        {"INFO show_detail 0", 0},   {"INFO show_detail 4", 0},   {"INFO show_detail -1", 0},
        {"INFO show_detail abc", 0}, {"INFO show_detail 2x", 2},  {"INFO show_detail 99999999999", 0},
    };
    for (const auto& c : cases) {
        engine_settings.show_detail = 3;
        handle_info(c.line);
        EXPECT_EQ(engine_settings.show_detail, c.stored) << c.line;
    }
    engine_settings.show_detail = 2;
    handle_info("INFO show_detail");  // no value: the line is ignored
    EXPECT_EQ(engine_settings.show_detail, 2);
}

TEST_F(Settings, MemoryKeysResizeTheTable) {
    // A limit the working set alone exceeds leaves the single fallback entry.
    handle_info("INFO max_memory 1000000");
    EXPECT_EQ(engine_settings.max_memory, 1000000);
    EXPECT_EQ(tt_entry_count(), 1);
    handle_info("INFO hash_size 1");
    EXPECT_EQ(engine_settings.hash_size, 1);
    EXPECT_EQ(tt_entry_count(), 1);
    handle_info("INFO max_memory abc");  // 0: no limit, 1024 / 48 = 21 gives 2^4 entries
    EXPECT_EQ(engine_settings.max_memory, 0);
    EXPECT_EQ(tt_entry_count(), 16);
    // Just over 4 GiB: value * 1024 must not wrap to a tiny limit.
    handle_info("INFO hash_size 4194305");
    EXPECT_GT(tt_entry_count(), 16);
    tt_free();
}

}  // namespace
