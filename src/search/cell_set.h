// A set of board cells, one bit each.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/types.h"

struct CellSet {
    uint64_t words[(MAX_CELLS + 63) / 64];
};

// A local set starts uninitialised, so clear it before use.
inline void clear_cells(CellSet& set) { std::memset(set.words, 0, sizeof set.words); }
// Cell 70 is bit 6 of words[1]; cell must lie within 0..MAX_CELLS-1, unchecked.
inline void add_cell(CellSet& set, CellIndex cell) { set.words[cell >> 6] |= uint64_t{1} << (cell & 63); }
inline bool has_cell(const CellSet& set, CellIndex cell) { return (set.words[cell >> 6] >> (cell & 63)) & 1; }
