// Wins by continuous fours, searched on the line codes alone.
#pragma once

#include <cstdint>

#include "core/rule.h"
#include "position/position.h"
#include "search/time_control.h"

// A crowded board can hold hundreds of thousands of four sequences from one
// stone, and the threat search has no other bound, so one call could hold a
// think far past its budget between the clock checks of alpha_beta. It reads
// the clock every FOURS_PER_CLOCK_CHECK fours; once the budget is spent it
// answers "no win found" until the limits change (the next think, or a new
// INFO time value). A spent budget stays spent for the same start and budget,
// so remembering them is safe; searches within their budget are unchanged.
constexpr uint32_t FOURS_PER_CLOCK_CHECK = 1024;

struct ThreatClock {
    uint32_t fours_tried = 0;
    bool budget_spent = false;
    int32_t spent_start = 0;
    int32_t spent_budget = 0;
};

// own is the attacker's (side's) latest stone, last the defender's. The
// position is unchanged afterwards.
template <Rule R>
bool threat_search(Position& pos, ThreatClock& clock, const SearchLimits& limits, CellIndex own, CellIndex last,
                   int side);
