#include "search/balance_search.h"

#include "core/clock.h"
#include "position/forbidden.h"
#include "position/move_making.h"
#include "search/move_choice.h"
#include "search/move_generation.h"
#include "search/root_steps.h"
#include "search/search_child.h"

namespace {

int64_t distance(int32_t value, int32_t target) {
    return value > target ? int64_t{value} - target : int64_t{target} - value;
}

int32_t clamp_value(int64_t value) { return static_cast<int32_t>(value < LOSS ? LOSS : value > WIN ? WIN : value); }

// The root's moves less the excluded cells and Black's forbidden points.
template <Rule R>
int allowed_root_moves(Position& pos, CandidateList& scratch, const CellSet* excluded, CellIndex* moves) {
    int count = generate_root_moves_outside<R>(pos, scratch, pos.side_to_move, excluded, moves, ROOT_MOVE_CAPACITY);
    if constexpr (R == RULE_RENJU) {
        if (pos.side_to_move == BLACK) {
            int kept = 0;
            for (int i = 0; i < count; ++i)
                if (!is_forbidden(pos, moves[i])) moves[kept++] = moves[i];
            count = kept;
        }
    }
    return count;
}

// One iteration over the root moves: each is searched inside the window of
// values closer to target than the closest so far, so a move that fails
// either way is no closer. Answers the index of the closest, or -1 when the
// search was stopped.
template <Rule R>
int closest_root_move(SearchContext& c, int32_t target, int32_t& closest_value) {
    const RootMoveList& list = c.state.root_moves;
    const int side = c.pos.side_to_move;
    const int depth = c.state.iteration_depth;
    int found = -1;
    int64_t closest = 0;
    for (int i = 0; i < list.count; ++i) {
        const CellIndex m = list.moves[i];
        const int32_t low = found < 0 ? LOSS : clamp_value(int64_t{target} - closest);
        const int32_t high = found < 0 ? WIN : clamp_value(int64_t{target} + closest);
        tell(c, RootEventKind::MOVE_STARTED, m, NO_VALUE, false);
        int32_t s;
        if (!search_child<R>(c, m, side, depth - 1, low, high, false, m, s)) return -1;
        const bool closer = found < 0 || (low < s && s < high);
        if (closer) {
            found = i;
            closest_value = s;
            closest = distance(s, target);
        }
        tell(c, RootEventKind::MOVE_SEARCHED, m, s, closer);
    }
    return found;
}

// Iterative deepening towards the root move whose value, from the side to
// move's view, is closest to target. Odd and even depths lean opposite ways,
// so each iteration aims its raw values at the target shifted by the swing
// the last two showed, the other way, and a move's value is the mean of its
// iteration's and the one before (as a Swap2 answer weighs values).
template <Rule R>
BalancedMove balance_root(SearchContext& c, int32_t target) {
    Position& pos = c.pos;
    SearchState& state = c.state;
    rebuild_position(pos, R);
    start_root_search(state);
    RootMoveList& list = state.root_moves;
    list.count = allowed_root_moves<R>(pos, state.candidates, c.request.excluded, list.moves);
    BalancedMove best{NO_MOVE, NO_VALUE, 0};
    if (list.count == 0 || c.limits.max_depth <= 0) return best;
    clear_solvers(c);
    int32_t previous = NO_VALUE;
    int32_t half_swing = 0;
    for (;;) {
        state.iteration_start = now_ms();
        int32_t value;
        const int found = closest_root_move<R>(c, clamp_value(int64_t{target} - half_swing), value);
        if (found < 0) return best;
        const CellIndex m = list.moves[found];
        for (int i = found; i > 0; --i) list.moves[i] = list.moves[i - 1];
        list.moves[0] = m;
        const int depth = state.iteration_depth;
        const bool settles = previous != NO_VALUE && !is_decided(previous) && !is_decided(value);
        half_swing = settles ? static_cast<int32_t>((int64_t{value} - previous) / 2) : 0;
        previous = value;
        best = BalancedMove{m, -(value - half_swing), depth};
        state.best_move = m;
        state.last_value = value;
        state.last_depth = depth;
        tell(c, RootEventKind::ITERATION_DONE, m, value, false);
        if (list.count == 1 || no_time_for_another_iteration(c)) return best;
        if (depth + 1 > MAX_ITERATION_DEPTH || depth + 1 > c.limits.max_depth) return best;
        state.iteration_depth = depth + 1;
    }
}

// balance_move on the table as it stands.
BalancedMove balance_on(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                        const SearchOptions& options, SearchState& state, const RootListener& listener,
                        const CellSet* excluded, int32_t bias) {
    SearchContext c{pos, table, limits, options, state, listener, nullptr, RootRequest{excluded, 0}};
    // After the move the opponent is to move: its value is the mover's, negated.
    const int32_t target = clamp_value(-int64_t{bias});
    BalancedMove best = with_rule(rule, [&](auto r) { return balance_root<decltype(r)::value>(c, target); });
    rebuild_position(pos, rule);
    if (best.move == NO_MOVE) best.move = pos.stone_count == 0 ? opening_move(pos, excluded) : NO_MOVE;
    return best;
}

// The first stones a pair search tries.
int first_stones(Position& pos, Rule rule, CandidateList& scratch, const CellSet* excluded, CellIndex* out) {
    if (pos.stone_count == 0) {
        out[0] = opening_move(pos, excluded);
        return out[0] == NO_MOVE ? 0 : 1;
    }
    rebuild_position(pos, rule);
    CellIndex moves[ROOT_MOVE_CAPACITY];
    int count =
        with_rule(rule, [&](auto r) { return allowed_root_moves<decltype(r)::value>(pos, scratch, excluded, moves); });
    if (count > BALANCE_FIRST_MOVES) count = BALANCE_FIRST_MOVES;
    for (int i = 0; i < count; ++i) out[i] = moves[i];
    return count;
}

}  // namespace

BalancedMove balance_move(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                          const SearchOptions& options, SearchState& state, const RootListener& listener,
                          const CellSet* excluded, int32_t bias) {
    prepare_search_table(table, limits, options, nullptr);
    return balance_on(pos, rule, table, limits, options, state, listener, excluded, bias);
}

BalancedPair balance_pair(Position& pos, Rule rule, TranspositionTable& table, SearchLimits& limits,
                          const SearchOptions& options, SearchState& state, const RootListener& listener,
                          const CellSet* excluded, int32_t bias) {
    prepare_search_table(table, limits, options, nullptr);
    CellIndex firsts[BALANCE_FIRST_MOVES];
    const int count = first_stones(pos, rule, state.candidates, excluded, firsts);
    BalancedPair best{NO_MOVE, NO_MOVE, NO_VALUE, 0};
    int64_t closest = 0;
    const TurnBudget turn{limits.soft_budget, limits.budget};
    const int side = pos.side_to_move;
    for (int k = 0; k < count; ++k) {
        if (k > 0 && limits.stopped) break;  // YXSTOP: the closest pair so far
        share_rest_of_turn(limits, turn, count - k);
        pos.stones[pos.stone_count++] = StoneEntry{firsts[k], side};
        pos.side_to_move = side ^ 3;
        const BalancedMove reply = balance_on(pos, rule, table, limits, options, state, listener, excluded, bias);
        --pos.stone_count;
        pos.side_to_move = side;
        if (reply.move == NO_MOVE) continue;
        const int64_t d = distance(reply.value, bias);
        if (best.first == NO_MOVE || d < closest) {
            best = BalancedPair{firsts[k], reply.move, reply.value, reply.depth};
            closest = d;
        }
    }
    set_turn_budget(limits, turn);
    rebuild_position(pos, rule);
    return best;
}
