#include "search/root_threats.h"

#include "core/clock.h"
#include "position/forbidden.h"
#include "position/hash_keys.h"
#include "position/move_making.h"
#include "search/vct_solver.h"

namespace {

// The root's threat work ends once it has used this share of the turn's
// soft limit: the solver reads no clock, and a slow machine must still reply
// in time.
bool root_share_spent(const SearchContext& c) {
    return ROOT_THREAT_TIME_SHARE * int64_t{elapsed_since(c.limits.start)} >= c.limits.soft_budget;
}

// A solve in growing budgets, each a few times the last, while the root's
// share of the turn lasts; UNKNOWN when it ran out first.
template <Rule R>
VctOutcome timed_solve(SearchContext& c, int attacker, uint32_t budget) {
    VctOutcome outcome{VctResult::UNKNOWN, NO_MOVE, 0};
    for (uint32_t step = ROOT_FIRST_STEP_BUDGET; !root_share_spent(c); step *= 4) {
        outcome = solve_vct<R>(c.pos, c.state.vct, attacker, step < budget ? step : budget);
        if (outcome.result != VctResult::UNKNOWN || step >= budget) break;
    }
    return outcome;
}

// The moves after which the opponent has no proven win by threats, in their
// order. A move the solver could not settle stays: it is not proven lost.
template <Rule R>
void keep_defences(SearchContext& c) {
    Position& pos = c.pos;
    SearchState& state = c.state;
    const int side = pos.side_to_move;
    const int opponent = side ^ 3;
    RootMoveList& moves = state.root_moves;
    RootMoveList& kept = state.next_root_moves;
    kept.count = 0;
    uint32_t nodes_left = ROOT_DEFENCE_TOTAL_BUDGET;
    for (int i = 0; i < moves.count; ++i) {
        const CellIndex m = moves.moves[i];
        // A forbidden move loses at once, whatever the solver says after it.
        if constexpr (R == RULE_RENJU) {
            if (side == BLACK && is_forbidden(pos, m)) continue;
        }
        if (nodes_left < ROOT_DEFENCE_BUDGET || root_share_spent(c)) {
            kept.moves[kept.count++] = m;
            continue;
        }
        // The solver's table is keyed by the position's key, which the move must change too.
        const uint64_t move_key = hash_key(m, side);
        pos.hash_key ^= move_key;
        make_move<R>(pos, m, side);
        const VctOutcome threat = solve_vct<R>(pos, state.vct, opponent, ROOT_DEFENCE_BUDGET);
        unmake_move<R>(pos, m);
        pos.hash_key ^= move_key;
        nodes_left -= threat.nodes;
        if (threat.result != VctResult::WIN) kept.moves[kept.count++] = m;
    }
    // Every move loses to threats: the search then finds the longest resistance.
    if (kept.count > 0) moves = kept;
}

}  // namespace

template <Rule R>
bool settle_root_threats(SearchContext& c) {
    Position& pos = c.pos;
    SearchState& state = c.state;
    if (state.root_moves.count <= 1) return false;
    const int side = pos.side_to_move;
    const VctOutcome win = timed_solve<R>(c, side, ROOT_WIN_BUDGET);
    // A win whose first move the caller rules out is left to the search,
    // which may find another.
    const CellSet* excluded = c.request.excluded;
    if (win.result == VctResult::WIN && !(excluded && has_cell(*excluded, win.move))) {
        state.best_move = win.move;
        return true;
    }
    // Only a threat of the opponent's calls for the defence test of each move.
    if (timed_solve<R>(c, side ^ 3, ROOT_WIN_BUDGET).result == VctResult::WIN) keep_defences<R>(c);
    return false;
}

#define MORVIK_INSTANTIATE_ROOT_THREATS(R) template bool settle_root_threats<R>(SearchContext&);
MORVIK_FOR_EACH_RULE(MORVIK_INSTANTIATE_ROOT_THREATS)
#undef MORVIK_INSTANTIATE_ROOT_THREATS
