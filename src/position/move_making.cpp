/*
 * Builds a position's derived state from its stone list. Resetting empties the list and clears the
 * rest, while rebuilding keeps the list and replays it through make_root_move under the chosen
 * rule.
 */
#include "position/move_making.h"

#include <algorithm>
#include <iterator>

#include "position/hash_keys.h"

#define MORVIK_INSTANTIATE_MOVE_MAKING(R)                  \
    template void make_move<R>(Position&, CellIndex, int); \
    template void unmake_move<R>(Position&, CellIndex);    \
    template void make_root_move<R>(Position&, CellIndex, int);
MORVIK_FOR_EACH_RULE(MORVIK_INSTANTIATE_MOVE_MAKING)
#undef MORVIK_INSTANTIATE_MOVE_MAKING

namespace {

// Empty everything derived from the stones; the stone list stays.
void clear_derived(Position& pos) {
    pos.hash_key = 0;
    std::fill(std::begin(pos.cells), std::end(pos.cells), CellState{});
    std::fill(std::begin(pos.tally), std::end(pos.tally), ColourTally{});
    pos.made_count = 0;
    std::fill(std::begin(pos.candidate_bits), std::end(pos.candidate_bits), uint64_t{0});
    std::fill(std::begin(pos.stone_bits), std::end(pos.stone_bits), uint64_t{0});
}

}  // namespace

// Line codes are left at zero, without edge digits, so rebuild_position must run before they are
// read.
void reset_position(Position& pos, const Geometry& geo) {
    pos.geo = &geo;
    pos.side_to_move = BLACK;
    pos.stone_count = 0;
    clear_derived(pos);
}

void rebuild_position(Position& pos, Rule rule) {
    clear_derived(pos);
    // The edge codes go in after the clearing, which zeroes them, and before the replay, which
    // adds to them.
    set_empty_board_codes(pos);
    with_rule(rule, [&](auto r) {
        for (int i = 0; i < pos.stone_count; ++i) {
            const StoneEntry& entry = pos.stones[i];
            // make_root_move leaves the hash alone, so the stone's key is folded in here.
            pos.hash_key ^= hash_key(entry.cell, entry.code);
            make_root_move<decltype(r)::value>(pos, entry.cell, entry.code);
        }
    });
}
