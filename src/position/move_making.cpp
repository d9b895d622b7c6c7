#include "position/move_making.h"

#include "search/zobrist.h"

template void make_move<RULE_FREESTYLE>(Position&, CellIndex, int);
template void make_move<RULE_STANDARD>(Position&, CellIndex, int);
template void make_move<RULE_RENJU>(Position&, CellIndex, int);
template void unmake_move<RULE_FREESTYLE>(Position&, CellIndex);
template void unmake_move<RULE_STANDARD>(Position&, CellIndex);
template void unmake_move<RULE_RENJU>(Position&, CellIndex);
template void make_root_move<RULE_FREESTYLE>(Position&, CellIndex, int);
template void make_root_move<RULE_STANDARD>(Position&, CellIndex, int);
template void make_root_move<RULE_RENJU>(Position&, CellIndex, int);

namespace {

using RootMoveMaker = void (*)(Position&, CellIndex, int);
constexpr RootMoveMaker root_move_maker[RULE_COUNT] = {
    make_root_move<RULE_FREESTYLE>, make_root_move<RULE_STANDARD>, make_root_move<RULE_RENJU>};

}  // namespace

void rebuild_position(Position& pos, int rule) {
    assert(rule >= 0 && rule < RULE_COUNT);
    clear_search_state(pos);
    set_empty_board_codes(pos);
    const RootMoveMaker make_root = root_move_maker[rule];
    for (int i = 0; i < pos.stone_count; ++i) {
        const StoneEntry& entry = pos.stones[i];
        pos.hash_key ^= zobrist_key(entry.cell, entry.code);
        make_root(pos, entry.cell, entry.code);
    }
    pos.best_move = NO_MOVE;
}
