// Hash keys: one per (cell, stone code), index cell * 4 + code. Built once per
// process from a fixed seed, so every run and platform has the same keys.
#pragma once

#include <cstdint>

#include "core/types.h"

constexpr int HASH_KEY_COUNT = MAX_CELLS * 4;

extern uint64_t hash_keys[HASH_KEY_COUNT];

// Only the first call of a process builds the keys; afterwards they never change.
void make_hash_keys();

inline uint64_t hash_key(CellIndex cell, int code) { return hash_keys[cell * 4 + code]; }
