// Principal-variation search below the root, one instance per rule.
#include "position/evaluation.h"
#include "position/forbidden.h"
#include "position/hash_keys.h"
#include "position/move_making.h"
#include "search/cell_threats.h"
#include "search/move_generation.h"
#include "search/search.h"
#include "search/search_child.h"
#include "search/split_node.h"
#include "search/threat_defence.h"
#include "search/threat_search.h"
#include "search/transposition_table.h"

namespace {

// Fours a leaf's solve may try: a leaf is one of many, and most have no win.
constexpr uint32_t LEAF_VCF_BUDGET = 100;
// Below this depth the leaves' own solves refute a move that ignores the
// opponent's fours, so a node there does not look for them first.
constexpr int THREAT_DEFENCE_MIN_DEPTH = 2;
// Only the few nodes this far from the leaves ask for a win by threes: the
// solve costs far less than their subtrees, but far more than most nodes.
// Solves that run out of budget find nothing; at 1000 nodes a solve they
// were nine tenths of the solver's work, so the budget stays small.
constexpr int INNER_VCT_MIN_DEPTH = 7;
constexpr uint32_t INNER_VCT_BUDGET = 150;
// Nodes inside the window are few, so their solves may start nearer the leaves.
constexpr int PV_VCT_MIN_DEPTH = 3;

// Inside the window, with a bound that some searched move gave. A window still
// open at both ends is the first line of an iteration on its way to its first
// leaf: with the larger solve at each of its nodes too, the search found fewer
// saving moves in the same time.
inline bool inside_bounded_window(int32_t alpha, int32_t beta) {
    return alpha + 1 < beta && (alpha != LOSS || beta != WIN);
}

// Shift slots 0..i-1 back by one and put slot i in front.
inline void move_to_front(CellIndex* moves, int i) {
    const CellIndex m = moves[i];
    for (; i > 0; --i) moves[i] = moves[i - 1];
    moves[0] = m;
}

// True when the clock check says the search must end now.
inline bool time_to_stop(SearchContext& c) {
    SearchState& state = c.state;
    if (++state.calls_since_clock_check <= CALLS_PER_CLOCK_CHECK) return false;
    state.calls_since_clock_check = 0;
    if (state.halt->load(std::memory_order_relaxed)) {
        state.stopped = true;
        return true;
    }
    // The first iteration always completes, so there is a move to answer.
    if (state.iteration_depth <= 1) return false;
    if (!over_budget(c.limits) && !over_node_limit(c.limits, state.nodes - state.nodes_at_start)) return false;
    state.stopped = true;
    return true;
}

// Whether side, to move at a leaf, wins by continuous fours. A four the
// solvers try costs about what a node does, so it counts towards the next
// clock check: otherwise 500 nodes with solves could hold the reply late.
template <Rule R>
inline bool leaf_wins_by_fours(SearchContext& c, CellIndex previous_own, CellIndex last, int side) {
    if (!c.options.leaf_vcf) return threat_search<R>(c.pos, c.state.threat_clock, c.limits, previous_own, last, side);
    if (!may_make_four(c.pos, side)) return false;
    const VcfOutcome win = solve_vcf<R>(c.pos, c.state.vcf, side, LEAF_VCF_BUDGET);
    c.state.calls_since_clock_check += win.fours_tried;
    return win.result == VcfResult::WIN;
}

// Whether side, to move, wins by fours and open threes; the solve's stones
// count towards the next clock check, as the leaf's fours do.
template <Rule R>
inline bool wins_by_threats(SearchContext& c, int side, uint32_t budget) {
    const VctOutcome win = solve_vct<R>(c.pos, c.state.vct, side, budget);
    c.state.calls_since_clock_check += win.nodes;
    return win.result == VctResult::WIN;
}

// The inner solve: nodes inside a bounded window ask nearer the leaves and
// with a larger budget than the others.
template <Rule R>
inline bool inner_node_wins_by_threats(SearchContext& c, int depth, int32_t alpha, int32_t beta, int side) {
    if (c.options.pv_vct_budget > 0 && inside_bounded_window(alpha, beta))
        return depth >= PV_VCT_MIN_DEPTH && wins_by_threats<R>(c, side, c.options.pv_vct_budget);
    return depth >= INNER_VCT_MIN_DEPTH && wins_by_threats<R>(c, side, INNER_VCT_BUDGET);
}

// A node's moves when nothing in the table has them: against the opponent's
// win by fours only the moves that may stop it. Kept out of line so that the
// cell set does not enlarge every frame of the recursion.
template <Rule R>
[[gnu::noinline]] int defending_moves(SearchContext& c, int side, CellIndex* out) {
    CellSet defences;
    if (opponent_fours_threat<R>(c.pos, c.state.vcf, side, defences, c.state.calls_since_clock_check))
        return generate_defences<R>(c.pos, c.state.candidates, side, defences, out, TT_MOVE_CAPACITY);
    return generate_moves<R>(c.pos, c.state.candidates, side, out, TT_MOVE_CAPACITY);
}

}  // namespace

template <Rule R>
int32_t alpha_beta(SearchContext& c, int depth, int32_t alpha, int32_t beta, CellIndex previous_own, CellIndex last,
                   int side) {
    Position& pos = c.pos;
    ++c.state.nodes;
    if (time_to_stop(c)) return 0;

    if constexpr (R == RULE_RENJU) {
        // Only a black last move can be forbidden (the test says no for white stones).
        if (side == WHITE && is_forbidden(pos, last)) return WIN;
    }

    const uint64_t key = pos.hash_key;
    const int32_t eval = evaluate(pos, side);
    if (eval != LOSS && eval < beta && depth == 0 && leaf_wins_by_fours<R>(c, previous_own, last, side)) {
        tt_store(c.table, key, depth, WIN, BOUND_EXACT, nullptr, 0);
        return WIN;
    }
    if (eval == WIN || eval == LOSS || depth <= 0) {
        tt_store(c.table, key, depth, eval, BOUND_EXACT, nullptr, 0);
        return eval;
    }

    if (c.options.inner_vct && inner_node_wins_by_threats<R>(c, depth, alpha, beta, side)) {
        tt_store(c.table, key, depth, WIN, BOUND_EXACT, nullptr, 0);
        return WIN;
    }

    MoveList16 list;
    int n = tt_get_moves(c.table, key, list.moves);
    if (n <= 0) {
        n = c.options.threat_defence && depth >= THREAT_DEFENCE_MIN_DEPTH
                ? defending_moves<R>(c, side, list.moves)
                : generate_moves<R>(pos, c.state.candidates, side, list.moves, TT_MOVE_CAPACITY);
    }
    if (n <= 0) return LOSS;
    // The children's slots load while the first children are searched. The
    // mask keeps a stray table move inside the key array.
    for (int i = 0; i < n; ++i)
        tt_prefetch(c.table, key ^ hash_key(static_cast<CellIndex>(list.moves[i] & (MAX_CELLS - 1)), side));

    int32_t best = LOSS;
    uint8_t bound = BOUND_UPPER;
    bool raised = false;
    const bool on_split_line = c.state.on_split_line;
    if (on_split_line) record_split_line(c.state, depth, last);
    for (int i = 0; i < n; ++i) {
        if (i == 1 && on_split_line) {
            c.state.on_split_line = false;
            if (splits_node(c, depth, n))
                return split_node<R>(c, list, n, depth, alpha, beta, last, side, best, bound, raised);
        }
        const CellIndex m = list.moves[i];
        if (m < 0 || m >= pos.geo->cell_count || pos.cells[m].stone != EMPTY) continue;

        int32_t s;
        // A late move first gets a null-window search a few plies shallower;
        // only one that beats alpha there is searched at the full depth.
        bool reduced;
        if (!search_listed_move<R>(c, i, m, side, depth, alpha, beta, raised, last, s, reduced)) return 0;
        if (reduced) {
            if (s > best) best = s;
            continue;
        }
        if (s == WIN) {
            move_to_front(list.moves, i);
            tt_store(c.table, key, depth, WIN, BOUND_EXACT, list.moves, n);
            return WIN;
        }
        if (s == LOSS) list.moves[i] = NO_MOVE;
        if (s >= beta) {
            tt_store(c.table, key, depth, s, BOUND_LOWER, list.moves, n);
            return s;
        }
        if (s > best) {
            best = s;
            if (s > alpha) {
                move_to_front(list.moves, i);
                raised = true;
                bound = BOUND_EXACT;
                alpha = s;
            }
        }
    }
    tt_store(c.table, key, depth, best, bound, list.moves, n);
    return best;
}

#define MORVIK_INSTANTIATE_ALPHA_BETA(R) \
    template int32_t alpha_beta<R>(SearchContext&, int, int32_t, int32_t, CellIndex, CellIndex, int);
MORVIK_FOR_EACH_RULE(MORVIK_INSTANTIATE_ALPHA_BETA)
#undef MORVIK_INSTANTIATE_ALPHA_BETA
