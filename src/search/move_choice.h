// Where every move comes from: opening answer, search, last resort.
#pragma once

#include "core/rule.h"
#include "position/position.h"
#include "search/search.h"

CellIndex choose_move(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                      const SearchOptions& options, SearchState& state, const RootListener& listener = {},
                      SearchThreads* threads = nullptr);
CellIndex opening_move(const Position& pos);
// The first empty cell of a random ordering; under Renju black the first one
// that is not forbidden, while there is one.
CellIndex fallback_move(Position& pos, Rule rule);
