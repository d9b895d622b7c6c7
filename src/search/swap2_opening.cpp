/*
 * Answers each turn of a Swap2 opening by searching: with no stones it proposes three, with three
 * it plays White, takes Black or adds two, and otherwise it plays White or takes Black. White's
 * value comes from searched_move, which listens to a search's iterations and settles on one value;
 * pairs come from balance_pair, kept near the stones by outside_opening. The searches share one
 * turn's limits, which are put back, and the position rebuilt, before the answer is returned.
 */
#include "search/swap2_opening.h"

#include <iterator>

#include "position/move_making.h"
#include "search/balance_search.h"
#include "search/move_choice.h"

namespace {

// The values of the last two scored iterations of a search, passed on to
// the caller's listener.
struct IterationValues {
    RootListener inner;
    int32_t last = NO_VALUE;
    int32_t before = NO_VALUE;
};

void note_iteration(void* context, const RootEvent& event) {
    IterationValues& values = *static_cast<IterationValues*>(context);
    if (event.kind == RootEventKind::ITERATION_DONE && event.value != NO_VALUE) {
        // Iterations without a value are passed on but shift nothing, so the two values kept are
        // the last two scored.
        values.before = values.last;
        values.last = event.value;
    }
    if (values.inner.notify) values.inner.notify(values.inner.context, event);
}

// Odd and even depths lean opposite ways in an opening; their mean does not.
int32_t settled_value(const IterationValues& values) {
    // Values 20 and 5 give 12, the half dropped. A decided value is never averaged, as a mean
    // would blur a win or loss into an ordinary score.
    if (values.last == NO_VALUE || is_decided(values.last)) return values.last == NO_VALUE ? 0 : values.last;
    if (values.before == NO_VALUE || is_decided(values.before)) return values.last;
    return static_cast<int32_t>((int64_t{values.last} + values.before) / 2);
}

struct ValuedMove {
    CellIndex move;
    int32_t value;  // of the side to move
};

ValuedMove searched_move(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                         const SearchOptions& options, SearchState& state, const RootListener& listener,
                         SearchThreads* threads, const CellSet* blocked) {
    IterationValues values{listener};
    const RootListener watch{note_iteration, &values};
    const CellIndex move =
        choose_move(pos, rule, table, limits, options, state, watch, threads, RootRequest{blocked, 0});
    rebuild_position(pos, rule);
    return ValuedMove{move, settled_value(values)};
}

CellIndex centre_cell(const Position& pos, const CellSet* blocked) {
    const CellIndex centre = cell_index(pos, pos.geo->width / 2, pos.geo->height / 2);
    return blocked && has_cell(*blocked, centre) ? opening_move(pos, blocked) : centre;
}

// The blocked cells and those farther than the opening radius from every stone.
CellSet outside_opening(const Position& pos, const CellSet* blocked) {
    CellSet near;
    clear_cells(near);
    for (int i = 0; i < pos.stone_count; ++i) {
        int sx, sy;
        cell_xy(pos, pos.stones[i].cell, sx, sy);
        for (int y = sy - SWAP2_OPENING_RADIUS; y <= sy + SWAP2_OPENING_RADIUS; ++y)
            for (int x = sx - SWAP2_OPENING_RADIUS; x <= sx + SWAP2_OPENING_RADIUS; ++x)
                if (on_board(*pos.geo, x, y)) add_cell(near, cell_index(pos, x, y));
    }
    CellSet ruled_out;
    // A stone well inside the board leaves the 5 by 5 cells around it open.
    for (size_t w = 0; w < std::size(near.words); ++w)
        ruled_out.words[w] = ~near.words[w] | (blocked ? blocked->words[w] : 0);
    return ruled_out;
}

Swap2Answer stones_of(const BalancedPair& pair, CellIndex before = NO_MOVE) {
    if (pair.first == NO_MOVE) return Swap2Answer{false, 0, {}};
    if (before == NO_MOVE) return Swap2Answer{false, 2, {pair.first, pair.second, NO_MOVE}};
    return Swap2Answer{false, 3, {before, pair.first, pair.second}};
}

Swap2Answer one_stone(CellIndex move) { return Swap2Answer{false, move == NO_MOVE ? 0 : 1, {move, NO_MOVE, NO_MOVE}}; }

constexpr Swap2Answer TAKE_BLACK{true, 0, {NO_MOVE, NO_MOVE, NO_MOVE}};

}  // namespace

Swap2Answer swap2_answer(Position& pos, Rule rule, TranspositionTable& table, SearchLimits& limits,
                         const SearchOptions& options, SearchState& state, const RootListener& listener,
                         SearchThreads* threads, const CellSet* blocked) {
    const TurnBudget turn{limits.soft_budget, limits.budget};
    Swap2Answer answer;
    if (pos.stone_count == 0) {
        // Black's first stone in the centre, then a pair that leaves White even.
        const CellIndex centre = centre_cell(pos, blocked);
        // This stone must be listed first, or outside_opening would have none to measure from and
        // would rule out the whole board.
        pos.stones[pos.stone_count++] = StoneEntry{centre, BLACK};
        pos.side_to_move = WHITE;
        const CellSet ruled_out = outside_opening(pos, blocked);
        answer = stones_of(
            balance_pair(pos, rule, table, limits, options, state, listener, &ruled_out, swap2_even_value(rule)),
            centre);
        // The centre stone was placed only for the pair search; the position goes back to empty.
        pos.stone_count = 0;
        pos.side_to_move = BLACK;
    } else if (pos.stone_count == 3) {
        // White's value decides: clearly ahead, play White; clearly behind,
        // take Black; close to even, add two stones that keep it so.
        const CellSet ruled_out = outside_opening(pos, blocked);
        // With a limit of 1000 ms and 100 gone, this search may run to 100 + 900 / 2 = 550.
        // Restoring the full limits afterwards gives the pair search all the time left.
        share_rest_of_turn(limits, turn, 2);
        const ValuedMove white = searched_move(pos, rule, table, limits, options, state, listener, threads, blocked);
        set_turn_budget(limits, turn);
        const int32_t even = swap2_even_value(rule);
        // In freestyle, even is 12: White is played above 22, Black taken below 2, and 2 to 22
        // adds a pair.
        if (white.value > even + SWAP2_EVEN_MARGIN) answer = one_stone(white.move);
        else if (white.value < even - SWAP2_EVEN_MARGIN) answer = TAKE_BLACK;
        else answer = stones_of(balance_pair(pos, rule, table, limits, options, state, listener, &ruled_out, even));
        // No pair was found, so White's move is played instead. TAKE_BLACK has a count of 0 too,
        // hence the test of swap.
        if (!answer.swap && answer.count == 0) answer = one_stone(white.move);
    } else {
        const ValuedMove white = searched_move(pos, rule, table, limits, options, state, listener, threads, blocked);
        // With no pair to offer there is no margin: exactly even plays White.
        answer = white.value >= swap2_even_value(rule) ? one_stone(white.move) : TAKE_BLACK;
    }
    set_turn_budget(limits, turn);
    rebuild_position(pos, rule);
    return answer;
}
