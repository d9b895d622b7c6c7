// A copy of the engine's forbidden-point test with a counter on every stone it
// places, for noise-free climbing. The copy's functions are renamed so that
// its recursion stays in the copy.
#include <cstdint>

#include "counted_threat_search.h"
#include "patterns/pattern_tables.h"
#include "position/forbidden.h"
#include "position/line_codes.h"
#include "position/move_making.h"

uint64_t counted_forbidden_stones_placed = 0;

int counted_list_forbidden(Position& pos, CellIndex* out, int rule);

#define is_forbidden counted_is_forbidden
#define list_forbidden counted_list_forbidden
#define place_stone(...) (++counted_forbidden_stones_placed, ::place_stone(__VA_ARGS__))
#include "../../src/position/forbidden.cpp"
#undef place_stone
#undef list_forbidden
#undef is_forbidden
