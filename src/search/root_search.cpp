// Iterative deepening over the root moves, one instance per rule.
#include "core/clock.h"
#include "position/forbidden.h"
#include "position/move_making.h"
#include "search/move_generation.h"
#include "search/root_moves.h"
#include "search/root_threats.h"
#include "search/search.h"
#include "search/search_child.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"

namespace {

void tell(const SearchContext& c, RootEventKind kind, CellIndex move, int32_t value, bool new_best) {
    if (!c.listener.notify) return;
    const RootEvent event{kind, c.state.iteration_depth, move, value, new_best, c.state.nodes - c.state.nodes_at_start};
    c.listener.notify(c.listener.context, event);
}

// The root moves searched at the current depth. False when the search was stopped.
template <Rule R>
bool search_root_moves(SearchContext& c, RootIteration& it) {
    SearchState& state = c.state;
    const int side = c.pos.side_to_move;
    const int depth = state.iteration_depth;
    for (int i = 0; i < state.root_moves.count; ++i) {
        const CellIndex m = state.root_moves.moves[i];
        int32_t s;
        tell(c, RootEventKind::MOVE_STARTED, m, NO_VALUE, false);
        // A late move that fails low a few plies shallower keeps that bound.
        // From iteration 3 the shorter search ends at ordinary leaves, which
        // still solve, not below the horizon as inner nodes' do: the root's
        // late moves are few.
        bool failed_low = false;
        if (c.options.root_late_move_reduction && it.raised && searched_shorter_first(c.options, i, depth)) {
            const int shorter = depth - 1 - c.options.late_move_reduction;
            if (!search_child<R>(c, m, side, shorter, it.alpha, it.alpha + 1, true, m, s)) return false;
            failed_low = s <= it.alpha;
        }
        if (!failed_low && !search_child<R>(c, m, side, depth - 1, it.alpha, WIN, it.raised, m, s)) return false;
        const bool won = record_root_value(it, state.next_root_moves, m, s);
        tell(c, RootEventKind::MOVE_SEARCHED, m, s, it.best_move == m);
        if (won) break;
    }
    return true;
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
    int first_count =
        generate_root_moves<R>(pos, state.candidates, pos.side_to_move, state.root_moves.moves, ROOT_MOVE_CAPACITY);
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
    iterate_root<R>(c, first_count);
}

#define MORVIK_INSTANTIATE_ROOT_SEARCH(R)              \
    template CellIndex root_search<R>(SearchContext&); \
    template void helper_root_search<R>(SearchContext&, int);
MORVIK_FOR_EACH_RULE(MORVIK_INSTANTIATE_ROOT_SEARCH)
#undef MORVIK_INSTANTIATE_ROOT_SEARCH

CellIndex search_move(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                      const SearchOptions& options, SearchState& state, const RootListener& listener,
                      SearchThreads* threads) {
    tt_clear(table);
    tt_use_slots(table, options.table_slots_per_ms * int64_t{limits.budget});
    if (threads) split_table(*threads, table);
    SearchContext c{pos, table, limits, options, state, listener, threads};
    const CellIndex move = with_rule(rule, [&](auto r) { return root_search<decltype(r)::value>(c); });
    return threads ? gather_helpers(*threads, state, move) : move;
}
