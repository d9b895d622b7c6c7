// A generator of 15-bit draws (a classic linear congruential generator, so
// keys and choices are the same on every platform). A value: each user keeps
// its own.
#pragma once

#include <cstdint>

struct Random15 {
    uint32_t state = 1;

    int next() {  // 0..32767
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};
