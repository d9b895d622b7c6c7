// What the threat solver settles at the root before the first iteration: a
// win by fours and threes is played at once, and against the opponent's only
// the root moves that leave it none are searched.
#pragma once

#include <cstdint>

#include "core/rule.h"
#include "search/search.h"

// Solver nodes (about a third of a microsecond each) for the side to move's
// own win, and for the opponent's threat before the move.
constexpr uint32_t ROOT_WIN_BUDGET = 30000;
// Nodes against one root move, and over the whole root list: a crowded
// board must not spend the turn here.
constexpr uint32_t ROOT_DEFENCE_BUDGET = 3000;
constexpr uint32_t ROOT_DEFENCE_TOTAL_BUDGET = 60000;
// The first of the growing budgets of a root solve.
constexpr uint32_t ROOT_FIRST_STEP_BUDGET = 2000;
// The root's threat work may use 1 / this of the turn.
constexpr int64_t ROOT_THREAT_TIME_SHARE = 4;

// True when the side to move wins by threats; its first move is then the
// state's best move. Otherwise the root moves may have been cut to those
// that stop the opponent's win (all of them when none does).
template <Rule R>
bool settle_root_threats(SearchContext& c);
