#include "search/transposition_table.h"

#include <cstdlib>
#include <cstring>

#include "core/platform.h"

namespace {

constexpr int MAX_TABLE_BITS = 30;
constexpr int64_t ENTRY_BYTES = static_cast<int64_t>(sizeof(TTEntry));

bool holds_key(const TTEntry& entry, uint64_t key) {
    return entry.key_lo == static_cast<uint32_t>(key) && entry.key_hi == static_cast<uint32_t>(key >> 32);
}

TTEntry* allocate_entries(int bits) {
    const uint64_t bytes = static_cast<uint64_t>(ENTRY_BYTES) << bits;
    if (bytes > SIZE_MAX) return nullptr;  // 32-bit builds
    return static_cast<TTEntry*>(std::calloc(static_cast<size_t>(uint64_t{1} << bits), sizeof(TTEntry)));
}

// The most index bits whose table fits hash_size_kib; 0 when not even two entries fit.
int bits_for(int64_t hash_size_kib) {
    const int64_t wanted = hash_size_kib * 1024 / ENTRY_BYTES;
    int bits = MAX_TABLE_BITS;
    while (bits >= 1 && (int64_t{1} << bits) > wanted) --bits;
    return bits < 1 ? 0 : bits;
}

}  // namespace

TranspositionTable::~TranspositionTable() { tt_free(*this); }

void tt_free(TranspositionTable& table) {
    if (table.entries != &table.fallback_entry) std::free(table.entries);
    table.entries = &table.fallback_entry;
    table.mask = 0;
    table.size_bytes = ENTRY_BYTES;
}

int64_t tt_resize(TranspositionTable& table, int64_t hash_size_kib, int64_t limit) {
    if (table.sized_once) {
        if (limit == table.last_limit) return table.size_bytes;
        table.last_limit = limit;
    } else {
        table.sized_once = true;
    }
    tt_free(table);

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
            table.size_bytes = ENTRY_BYTES << bits;
            return table.size_bytes;
        }
        if (--bits == 0) return table.size_bytes;
    }
}

void tt_clear(TranspositionTable& table) {
    std::memset(static_cast<void*>(table.entries), EMPTY_BYTE, static_cast<size_t>(table.size_bytes));
}

int32_t tt_probe(const TranspositionTable& table, uint64_t key, int depth, int32_t alpha, int32_t beta) {
    const TTEntry& entry = tt_slot(table, key);
    if (!holds_key(entry, key) || entry.depth < depth) return NO_VALUE;
    switch (entry.bound) {
        case BOUND_EXACT: return entry.value;
        case BOUND_UPPER: return entry.value <= alpha ? alpha : NO_VALUE;
        case BOUND_LOWER: return entry.value >= beta ? beta : NO_VALUE;
        default: return NO_VALUE;
    }
}

int tt_get_moves(const TranspositionTable& table, uint64_t key, CellIndex* out) {
    const TTEntry& entry = tt_slot(table, key);
    if (!holds_key(entry, key) || entry.move_count <= 0) return 0;
    int count = 0;
    for (CellIndex move : entry.best_moves.moves)
        if (move != NO_MOVE) out[count++] = move;
    return count;
}

void tt_store(TranspositionTable& table, uint64_t key, int depth, int32_t value, uint8_t bound,
              const CellIndex* moves, int count) {
    TTEntry& entry = tt_slot(table, key);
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
    for (int i = 0; i < count && stored < TT_MOVE_CAPACITY; ++i)
        if (moves[i] != NO_MOVE) entry.best_moves.moves[stored++] = moves[i];
    for (int i = stored; i < TT_MOVE_CAPACITY; ++i) entry.best_moves.moves[i] = NO_MOVE;
    entry.move_count = static_cast<int16_t>(stored);
}
