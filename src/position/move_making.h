// Move making with the per-colour threat bookkeeping, and the rebuild of a
// position from its stone list. The hot paths are defined here so the
// searches inline them; one instance per rule is also compiled into the library.
#pragma once

#include <array>
#include <cassert>

#include "patterns/pattern_tables.h"
#include "position/line_codes.h"
#include "position/position.h"

// A black or white stone of the search. Moves are unmade in the reverse
// order of making, as a search does: unmake_move restores the tallies saved by
// the matching make_move.
template <Rule R>
void make_move(Position& pos, CellIndex cell, int code);
template <Rule R>
void unmake_move(Position& pos, CellIndex cell);
// A stone of the game (any code), kept until the next rebuild.
template <Rule R>
void make_root_move(Position& pos, CellIndex cell, int code);

// Lay the empty-board codes and replay the stone list under the rule,
// computing the zone counts, tallies and the hash key afresh.
void rebuild_position(Position& pos, Rule rule);

namespace move_making_detail {

// Category index of a stone from its four line entries in its own view.
inline int32_t stone_category_index(const CellState& state, const LineEntry* table, int colour) {
    return fold_index(CategoryFold, table[line_code(state, 0, colour)].patternClass,
                      table[line_code(state, 1, colour)].patternClass, table[line_code(state, 2, colour)].patternClass,
                      table[line_code(state, 3, colour)].patternClass);
}

// Add a stone's whole contribution to the tally of its code, from its four
// line codes in its own view.
template <Rule R>
inline void count_stone(Position& pos, int code, const std::array<int32_t, 4>& own_codes) {
    const LineEntry* table = line_table_for<R>(code);
    const LineEntry e[4] = {table[own_codes[0]], table[own_codes[1]], table[own_codes[2]], table[own_codes[3]]};
    ColourTally& tally = pos.tally[code];
    tally.score += e[0].lineScore + e[1].lineScore + e[2].lineScore + e[3].lineScore;
    ++tally.category_count[fold_value(CategoryFold, e[0].patternClass, e[1].patternClass, e[2].patternClass,
                                      e[3].patternClass)];
}

inline std::array<int32_t, 4> own_codes(const CellState& state, int colour) {
    return {line_code(state, 0, colour), line_code(state, 1, colour), line_code(state, 2, colour),
            line_code(state, 3, colour)};
}

// 1 for a black or white stone code, 0 for an empty cell or a winning-line stone.
constexpr int32_t BLACK_OR_WHITE[4] = {0, 1, 1, 0};

// A neighbour holding a black or white stone whose direction-d code the move changed.
struct ShiftedStone {
    CellState* cell;
    int32_t weight_and_direction;  // 4 * weight + direction: two stores per ray cell
};

// Move a neighbour stone's tally from its old direction-d entry to the new
// one. Only direction d changed, so only that line score is exchanged; the
// category is looked up again from all four directions, and only when the
// class of direction d moved to another category group (most changes are
// among twos and ones, which share a group).
template <Rule R, int Sign>
inline void retally_stone(Position& pos, const ShiftedStone& shifted, int code) {
    const CellState& n = *shifted.cell;
    const int d = shifted.weight_and_direction & 3;
    const int s = n.stone;
    // The change in the stone's own view: the move's digit there times the weight.
    const int32_t change = view_digit(code, s) * (shifted.weight_and_direction >> 2);
    const LineEntry* table = line_table_for<R>(s);
    const LineEntry new_entry = table[line_code(n, d, s)];
    const LineEntry old_entry = table[line_code(n, d, s) - Sign * change];
    ColourTally& tally = pos.tally[s];
    const int32_t new_part = CategoryFold.multiple[d][new_entry.patternClass];
    const int32_t old_part = CategoryFold.multiple[d][old_entry.patternClass];
    if (old_part != new_part) {
        const int32_t new_index = stone_category_index(n, table, s);
        const int32_t old_index = new_index - new_part + old_part;
        const int old_category = CategoryFold.value[old_index];
        const int new_category = CategoryFold.value[new_index];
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
    const uint64_t(&changes)[2][6] = VIEW_CHANGES.change[code];
    ShiftedStone shifted[RAY_COUNT * 5];  // five cells on each ray at most
    int count = 0;
    for_each_ray_cell(pos, cell, [&](CellState& n, int d, int side, int k) {
        shift_views<Sign>(n, d, changes[side][k]);
        shifted[count] = {&n, 4 * SIDE_WEIGHT[side][k] + d};
        count += BLACK_OR_WHITE[n.stone];
    });
    for (int i = 0; i < count; ++i) retally_stone<R, Sign>(pos, shifted[i], code);
}

inline void set_cell_bit(uint64_t* words, CellIndex cell) {
    words[cell / CELLS_PER_WORD] |= uint64_t{1} << (cell % CELLS_PER_WORD);
}

inline void clear_cell_bit(uint64_t* words, CellIndex cell) {
    words[cell / CELLS_PER_WORD] &= ~(uint64_t{1} << (cell % CELLS_PER_WORD));
}

// The empty star cells of a new stone become candidates: four word
// operations instead of a pass over the star list.
inline void add_star_candidates(Position& pos, CellIndex cell) {
    const StarWords& star = pos.geo->star_words[cell];
    uint64_t* candidates = pos.candidate_bits + star.first_word;
    const uint64_t* stones = pos.stone_bits + star.first_word;
    for (int k = 0; k < STAR_WORD_SPAN; ++k) candidates[k] |= star.words[k] & ~stones[k];
}

// Place the stone and bring codes, candidates and the tallies of the stones
// around it up to date; the stone's own tally is the caller's.
template <Rule R>
inline void make_counted(Position& pos, CellIndex cell, int code) {
    CellState& state = pos.cells[cell];
    assert(state.stone == EMPTY && code >= BLACK && code <= WINNING_LINE);
    add_star_candidates(pos, cell);
    state.stone = code;
    set_cell_bit(pos.stone_bits, cell);
    clear_cell_bit(pos.candidate_bits, cell);
    shift_rays<R, +1>(pos, cell, code);
}

}  // namespace move_making_detail

template <Rule R>
inline void make_move(Position& pos, CellIndex cell, int code) {
    assert(code == BLACK || code == WHITE);
    assert(pos.made_count < MAX_CELLS);
    MoveUndo& undo = pos.undo[pos.made_count++];
    undo.tally[0] = pos.tally[BLACK];
    undo.tally[1] = pos.tally[WHITE];
    const uint64_t* candidates = pos.candidate_bits + pos.geo->star_words[cell].first_word;
    for (int k = 0; k < STAR_WORD_SPAN; ++k) undo.candidate_words[k] = candidates[k];
    move_making_detail::make_counted<R>(pos, cell, code);
    // The cell's own codes never include its own stone, so they are final already.
    move_making_detail::count_stone<R>(pos, code, move_making_detail::own_codes(pos.cells[cell], code));
}

template <Rule R>
inline void unmake_move(Position& pos, CellIndex cell) {
    assert(pos.cells[cell].stone == BLACK || pos.cells[cell].stone == WHITE);
    assert(pos.made_count > 0);
    remove_stone(pos, cell);
    move_making_detail::clear_cell_bit(pos.stone_bits, cell);
    // A black or white stone changes no other tally, and its candidates lie in
    // the saved words, so those are the whole undo.
    const MoveUndo& undo = pos.undo[--pos.made_count];
    pos.tally[BLACK] = undo.tally[0];
    pos.tally[WHITE] = undo.tally[1];
    uint64_t* candidates = pos.candidate_bits + pos.geo->star_words[cell].first_word;
    for (int k = 0; k < STAR_WORD_SPAN; ++k) candidates[k] = undo.candidate_words[k];
}

template <Rule R>
inline void make_root_move(Position& pos, CellIndex cell, int code) {
    const CellList<32>& zone = pos.geo->neighbours[cell].zone;
    for (int i = 0; i < zone.count; ++i) ++pos.cells[zone.cells[i]].zone_count;
    move_making_detail::make_counted<R>(pos, cell, code);
    // A winning-line stone's own view holds no stones, only the board edge.
    if (code == WINNING_LINE) {
        std::array<int32_t, 4> edge_codes;
        for (int d = 0; d < 4; ++d) edge_codes[d] = empty_board_code(*pos.geo, cell, d);
        move_making_detail::count_stone<R>(pos, code, edge_codes);
    } else {
        move_making_detail::count_stone<R>(pos, code, move_making_detail::own_codes(pos.cells[cell], code));
    }
}
