#include "search/transposition_table.h"

#include <cstdlib>
#include <cstring>

#include "protocol/platform.h"
#include "protocol/settings.h"

namespace {

constexpr int MAX_TABLE_BITS = 30;
constexpr int64_t ENTRY_BYTES = static_cast<int64_t>(sizeof(TTEntry));

// When nothing else can be had, every key shares this one slot.
TTEntry fallback_entry;

TTEntry* table = &fallback_entry;
uint64_t mask = 0;
int64_t size_bytes = ENTRY_BYTES;
int64_t last_limit = 0;
bool sized_once = false;

TTEntry& slot_of(uint64_t key) { return table[static_cast<uint32_t>(key) & mask]; }

bool holds_key(const TTEntry& entry, uint64_t key) {
    return entry.key_lo == static_cast<uint32_t>(key) && entry.key_hi == static_cast<uint32_t>(key >> 32);
}

void release_table() {
    if (table != &fallback_entry) std::free(table);
    table = &fallback_entry;
    mask = 0;
    size_bytes = ENTRY_BYTES;
}

TTEntry* allocate_entries(int bits) {
    const uint64_t bytes = static_cast<uint64_t>(ENTRY_BYTES) << bits;
    if (bytes > SIZE_MAX) return nullptr;  // 32-bit builds
    return static_cast<TTEntry*>(std::calloc(static_cast<size_t>(uint64_t{1} << bits), sizeof(TTEntry)));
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

void tt_clear() { std::memset(static_cast<void*>(table), EMPTY_BYTE, static_cast<size_t>(size_bytes)); }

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
    if (!holds_key(entry, key) || entry.move_count <= 0) return 0;
    int count = 0;
    for (CellIndex move : entry.best_moves.moves)
        if (move != NO_MOVE) out[count++] = move;
    return count;
}

void tt_store(uint64_t key, int depth, int32_t value, uint8_t bound, const CellIndex* moves, int count) {
    TTEntry& entry = slot_of(key);
    if (entry.bound != EMPTY_BYTE && entry.depth > depth) return;
    entry.depth = static_cast<int8_t>(depth);
    entry.key_lo = static_cast<uint32_t>(key);
    entry.key_hi = static_cast<uint32_t>(key >> 32);
    entry.value = value;
    entry.bound = bound;
    if (!moves || count <= 0) {
        entry.move_count = 0;
        return;
    }
    int stored = 0;
    for (int i = 0; i < count && stored < 16; ++i)
        if (moves[i] != NO_MOVE) entry.best_moves.moves[stored++] = moves[i];
    for (int i = stored; i < 16; ++i) entry.best_moves.moves[i] = NO_MOVE;
    entry.move_count = static_cast<int16_t>(stored);
}

void tt_free() { release_table(); }

int64_t tt_size_bytes() { return size_bytes; }

int64_t tt_entry_count() { return static_cast<int64_t>(mask) + 1; }
