#include "protocol/time_control.h"

#include <algorithm>

#include "protocol/game_record.h"
#include "protocol/platform.h"
#include "protocol/settings.h"

RelaxedInt turn_budget{0};
RelaxedInt turn_start{0};

namespace {

// What a turn limit keeps back for the way from the search to the reply.
constexpr int64_t TURN_MARGIN_MS = 100;

// Clock readings wrap like a 32-bit counter, so only differences mean anything.
int32_t elapsed_since(int32_t start) {
    return static_cast<int32_t>(static_cast<uint32_t>(now_ms()) - static_cast<uint32_t>(start));
}

}  // namespace

void compute_budget(int32_t empty_cells, int32_t time_left, int32_t timeout_turn) {
    const int32_t moves_left = (empty_cells / 12) | 1;
    const int64_t share = time_left / moves_left;
    // Below twice the margin the 100 ms floor would reach past the limit, so a
    // short limit keeps half of itself back and the floor gives way.
    const bool short_turn = timeout_turn > 0 && timeout_turn < 2 * TURN_MARGIN_MS;
    const int64_t turn_cap = short_turn ? timeout_turn / 2 : static_cast<int64_t>(timeout_turn) - TURN_MARGIN_MS;
    const int64_t cap = std::min<int64_t>(turn_cap, share);
    int64_t floor = time_left > 3000 ? 100 : 10;
    if (short_turn) floor = std::min(floor, turn_cap);
    turn_budget = static_cast<int32_t>(std::max(floor, cap));
}

void start_turn_clock(int32_t empty_cells, int32_t time_left, int32_t timeout_turn) {
    compute_budget(empty_cells, time_left, timeout_turn);
    turn_start = now_ms();
}

void refresh_budget() {
    // timeout_match 0 means a match without a time limit: managers then send
    // a huge time_left, which must not shrink to nothing.
    const int32_t timeout_match = engine_settings.timeout_match;
    if (timeout_match > 0 && engine_settings.time_left > timeout_match) engine_settings.time_left = timeout_match;
    compute_budget(empty_cell_count(), engine_settings.time_left, engine_settings.timeout_turn);
}

int32_t time_remaining() {
    return static_cast<int32_t>(static_cast<int64_t>(turn_budget) - elapsed_since(turn_start));
}

bool over_budget() { return static_cast<int64_t>(elapsed_since(turn_start)) - turn_budget > 0; }

void stop_now() { turn_budget = elapsed_since(turn_start); }
