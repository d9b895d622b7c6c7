/*
 * Fills the key table from one fixed seed, drawing again whenever a key equals an earlier one, so
 * that all keys differ.
 */
#include "search/zobrist.h"

#include "search/random.h"

uint64_t zobrist_keys[ZOBRIST_KEY_COUNT];

namespace {

uint64_t draw_key() {
    uint64_t key = 0;
    // Five draws go in at shifts 0 to 60; the last keeps only its low 4 bits.
    for (int shift = 0; shift <= 60; shift += 15) key ^= static_cast<uint64_t>(random15()) << shift;
    return key;
}

bool key_in_use(uint64_t key, int count) {
    for (int i = 0; i < count; ++i)
        if (zobrist_keys[i] == key) return true;
    return false;
}

}  // namespace

void make_zobrist_keys() {
    seed_random(1);  // the generator's initial state, whatever ran before
    for (int i = 0; i < ZOBRIST_KEY_COUNT; ++i) {
        uint64_t key = draw_key();
        while (key_in_use(key, i)) key = draw_key();
        zobrist_keys[i] = key;
    }
}
