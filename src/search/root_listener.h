// What the root search tells an onlooker while it runs. The front end fills
// the listener; a listener without a function is never called, and the search
// does exactly the same work with or without one.
#pragma once

#include <cstdint>

#include "core/types.h"

enum class RootEventKind : uint8_t {
    MOVE_STARTED,    // a root move is about to be searched
    MOVE_SEARCHED,   // a root move has its value
    ITERATION_DONE,  // an iteration completed; the position is back at the root
};

struct RootEvent {
    RootEventKind kind;
    int depth;       // nominal depth of the iteration
    CellIndex move;  // the root move; for ITERATION_DONE the move the search answers now (NO_MOVE: none yet)
    // MOVE_SEARCHED: the move's value. ITERATION_DONE: the iteration's best value,
    // LOSS when every move lost, NO_VALUE for an iteration with a single move and no search.
    int32_t value;
    bool new_best;   // MOVE_SEARCHED: the move is now the iteration's best
    uint64_t nodes;  // alpha_beta calls of this search so far
    int rank;        // the searched rank among several best moves; 0 for a search of one
};

struct RootListener {
    void (*notify)(void* context, const RootEvent& event) = nullptr;
    void* context = nullptr;
};
