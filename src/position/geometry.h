// Everything that depends only on the board size: cell numbering, direction
// steps, neighbour lists and the spiral orders. Built once per board size.
#pragma once

#include <cstdint>

#include "core/types.h"

template <int Capacity>
struct CellList {
    int32_t count;
    CellIndex cells[Capacity];
};

struct CellNeighbours {
    CellList<32> zone;  // 5x5 square plus distance 3 on the four lines
    CellList<16> star;  // distance 1 and 2 on the four lines
    CellList<32> ray;   // distance 1..4 on the eight rays, nearest first
};

// Rays in the order the line-code updates walk them: direction d positive side
// is ray 2d, negative side is ray 2d + 1 (right, left, down, up, left-down,
// right-up, right-down, left-up).
constexpr int RAY_COUNT = 8;

// Cell sets as bit words: bit c % 64 of word c / 64 stands for cell c.
constexpr int CELLS_PER_WORD = 64;
constexpr int CELL_WORDS = MAX_CELLS / CELLS_PER_WORD;
// A star reaches two rows up and down: 4 * 32 + 5 bits at most, four words.
constexpr int STAR_WORD_SPAN = 4;

// The star cells of a cell as words first_word .. first_word + 3 of a cell set.
struct StarWords {
    int32_t first_word;
    uint64_t words[STAR_WORD_SPAN];
};

constexpr int SPIRAL_COUNT = 8;

struct Geometry {
    int32_t width;
    int32_t height;
    int32_t cell_count;
    int16_t dir_offset[4][11];  // [d][k + 5] = k * step(d)
    CellIndex spiral_order[SPIRAL_COUNT][MAX_CELLS];
    CellNeighbours neighbours[MAX_CELLS];
    // On-board cells (0..5) along each ray from a cell, so the line-code
    // updates never test coordinates on the hot path.
    uint8_t ray_steps[MAX_CELLS][RAY_COUNT];
    StarWords star_words[MAX_CELLS];
};

// Replace every field with those of a width x height board.
void build_geometry(Geometry& geo, int width, int height);

// Direction steps: 0 horizontal, 1 vertical, 2 anti-diagonal, 3 diagonal.
inline int direction_step(int width, int d) {
    static constexpr int step_sign[4][2] = {{1, 0}, {0, 1}, {-1, 1}, {1, 1}};
    return step_sign[d][0] + step_sign[d][1] * width;
}

inline bool on_board(const Geometry& geo, int x, int y) { return x >= 0 && x < geo.width && y >= 0 && y < geo.height; }

inline CellIndex cell_index(const Geometry& geo, int x, int y) { return static_cast<CellIndex>(x + y * geo.width); }

inline void cell_xy(const Geometry& geo, CellIndex cell, int& x, int& y) {
    const int c = cell;
    x = c % geo.width;
    y = c / geo.width;
}
