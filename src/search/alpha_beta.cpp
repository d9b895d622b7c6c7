// Principal-variation search below the root, one instance per rule.
#include "position/forbidden.h"
#include "position/move_making.h"
#include "protocol/time_control.h"
#include "search/move_generation.h"
#include "search/search.h"
#include "search/search_control.h"
#include "search/threat_search.h"
#include "search/transposition_table.h"
#include "search/zobrist.h"

uint64_t searched_node_count = 0;

uint64_t searched_nodes() { return searched_node_count; }
void reset_searched_nodes() { searched_node_count = 0; }

namespace {

// Shift slots 0..i-1 back by one and put slot i in front.
inline void move_to_front(CellIndex* moves, int i) {
    const CellIndex m = moves[i];
    for (; i > 0; --i) moves[i] = moves[i - 1];
    moves[0] = m;
}

template <int Rule>
inline bool wins_by_fours(Position& pos, CellIndex previous_own, CellIndex last, int side) {
    if constexpr (Rule == RULE_RENJU) {
        return side == BLACK ? threat_search_black(pos, previous_own, last)
                             : threat_search_white(pos, previous_own, last);
    } else {
        return threat_search<Rule>(pos, previous_own, last, side);
    }
}

}  // namespace

template <int Rule>
int32_t alpha_beta(Position& pos, int depth, int32_t alpha, int32_t beta, CellIndex previous_own,
                   CellIndex last, int side) {
    using Control = SearchControl<Rule>;
    ++searched_node_count;
    if (++Control::node_counter > 500) {
        Control::node_counter = 0;
        // The first iteration always completes, so there is a move to answer.
        if (over_budget() && pos.iteration_depth > 1) {
            Control::stopped = true;
            return 0;
        }
    }

    if constexpr (Rule == RULE_RENJU) {
        // Only a black last move can be forbidden (the test says no for white stones).
        if (side == WHITE && is_forbidden(pos, last)) return WIN;
    }

    const uint64_t key = pos.hash_key;
    const int32_t eval = evaluate(pos, side);
    if (eval != LOSS && eval < beta && depth <= 0 && wins_by_fours<Rule>(pos, previous_own, last, side)) {
        tt_store(key, depth, WIN, BOUND_EXACT, nullptr, 0);
        return WIN;
    }
    if (eval == WIN || eval == LOSS || depth <= 0) {
        tt_store(key, depth, eval, BOUND_EXACT, nullptr, 0);
        return eval;
    }

    MoveList16 list;
    int n = tt_get_moves(key, list.moves);
    if (n <= 0) n = generate_moves<Rule>(pos, side, list.moves, 16);
    if (n <= 0) return LOSS;

    const int opp = side ^ 3;
    const int child_depth = depth - 1;
    int32_t best = LOSS;
    uint8_t bound = BOUND_UPPER;
    bool raised = false;
    for (int i = 0; i < n; ++i) {
        const CellIndex m = list.moves[i];
        if (m < 0 || m >= pos.cell_count || pos.cells[m].stone != EMPTY) continue;

        const uint64_t move_key = zobrist_key(m, side);
        pos.hash_key ^= move_key;
        int32_t s;
        bool search;
        if (!raised) {
            const int32_t v = tt_probe(pos.hash_key, child_depth, -beta, -alpha);
            search = v == NO_VALUE;
            if (!search) {
                s = -v;
            } else {
                make_move<Rule>(pos, m, side);
                s = -alpha_beta<Rule>(pos, child_depth, -beta, -alpha, last, m, opp);
                if (Control::stopped) return 0;
                unmake_move<Rule>(pos, m);
            }
        } else {
            const int32_t v = tt_probe(pos.hash_key, child_depth, -alpha - 1, -alpha);
            search = v == NO_VALUE;
            if (!search) {
                s = -v;
                if (alpha < s && s < beta) {
                    const int32_t full = tt_probe(pos.hash_key, child_depth, -beta, -alpha);
                    search = full == NO_VALUE;
                    if (!search) s = -full;
                }
            }
            if (search) {
                make_move<Rule>(pos, m, side);
                s = -alpha_beta<Rule>(pos, child_depth, -alpha - 1, -alpha, last, m, opp);
                if (Control::stopped) return 0;
                if (alpha < s && s < beta) {
                    s = -alpha_beta<Rule>(pos, child_depth, -beta, -alpha, last, m, opp);
                    if (Control::stopped) return 0;
                }
                unmake_move<Rule>(pos, m);
            }
        }
        pos.hash_key ^= move_key;

        if (s == WIN) {
            move_to_front(list.moves, i);
            tt_store(key, depth, WIN, BOUND_EXACT, list.moves, n);
            return WIN;
        }
        if (s == LOSS) list.moves[i] = NO_MOVE;
        if (s >= beta) {
            tt_store(key, depth, s, BOUND_LOWER, list.moves, n);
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
    tt_store(key, depth, best, bound, list.moves, n);
    return best;
}

template int32_t alpha_beta<RULE_FREESTYLE>(Position&, int, int32_t, int32_t, CellIndex, CellIndex, int);
template int32_t alpha_beta<RULE_STANDARD>(Position&, int, int32_t, int32_t, CellIndex, CellIndex, int);
template int32_t alpha_beta<RULE_RENJU>(Position&, int, int32_t, int32_t, CellIndex, CellIndex, int);
