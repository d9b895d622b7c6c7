// What the threat solver settles at the root before the first iteration: a
// win by continuous fours is played at once, and against the opponent's win
// by fours only the root moves that leave it none are searched.
#pragma once

#include <cstdint>

#include "core/rule.h"
#include "search/search.h"

// Fours the solver may try to prove the side to move's own win.
constexpr uint32_t ROOT_WIN_BUDGET = 20000;
// Fours it may try against one root move, and over the whole root list: a
// crowded board must not spend the turn here.
constexpr uint32_t ROOT_DEFENCE_BUDGET = 2000;
constexpr uint32_t ROOT_DEFENCE_TOTAL_BUDGET = 100000;

// True when the side to move wins by fours; its first move is then the
// state's best move. Otherwise the root moves may have been cut to those
// that stop the opponent's win by fours (all of them when none does).
template <Rule R>
bool settle_root_threats(SearchContext& c);
