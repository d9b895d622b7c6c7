#include <gtest/gtest.h>

#include "protocol/game_record.h"
#include "protocol/reply.h"
#include "protocol/settings.h"
#include "protocol/time_control.h"
#include "session.h"

namespace {

TEST(TurnBudget, WorkedExamples) {
    struct Case {
        int32_t empty, time_left, timeout_turn, budget;
    } cases[] = {
        {225, 86400000, 5000, 4900}, {390, 60000, 5000, 1818}, {225, 30000, 2000, 1578},
        {30, 10000, 5000, 3333},     {100, 2000, 5000, 222},   {100, 50, 5000, 10},
        {225, 86400000, 0, 100},     {361, 0, 5000, 10},       {11, 9000, 20000, 9000},
        {23, 9000, 20000, 9000},     {24, 9000, 20000, 3000},  {225, -5, 5000, 10},
        {225, 86400000, -2147483647 - 1, 100},
        // Limits below 200 ms keep half back for the way to the reply.
        {225, 86400000, 200, 100},   {225, 86400000, 199, 99}, {225, 86400000, 100, 50},
        {225, 86400000, 50, 25},     {225, 86400000, 30, 15},  {225, 86400000, 1, 0},
        {100, 2000, 50, 25},         {100, 50, 50, 10},        {100, 50, 15, 7},
    };
    for (const Case& c : cases) {
        compute_budget(c.empty, c.time_left, c.timeout_turn);
        EXPECT_EQ(turn_budget, c.budget) << c.empty << " " << c.time_left << " " << c.timeout_turn;
    }
}

TEST(TurnBudget, ShortLimitsLeaveHalfForTheReply) {
    for (int32_t limit = 1; limit < 200; ++limit) {
        for (int32_t time_left : {-5, 0, 50, 3000, 3001, 86400000}) {
            compute_budget(225, time_left, limit);
            EXPECT_LE(turn_budget * 2, limit) << time_left;
            EXPECT_GE(turn_budget, 0) << limit << " " << time_left;
        }
    }
}

class TimeKeys : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings();
        reset_game_record();
        ReplyCapture quiet;
        setup_board(15, 15, true);
    }
    void TearDown() override {
        reset_settings();
        reset_game_record();
    }
};

TEST_F(TimeKeys, MatchWithoutTimeLimitKeepsTheTurnLimit) {
    // What a command-line match runner sends for a per-move time control.
    handle_info("INFO timeout_turn 1000");
    handle_info("INFO timeout_match 0");
    handle_info("INFO time_left 2147483647");
    EXPECT_EQ(engine_settings.time_left, 2147483647);
    EXPECT_EQ(turn_budget, 900);
    start_turn_clock(empty_cell_count(), engine_settings.time_left, engine_settings.timeout_turn);
    EXPECT_EQ(turn_budget, 900);
}

TEST_F(TimeKeys, TimeLeftIsClampedToAPositiveMatchLimit) {
    handle_info("INFO timeout_match 60000");
    handle_info("INFO time_left 90000");
    EXPECT_EQ(engine_settings.time_left, 60000);
    EXPECT_EQ(turn_budget, 3157);  // 60000 / (225 / 12 | 1)
    handle_info("INFO timeout_turn 1000");
    EXPECT_EQ(turn_budget, 900);
}

TEST_F(TimeKeys, RefreshCountsTheEmptyCellsOfTheRecord) {
    handle_info("INFO timeout_turn 100000");
    handle_info("INFO time_left 60000");
    EXPECT_EQ(turn_budget, 3157);  // 225 empty: 19 moves left
    {
        ReplyCapture quiet;
        for (int i = 0; i < 200; ++i) record_move(i % 15, i / 15, 1 + i % 2);
    }
    EXPECT_EQ(empty_cell_count(), 25);
    handle_info("INFO time_left 60000");
    EXPECT_EQ(turn_budget, 20000);  // 25 empty: 3 moves left
}

TEST_F(TimeKeys, StopEndsTheBudgetAtOnce) {
    start_turn_clock(225, 86400000, 5000);
    EXPECT_GT(time_remaining(), 0);
    stop_now();
    EXPECT_LE(time_remaining(), 0);
}

}  // namespace
