#include "core/clock.h"

#include <chrono>

int32_t now_ms() {
    const auto since_origin = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_origin).count();
    // Keep the low 32 bits: every user compares readings by difference.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
}
