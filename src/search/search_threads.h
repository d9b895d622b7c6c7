// Threads that search beside the main one: each from its own copy of the
// position and its own search state, in the one table, each thread in a part
// of its own (or all in the whole of it). They are started when their count
// changes, never inside a think; the main thread owns the clock, the stop,
// the listener and the reply.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "core/rule.h"
#include "core/worker_thread.h"
#include "position/position.h"
#include "search/search.h"
#include "search/split_point.h"

// Threads of one search at most, the main one included.
constexpr int MAX_SEARCH_THREADS = 64;

struct SearchHelper {
    Position position;
    SearchState state;
    // The search handed over by the main thread.
    Rule rule = RULE_FREESTYLE;
    TranspositionTable* table = nullptr;
    const SearchLimits* limits = nullptr;
    const SearchOptions* options = nullptr;
    int first_count = 0;
    SearchThreads* threads = nullptr;  // those it searches with, for the shared nodes
    uint32_t job_seen = 0;             // the last split it took part in
    SplitResults results;              // of the current split
    // The moves made on its position from the root, to reach a split node.
    int line_ply = 0;
    CellIndex line[MAX_SPLIT_PLY];
    TranspositionTable part;  // its own slots of the table, when split
    WorkerThread worker;      // one search per wake
};

// The result of the latest search, where a helper's deeper iteration gave it.
struct AdoptedResult {
    int depth = 0;  // 0: the main thread's own result stands
    int32_t value = NO_VALUE;
};

struct SearchThreads {
    SearchThreads() = default;
    SearchThreads(const SearchThreads&) = delete;
    SearchThreads& operator=(const SearchThreads&) = delete;
    ~SearchThreads();

    int count = 1;  // threads in all, the main one included
    std::unique_ptr<SearchHelper> helpers[MAX_SEARCH_THREADS - 1];
    std::atomic<bool> halt{false};
    // The threads share out the moves of the nodes on the main thread's
    // first line, in the whole table, rather than each iterating by itself
    // in a part of its own.
    bool split_nodes = true;
    int min_split_depth = MIN_SPLIT_DEPTH;  // nodes with fewer plies left are not shared
    // Every thread writes the whole table, rather than a part of its own.
    bool share_table = false;
    SplitPoint split_point;
    bool split = false;         // the current think's table is split
    bool woken = false;         // the helpers search for the current think
    uint64_t helper_nodes = 0;  // of the latest search, all helpers together
    AdoptedResult adopted;
};

// The threads the machine runs at once; 1 when it does not say.
int hardware_threads();

// Start or end helpers so that count threads search, count clamped to
// 1..MAX_SEARCH_THREADS; answers the count, fewer when the system gives no
// more threads. Call only between searches.
int set_search_threads(SearchThreads& threads, int count);

// Give each thread a part of the table of its own, for the think about to
// start with table's slots in use: the same slots where the table holds one
// such part for each thread, else an equal share, which leaves the main
// thread fewer slots than it has alone. A table too small to split, and one
// of threads.share_table, is shared whole.
void split_table(SearchThreads& threads, TranspositionTable& table);

// Publish the node filled in threads.split_point, its moves from first on
// searched against alpha (raised: with null windows), for every thread to take.
void publish_split(SearchThreads& threads, int first, int32_t alpha, bool raised);
// After the main thread's own takes (finished: not stopped inside a move),
// halt the helpers if it was stopped, wait until every helper is done with
// the node, and add their values to results. True when every move taken has
// its value.
bool collect_split(SearchThreads& threads, bool finished, SplitResults& results);

// Hand the main thread's root moves and position to every helper and start them.
void wake_helpers(SearchThreads& threads, const SearchContext& main, Rule rule, int first_count);

// Halt the helpers, wait for them, and answer the move of the deepest
// iteration that any thread completed (a proven win first); main_move is
// the main thread's answer.
CellIndex gather_helpers(SearchThreads& threads, SearchState& main, CellIndex main_move);
