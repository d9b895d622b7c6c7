#include "search/time_control.h"

#include <algorithm>

#include "core/clock.h"

namespace {

// Below this much time left the budget floor drops from 100 ms to 10 ms.
constexpr int32_t LOW_TIME_LEFT_MS = 3000;
constexpr int64_t BUDGET_FLOOR_MS = 100;
constexpr int64_t LOW_TIME_BUDGET_FLOOR_MS = 10;
// How far past the soft limit a managed turn may run, in soft limits and in
// shares of the time left.
constexpr int64_t HARD_LIMIT_SOFT_LIMITS = 3;
constexpr int64_t HARD_LIMIT_TIME_LEFT_SHARE = 5;
// A managed turn shares the clock over at least this many moves: a large
// number of empty cells a move would leave a single move, the whole clock,
// on a small board or among a large one's last cells.
constexpr int32_t MANAGED_MIN_MOVES_LEFT = 3;

// Below the floor and the margin together the floor would reach past the
// limit, so a short limit keeps half of itself back and the floor gives way.
bool is_short_turn(int32_t timeout_turn, int32_t turn_margin) {
    return timeout_turn > 0 && timeout_turn < BUDGET_FLOOR_MS + turn_margin;
}

// What a turn limit leaves for the search.
int64_t turn_cap(int32_t timeout_turn, int32_t turn_margin) {
    return is_short_turn(timeout_turn, turn_margin) ? timeout_turn / 2
                                                    : static_cast<int64_t>(timeout_turn) - turn_margin;
}

// The moves the time left is shared over: one per empty_cells_per_own_move
// of the empty cells, an odd number, and min_moves at least.
int32_t moves_left(int32_t empty_cells, int32_t empty_cells_per_own_move, int32_t min_moves) {
    return std::max((empty_cells / empty_cells_per_own_move) | 1, min_moves);
}

// An even share of time_left over the moves, within the turn limit and
// above the floor.
int32_t share_budget(int32_t moves, int32_t time_left, int32_t timeout_turn, int32_t turn_margin) {
    const int64_t share = time_left / moves;
    const int64_t limit = turn_cap(timeout_turn, turn_margin);
    const int64_t cap = std::min<int64_t>(limit, share);
    int64_t floor = time_left > LOW_TIME_LEFT_MS ? BUDGET_FLOOR_MS : LOW_TIME_BUDGET_FLOOR_MS;
    if (is_short_turn(timeout_turn, turn_margin)) floor = std::min(floor, limit);
    return static_cast<int32_t>(std::max(floor, cap));
}

}  // namespace

int32_t turn_budget(int32_t empty_cells, int32_t time_left, int32_t timeout_turn, int32_t turn_margin,
                    int32_t empty_cells_per_own_move) {
    return share_budget(moves_left(empty_cells, empty_cells_per_own_move, 1), time_left, timeout_turn, turn_margin);
}

TurnBudget managed_turn_budget(int32_t empty_cells, int32_t time_left, int32_t timeout_turn, int32_t turn_margin,
                               int32_t empty_cells_per_own_move) {
    const int32_t soft = share_budget(moves_left(empty_cells, empty_cells_per_own_move, MANAGED_MIN_MOVES_LEFT),
                                      time_left, timeout_turn, turn_margin);
    const int64_t stretch = std::min(HARD_LIMIT_SOFT_LIMITS * soft, int64_t{time_left} / HARD_LIMIT_TIME_LEFT_SHARE);
    const int64_t hard = std::min(turn_cap(timeout_turn, turn_margin), stretch);
    return {soft, static_cast<int32_t>(std::max<int64_t>(soft, hard))};
}

void set_turn_budget(SearchLimits& limits, TurnBudget budget) {
    limits.soft_budget = budget.soft;
    limits.budget = budget.hard;
}

void start_turn_clock(SearchLimits& limits, TurnBudget budget) {
    set_turn_budget(limits, budget);
    limits.stopped = 0;
    limits.start = now_ms();
}

void start_turn_clock(SearchLimits& limits, int32_t budget) { start_turn_clock(limits, TurnBudget{budget, budget}); }

void share_rest_of_turn(SearchLimits& limits, TurnBudget turn, int parts) {
    const int64_t elapsed = elapsed_since(limits.start);
    const auto share = [&](int32_t limit) {
        return static_cast<int32_t>(elapsed + std::max<int64_t>(0, limit - elapsed) / std::max(parts, 1));
    };
    set_turn_budget(limits, TurnBudget{share(turn.soft), share(turn.hard)});
}

int32_t time_remaining(const SearchLimits& limits) {
    return static_cast<int32_t>(static_cast<int64_t>(limits.budget) - elapsed_since(limits.start));
}

bool over_budget(const SearchLimits& limits) {
    return limits.stopped || static_cast<int64_t>(elapsed_since(limits.start)) - limits.budget > 0;
}

bool over_soft_budget(const SearchLimits& limits) {
    return over_budget(limits) || static_cast<int64_t>(elapsed_since(limits.start)) - limits.soft_budget > 0;
}

bool over_node_limit(const SearchLimits& limits, uint64_t nodes) {
    const int32_t max_nodes = limits.max_nodes;
    return max_nodes > 0 && nodes >= static_cast<uint64_t>(max_nodes);
}

void stop_now(SearchLimits& limits) {
    limits.stopped = 1;
    const int32_t elapsed = elapsed_since(limits.start);
    limits.soft_budget = elapsed;
    limits.budget = elapsed;
}
