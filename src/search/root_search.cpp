// Iterative deepening over the root moves, one instance per rule.
#include <thread>

#include "core/clock.h"
#include "position/forbidden.h"
#include "position/move_making.h"
#include "search/move_generation.h"
#include "search/root_moves.h"
#include "search/root_steps.h"
#include "search/root_threats.h"
#include "search/search.h"
#include "search/search_child.h"
#include "search/search_threads.h"
#include "search/split_node.h"
#include "search/transposition_table.h"

void tell(const SearchContext& c, RootEventKind kind, CellIndex move, int32_t value, bool new_best) {
    if (!c.listener.notify) return;
    const RootEvent event{
        kind, c.state.iteration_depth, move, value, new_best, c.state.nodes - c.state.nodes_at_start, c.request.rank};
    c.listener.notify(c.listener.context, event);
}

// An iteration that took half of the time left would not be followed by a
// finished one. Managed time starts one until the soft limit: what it
// finishes before the hard one still counts.
bool no_time_for_another_iteration(const SearchContext& c) {
    if (is_helper(c.state)) return false;  // the main thread's stop ends it
    if (c.options.managed_time) return over_soft_budget(c.limits);
    const int32_t elapsed = elapsed_since(c.state.iteration_start);
    return 2 * int64_t{elapsed} >= time_remaining(c.limits);
}

void start_root_search(SearchState& state) {
    state.stopped = false;
    state.best_move = NO_MOVE;
    state.last_value = NO_VALUE;
    state.last_depth = 0;
    state.iteration_depth = 1;
    state.nodes_at_start = state.nodes;
}

void clear_solvers(SearchContext& c) {
    if (c.options.leaf_vcf || c.options.threat_defence) clear_vcf_solver(c.state.vcf);
    if (c.options.root_threats || c.options.inner_vct) clear_vct_solver(c.state.vct);
}

namespace {

// Root move m, at index i of the list, searched at the iteration's depth
// against alpha. False when the search was stopped.
template <Rule R>
bool search_root_move(SearchContext& c, int i, CellIndex m, int32_t alpha, bool raised, int32_t& s) {
    const int side = c.pos.side_to_move;
    const int depth = c.state.iteration_depth;
    // A late move that fails low a few plies shallower keeps that bound.
    // From iteration 3 the shorter search ends at ordinary leaves, which
    // still solve, not below the horizon as inner nodes' do: the root's
    // late moves are few.
    if (c.options.root_late_move_reduction && raised && searched_shorter_first(c.options, i, depth)) {
        const int shorter = depth - 1 - c.options.late_move_reduction;
        if (!search_child<R>(c, m, side, shorter, alpha, alpha + 1, true, m, s)) return false;
        if (s <= alpha) return true;
    }
    return search_child<R>(c, m, side, depth - 1, alpha, WIN, raised, m, s);
}

// Take the published root moves one by one until none is left. False when
// the search was stopped inside one, which then has no value.
template <Rule R>
bool take_root_moves(SearchContext& c, SplitPoint& split, SplitResults& results) {
    constexpr auto RELAXED = std::memory_order_relaxed;
    for (;;) {
        if (split.cut.load(RELAXED)) return true;
        const int i = split.next.fetch_add(1, RELAXED);
        if (i >= split.count) return true;
        const CellIndex m = split.moves[i];
        tell(c, RootEventKind::MOVE_STARTED, m, NO_VALUE, false);
        const int32_t alpha = split.alpha.load(RELAXED);
        int32_t s;
        if (!search_root_move<R>(c, i, m, alpha, true, s)) return false;
        results.list[results.count++] = SplitResult{m, false, s, alpha};
        if (s == WIN) split.cut.store(true, RELAXED);
        else if (s > alpha) raise_to(split.alpha, s);
        tell(c, RootEventKind::MOVE_SEARCHED, m, s, s > alpha && split.alpha.load(RELAXED) == s);
    }
}

// With helpers beside it, the main thread shares out the nodes of each
// iteration's first line, the root's moves among them.
bool splits_iteration(const SearchContext& c) {
    const SearchThreads* threads = c.helpers;
    return threads && !is_helper(c.state) && threads->woken && threads->split_nodes &&
           c.state.iteration_depth >= threads->min_split_depth;
}

// The root moves from first on, shared out. False when the search was stopped.
template <Rule R>
bool split_root(SearchContext& c, RootIteration& it, int first) {
    SearchThreads& threads = *c.helpers;
    SplitPoint& split = threads.split_point;
    const RootMoveList& list = c.state.root_moves;
    split.at_root = true;
    split.iteration_depth = c.state.iteration_depth;
    split.depth = c.state.iteration_depth;
    split.ply = 0;
    split.count = list.count;
    for (int k = 0; k < list.count; ++k) split.moves[k] = list.moves[k];
    publish_split(threads, first, it.alpha, true);

    SplitResults results;
    const bool complete = collect_split(threads, take_root_moves<R>(c, split, results), results);
    return record_root_results(it, c.state.next_root_moves, results) || complete;
}

// The root moves searched at the current depth. False when the search was stopped.
template <Rule R>
bool search_root_moves(SearchContext& c, RootIteration& it) {
    SearchState& state = c.state;
    const bool splits = splits_iteration(c);
    for (int i = 0; i < state.root_moves.count; ++i) {
        if (splits && it.raised && i + 1 < state.root_moves.count) return split_root<R>(c, it, i);
        const CellIndex m = state.root_moves.moves[i];
        int32_t s;
        tell(c, RootEventKind::MOVE_STARTED, m, NO_VALUE, false);
        state.on_split_line = splits && i == 0;
        const bool searched = search_root_move<R>(c, i, m, it.alpha, it.raised, s);
        state.on_split_line = false;
        if (!searched) return false;
        const bool won = record_root_value(it, state.next_root_moves, m, s);
        tell(c, RootEventKind::MOVE_SEARCHED, m, s, it.best_move == m);
        if (won) break;
    }
    return true;
}

// A helper's part in every node the main thread shares out, the root among
// them, until the main thread halts it.
template <Rule R>
void help_at_splits(SearchContext& c) {
    SearchThreads& threads = *c.helpers;
    SplitPoint& split = threads.split_point;
    SearchHelper& self = *threads.helpers[c.state.helper_index - 1];
    uint32_t seen = self.job_seen;
    for (;;) {
        const uint32_t job = split.job.load(std::memory_order_acquire);
        if (job == seen) {
            // A node published before the halt is still taken part in.
            if (threads.halt.load(std::memory_order_acquire) && split.job.load(std::memory_order_acquire) == seen)
                return;
            std::this_thread::yield();
            continue;
        }
        seen = job;
        c.state.iteration_depth = split.iteration_depth;
        self.results.count = 0;
        if (!c.state.stopped) {
            follow_split_line<R>(c.pos, self, split);
            const bool finished =
                split.at_root ? take_root_moves<R>(c, split, self.results) : take_node_moves<R>(c, split, self.results);
            if (!finished) split.abandoned.store(true, std::memory_order_relaxed);
        }
        split.finished.fetch_add(1, std::memory_order_release);
    }
}

// The answer of a stopped iteration: its best finished root move, which has
// searched deeper than the last completed iteration, under managed time.
CellIndex stopped_iteration_move(const SearchContext& c, const RootIteration& it) {
    // A helper keeps the move of its last completed iteration, which is what
    // the main thread weighs by depth.
    if (c.options.managed_time && !is_helper(c.state) && it.best_move != NO_MOVE) c.state.best_move = it.best_move;
    return c.state.best_move;
}

// A win proven before any iteration counts as one iteration of depth 1.
void report_proven_win(const SearchContext& c) {
    SearchState& state = c.state;
    state.iteration_depth = 1;
    state.last_value = WIN;
    state.last_depth = state.iteration_depth;
    tell(c, RootEventKind::ITERATION_DONE, state.best_move, WIN, false);
}

// Iterative deepening over state.root_moves, from the first iteration on.
template <Rule R>
CellIndex iterate_root(SearchContext& c, int first_count) {
    Position& pos = c.pos;
    SearchState& state = c.state;
    for (;;) {
        const int depth = state.iteration_depth;
        if (skips_depth(state, depth)) {
            if (depth + 1 > MAX_ITERATION_DEPTH || depth + 1 > c.limits.max_depth) return state.best_move;
            state.iteration_depth = depth + 1;
            continue;
        }
        state.iteration_start = now_ms();
        state.next_root_moves = state.root_moves;
        if (state.root_moves.count <= 0) return state.best_move;

        const bool single_move = state.root_moves.count == 1;
        RootIteration it;
        if (single_move) {
            it.best_move = state.root_moves.moves[0];
            // Renju black's one move (a block, say) may be forbidden, which loses
            // at once: then every move loses, and the last resort looks elsewhere.
            if constexpr (R == RULE_RENJU) {
                if (pos.side_to_move == BLACK && is_forbidden(pos, it.best_move)) return state.best_move;
            }
        } else if (!search_root_moves<R>(c, it)) {
            return stopped_iteration_move(c, it);
        }

        const CellIndex bm = it.best_move;
        if (bm != NO_MOVE) {
            state.best_move = bm;
            if (!single_move) state.last_value = it.best;
            state.last_depth = depth;
        }
        tell(c, RootEventKind::ITERATION_DONE, state.best_move, single_move ? NO_VALUE : it.best, false);
        if (bm == NO_MOVE) return state.best_move;
        if (it.best == WIN || no_time_for_another_iteration(c)) return bm;
        prune_root_moves(state.next_root_moves, depth, first_count);
        state.root_moves = state.next_root_moves;
        state.iteration_depth = depth + 1;
        if (depth + 1 > MAX_ITERATION_DEPTH || depth + 1 > c.limits.max_depth || single_move) return bm;
    }
}

}  // namespace

template <Rule R>
CellIndex root_search(SearchContext& c) {
    Position& pos = c.pos;
    SearchState& state = c.state;
    rebuild_position(pos, R);
    start_root_search(state);
    int first_count = generate_root_moves_outside<R>(pos, state.candidates, pos.side_to_move, c.request.excluded,
                                                     state.root_moves.moves, ROOT_MOVE_CAPACITY);
    state.root_moves.count = first_count;
    if (c.limits.max_depth <= 0) return state.best_move;
    clear_solvers(c);
    if (c.options.root_threats) {
        if (settle_root_threats<R>(c)) {
            report_proven_win(c);
            return state.best_move;
        }
        first_count = state.root_moves.count;
    }
    if (c.helpers) wake_helpers(*c.helpers, c, R, first_count);
    return iterate_root<R>(c, first_count);
}

template <Rule R>
void helper_root_search(SearchContext& c, int first_count) {
    start_root_search(c.state);
    clear_solvers(c);
    if (c.helpers->split_nodes) help_at_splits<R>(c);
    else iterate_root<R>(c, first_count);
}

#define MORVIK_INSTANTIATE_ROOT_SEARCH(R)              \
    template CellIndex root_search<R>(SearchContext&); \
    template void helper_root_search<R>(SearchContext&, int);
MORVIK_FOR_EACH_RULE(MORVIK_INSTANTIATE_ROOT_SEARCH)
#undef MORVIK_INSTANTIATE_ROOT_SEARCH

void prepare_search_table(TranspositionTable& table, const SearchLimits& limits, const SearchOptions& options,
                          SearchThreads* threads) {
    tt_clear(table);
    tt_use_slots(table, options.table_slots_per_ms * int64_t{limits.budget});
    if (threads) split_table(*threads, table);
}

CellIndex search_move_on(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                         const SearchOptions& options, SearchState& state, const RootListener& listener,
                         SearchThreads* threads, const RootRequest& request) {
    SearchContext c{pos, table, limits, options, state, listener, threads, request};
    const CellIndex move = with_rule(rule, [&](auto r) { return root_search<decltype(r)::value>(c); });
    return threads ? gather_helpers(*threads, state, move) : move;
}

CellIndex search_move(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                      const SearchOptions& options, SearchState& state, const RootListener& listener,
                      SearchThreads* threads, const RootRequest& request) {
    prepare_search_table(table, limits, options, threads);
    return search_move_on(pos, rule, table, limits, options, state, listener, threads, request);
}
