// A copy of the engine's threat search, compiled here with a counter on every
// stone it places, so the probe can climb on a deterministic cost instead of
// noisy times.
#include <cassert>
#include <cstdint>

#include "patterns/pattern_tables.h"
#include "position/forbidden.h"
#include "position/line_codes.h"
#include "protocol/time_control.h"
#include "search/threat_search.h"

namespace counted {
uint64_t stones_placed = 0;
}

#define place_stone(...) (++counted::stones_placed, ::place_stone(__VA_ARGS__))
namespace counted {
#include "../../src/search/threat_search.cpp"
}
#undef place_stone
