// The threat search gives up once the turn budget is spent, so one call on a
// crowded board cannot hold a think past its time.
#include <gtest/gtest.h>

#include <cstring>

#include "core/clock.h"
#include "search/threat_search.h"
#include "search/time_control.h"
#include "text_board.h"

namespace {

// Black wins by continuous fours from X against O, but only after some
// thousand fours tried: far more than the search tries between clock checks.
TextBoard late_win_board() {
    return text_board(RULE_FREESTYLE, {
                                          "ooo..o...o.X",
                                          "xxox..xx.x..",
                                          "oo..o.xxoxx.",
                                          "xx..xo....x.",
                                          "....oxx.o.o.",
                                          ".o...ooxx.o.",
                                          "x......o....",
                                          "......o.xx.x",
                                          "oo..x..o.o..",
                                          ".xxo...o...x",
                                          "..xxo.x....x",
                                          ".o.xo.oxo.oO",
                                      });
}

void give_budget(SearchLimits& limits, int32_t start, int32_t budget) {
    limits.start = start;
    limits.budget = budget;
}

}  // namespace

TEST(ThreatSearchBudget, SpentBudgetAnswersNoWinAndRestoresThePosition) {
    TextBoard b = late_win_board();
    Position& pos = *b.pos;
    const CellIndex own = b.mark(0), last = b.mark(1);
    SearchLimits limits;
    ThreatClock clock;

    give_budget(limits, now_ms(), 1000000000);
    EXPECT_TRUE(threat_search<RULE_FREESTYLE>(pos, clock, limits, own, last, BLACK));

    // A budget that ran out a second ago.
    const auto before = std::make_unique<Position>(pos);
    give_budget(limits, now_ms() - 1000, 0);
    EXPECT_FALSE(threat_search<RULE_FREESTYLE>(pos, clock, limits, own, last, BLACK));
    EXPECT_EQ(std::memcmp(before->cells, pos.cells, sizeof pos.cells), 0);

    // A new budget (the next think, or more time from the manager) searches in full again.
    give_budget(limits, now_ms(), 1000000000);
    EXPECT_TRUE(threat_search<RULE_FREESTYLE>(pos, clock, limits, own, last, BLACK));
}
