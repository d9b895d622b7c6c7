// Moves that leave the game even rather than won: for opening makers and
// Swap-style openings, which hand the choice of colour to the opponent.
#pragma once

#include <cstdint>

#include "core/rule.h"
#include "position/position.h"
#include "search/cell_set.h"
#include "search/search.h"

// Root moves a pair search tries for its first stone, best by move order.
constexpr int BALANCE_FIRST_MOVES = 8;

struct BalancedMove {
    CellIndex move;  // NO_MOVE when none is allowed
    int32_t value;   // of the side to move after it, by the last iteration
    int depth;       // of that iteration
};

struct BalancedPair {
    CellIndex first;   // the side to move's stone
    CellIndex second;  // then the opponent's
    int32_t value;     // of the side to move after both
    int depth;
};

// The root move after which the value of the side then to move is closest
// to bias; never an excluded cell nor, under Renju, a forbidden one for
// Black. One thread; iterates within the limits as the root search does.
BalancedMove balance_move(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                          const SearchOptions& options, SearchState& state, const RootListener& listener,
                          const CellSet* excluded, int32_t bias);

// A move of the side to move and a reply after which the side to move's
// value is closest to bias: the first stone from the root's best few moves,
// each with an even share of what is left of the limits' turn.
BalancedPair balance_pair(Position& pos, Rule rule, TranspositionTable& table, SearchLimits& limits,
                          const SearchOptions& options, SearchState& state, const RootListener& listener,
                          const CellSet* excluded, int32_t bias);
