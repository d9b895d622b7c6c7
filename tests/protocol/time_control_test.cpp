#include <gtest/gtest.h>

#include "protocol/game_record.h"
#include "protocol/reply.h"
#include "protocol/settings.h"
#include "search/time_control.h"
#include "session.h"

namespace {

TEST(TurnBudget, WorkedExamples) {
    struct Case {
        int32_t empty, time_left, timeout_turn, budget;
    } cases[] = {
        {225, 86400000, 5000, 4900},
        {390, 60000, 5000, 1818},
        {225, 30000, 2000, 1578},
        {30, 10000, 5000, 3333},
        {100, 2000, 5000, 222},
        {100, 50, 5000, 10},
        {225, 86400000, 0, 100},
        {361, 0, 5000, 10},
        {11, 9000, 20000, 9000},
        {23, 9000, 20000, 9000},
        {24, 9000, 20000, 3000},
        {225, -5, 5000, 10},
        {225, 86400000, -2147483647 - 1, 100},
        // Limits below 200 ms keep half back for the way to the reply.
        {225, 86400000, 200, 100},
        {225, 86400000, 199, 99},
        {225, 86400000, 100, 50},
        {225, 86400000, 50, 25},
        {225, 86400000, 30, 15},
        {225, 86400000, 1, 0},
        {100, 2000, 50, 25},
        {100, 50, 50, 10},
        {100, 50, 15, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(turn_budget(c.empty, c.time_left, c.timeout_turn), c.budget)
            << c.empty << " " << c.time_left << " " << c.timeout_turn;
    }
}

// A smaller margin for the reply: limits below it and the 100 ms floor keep half back.
TEST(TurnBudget, OtherMargins) {
    struct Case {
        int32_t timeout_turn, margin, budget;
    } cases[] = {{1000, 50, 950}, {500, 50, 450}, {150, 50, 100}, {149, 50, 74},
                 {100, 50, 50},   {500, 0, 500},  {500, 100, 400}};
    for (const Case& c : cases) {
        EXPECT_EQ(turn_budget(225, 86400000, c.timeout_turn, c.margin), c.budget) << c.timeout_turn << " " << c.margin;
    }
}

TEST(TurnBudget, ShortLimitsLeaveHalfForTheReply) {
    for (int32_t limit = 1; limit < 200; ++limit) {
        for (int32_t time_left : {-5, 0, 50, 3000, 3001, 86400000}) {
            const int32_t budget = turn_budget(225, time_left, limit);
            EXPECT_LE(budget * 2, limit) << time_left;
            EXPECT_GE(budget, 0) << limit << " " << time_left;
        }
    }
}

// Managed time: the soft limit is the classic budget; the hard one stretches
// to three times that, within the turn limit and a fifth of the time left.
TEST(TurnBudget, ManagedSoftAndHardLimits) {
    struct Case {
        int32_t empty, time_left, timeout_turn, soft, hard;
    } cases[] = {
        {225, 86400000, 500, 400, 400},                           // a move time alone: both limits alike
        {225, 60000, 5000, 3157, 4900},                           // a game clock: up to the turn limit
        {100, 10000, 5000, 1111, 2000},                           // a fifth of the time left
        {100, 2000, 5000, 222, 400},    {100, 50, 5000, 10, 10},  // the floor, never below the soft limit
        {225, 86400000, 100, 50, 50},                             // a short turn keeps half back
        {225, 86400000, 0, 100, 100},   {225, 0, 5000, 10, 10},
    };
    for (const Case& c : cases) {
        const TurnBudget budget = managed_turn_budget(c.empty, c.time_left, c.timeout_turn, 100);
        EXPECT_EQ(budget.soft, c.soft) << c.empty << " " << c.time_left << " " << c.timeout_turn;
        EXPECT_EQ(budget.hard, c.hard) << c.empty << " " << c.time_left << " " << c.timeout_turn;
    }
    // One move in 20 of a 5x5 board's cells is one move: the clock is still shared over three.
    EXPECT_EQ(managed_turn_budget(25, 9000, 30000, 100, 20).soft, 3000);
}

// The classic search's budgets, which the default search's differ from only
// in what a turn limit keeps back.
class TimeKeys : public ::testing::Test, public TestEngine {
protected:
    void SetUp() override {
        ReplyCapture quiet(engine);
        setup_board(engine, 15, 15, true);
        handle_info(engine, "INFO classic 1");
    }
};

TEST_F(TimeKeys, MatchWithoutTimeLimitKeepsTheTurnLimit) {
    // What a command-line match runner sends for a per-move time control.
    for (const SearchMode mode : {SearchMode::CLASSIC, SearchMode::DEFAULT}) {
        handle_info(engine, mode == SearchMode::CLASSIC ? "INFO classic 1" : "INFO classic 0");
        handle_info(engine, "INFO timeout_turn 1000");
        handle_info(engine, "INFO timeout_match 0");
        handle_info(engine, "INFO time_left 2147483647");
        EXPECT_EQ(engine.settings.time_left, 2147483647);
        const int32_t expected = 1000 - search_options(mode).turn_margin_ms;
        EXPECT_EQ(engine.limits.budget, expected);
        start_turn_clock(engine.limits, turn_budget_of(engine.settings, engine.record.empty_cells));
        EXPECT_EQ(engine.limits.budget, expected);
        EXPECT_EQ(engine.limits.soft_budget, expected);
    }
    EXPECT_EQ(search_options(SearchMode::CLASSIC).turn_margin_ms, 100);
}

TEST_F(TimeKeys, TimeLeftIsClampedToAPositiveMatchLimit) {
    handle_info(engine, "INFO timeout_match 60000");
    handle_info(engine, "INFO time_left 90000");
    EXPECT_EQ(engine.settings.time_left, 60000);
    EXPECT_EQ(engine.limits.budget, 3157);  // 60000 / (225 / 12 | 1)
    handle_info(engine, "INFO timeout_turn 1000");
    EXPECT_EQ(engine.limits.budget, 900);
}

// The default search spends a game clock over fewer moves than the classic
// one, and may run past its share to finish an iteration.
TEST_F(TimeKeys, DefaultSearchGetsASoftAndAHardLimit) {
    handle_info(engine, "INFO classic 0");
    handle_info(engine, "INFO timeout_match 60000");
    handle_info(engine, "INFO time_left 30000");
    handle_info(engine, "INFO timeout_turn 5000");
    const int32_t margin = search_options(SearchMode::DEFAULT).turn_margin_ms;
    EXPECT_EQ(engine.limits.soft_budget, 2727);  // 30000 / (225 / 20 | 1)
    EXPECT_EQ(engine.limits.budget, 5000 - margin);
    handle_info(engine, "INFO classic 1");
    handle_info(engine, "INFO time_left 30000");
    EXPECT_EQ(engine.limits.soft_budget, 1578);  // 30000 / (225 / 12 | 1)
    EXPECT_EQ(engine.limits.budget, 1578);
}

TEST_F(TimeKeys, RefreshCountsTheEmptyCellsOfTheRecord) {
    handle_info(engine, "INFO timeout_turn 100000");
    handle_info(engine, "INFO time_left 60000");
    EXPECT_EQ(engine.limits.budget, 3157);  // 225 empty: 19 moves left
    {
        ReplyCapture quiet(engine);
        for (int i = 0; i < 200; ++i) record_move(engine, i % 15, i / 15, 1 + i % 2);
    }
    EXPECT_EQ(engine.record.empty_cells, 25);
    handle_info(engine, "INFO time_left 60000");
    EXPECT_EQ(engine.limits.budget, 20000);  // 25 empty: 3 moves left
}

TEST_F(TimeKeys, StopEndsTheBudgetAtOnce) {
    start_turn_clock(engine.limits, turn_budget(225, 86400000, 5000));
    EXPECT_GT(time_remaining(engine.limits), 0);
    stop_now(engine.limits);
    EXPECT_LE(time_remaining(engine.limits), 0);
    EXPECT_TRUE(over_soft_budget(engine.limits) || time_remaining(engine.limits) == 0);
}

}  // namespace
