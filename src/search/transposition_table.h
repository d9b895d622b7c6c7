// The transposition table: one 48-byte entry per slot, addressed by the low
// bits of the key, holding a value with its depth and bound and up to 16 moves.
#pragma once

#include <cstdint>

#include "position/types.h"

constexpr int32_t NO_VALUE = static_cast<int32_t>(0x80808080);
constexpr uint8_t EMPTY_BYTE = 0x80;
constexpr uint8_t BOUND_EXACT = 0x81;
constexpr uint8_t BOUND_UPPER = 0x82;
constexpr uint8_t BOUND_LOWER = 0x83;

// Up to 16 moves in their order; unused slots hold NO_MOVE.
struct MoveList16 {
    CellIndex moves[16];
};

// An entry written by an earlier search, or never written (all zero bytes),
// reads as empty: the generation tells, so no search has to wipe the table.
struct TTEntry {
    uint32_t key_lo;
    uint32_t key_hi;
    int8_t depth;
    uint8_t bound;
    uint16_t generation;    // the search that wrote it; 0 for none
    int32_t value;
    MoveList16 best_moves;  // ended by NO_MOVE when fewer than 16
};
static_assert(sizeof(TTEntry) == 48, "a table entry is 48 bytes");

// Resize from hash_size and a memory limit in bytes (0 = no limit); answers the new size in bytes.
int64_t tt_resize(int64_t limit);
// Empties the table for a new search at a cost independent of its size.
void tt_clear();
int32_t tt_probe(uint64_t key, int depth, int32_t alpha, int32_t beta);
int tt_get_moves(uint64_t key, CellIndex* out);
void tt_store(uint64_t key, int depth, int32_t value, uint8_t bound, const CellIndex* moves, int count);
void tt_free();
// Writes every page of the table once, so that timings do not include the
// operating system supplying them (benchmarks only; a search never needs it).
void tt_touch_all();

// Current size in bytes and number of entries (2^n, or 1 for the fallback entry).
int64_t tt_size_bytes();
int64_t tt_entry_count();
