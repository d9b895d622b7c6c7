/*
 * Keeps search results between positions in one slot per index, with no probing of neighbours. A
 * key picks its slot through slot_mask, and an entry counts only when its generation matches the
 * table's and both key halves agree. tt_clear therefore empties the table by stepping the
 * generation, while a small sweep erases old marks before the numbers repeat. Call it, and
 * tt_use_slots if wanted, before a search starts storing. Sizing falls back to the single built-in
 * entry, so lookups work without an allocation.
 */
#include "search/transposition_table.h"

#include <algorithm>
#include <bit>

#include "core/platform.h"

namespace {

constexpr int MAX_TABLE_BITS = 30;
// Kept in 64 bits because the largest table, 48 bytes shifted by 30, overflows 32.
constexpr int64_t ENTRY_BYTES = static_cast<int64_t>(sizeof(TTEntry));

// Generations run 1..65535 and then come round again. Each search first
// forgets one 32768th of the table (at least one entry), so every entry is
// forgotten within 32768 searches, long before its generation can return.
constexpr uint32_t LAST_GENERATION = 0xFFFF;
constexpr uint64_t SEARCHES_PER_SWEEP = 32768;
// A search that indexes only part of the table uses this many slots at least.
constexpr uint64_t MIN_USED_SLOTS = 4096;

// Only entries of the current search count; the empty board's key is 0, so
// the all-zero entry must not be taken for it.
bool live(const TranspositionTable& table, const TTEntry& entry) { return entry.generation == table.generation; }

bool holds_key(const TranspositionTable& table, const TTEntry& entry, uint64_t key) {
    return live(table, entry) && entry.key_lo == static_cast<uint32_t>(key) &&
           entry.key_hi == static_cast<uint32_t>(key >> 32);
}

TTEntry* allocate_entries(int bits) {
    return static_cast<TTEntry*>(allocate_zeroed_pages(static_cast<uint64_t>(ENTRY_BYTES) << bits));
}

// Pages never written are only read here, so they stay unsupplied.
void forget_next_slice(TranspositionTable& table) {
    const uint64_t entries = table.mask + 1;
    const uint64_t slice = entries > SEARCHES_PER_SWEEP ? entries / SEARCHES_PER_SWEEP : 1;
    for (uint64_t i = 0; i < slice; ++i) {
        TTEntry& entry = table.entries[(table.sweep_next + i) & table.mask];
        if (entry.generation != 0) entry.generation = 0;
    }
    table.sweep_next = (table.sweep_next + slice) & table.mask;
}

// The most index bits whose table fits hash_size_kib; 0 when not even two entries fit.
int bits_for(int64_t hash_size_kib) {
    // With 655360 KiB, 13981013 entries would fit, so the answer is 23 bits: 8388608 entries, or
    // 384 MiB.
    const int64_t wanted = hash_size_kib * 1024 / ENTRY_BYTES;
    int bits = MAX_TABLE_BITS;
    while (bits >= 1 && (int64_t{1} << bits) > wanted) --bits;
    return bits < 1 ? 0 : bits;
}

}  // namespace

TranspositionTable::~TranspositionTable() { tt_free(*this); }

void tt_free(TranspositionTable& table) {
    // The fallback entry lives inside the table object and must never be handed to the page
    // release.
    if (table.entries != &table.fallback_entry)
        release_zeroed_pages(table.entries, static_cast<uint64_t>(table.size_bytes));
    table.entries = &table.fallback_entry;
    table.mask = 0;
    table.slot_mask = 0;
    table.size_bytes = ENTRY_BYTES;
    table.sweep_next = 0;
}

int64_t tt_resize(TranspositionTable& table, int64_t hash_size_kib, int64_t limit) {
    if (table.sized_once) {
        // This returns before hash_size_kib is looked at, so a new size under the same limit has
        // no effect.
        if (limit == table.last_limit) return table.size_bytes;
        table.last_limit = limit;
    } else {
        table.sized_once = true;
    }
    // Freed before the working set is measured, so the old table doesn't count against the new
    // one's limit.
    tt_free(table);

    int bits = bits_for(hash_size_kib);
    if (bits == 0) return table.size_bytes;
    if (limit != 0) {
        const int64_t working_set = working_set_bytes();
        while ((ENTRY_BYTES << bits) + working_set > limit) {
            if (--bits == 0) return table.size_bytes;
        }
    }
    // A refused allocation is retried at half the size, down to two entries, before settling for
    // the fallback entry.
    for (;;) {
        TTEntry* entries = allocate_entries(bits);
        if (entries) {
            table.entries = entries;
            table.mask = (uint64_t{1} << bits) - 1;
            table.slot_mask = table.mask;
            table.size_bytes = ENTRY_BYTES << bits;
            return table.size_bytes;
        }
        if (--bits == 0) return table.size_bytes;
    }
}

void tt_clear(TranspositionTable& table) {
    // 65535 is followed by 1, skipping 0, which marks an entry as belonging to no search.
    table.generation = table.generation == LAST_GENERATION ? 1 : static_cast<uint16_t>(table.generation + 1);
    forget_next_slice(table);
}

void tt_use_slots(TranspositionTable& table, int64_t slots) {
    table.slot_mask = table.mask;
    if (slots <= 0) return;
    // The count must be a power of two for used - 1 to work as a mask: 5000 slots become 8192 and
    // mask 8191, while 100 become 4096.
    const uint64_t used = std::max(MIN_USED_SLOTS, std::bit_ceil(static_cast<uint64_t>(slots)));
    if (used <= table.mask) table.slot_mask = used - 1;
}

void tt_touch_all(TranspositionTable& table) {
    // Unlike the sweep, this writes even where the generation is already 0, since the write itself
    // is what brings the page in. It also forgets every entry.
    for (uint64_t i = 0; i <= table.mask; ++i) table.entries[i].generation = 0;
}

// A result from an equal or deeper search is good enough. Bounds answer with the window's edge,
// not the stored value: at alpha 50, an upper bound of 30 returns 50, while one of 60 settles
// nothing.
int32_t tt_probe(const TranspositionTable& table, uint64_t key, int depth, int32_t alpha, int32_t beta) {
    const TTEntry& entry = tt_slot(table, key);
    if (!holds_key(table, entry, key) || entry.depth < depth) return NO_VALUE;
    switch (entry.bound) {
        case BOUND_EXACT: return entry.value;
        case BOUND_UPPER: return entry.value <= alpha ? alpha : NO_VALUE;
        case BOUND_LOWER: return entry.value >= beta ? beta : NO_VALUE;
        default: return NO_VALUE;
    }
}

// Depth is ignored here, so an entry too shallow for tt_probe still supplies its moves. out needs
// room for TT_MOVE_CAPACITY cells and gets no terminator.
int tt_get_moves(const TranspositionTable& table, uint64_t key, CellIndex* out) {
    const TTEntry& entry = tt_slot(table, key);
    if (!holds_key(table, entry, key)) return 0;
    int count = 0;
    while (count < TT_MOVE_CAPACITY && entry.best_moves.moves[count] != NO_MOVE) {
        out[count] = entry.best_moves.moves[count];
        ++count;
    }
    return count;
}

void tt_store(TranspositionTable& table, uint64_t key, int depth, int32_t value, uint8_t bound, const CellIndex* moves,
              int count) {
    TTEntry& entry = tt_slot(table, key);
    // A deeper entry of this search stays even if it belongs to another key; equal depth or an
    // older generation is overwritten.
    if (live(table, entry) && entry.depth > depth) return;
    entry.depth = static_cast<int8_t>(depth);
    entry.key_lo = static_cast<uint32_t>(key);
    entry.key_hi = static_cast<uint32_t>(key >> 32);
    entry.value = value;
    entry.bound = bound;
    entry.generation = table.generation;
    int stored = 0;
    if (moves) {
        // Gaps are closed up, because tt_get_moves stops at the first NO_MOVE.
        for (int i = 0; i < count && stored < TT_MOVE_CAPACITY; ++i)
            if (moves[i] != NO_MOVE) entry.best_moves.moves[stored++] = moves[i];
    }
    if (stored == 0) {
        entry.best_moves.moves[0] = NO_MOVE;  // the rest is never read
        return;
    }
    // Clears moves left by the slot's previous entry, which would otherwise be read as part of
    // this list.
    for (int i = stored; i < TT_MOVE_CAPACITY; ++i) entry.best_moves.moves[i] = NO_MOVE;
}
