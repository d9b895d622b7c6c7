// A copy of the engine's forbidden-point test with a counter on every stone it
// places, for noise-free climbing (see counted_threat_search.cpp). The copy's
// functions are renamed so that its recursion stays in the copy.
#include <cstdint>

#include "patterns/pattern_tables.h"
#include "position/forbidden.h"
#include "position/line_codes.h"
#include "position/move_making.h"

namespace counted {
uint64_t forbidden_stones_placed = 0;
}

bool counted_is_forbidden(Position& pos, CellIndex cell);
int counted_list_forbidden(Position& pos, CellIndex* out, int rule);

#define is_forbidden counted_is_forbidden
#define list_forbidden counted_list_forbidden
#define place_stone(...) (++counted::forbidden_stones_placed, ::place_stone(__VA_ARGS__))
#include "../../src/position/forbidden.cpp"
#undef place_stone
#undef list_forbidden
#undef is_forbidden

namespace counted {
bool is_forbidden(Position& pos, CellIndex cell) { return counted_is_forbidden(pos, cell); }
}  // namespace counted
