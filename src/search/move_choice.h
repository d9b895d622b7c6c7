// Where every move comes from: opening answer, search, last resort.
#pragma once

#include "core/rule.h"
#include "position/position.h"
#include "search/search.h"

CellIndex choose_move(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                      SearchState& state);
CellIndex opening_move(const Position& pos);
CellIndex fallback_move(const Position& pos);
