// The process's pseudo-random generator of 15-bit draws (a classic linear
// congruential generator, so keys and choices are the same on every platform).
#pragma once

#include <cstdint>

void seed_random(uint32_t seed);
int random15();  // 0..32767
