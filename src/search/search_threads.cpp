/*
 * Runs the helper threads of one search through its whole life: they are started or ended between
 * searches, given their slots of the table, woken with a copy of the main thread's root, and
 * halted and waited for at the end. A think calls split_table before wake_helpers, which reads its
 * choice of table, and closes with gather_helpers, which picks one answer from all threads. In
 * between, publish_split and collect_split bracket each node whose moves are shared out. The halt
 * flag, the split point's atomics and the worker wake and wait carry the traffic between threads.
 */
#include "search/search_threads.h"

#include <algorithm>
#include <bit>
#include <system_error>
#include <thread>

const std::atomic<bool> NEVER_HALTED{false};

namespace {

// A part smaller than this holds too little of a think to be worth its own.
constexpr uint64_t MIN_PART_SLOTS = 4096;

void run_helper(void* helper) {
    SearchHelper& h = *static_cast<SearchHelper*>(helper);
    // The empty listener keeps a helper silent: root events come from the main thread alone.
    SearchContext c{h.position, *h.table, *h.limits, *h.options, h.state, {}, h.threads};
    with_rule(h.rule, [&](auto r) { helper_root_search<decltype(r)::value>(c, h.first_count); });
}

// A completed iteration of one thread: its depth, value and move.
struct Completed {
    int depth;
    int32_t value;
    CellIndex move;
};

// A proven win first, then the deeper iteration; a deeper one that found
// every move lost tells nothing the shallower answer does not.
bool better(const Completed& a, const Completed& b) {
    if (a.move == NO_MOVE) return false;
    if ((a.value == WIN) != (b.value == WIN)) return a.value == WIN;
    // With no win on either side, depth 11 beats depth 9, but not if its value is LOSS; equal
    // depths keep b.
    return a.depth > b.depth && a.value != LOSS;
}

}  // namespace

SearchThreads::~SearchThreads() { set_search_threads(*this, 1); }

int hardware_threads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min<unsigned>(n, MAX_SEARCH_THREADS));
}

int set_search_threads(SearchThreads& threads, int count) {
    count = std::clamp(count, 1, MAX_SEARCH_THREADS);
    // Going from 4 threads to 2 ends helpers 1 and 2 and keeps helper 0. Each worker is stopped
    // before its helper is freed, since it runs on that memory.
    for (int i = count - 1; i < threads.count - 1; ++i) {
        stop_worker_thread(threads.helpers[i]->worker);
        threads.helpers[i].reset();
    }
    for (int i = threads.count - 1; i < count - 1; ++i) {
        threads.helpers[i] = std::make_unique<SearchHelper>();
        SearchHelper& h = *threads.helpers[i];
        h.state.helper_index = i + 1;
        h.state.halt = &threads.halt;
        h.threads = &threads;
        try {
            start_worker_thread(h.worker, run_helper, &h);
        } catch (const std::system_error&) {  // the system gives no more threads: search with those it gave
            threads.helpers[i].reset();
            // Helpers 0 to i - 1 did start, which with the main thread makes i + 1 threads.
            count = i + 1;
            break;
        }
    }
    threads.count = count;
    return count;
}

void split_table(SearchThreads& threads, TranspositionTable& table) {
    threads.split = false;
    if (threads.count == 1) return;
    if (threads.split_nodes) {  // as many slots as the threads would have apart
        // Three threads on 2^20 slots ask for 3 * 2^20, rounded up to 2^22 because a mask needs a
        // power of two, then capped by the table's own size.
        const uint64_t slots = std::bit_ceil((table.slot_mask + 1) * static_cast<uint64_t>(threads.count));
        table.slot_mask = std::min(table.mask, slots - 1);
        return;
    }
    if (threads.share_table) return;
    uint64_t part = table.slot_mask + 1;
    while (part * static_cast<uint64_t>(threads.count) > table.mask + 1) part >>= 1;
    if (part < MIN_PART_SLOTS) return;
    table.slot_mask = part - 1;
    // The main thread keeps the first part and helper i starts at slot (i + 1) * part, so no two
    // overlap. With 2^20 slots in use, a table of 2^22 and 8 threads, part was halved once, to
    // 2^19.
    for (int i = 0; i < threads.count - 1; ++i) tt_view_region(threads.helpers[i]->part, table, (i + 1) * part, part);
    threads.split = true;
}

void publish_split(SearchThreads& threads, int first, int32_t alpha, bool raised) {
    SplitPoint& split = threads.split_point;
    split.next.store(first, std::memory_order_relaxed);
    split.alpha.store(alpha, std::memory_order_relaxed);
    split.raised.store(raised, std::memory_order_relaxed);
    split.cut.store(false, std::memory_order_relaxed);
    split.finished.store(0, std::memory_order_relaxed);
    split.abandoned.store(false, std::memory_order_relaxed);
    // This must come last: its release order makes the stores above visible to a thread that
    // acquires the new job number.
    split.job.fetch_add(1, std::memory_order_release);
}

bool collect_split(SearchThreads& threads, bool finished, SplitResults& results) {
    const SplitPoint& split = threads.split_point;
    // Halting comes before the wait, so that helpers deep in a move unwind instead of finishing
    // it.
    if (!finished) threads.halt.store(true, std::memory_order_release);
    while (split.finished.load(std::memory_order_acquire) < threads.count - 1) std::this_thread::yield();
    // Helpers' results are read only after the wait, and appended to what the caller already
    // holds.
    for (int i = 0; i < threads.count - 1; ++i) {
        const SplitResults& own = threads.helpers[i]->results;
        for (int k = 0; k < own.count; ++k) results.list[results.count++] = own.list[k];
    }
    return finished && !split.abandoned.load(std::memory_order_relaxed);
}

void wake_helpers(SearchThreads& threads, const SearchContext& main, Rule rule, int first_count) {
    threads.halt.store(false, std::memory_order_relaxed);
    for (int i = 0; i < threads.count - 1; ++i) {
        SearchHelper& h = *threads.helpers[i];
        h.position = main.pos;
        h.state.root_moves = main.state.root_moves;
        h.state.nodes = 0;
        h.rule = rule;
        h.table = threads.split ? &h.part : &main.table;
        // Limits and options are borrowed, not copied, so they must outlive the helpers' run,
        // which gather_helpers ends.
        h.limits = &main.limits;
        h.options = &main.options;
        h.first_count = first_count;
        // Splits published before this wake count as already seen.
        h.job_seen = threads.split_point.job.load(std::memory_order_relaxed);
        h.line_ply = 0;
        wake_worker_thread(h.worker);
    }
    threads.woken = threads.count > 1;
}

CellIndex gather_helpers(SearchThreads& threads, SearchState& main, CellIndex main_move) {
    threads.adopted = AdoptedResult{};
    threads.helper_nodes = 0;
    if (!threads.woken) return main_move;
    threads.woken = false;
    threads.halt.store(true, std::memory_order_release);
    // The main thread's answer goes first, so a helper replaces it only by being strictly better.
    Completed best{main.last_depth, main.last_value, main_move};
    for (int i = 0; i < threads.count - 1; ++i) {
        SearchHelper& h = *threads.helpers[i];
        wait_worker_thread(h.worker);
        threads.helper_nodes += h.state.nodes;
        const Completed helper{h.state.last_depth, h.state.last_value, h.state.best_move};
        if (better(helper, best)) {
            best = helper;
            threads.adopted = AdoptedResult{best.depth, best.value};
        }
    }
    return best.move;
}
