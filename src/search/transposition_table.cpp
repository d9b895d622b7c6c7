#include "search/transposition_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

constexpr auto RELAXED = std::memory_order_relaxed;
constexpr int MOVE_WORD = 2;
// Four NO_MOVE cells: NO_MOVE repeats its byte, so the order of the cells in
// the word does not matter.
constexpr uint64_t NO_MOVE_WORD = 0x8080808080808080ULL;
static_assert(static_cast<uint16_t>(NO_MOVE) == 0x8080);

// The key word holds the key XOR-ed with each other word times an odd number
// of its own. A plain XOR of the words would let two stores whose words
// differ alike in two places (move lists of neighbouring cells do) mix
// unseen; the products differ unalike.
constexpr uint64_t WORD_MIX[TT_ENTRY_WORDS] = {0,
                                               0x9E3779B97F4A7C15ULL,
                                               0xC2B2AE3D27D4EB4FULL,
                                               0x165667B19E3779F9ULL,
                                               0xD6E8FEB86659FD93ULL,
                                               0xFF51AFD7ED558CCDULL};

uint64_t pack_header(int depth, uint8_t bound, uint16_t generation, int32_t value) {
    return static_cast<uint8_t>(depth) | uint64_t{bound} << 8 | uint64_t{generation} << 16 |
           uint64_t{static_cast<uint32_t>(value)} << 32;
}
int header_depth(uint64_t header) { return static_cast<int8_t>(header & 0xFF); }
uint8_t header_bound(uint64_t header) { return static_cast<uint8_t>(header >> 8); }
uint16_t header_generation(uint64_t header) { return static_cast<uint16_t>(header >> 16); }
int32_t header_value(uint64_t header) { return static_cast<int32_t>(static_cast<uint32_t>(header >> 32)); }

// The header of key's slot when it comes from the current search, else 0.
// Only the other words tell whether the header is key's own.
uint64_t live_header(const TranspositionTable& table, const TTEntry& entry) {
    const uint64_t header = entry.words[1].load(RELAXED);
    return header_generation(header) == table.generation ? header : 0;
}

// True when the words of entry other than the header come from the store of
// key that wrote header; the empty board's key is 0, so the all-zero entry
// must not be taken for it (its generation is 0, never live).
bool holds_key(const TTEntry& entry, uint64_t key, uint64_t header, uint64_t* moves) {
    uint64_t check = header * WORD_MIX[1];
    for (int i = 0; i < TT_ENTRY_WORDS - MOVE_WORD; ++i) {
        moves[i] = entry.words[MOVE_WORD + i].load(RELAXED);
        check ^= moves[i] * WORD_MIX[MOVE_WORD + i];
    }
    return (entry.words[0].load(RELAXED) ^ check) == key;
}

TTEntry* allocate_entries(int bits) {
    return static_cast<TTEntry*>(allocate_zeroed_pages(static_cast<uint64_t>(ENTRY_BYTES) << bits));
}

// Pages never written are only read here, so they stay unsupplied.
void forget_next_slice(TranspositionTable& table) {
    const uint64_t entries = table.mask + 1;
    const uint64_t slice = entries > SEARCHES_PER_SWEEP ? entries / SEARCHES_PER_SWEEP : 1;
    for (uint64_t i = 0; i < slice; ++i) {
        // A zero header has generation 0, which no search has.
        std::atomic<uint64_t>& header = table.entries[(table.sweep_next + i) & table.mask].words[1];
        if (header.load(RELAXED) != 0) header.store(0, RELAXED);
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

// Free the table and allocate the largest that fits hash_size_kib and,
// beside the working set without it, limit.
int64_t size_table(TranspositionTable& table, int64_t hash_size_kib, int64_t limit) {
    tt_free(table);
    table.applied_limit = limit;

    int bits = bits_for(hash_size_kib);
    if (bits == 0) return table.size_bytes;
    if (limit != 0) {
        const int64_t working_set = working_set_bytes();
        while ((ENTRY_BYTES << bits) + working_set > limit) {
            if (--bits == 0) return table.size_bytes;
        }
    }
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

}  // namespace

TranspositionTable::~TranspositionTable() { tt_free(*this); }

void tt_free(TranspositionTable& table) {
    if (table.owns_entries && table.entries != &table.fallback_entry)
        release_zeroed_pages(table.entries, static_cast<uint64_t>(table.size_bytes));
    table.entries = &table.fallback_entry;
    table.mask = 0;
    table.slot_mask = 0;
    table.size_bytes = ENTRY_BYTES;
    table.sweep_next = 0;
    table.owns_entries = true;
}

int64_t tt_resize(TranspositionTable& table, int64_t hash_size_kib, int64_t limit) {
    if (table.sized_once) {
        if (limit == table.last_limit) return table.size_bytes;
        table.last_limit = limit;
    } else {
        table.sized_once = true;
    }
    return size_table(table, hash_size_kib, limit);
}

int64_t tt_refit(TranspositionTable& table, int64_t hash_size_kib) {
    if (table.applied_limit == 0) return table.size_bytes;
    return size_table(table, hash_size_kib, table.applied_limit);
}

void tt_clear(TranspositionTable& table) {
    // 65535 is followed by 1, skipping 0, which marks an entry as belonging to no search.
    table.generation = table.generation == LAST_GENERATION ? 1 : static_cast<uint16_t>(table.generation + 1);
    forget_next_slice(table);
}

void tt_view_region(TranspositionTable& view, const TranspositionTable& table, uint64_t first, uint64_t slots) {
    view.owns_entries = false;
    view.entries = table.entries + first;
    view.mask = slots - 1;
    view.slot_mask = slots - 1;
    view.size_bytes = static_cast<int64_t>(slots) * ENTRY_BYTES;
    view.generation = table.generation;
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
    for (uint64_t i = 0; i <= table.mask; ++i) table.entries[i].words[1].store(0, RELAXED);
}

int32_t tt_probe(const TranspositionTable& table, uint64_t key, int depth, int32_t alpha, int32_t beta) {
    const TTEntry& entry = tt_slot(table, key);
    const uint64_t header = live_header(table, entry);
    uint64_t moves[TT_ENTRY_WORDS - MOVE_WORD];
    if (header == 0 || header_depth(header) < depth || !holds_key(entry, key, header, moves)) return NO_VALUE;
    const int32_t value = header_value(header);
    switch (header_bound(header)) {
        case BOUND_EXACT: return value;
        case BOUND_UPPER: return value <= alpha ? alpha : NO_VALUE;
        case BOUND_LOWER: return value >= beta ? beta : NO_VALUE;
        default: return NO_VALUE;
    }
}

int tt_get_moves(const TranspositionTable& table, uint64_t key, CellIndex* out) {
    const TTEntry& entry = tt_slot(table, key);
    const uint64_t header = live_header(table, entry);
    uint64_t words[TT_ENTRY_WORDS - MOVE_WORD];
    if (header == 0 || !holds_key(entry, key, header, words)) return 0;
    MoveList16 stored;
    std::memcpy(stored.moves, words, sizeof stored);
    int count = 0;
    while (count < TT_MOVE_CAPACITY && stored.moves[count] != NO_MOVE) {
        out[count] = stored.moves[count];
        ++count;
    }
    return count;
}

void tt_store(TranspositionTable& table, uint64_t key, int depth, int32_t value, uint8_t bound, const CellIndex* moves,
              int count) {
    TTEntry& entry = tt_slot(table, key);
    const uint64_t old_header = entry.words[1].load(RELAXED);
    if (header_generation(old_header) == table.generation && header_depth(old_header) > depth) return;
    uint64_t words[TT_ENTRY_WORDS];
    words[1] = pack_header(depth, bound, table.generation, value);
    if (count > 0) {
        MoveList16 list;
        int stored = 0;
        for (int i = 0; i < count && stored < TT_MOVE_CAPACITY; ++i)
            if (moves[i] != NO_MOVE) list.moves[stored++] = moves[i];
        for (int i = stored; i < TT_MOVE_CAPACITY; ++i) list.moves[i] = NO_MOVE;
        std::memcpy(&words[MOVE_WORD], list.moves, sizeof list);
    } else {
        for (int i = MOVE_WORD; i < TT_ENTRY_WORDS; ++i) words[i] = NO_MOVE_WORD;
    }
    uint64_t check = 0;
    for (int i = 1; i < TT_ENTRY_WORDS; ++i) {
        entry.words[i].store(words[i], RELAXED);
        check ^= words[i] * WORD_MIX[i];
    }
    entry.words[0].store(key ^ check, RELAXED);
}
