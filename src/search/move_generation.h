// Candidate moves: scored, forced moves alone, best first.
#pragma once

#include <cstdint>

#include "core/rule.h"
#include "position/position.h"

struct ScoredMove {
    int16_t score;
    CellIndex cell;
};

// Scratch of the generators: every scored cell before the cut to the best.
struct CandidateList {
    int32_t count;
    ScoredMove moves[MAX_CELLS];
};

template <Rule R>
int generate_root_moves(const Position& pos, CandidateList& scratch, int side, CellIndex* out, int max);
template <Rule R>
int generate_moves(const Position& pos, CandidateList& scratch, int side, CellIndex* out, int max);
template <Rule R>
int find_five_point(const Position& pos, int colour, CellIndex* out);

// Descending by score; the order among equal scores is part of the move order.
void sort_moves(ScoredMove* moves, int count);
