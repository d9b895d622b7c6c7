// The choices of the Swap2 opening, each made by search: the first player's
// three stones, the second player's answer to them, and the first player's
// choice of colour after two more.
#pragma once

#include <cstdint>

#include "core/rule.h"
#include "position/position.h"
#include "search/cell_set.h"
#include "search/search.h"

// White's value at which White scores half of the games. Fitted (logistic)
// on self-play from 200 random openings of three and of five stones near the
// centre, 15x15 at 300 ms a move: White's value by the mean of the last two
// iterations of the search a Swap2 answer makes, against the result. Black's
// first move tells beyond what the search sees, except with exactly five.
constexpr int32_t swap2_even_value(Rule rule) { return rule == RULE_FREESTYLE ? 12 : rule == RULE_RENJU ? 11 : 0; }
// Within this of even an answer to three stones adds two and lets the
// opponent choose: the fits put White's score there at about 0.3 to 0.7, so
// that choosing a colour would be close to a coin toss.
constexpr int32_t SWAP2_EVEN_MARGIN = 10;

// The stones the engine adds to an opening stay this close to one already
// there (in rows and columns), as openings are played: a stone far off
// would balance the game by wasting a move.
constexpr int SWAP2_OPENING_RADIUS = 2;

struct Swap2Answer {
    bool swap;  // take Black; no stones then
    int count;  // the stones to place: 3 for an opening, 1 for the next stone, 2 for the next two
    CellIndex stones[3];
};

// pos holds the opening's stones so far, 0, 3 or 5, in play order: Black,
// White, Black... (side_to_move: Black for none, White otherwise). The
// limits' turn is shared among the searches an answer takes. Blocked cells
// (none when null) are never chosen. count is 0 when no cell is left.
Swap2Answer swap2_answer(Position& pos, Rule rule, TranspositionTable& table, SearchLimits& limits,
                         const SearchOptions& options, SearchState& state, const RootListener& listener,
                         SearchThreads* threads, const CellSet* blocked);
