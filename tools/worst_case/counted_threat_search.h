// Counting copies of the threat search and the forbidden test
// (counted_threat_search.cpp, counted_forbidden.cpp), for the probe.
#pragma once

#include <cstdint>

#include "position/position.h"

extern uint64_t counted_stones_placed;
template <int Rule>
bool counted_threat_search(Position& pos, CellIndex own, CellIndex last, int side);
bool counted_threat_search_black(Position& pos, CellIndex own, CellIndex last);
bool counted_threat_search_white(Position& pos, CellIndex own, CellIndex last);

extern uint64_t counted_forbidden_stones_placed;
bool counted_is_forbidden(Position& pos, CellIndex cell);
