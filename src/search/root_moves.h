// Bookkeeping of the root move list between and during iterations.
#pragma once

#include <cstdint>

#include "core/types.h"

constexpr int ROOT_MOVE_CAPACITY = 200;

struct RootMoveList {
    int32_t count;
    CellIndex moves[ROOT_MOVE_CAPACITY];
};

// The running result of one iteration over the root moves.
struct RootIteration {
    int32_t alpha = LOSS;
    int32_t best = LOSS;
    CellIndex best_move = NO_MOVE;
    bool raised = false;
};

// Takes the value s of root move m into the iteration: a losing move leaves the
// next list, an improving one goes to its front. True when m wins, which ends the iteration.
bool record_root_value(RootIteration& it, RootMoveList& next, CellIndex m, int32_t s);

// Cut the list for the iteration after depth, keeping its front.
void prune_root_moves(RootMoveList& list, int depth, int first_count);
