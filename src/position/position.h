// A game position as the search sees it: the stones of the game, the line
// codes of every cell, the per-colour tallies and the hash key. Its board
// size comes from a Geometry that must outlive it.
#pragma once

#include <cassert>
#include <cstdint>

#include "core/types.h"
#include "position/geometry.h"

struct StoneEntry {
    CellIndex cell;
    int32_t code;
};

struct CellState {
    int32_t stone;        // 0 empty, else the stone code
    int32_t zone_count;   // game stones with this cell in their zone list
    int32_t codes[4][2];  // [direction][colour - BLACK]: black's and white's line codes
};

// The direction-d line code of a cell in the view of colour (BLACK or WHITE).
inline int32_t line_code(const CellState& state, int d, int colour) {
    assert(colour == BLACK || colour == WHITE);
    return state.codes[d][colour - BLACK];
}

struct ColourTally {
    int32_t score;
    int32_t category_count[8];
};

struct MoveUndo {
    ColourTally tally[2];  // black, white
    uint64_t candidate_words[STAR_WORD_SPAN];
};

// Stones placed by the threat search and the forbidden-point test; counted
// only in builds with MORVIK_STATISTICS (the worst-case probe).
struct PlacementCounts {
    uint64_t threat_search = 0;
    uint64_t forbidden_test = 0;
};

#ifdef MORVIK_STATISTICS
constexpr bool COUNT_PLACEMENTS = true;
#else
constexpr bool COUNT_PLACEMENTS = false;
#endif

struct Position {
    const Geometry* geo = nullptr;

    // The game: stones in order of play and the side to move.
    int32_t side_to_move = BLACK;
    int32_t stone_count = 0;
    StoneEntry stones[MAX_CELLS];

    // Derived from the stones by rebuild_position, then kept by move making.
    uint64_t hash_key = 0;
    CellState cells[MAX_CELLS];
    ColourTally tally[4];  // [stone code]
    // Cells that are empty with a stone in their star list, the cells move
    // generation scores; and the cells holding a stone. Kept by move making
    // (place_stone leaves both alone, so they hold whenever no such stone is
    // on the board). The spare words let a star's four words start anywhere.
    uint64_t candidate_bits[CELL_WORDS + STAR_WORD_SPAN - 1];
    uint64_t stone_bits[CELL_WORDS + STAR_WORD_SPAN - 1];
    // What each make_move since the rebuild changed beyond the line codes, so
    // that unmake_move puts it back instead of working it out again.
    int32_t made_count = 0;
    MoveUndo undo[MAX_CELLS];

    PlacementCounts placements;
};

// Words of candidate_bits in use on the position's board.
inline int candidate_word_count(const Position& pos) {
    return (pos.geo->cell_count + CELLS_PER_WORD - 1) / CELLS_PER_WORD;
}

inline CellIndex cell_index(const Position& pos, int x, int y) { return cell_index(*pos.geo, x, y); }
inline void cell_xy(const Position& pos, CellIndex cell, int& x, int& y) { cell_xy(*pos.geo, cell, x, y); }

// Start a position on geo with no stones; black to move.
void reset_position(Position& pos, const Geometry& geo);
