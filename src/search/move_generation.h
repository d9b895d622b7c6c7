// Candidate moves: scored, forced moves alone, best first.
#pragma once

#include <cstdint>

#include "core/rule.h"
#include "position/position.h"
#include "search/cell_set.h"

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
// As generate_root_moves, less the excluded cells (none when null); an
// excluded forced move leaves the others in its place.
template <Rule R>
int generate_root_moves_outside(const Position& pos, CandidateList& scratch, int side, const CellSet* excluded,
                                CellIndex* out, int max);
// Drops the excluded cells from a list of count moves; answers the new count.
int drop_excluded(CellIndex* moves, int count, const CellSet& excluded);
template <Rule R>
int generate_moves(const Position& pos, CandidateList& scratch, int side, CellIndex* out, int max);
// As generate_moves, but of the quiet moves only those in allowed, or that
// make a four of side's, are kept.
template <Rule R>
int generate_defences(const Position& pos, CandidateList& scratch, int side, const CellSet& allowed, CellIndex* out,
                      int max);
template <Rule R>
int find_five_point(const Position& pos, int colour, CellIndex* out);

// Descending by score; the order among equal scores is part of the move order.
void sort_moves(ScoredMove* moves, int count);
// The first keep slots as sort_moves leaves them; the order of the rest is unspecified.
void sort_best_moves(ScoredMove* moves, int count, int keep);
