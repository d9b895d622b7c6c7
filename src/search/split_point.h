// A node whose later moves the threads of a search share out. The main
// thread searches its first move alone; once that has its value, the main
// thread publishes the node and every thread takes the next move not yet
// taken, against the highest alpha any thread has found, until none is
// left. The main thread waits for the helpers and takes in their values.
// Only nodes on the main thread's first line split, from the root down, so
// at most one node is shared at a time.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/types.h"
#include "search/root_moves.h"

// Nodes with fewer plies left are over too soon to share.
constexpr int MIN_SPLIT_DEPTH = 6;
// Plies from the root that a split node's line can hold.
constexpr int MAX_SPLIT_PLY = 128;

// A shared move's value, searched against alpha: exact when above it and
// below beta, unless reduced, a shorter search's fail-low.
struct SplitResult {
    CellIndex move;
    bool reduced;
    int32_t value;
    int32_t alpha;
};

struct SplitResults {
    int count = 0;
    SplitResult list[ROOT_MOVE_CAPACITY];
};

struct SplitPoint {
    std::atomic<uint32_t> job{0};  // bumped as each node is published
    std::atomic<int> next{0};      // index of the next move to take
    std::atomic<int32_t> alpha{LOSS};
    std::atomic<bool> raised{false};  // some move has raised alpha: null windows
    std::atomic<bool> cut{false};     // some move won or reached beta: take no more
    // Helpers done with the node, and whether one of them stopped inside a
    // move, which then has no value.
    std::atomic<int> finished{0};
    std::atomic<bool> abandoned{false};

    // Written before the job is bumped, read after.
    bool at_root = false;
    int iteration_depth = 0;
    int depth = 0;  // plies left at the node
    int32_t beta = WIN;
    CellIndex last = NO_MOVE;  // the move into the node
    int side = BLACK;          // to move at the node
    // The line from the root to the node: ply moves, the root's side first.
    int ply = 0;
    CellIndex line[MAX_SPLIT_PLY];
    int count = 0;
    CellIndex moves[ROOT_MOVE_CAPACITY];
};

// Raise bound to value unless another thread has raised it further.
inline void raise_to(std::atomic<int32_t>& bound, int32_t value) {
    int32_t seen = bound.load(std::memory_order_relaxed);
    while (value > seen && !bound.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {}
}

// Whether r is an exact value, which may raise alpha.
inline bool is_exact(const SplitResult& r) { return !r.reduced && r.value > r.alpha; }

// Put results in the order in which one thread would have raised alpha with
// them: the bounds first, then the exact values rising, each group stable.
void order_as_raised(SplitResults& results);

// Takes the values of root moves that threads searched at once into the
// iteration, as one thread would have met them: the exact ones in rising
// order, each to the front while it raises alpha. True when one wins.
bool record_root_results(RootIteration& it, RootMoveList& next, SplitResults& results);
