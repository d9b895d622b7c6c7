// Alpha-beta and root search. Everything a search reads comes in as
// arguments: the position, the table, the limits and its own state.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/rule.h"
#include "position/position.h"
#include "search/cell_set.h"
#include "search/move_generation.h"
#include "search/root_listener.h"
#include "search/root_moves.h"
#include "search/search_options.h"
#include "search/split_point.h"
#include "search/threat_search.h"
#include "search/time_control.h"
#include "search/transposition_table.h"
#include "search/vcf_solver.h"
#include "search/vct_solver.h"

// alpha_beta reads the clock once in this many calls.
constexpr uint32_t CALLS_PER_CLOCK_CHECK = 500;
// Iterative deepening never goes past this depth, whatever the limits allow.
constexpr int MAX_ITERATION_DEPTH = 99;

struct SearchThreads;

// The halt flag of a search that runs alone: never set.
extern const std::atomic<bool> NEVER_HALTED;

// One engine's search: the scratch of the running search, the counters kept
// from search to search, and the results of the latest one.
struct SearchState {
    // Scratch, set up afresh by every root search.
    RootMoveList root_moves;
    RootMoveList next_root_moves;
    CandidateList candidates;
    CellIndex best_move = NO_MOVE;
    int32_t iteration_start = 0;
    int32_t iteration_depth = 0;
    // Set when the clock check abandons the search; every open call returns at
    // once without storing or comparing anything, and the root answers the
    // move of the last completed iteration.
    bool stopped = false;

    uint64_t nodes_at_start = 0;  // nodes when the root search began

    // 0 for the main thread of a search; a helper searching beside it has
    // its number from 1, and stops at its clock check once halt is set.
    int helper_index = 0;
    const std::atomic<bool>* halt = &NEVER_HALTED;
    // While the main thread searches down the first moves from the root, with
    // helpers beside it: each node on that line records the move into it, and
    // shares out its later moves.
    bool on_split_line = false;
    CellIndex split_line[MAX_SPLIT_PLY];

    // Kept across searches.
    uint32_t calls_since_clock_check = 0;
    ThreatClock threat_clock;

    // alpha_beta calls since the owner last zeroed it (the bench signature).
    uint64_t nodes = 0;
    // Of the latest search: the value of the last iteration that scored its
    // moves (NO_VALUE when every iteration had a single move) and the nominal
    // depth of its last completed iteration (0 when none completed).
    int32_t last_value = NO_VALUE;
    int last_depth = 0;

    VcfSolver vcf;  // cleared by the root search that uses it
    VctSolver vct;  // the same
};

// What a caller asks of the root beyond its best move.
struct RootRequest {
    const CellSet* excluded = nullptr;  // cells the root never chooses; none when null
    int rank = 0;                       // told with every root event: 1 for the best of several, 0 alone
};

// The arguments of one search, passed down the recursion as one.
struct SearchContext {
    Position& pos;
    TranspositionTable& table;
    const SearchLimits& limits;
    const SearchOptions& options;
    SearchState& state;
    RootListener listener{};           // told about root moves and iterations; nothing when empty
    SearchThreads* helpers = nullptr;  // woken once the root moves are ready; none when null
    RootRequest request{};
};

inline bool is_helper(const SearchState& state) { return state.helper_index > 0; }

// Helpers spread over the depths: helper i searches blocks of 1 + (i - 1) / 2
// iterations and skips the blocks between, odd and even helpers one iteration
// apart, so that they complete depths sooner than one another and than the
// main thread, which searches every depth.
inline bool skips_depth(const SearchState& state, int depth) {
    if (!is_helper(state)) return false;
    const int block = 1 + (state.helper_index - 1) / 2;
    return ((depth + state.helper_index % 2) / block) % 2 != 0;
}

template <Rule R>
int32_t alpha_beta(SearchContext& c, int depth, int32_t alpha, int32_t beta, CellIndex previous_own, CellIndex last,
                   int side);

// Iterative deepening from the position's stones; the table keeps what it holds.
template <Rule R>
CellIndex root_search(SearchContext& c);

// A helper's iterative deepening over the root moves the main thread handed
// it, from a position already rebuilt for R.
template <Rule R>
void helper_root_search(SearchContext& c, int first_count);

// Clear the table and run the root search of the rule; with threads, its
// helpers search beside it, and the move comes from the deepest iteration
// any thread completed.
CellIndex search_move(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                      const SearchOptions& options, SearchState& state, const RootListener& listener = {},
                      SearchThreads* threads = nullptr, const RootRequest& request = {});

// The table emptied and sized for a think of these limits.
void prepare_search_table(TranspositionTable& table, const SearchLimits& limits, const SearchOptions& options,
                          SearchThreads* threads);
// search_move on the table as it stands: searches of one think that build on
// one another's entries.
CellIndex search_move_on(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                         const SearchOptions& options, SearchState& state, const RootListener& listener,
                         SearchThreads* threads, const RootRequest& request);
