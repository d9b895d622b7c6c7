// The millisecond clock every time limit is measured on.
#pragma once

#include <cstdint>

// Milliseconds of elapsed real time from an arbitrary origin (wraps like a 32-bit counter).
int32_t now_ms();

// Clock readings wrap like a 32-bit counter, so only differences mean anything.
inline int32_t elapsed_since(int32_t start) {
    return static_cast<int32_t>(static_cast<uint32_t>(now_ms()) - static_cast<uint32_t>(start));
}
