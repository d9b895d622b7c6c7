// The transposition table: one 48-byte entry per slot, addressed by the low
// bits of the key, holding a value with its depth and bound and up to 16 moves.
// Threads searching at once share it.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/platform.h"
#include "core/types.h"

constexpr int32_t NO_VALUE = static_cast<int32_t>(0x80808080);
constexpr uint8_t BOUND_EXACT = 0x81;
constexpr uint8_t BOUND_UPPER = 0x82;
constexpr uint8_t BOUND_LOWER = 0x83;
constexpr int TT_MOVE_CAPACITY = 16;

// The table an engine starts with: the default wanted size, cut to fit a
// start-up memory limit (before any setting arrives) beside the working set.
constexpr int32_t DEFAULT_HASH_SIZE_KIB = 655360;
constexpr int64_t START_TABLE_LIMIT_BYTES = 50 * 1024 * 1024;

// Up to 16 moves in their order; unused slots hold NO_MOVE.
struct MoveList16 {
    CellIndex moves[TT_MOVE_CAPACITY];
};

// One slot, shared by every thread of a search without locks. Its words are
// written and read one at a time, so a reader may see parts of two writes;
// the key word holds the key XOR-ed with a product of each other word, and
// an entry whose words disagree with it reads as empty. An entry never written (all
// zero bytes) or written by an earlier search reads as empty too: the
// generation tells, so no search has to wipe the table.
//   words[0]: key ^ words[1] * m1 ^ ... ^ words[5] * m5 (odd mixers)
//   words[1]: depth (8 bits), bound (8), generation (16; 0 for none), value (32)
//   words[2..5]: the 16 moves, ended by NO_MOVE when fewer
constexpr int TT_ENTRY_WORDS = 6;
struct TTEntry {
    std::atomic<uint64_t> words[TT_ENTRY_WORDS];
};
static_assert(sizeof(TTEntry) == 48, "a table entry is 48 bytes");
static_assert(std::atomic<uint64_t>::is_always_lock_free, "readers never wait for a writer");
static_assert(sizeof(MoveList16) == 4 * sizeof(uint64_t), "the moves fill four words");

// The table of one engine. Until it is first sized, and whenever nothing else
// can be had, every key shares the one fallback entry.
struct TranspositionTable {
    TranspositionTable() = default;
    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;
    ~TranspositionTable();

    TTEntry fallback_entry{};  // all words zero
    TTEntry* entries = &fallback_entry;
    uint64_t mask = 0;
    // The slots a search indexes: the whole table, or the first of them. The
    // kernel supplies a page on its first write, which costs far more than a
    // node, so a short think in a new process spreads over no more pages
    // than it can fill.
    uint64_t slot_mask = 0;
    int64_t size_bytes = static_cast<int64_t>(sizeof(TTEntry));
    int64_t last_limit = 0;
    int64_t applied_limit = 0;  // the limit the table was last sized under; 0 for none
    bool sized_once = false;
    uint16_t generation = 1;  // of the current search
    uint64_t sweep_next = 0;  // the next entry to forget
    // False for a view of another table's slots, which frees nothing.
    bool owns_entries = true;
};

// Resize to the largest power of two of entries within hash_size_kib and a
// memory limit in bytes for the whole process (0 = no limit); answers the new
// size in bytes. After the first sizing, a repeated limit changes nothing.
int64_t tt_resize(TranspositionTable& table, int64_t hash_size_kib, int64_t limit);
// Size again under the last limit, as if it came anew: for when the rest of
// the process has grown (more search threads). Nothing without a limit.
int64_t tt_refit(TranspositionTable& table, int64_t hash_size_kib);
// Empties the table for a new search at a cost independent of its size.
void tt_clear(TranspositionTable& table);
void tt_free(TranspositionTable& table);
// Writes every page of the table once, so that timings do not include the
// operating system supplying them (benchmarks only; a search never needs it).
void tt_touch_all(TranspositionTable& table);

// Make view index slots slots of table from slot first on, with table's
// generation: a search thread's own part of one table. slots is a power of
// two and the part lies inside table.
void tt_view_region(TranspositionTable& view, const TranspositionTable& table, uint64_t first, uint64_t slots);

// Index the first slots, at least a few thousand, or all of them when
// slots is 0 or covers the table; for the search about to start.
void tt_use_slots(TranspositionTable& table, int64_t slots);

inline TTEntry& tt_slot(const TranspositionTable& table, uint64_t key) {
    return table.entries[static_cast<uint32_t>(key) & table.slot_mask];
}

// Start loading the slot of key so that the probe after the move finds it in
// cache. Half the slots reach into a second cache line, so its last byte's
// line is loaded too (the same line for the other half).
inline void tt_prefetch(const TranspositionTable& table, uint64_t key) {
    const TTEntry& slot = tt_slot(table, key);
    prefetch(&slot);
    prefetch(reinterpret_cast<const char*>(&slot) + sizeof(TTEntry) - 1);
}

int32_t tt_probe(const TranspositionTable& table, uint64_t key, int depth, int32_t alpha, int32_t beta);
int tt_get_moves(const TranspositionTable& table, uint64_t key, CellIndex* out);
void tt_store(TranspositionTable& table, uint64_t key, int depth, int32_t value, uint8_t bound, const CellIndex* moves,
              int count);

// Number of entries: 2^n, or 1 for the fallback entry.
inline int64_t tt_entry_count(const TranspositionTable& table) { return static_cast<int64_t>(table.mask) + 1; }
