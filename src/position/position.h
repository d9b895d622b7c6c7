// The one record the engine thinks on: geometry, stone list, cell states,
// per-colour tallies and the search scratch fields.
#pragma once

#include <cstdint>

#include "position/types.h"

struct StoneEntry {
    CellIndex cell;
    int32_t code;
};

struct CellState {
    int32_t stone;       // 0 empty, else the stone code
    int32_t zone_count;  // game stones with this cell in their zone list
    int32_t star_count;  // stones now on the board with this cell in their star list
    int32_t line_code[4][4];  // [direction][view]
};

struct ColourTally {
    int32_t score;
    int32_t category_count[8];
};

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

struct Position {
    int32_t side_to_move;

    // Geometry: depends only on the board size, written by init_geometry.
    int32_t width;
    int32_t height;
    int32_t cell_count;
    int16_t dir_offset[4][11];  // [d][k + 5] = k * step(d)
    CellIndex spiral_order[8][MAX_CELLS];
    CellNeighbours neighbours[MAX_CELLS];
    // On-board cells (0..5) along each ray from a cell, so the line-code
    // updates never test coordinates on the hot path.
    uint8_t ray_steps[MAX_CELLS][RAY_COUNT];

    // The game position, written by load_position.
    int32_t stone_count;
    StoneEntry stones[MAX_CELLS];

    // Search state: from best_move to the end, cleared as one block by
    // rebuild_position.
    CellIndex best_move;
    uint64_t hash_key;
    CellState cells[MAX_CELLS];
    ColourTally tally[4];
    RootMoveList root_moves;
    RootMoveList next_root_moves;
    int32_t candidate_count;
    ScoredMove candidates[MAX_CELLS];
    int32_t iteration_start;
    int32_t iteration_depth;
};

// The process-wide Position used by the engine (tests make their own).
extern Position engine_position;

// Direction steps: 0 horizontal, 1 vertical, 2 anti-diagonal, 3 diagonal.
inline int direction_step(int width, int d) {
    static constexpr int step_sign[4][2] = {{1, 0}, {0, 1}, {-1, 1}, {1, 1}};
    return step_sign[d][0] + step_sign[d][1] * width;
}

void init_geometry(Position& pos, int width, int height);

inline CellIndex cell_index(const Position& pos, int x, int y) {
    return static_cast<CellIndex>(x + y * pos.width);
}

inline void cell_xy(const Position& pos, CellIndex cell, int& x, int& y) {
    const int c = cell;
    x = c % pos.width;
    y = c / pos.width;
}

// Zero every field from best_move to the end of the record.
void clear_search_state(Position& pos);
