// Move making with the per-colour threat bookkeeping, the rebuild of the
// search state from the stone list, and the static evaluation. The hot paths
// are defined here so the searches inline them; one instance per rule is also
// compiled into the library.
#pragma once

#include <cassert>

#include "patterns/pattern_tables.h"
#include "position/line_codes.h"
#include "position/position.h"

template <int Rule>
void make_move(Position& pos, CellIndex cell, int code);
template <int Rule>
void unmake_move(Position& pos, CellIndex cell);
template <int Rule>
void make_root_move(Position& pos, CellIndex cell, int code);

// Zero the search state, lay the empty-board codes and replay the stone list
// under the given RuleIndex, computing tallies and the hash key.
void rebuild_position(Position& pos, int rule);

namespace move_making_detail {

// Combination index of a stone from its four line entries in its own view.
inline int32_t stone_combo_index(const CellState& state, const LineEntry* table, int view) {
    return combo_index(table[state.line_code[0][view]].patternClass, table[state.line_code[1][view]].patternClass,
                       table[state.line_code[2][view]].patternClass, table[state.line_code[3][view]].patternClass);
}

// Add (Sign +1) or take away (Sign -1) a stone's whole contribution to its tally.
template <int Rule, int Sign>
inline void count_stone(Position& pos, const CellState& state, int code) {
    const LineEntry* table = line_table_for<Rule>(code);
    ColourTally& tally = pos.tally[code];
    tally.score += Sign * (table[state.line_code[0][code]].lineScore + table[state.line_code[1][code]].lineScore +
                           table[state.line_code[2][code]].lineScore + table[state.line_code[3][code]].lineScore);
    tally.category_count[ComboCategoryTable[stone_combo_index(state, table, code)]] += Sign;
}

// A neighbour holding a black or white stone whose direction-d code the move changed.
struct ShiftedStone {
    CellState* cell;
    int32_t direction;
    int32_t weight;
};

// Move a neighbour stone's tally from its old direction-d entry to the new
// one. Only direction d changed, so only that line score is exchanged; the
// category is looked up again from all four directions, and only when the
// class of direction d changed.
template <int Rule, int Sign>
inline void retally_stone(Position& pos, const ShiftedStone& shifted) {
    const CellState& n = *shifted.cell;
    const int d = shifted.direction;
    const int s = n.stone;
    const LineEntry* table = line_table_for<Rule>(s);
    const LineEntry new_entry = table[n.line_code[d][s]];
    const LineEntry old_entry = table[n.line_code[d][s] - Sign * shifted.weight];
    ColourTally& tally = pos.tally[s];
    if (old_entry.patternClass != new_entry.patternClass) {
        const int32_t new_index = stone_combo_index(n, table, s);
        const int32_t old_index =
            new_index - combo_multiple[d][new_entry.patternClass] + combo_multiple[d][old_entry.patternClass];
        const int old_category = ComboCategoryTable[old_index];
        const int new_category = ComboCategoryTable[new_index];
        --tally.category_count[old_category];
        ++tally.category_count[new_category];
    }
    tally.score += new_entry.lineScore - old_entry.lineScore;
}

// Change the codes on the eight rays in one branch-free pass that notes the
// black and white stones met, then re-tally those stones. A winning-line
// stone's own view never changes, so its tally stays.
template <int Rule, int Sign>
inline void shift_rays(Position& pos, CellIndex cell, int code) {
    const int32_t digit1 = view_digit(code, BLACK), digit2 = view_digit(code, WHITE);
    ShiftedStone shifted[40];
    int count = 0;
    for_each_ray_cell(pos, cell, [&](CellState& n, int d, int32_t weight) {
        n.line_code[d][BLACK] += Sign * digit1 * weight;
        n.line_code[d][WHITE] += Sign * digit2 * weight;
        // The stored weight is the change in the stone's own view.
        shifted[count] = {&n, d, (n.stone == BLACK ? digit1 : digit2) * weight};
        count += static_cast<unsigned>(n.stone - 1) < 2u;
    });
    for (int i = 0; i < count; ++i) retally_stone<Rule, Sign>(pos, shifted[i]);
}

template <int Sign>
inline void shift_star_counts(Position& pos, CellIndex cell) {
    const CellList<16>& star = pos.neighbours[cell].star;
    for (int i = 0; i < star.count; ++i) pos.cells[star.cells[i]].star_count += Sign;
}

}  // namespace move_making_detail

template <int Rule>
inline void make_move(Position& pos, CellIndex cell, int code) {
    using namespace move_making_detail;
    CellState& state = pos.cells[cell];
    assert(state.stone == EMPTY && code >= BLACK && code <= WINNING_LINE);
    shift_star_counts<+1>(pos, cell);
    state.stone = code;
    // The cell's own codes never include its own stone, so they are final already.
    count_stone<Rule, +1>(pos, state, code);
    shift_rays<Rule, +1>(pos, cell, code);
}

template <int Rule>
inline void unmake_move(Position& pos, CellIndex cell) {
    using namespace move_making_detail;
    CellState& state = pos.cells[cell];
    const int code = state.stone;
    assert(code >= BLACK && code <= WINNING_LINE);
    state.stone = EMPTY;
    shift_star_counts<-1>(pos, cell);
    count_stone<Rule, -1>(pos, state, code);
    shift_rays<Rule, -1>(pos, cell, code);
}

template <int Rule>
inline void make_root_move(Position& pos, CellIndex cell, int code) {
    const CellList<32>& zone = pos.neighbours[cell].zone;
    for (int i = 0; i < zone.count; ++i) ++pos.cells[zone.cells[i]].zone_count;
    make_move<Rule>(pos, cell, code);
}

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
