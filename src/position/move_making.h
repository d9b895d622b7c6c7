// Move making with the per-colour threat bookkeeping, and the rebuild of a
// position from its stone list. The hot paths are defined here so the
// searches inline them; one instance per rule is also compiled into the library.
#pragma once

#include <cassert>

#include "patterns/pattern_tables.h"
#include "position/line_codes.h"
#include "position/position.h"

template <Rule R>
void make_move(Position& pos, CellIndex cell, int code);
template <Rule R>
void unmake_move(Position& pos, CellIndex cell);
template <Rule R>
void make_root_move(Position& pos, CellIndex cell, int code);

// Lay the empty-board codes and replay the stone list under the rule,
// computing the zone counts, tallies and the hash key afresh.
void rebuild_position(Position& pos, Rule rule);

namespace move_making_detail {

// Combination index of a stone from its four line entries in its own view.
inline int32_t stone_combo_index(const CellState& state, const LineEntry* table, int view) {
    return combo_index(table[state.line_code[0][view]].patternClass, table[state.line_code[1][view]].patternClass,
                       table[state.line_code[2][view]].patternClass, table[state.line_code[3][view]].patternClass);
}

// Add (Sign +1) or take away (Sign -1) a stone's whole contribution to its tally.
template <Rule R, int Sign>
inline void count_stone(Position& pos, const CellState& state, int code) {
    const LineEntry* table = line_table_for<R>(code);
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
template <Rule R, int Sign>
inline void retally_stone(Position& pos, const ShiftedStone& shifted) {
    const CellState& n = *shifted.cell;
    const int d = shifted.direction;
    const int s = n.stone;
    const LineEntry* table = line_table_for<R>(s);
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
template <Rule R, int Sign>
inline void shift_rays(Position& pos, CellIndex cell, int code) {
    const int32_t digit1 = view_digit(code, BLACK), digit2 = view_digit(code, WHITE);
    ShiftedStone shifted[RAY_COUNT * 5];  // five cells on each ray at most
    int count = 0;
    for_each_ray_cell(pos, cell, [&](CellState& n, int d, int32_t weight) {
        n.line_code[d][BLACK] += Sign * digit1 * weight;
        n.line_code[d][WHITE] += Sign * digit2 * weight;
        // The stored weight is the change in the stone's own view.
        shifted[count] = {&n, d, (n.stone == BLACK ? digit1 : digit2) * weight};
        count += static_cast<unsigned>(n.stone - 1) < 2u;
    });
    for (int i = 0; i < count; ++i) retally_stone<R, Sign>(pos, shifted[i]);
}

template <int Sign>
inline void shift_star_counts(Position& pos, CellIndex cell) {
    const CellList<16>& star = pos.geo->neighbours[cell].star;
    for (int i = 0; i < star.count; ++i) pos.cells[star.cells[i]].star_count += Sign;
}

}  // namespace move_making_detail

template <Rule R>
inline void make_move(Position& pos, CellIndex cell, int code) {
    using namespace move_making_detail;
    CellState& state = pos.cells[cell];
    assert(state.stone == EMPTY && code >= BLACK && code <= WINNING_LINE);
    shift_star_counts<+1>(pos, cell);
    state.stone = code;
    // The cell's own codes never include its own stone, so they are final already.
    count_stone<R, +1>(pos, state, code);
    shift_rays<R, +1>(pos, cell, code);
}

template <Rule R>
inline void unmake_move(Position& pos, CellIndex cell) {
    using namespace move_making_detail;
    CellState& state = pos.cells[cell];
    const int code = state.stone;
    assert(code >= BLACK && code <= WINNING_LINE);
    state.stone = EMPTY;
    shift_star_counts<-1>(pos, cell);
    count_stone<R, -1>(pos, state, code);
    shift_rays<R, -1>(pos, cell, code);
}

template <Rule R>
inline void make_root_move(Position& pos, CellIndex cell, int code) {
    const CellList<32>& zone = pos.geo->neighbours[cell].zone;
    for (int i = 0; i < zone.count; ++i) ++pos.cells[zone.cells[i]].zone_count;
    make_move<R>(pos, cell, code);
}
