// A 32-bit value that the command thread writes while the worker reads it
// without waiting; a slightly late view is harmless, so ordering is relaxed.
#pragma once

#include <atomic>
#include <cstdint>

class RelaxedInt {
public:
    constexpr RelaxedInt(int32_t value = 0) : value_(value) {}
    RelaxedInt(const RelaxedInt&) = delete;
    RelaxedInt& operator=(const RelaxedInt&) = delete;

    operator int32_t() const { return value_.load(std::memory_order_relaxed); }
    RelaxedInt& operator=(int32_t value) {
        value_.store(value, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<int32_t> value_;
};
