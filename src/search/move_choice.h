// Where every move comes from: opening answer, search, last resort.
#pragma once

#include "core/rule.h"
#include "position/position.h"
#include "search/search.h"

// None of the request's excluded cells is chosen; NO_MOVE when every empty
// cell is excluded.
CellIndex choose_move(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                      const SearchOptions& options, SearchState& state, const RootListener& listener = {},
                      SearchThreads* threads = nullptr, const RootRequest& request = {});
CellIndex opening_move(const Position& pos, const CellSet* excluded = nullptr);
// The first empty cell of a random ordering; under Renju black the first one
// that is not forbidden, while there is one.
CellIndex fallback_move(Position& pos, Rule rule, const CellSet* excluded = nullptr);
