// The counting copy of the threat search (counted_threat_search.cpp).
#pragma once

#include <cstdint>

#include "position/position.h"

namespace counted {
extern uint64_t stones_placed;
template <int Rule>
bool threat_search(Position& pos, CellIndex own, CellIndex last, int side);
bool threat_search_black(Position& pos, CellIndex own, CellIndex last);
bool threat_search_white(Position& pos, CellIndex own, CellIndex last);
}  // namespace counted

namespace counted {
extern uint64_t forbidden_stones_placed;
bool is_forbidden(Position& pos, CellIndex cell);
}  // namespace counted
