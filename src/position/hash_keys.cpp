/*
 * Fills the shared key table once per process, drawing each key at random and redrawing until it
 * differs from the earlier ones.
 */
#include "position/hash_keys.h"

#include <mutex>

#include "core/random.h"

uint64_t hash_keys[HASH_KEY_COUNT];

namespace {

uint64_t draw_key(Random15& random) {
    uint64_t key = 0;
    // Draws land at bits 0, 15, 30, 45 and 60; of the last, only the low four bits survive.
    for (int shift = 0; shift <= 60; shift += 15) key ^= static_cast<uint64_t>(random.next()) << shift;
    return key;
}

bool key_in_use(uint64_t key, int count) {
    for (int i = 0; i < count; ++i)
        if (hash_keys[i] == key) return true;
    return false;
}

}  // namespace

void make_hash_keys() {
    static std::once_flag built;
    std::call_once(built, [] {
        Random15 random;  // the generator's initial state
        for (int i = 0; i < HASH_KEY_COUNT; ++i) {
            uint64_t key = draw_key(random);
            while (key_in_use(key, i)) key = draw_key(random);
            hash_keys[i] = key;
        }
    });
}
