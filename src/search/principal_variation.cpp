/*
 * Follows stored moves by updating a local copy of the hash key, so no stone is placed and nothing
 * needs undoing.
 */
#include "search/principal_variation.h"

#include "position/hash_keys.h"

namespace {

bool playable(const Position& pos, CellIndex move, const CellIndex* line, int length) {
    if (move < 0 || move >= pos.geo->cell_count || pos.cells[move].stone != EMPTY) return false;
    // Moves of the line never reach the board, so a repeated cell would still look empty there.
    for (int i = 0; i < length; ++i)
        if (line[i] == move) return false;
    return true;
}

}  // namespace

int read_principal_variation(const Position& pos, const TranspositionTable& table, CellIndex first, CellIndex* line,
                             int capacity) {
    uint64_t key = pos.hash_key;
    int side = pos.side_to_move;
    CellIndex move = first;
    int length = 0;
    while (length < capacity && playable(pos, move, line, length)) {
        line[length++] = move;
        key ^= hash_key(move, side);
        // XOR with 3 swaps sides 1 and 2.
        side ^= 3;
        CellIndex stored[TT_MOVE_CAPACITY];
        if (tt_get_moves(table, key, stored) <= 0) break;
        move = stored[0];
    }
    return length;
}
