// Time control: the budget formula, and the limits record a think obeys.
#pragma once

#include <cstdint>

#include "core/relaxed_int.h"

constexpr int32_t DEFAULT_MAX_DEPTH = 100;  // plies
// A budget no search reaches: fixed-depth searches that must not depend on the clock.
constexpr int32_t UNREACHED_BUDGET_MS = 1000000000;

// What the running search must obey. The front end sets it before a think
// and may change budget and depth limit during one (a new INFO, YXSTOP); the
// search reads it again at every clock check, so relaxed atomics suffice.
struct SearchLimits {
    RelaxedInt start{0};        // clock reading when the think began
    RelaxedInt budget{0};       // ms granted to the think: the search stops past it
    RelaxedInt soft_budget{0};  // ms after which a managed turn starts no new iteration
    RelaxedInt max_depth{DEFAULT_MAX_DEPTH};
    RelaxedInt max_nodes{0};  // alpha-beta calls a think may make; 0 or less is no limit
    // Set by stop_now until the next think starts: a think of several
    // searches, each with its own share of the budget, stops as a whole, and
    // a budget recomputed after the stop does not undo it.
    RelaxedInt stopped{0};
};

// What a turn limit keeps back for the way from the search to the reply.
constexpr int32_t CLASSIC_TURN_MARGIN_MS = 100;
// The classic share of the clock expects a game to fill one in this many of
// the cells still empty with each side's stones.
constexpr int32_t CLASSIC_EMPTY_CELLS_PER_OWN_MOVE = 12;

// The time in ms one move may take: an even share of time_left over the moves
// the empty cells leave (one per empty_cells_per_own_move), at most
// timeout_turn less turn_margin, and never below a small floor.
int32_t turn_budget(int32_t empty_cells, int32_t time_left, int32_t timeout_turn,
                    int32_t turn_margin = CLASSIC_TURN_MARGIN_MS,
                    int32_t empty_cells_per_own_move = CLASSIC_EMPTY_CELLS_PER_OWN_MOVE);

// A turn under managed time: iterations start until the soft limit, and the
// hard one stops the search wherever it is.
struct TurnBudget {
    int32_t soft;
    int32_t hard;
};

// The soft limit is turn_budget's share, over three moves at least; the hard
// one lets an iteration begun before it run on to a few times that, within
// the turn limit and a fifth of the time left.
TurnBudget managed_turn_budget(int32_t empty_cells, int32_t time_left, int32_t timeout_turn, int32_t turn_margin,
                               int32_t empty_cells_per_own_move = CLASSIC_EMPTY_CELLS_PER_OWN_MOVE);

// Start a think's clock now with the given budget, soft and hard alike.
void start_turn_clock(SearchLimits& limits, int32_t budget);
void start_turn_clock(SearchLimits& limits, TurnBudget budget);
void set_turn_budget(SearchLimits& limits, TurnBudget budget);

// The limits of the next of parts searches that share what is left of turn:
// an even share of the time left to each of its limits.
void share_rest_of_turn(SearchLimits& limits, TurnBudget turn, int parts);

int32_t time_remaining(const SearchLimits& limits);
bool over_budget(const SearchLimits& limits);
bool over_soft_budget(const SearchLimits& limits);
bool over_node_limit(const SearchLimits& limits, uint64_t nodes);

// End the think at once: the search stops at its next clock check.
void stop_now(SearchLimits& limits);
