// A copy of the engine's threat search, compiled here with a counter on every
// stone it places, so the probe can climb on a deterministic cost instead of
// noisy times. The copy's entry points are renamed (counted_...).
#include <cassert>
#include <cstdint>

#include "counted_threat_search.h"
#include "patterns/pattern_tables.h"
#include "position/forbidden.h"
#include "position/line_codes.h"
#include "search/threat_search.h"

uint64_t counted_stones_placed = 0;

#define threat_search counted_threat_search
#define threat_search_black counted_threat_search_black
#define threat_search_white counted_threat_search_white
#define place_stone(...) (++counted_stones_placed, ::place_stone(__VA_ARGS__))
#include "../../src/search/threat_search.cpp"
#undef place_stone
#undef threat_search_white
#undef threat_search_black
#undef threat_search
