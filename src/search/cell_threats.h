// What a stone on an empty cell would make, read off its four line entries:
// the shared vocabulary of the threat solvers and the defence generator.
#pragma once

#include "patterns/pattern_tables.h"
#include "position/position.h"

// The cell's four line entries in the view of colour, through table.
inline void read_entries(const CellState& state, const LineEntry* table, int colour, LineEntry* e) {
    for (int d = 0; d < 4; ++d) e[d] = table[line_code(state, d, colour)];
}

// THREAT_NONE, THREAT_FOUR, THREAT_FOUR_THREE or THREAT_FIVE.
inline int threat_of(const LineEntry* e) {
    return fold_value(ThreatFold, e[0].patternClass, e[1].patternClass, e[2].patternClass, e[3].patternClass);
}

inline bool makes_four(int threat) { return threat == THREAT_FOUR || threat == THREAT_FOUR_THREE; }

// A five point's line holds four stones of the colour, and the end stone
// away from the point sees it as its one five point, or as one end of an
// open four: a four, even for Renju black, whose stones between two five
// points count as forbidden. So a colour with no four has no five point.
inline bool has_four(const Position& pos, int colour) {
    const int32_t* count = pos.tally[colour].category_count;
    return count[CAT_FOUR_WIN] + count[CAT_FOUR_THREE] + count[CAT_FOUR] > 0;
}

// A four needs three stones of colour on a line first: without any, no
// solve for colour's fours can succeed.
inline bool may_make_four(const Position& pos, int colour) {
    const int32_t* count = pos.tally[colour].category_count;
    return count[CAT_CLOSED_THREE] + count[CAT_THREE] + count[CAT_DOUBLE_THREE] > 0;
}
