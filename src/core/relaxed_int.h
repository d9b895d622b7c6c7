// A 32-bit value that one thread writes while another reads it without
// waiting; a slightly late view is harmless, so ordering is relaxed. Copying
// copies the value, so records holding one can be reset by assignment.
#pragma once

#include <atomic>
#include <cstdint>

class RelaxedInt {
public:
    constexpr RelaxedInt(int32_t value = 0) : value_(value) {}
    RelaxedInt(const RelaxedInt& other) : value_(other) {}
    RelaxedInt& operator=(const RelaxedInt& other) { return *this = static_cast<int32_t>(other); }

    operator int32_t() const { return value_.load(std::memory_order_relaxed); }
    RelaxedInt& operator=(int32_t value) {
        value_.store(value, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<int32_t> value_;
};
