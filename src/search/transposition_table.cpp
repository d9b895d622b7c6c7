#include "search/transposition_table.h"

#include "protocol/platform.h"
#include "protocol/settings.h"

namespace {

constexpr int MAX_TABLE_BITS = 30;
constexpr int64_t ENTRY_BYTES = static_cast<int64_t>(sizeof(TTEntry));

// Generations run 1..65535 and then come round again. Each search first
// forgets one 32768th of the table (at least one entry), so every entry is
// forgotten within 32768 searches, long before its generation can return.
constexpr uint32_t LAST_GENERATION = 0xFFFF;
constexpr uint64_t SEARCHES_PER_SWEEP = 32768;

// When nothing else can be had, every key shares this one slot.
TTEntry fallback_entry;

TTEntry* table = &fallback_entry;
uint64_t mask = 0;
int64_t size_bytes = ENTRY_BYTES;
int64_t last_limit = 0;
bool sized_once = false;
uint16_t generation = 1;
uint64_t sweep_next = 0;

TTEntry& slot_of(uint64_t key) { return table[static_cast<uint32_t>(key) & mask]; }

// Only entries of the current search count; the empty board's key is 0, so
// the all-zero entry must not be taken for it.
bool live(const TTEntry& entry) { return entry.generation == generation; }

bool holds_key(const TTEntry& entry, uint64_t key) {
    return live(entry) && entry.key_lo == static_cast<uint32_t>(key) &&
           entry.key_hi == static_cast<uint32_t>(key >> 32);
}

void release_table() {
    if (table != &fallback_entry) release_zeroed_pages(table, static_cast<uint64_t>(size_bytes));
    table = &fallback_entry;
    mask = 0;
    size_bytes = ENTRY_BYTES;
    sweep_next = 0;
}

TTEntry* allocate_entries(int bits) {
    return static_cast<TTEntry*>(allocate_zeroed_pages(static_cast<uint64_t>(ENTRY_BYTES) << bits));
}

// Pages never written are only read here, so they stay unsupplied.
void forget_next_slice() {
    const uint64_t entries = mask + 1;
    const uint64_t slice = entries > SEARCHES_PER_SWEEP ? entries / SEARCHES_PER_SWEEP : 1;
    for (uint64_t i = 0; i < slice; ++i) {
        TTEntry& entry = table[(sweep_next + i) & mask];
        if (entry.generation != 0) entry.generation = 0;
    }
    sweep_next = (sweep_next + slice) & mask;
}

}  // namespace

int64_t tt_resize(int64_t limit) {
    if (sized_once) {
        if (limit == last_limit) return size_bytes;
        last_limit = limit;
    } else {
        sized_once = true;
    }
    release_table();

    const int64_t wanted = static_cast<int64_t>(engine_settings.hash_size) * 1024 / ENTRY_BYTES;
    int bits = MAX_TABLE_BITS;
    while (bits >= 1 && (int64_t{1} << bits) > wanted) --bits;
    if (bits < 1) return size_bytes;

    if (limit != 0) {
        const int64_t working_set = working_set_bytes();
        while ((ENTRY_BYTES << bits) + working_set > limit) {
            if (--bits == 0) return size_bytes;
        }
    }
    for (;;) {
        TTEntry* entries = allocate_entries(bits);
        if (entries) {
            table = entries;
            mask = (uint64_t{1} << bits) - 1;
            size_bytes = ENTRY_BYTES << bits;
            return size_bytes;
        }
        if (--bits == 0) return size_bytes;
    }
}

void tt_clear() {
    generation = generation == LAST_GENERATION ? 1 : static_cast<uint16_t>(generation + 1);
    forget_next_slice();
}

int32_t tt_probe(uint64_t key, int depth, int32_t alpha, int32_t beta) {
    const TTEntry& entry = slot_of(key);
    if (!holds_key(entry, key) || entry.depth < depth) return NO_VALUE;
    switch (entry.bound) {
        case BOUND_EXACT: return entry.value;
        case BOUND_UPPER: return entry.value <= alpha ? alpha : NO_VALUE;
        case BOUND_LOWER: return entry.value >= beta ? beta : NO_VALUE;
        default: return NO_VALUE;
    }
}

int tt_get_moves(uint64_t key, CellIndex* out) {
    const TTEntry& entry = slot_of(key);
    if (!holds_key(entry, key)) return 0;
    int count = 0;
    while (count < 16 && entry.best_moves.moves[count] != NO_MOVE) {
        out[count] = entry.best_moves.moves[count];
        ++count;
    }
    return count;
}

void tt_store(uint64_t key, int depth, int32_t value, uint8_t bound, const CellIndex* moves, int count) {
    TTEntry& entry = slot_of(key);
    if (live(entry) && entry.depth > depth) return;
    entry.depth = static_cast<int8_t>(depth);
    entry.key_lo = static_cast<uint32_t>(key);
    entry.key_hi = static_cast<uint32_t>(key >> 32);
    entry.value = value;
    entry.bound = bound;
    entry.generation = generation;
    int stored = 0;
    if (moves) {
        for (int i = 0; i < count && stored < 16; ++i)
            if (moves[i] != NO_MOVE) entry.best_moves.moves[stored++] = moves[i];
    }
    if (stored == 0) {
        entry.best_moves.moves[0] = NO_MOVE;  // the rest is never read
        return;
    }
    for (int i = stored; i < 16; ++i) entry.best_moves.moves[i] = NO_MOVE;
}

void tt_free() { release_table(); }

void tt_touch_all() {
    for (uint64_t i = 0; i <= mask; ++i) table[i].generation = 0;
}

int64_t tt_size_bytes() { return size_bytes; }

int64_t tt_entry_count() { return static_cast<int64_t>(mask) + 1; }
