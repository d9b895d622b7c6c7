// Zobrist keys: one per (cell, stone code), index cell * 4 + code.
#pragma once

#include <cstdint>

#include "position/types.h"

constexpr int ZOBRIST_KEY_COUNT = MAX_CELLS * 4;

extern uint64_t zobrist_keys[ZOBRIST_KEY_COUNT];

// Build the keys from the generator's fixed initial state: the same keys on every run.
void make_zobrist_keys();

inline uint64_t zobrist_key(CellIndex cell, int code) { return zobrist_keys[cell * 4 + code]; }
