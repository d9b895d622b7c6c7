#include "search/best_moves.h"

#include "position/move_making.h"
#include "search/move_choice.h"
#include "search/principal_variation.h"
#include "search/search_threads.h"

namespace {

void note_result(RankedMove& ranked, CellIndex move, const SearchState& state, const SearchThreads* threads) {
    ranked.move = move;
    ranked.value = state.last_value;
    ranked.depth = state.last_depth;
    if (threads && threads->adopted.depth > 0) {
        ranked.value = threads->adopted.value;
        ranked.depth = threads->adopted.depth;
    }
}

// Proven wins first, the sooner the better, and proven losses last, the
// later the better. Between them, values of equal depth compare, and a
// deeper one counts before a shallower: odd and even depths lean opposite
// ways, so values of different depths do not compare.
bool ranks_before(const RankedMove& a, const RankedMove& b) {
    const auto tier = [](int32_t value) { return value == WIN ? 2 : value == LOSS ? 0 : 1; };
    if (tier(a.value) != tier(b.value)) return tier(a.value) > tier(b.value);
    if (a.value == WIN) return a.depth < b.depth;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.value != NO_VALUE && (b.value == NO_VALUE || a.value > b.value);
}

void sort_ranked(RankedMove* moves, int count) {
    for (int i = 1; i < count; ++i) {
        const RankedMove m = moves[i];
        int j = i;
        for (; j > 0 && ranks_before(m, moves[j - 1]); --j) moves[j] = moves[j - 1];
        moves[j] = m;
    }
}

}  // namespace

int count_root_moves(Position& pos, Rule rule, const CellSet* excluded, CandidateList& scratch) {
    if (pos.stone_count == 0) return opening_move(pos, excluded) == NO_MOVE ? 0 : 1;
    rebuild_position(pos, rule);
    CellIndex moves[ROOT_MOVE_CAPACITY];
    return with_rule(rule, [&](auto r) {
        return generate_root_moves_outside<decltype(r)::value>(pos, scratch, pos.side_to_move, excluded, moves,
                                                               ROOT_MOVE_CAPACITY);
    });
}

int search_best_moves(Position& pos, Rule rule, TranspositionTable& table, SearchLimits& limits,
                      const SearchOptions& options, SearchState& state, const RootListener& listener,
                      SearchThreads* threads, const CellSet* blocked, int n, RankedMove* out) {
    CellSet excluded;
    if (blocked) excluded = *blocked;
    else clear_cells(excluded);
    if (pos.stone_count == 0) {
        out[0] = RankedMove{opening_move(pos, &excluded), NO_VALUE, 0, 1, {}};
        out[0].line[0] = out[0].move;
        return out[0].move == NO_MOVE ? 0 : 1;
    }
    prepare_search_table(table, limits, options, threads);
    const TurnBudget turn{limits.soft_budget, limits.budget};
    const int32_t max_depth = limits.max_depth;
    int ranked = 0;
    for (; ranked < n; ++ranked) {
        share_rest_of_turn(limits, turn, n - ranked);
        const RootRequest request{&excluded, ranked + 1};
        CellIndex move = search_move_on(pos, rule, table, limits, options, state, listener, threads, request);
        RankedMove& r = out[ranked];
        note_result(r, move, state, threads);
        // A stopped search leaves the position inside its tree.
        rebuild_position(pos, rule);
        if (move == NO_MOVE) {
            move = fallback_move(pos, rule, &excluded);
            if (move == NO_MOVE) break;
            r = RankedMove{move, NO_VALUE, 0, 0, {}};
        }
        r.line_length = read_principal_variation(pos, table, move, r.line, RANKED_LINE_CAPACITY);
        add_cell(excluded, move);
        // The later ones go no deeper than an undecided one before them, so
        // that their values compare, and leave the time they do not need to
        // the rest.
        if (!is_decided(r.value) && r.depth > 0 && r.depth < limits.max_depth) limits.max_depth = r.depth;
    }
    set_turn_budget(limits, turn);
    limits.max_depth = max_depth;
    sort_ranked(out, ranked);
    return ranked;
}
