/*
 * Each draw advances one shared state, so reseeding replays the sequence.
 */
#include "search/random.h"

namespace {
uint32_t random_state = 1;
}

void seed_random(uint32_t seed) { random_state = seed; }

int random15() {
    random_state = random_state * 214013u + 2531011u;
    // State 1 steps to 2745024, which yields 41.
    return static_cast<int>((random_state >> 16) & 0x7FFF);
}
