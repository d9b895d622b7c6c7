// The static evaluation: what the search scores a quiet position by. The
// tallies it reads are kept up to date by move making.
#pragma once

#include "patterns/pattern_tables.h"
#include "position/position.h"

// WIN, LOSS or a score difference from the view of side (1 or 2), the side to
// move. Counts are of stones, so an open three adds three to CAT_THREE.
inline int32_t evaluate(const Position& pos, int side) {
    const int32_t* own = pos.tally[side].category_count;
    const int32_t* opp = pos.tally[side ^ 3].category_count;
    if (opp[CAT_FIVE] > 0) return LOSS;
    if (own[CAT_FOUR_WIN] + own[CAT_FOUR_THREE] + own[CAT_FOUR] > 0) return WIN;
    if (opp[CAT_FOUR_WIN] > 0) return LOSS;
    if (own[CAT_DOUBLE_THREE] + own[CAT_THREE] > 0 && opp[CAT_FOUR_THREE] + opp[CAT_FOUR] == 0) return WIN;
    if (opp[CAT_FOUR_THREE] + opp[CAT_DOUBLE_THREE] > 0 &&
        own[CAT_DOUBLE_THREE] + own[CAT_THREE] + own[CAT_CLOSED_THREE] == 0)
        return LOSS;
    return pos.tally[side].score - pos.tally[side ^ 3].score;
}
