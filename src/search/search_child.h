// The step alpha-beta and the root share: search one move a ply deeper with
// the table first, a null window once a move has raised alpha, and a full
// re-search when that window fails high inside (alpha, beta).
#pragma once

#include "position/hash_keys.h"
#include "position/move_making.h"
#include "search/search.h"

// Moves from this one on in a list count as late: the first few hold the
// table's best move, the threats and the blocks.
constexpr int LATE_MOVE_INDEX = 4;

// Whether the move at index i of a list, at a node with depth plies left,
// first gets a null-window search late_move_reduction plies shallower.
inline bool searched_shorter_first(const SearchOptions& options, int i, int depth) {
    return options.late_move_reduction > 0 && i >= LATE_MOVE_INDEX && depth > options.late_move_reduction;
}

// A leaf below the horizon, where a shorter first search that would end at or
// past the leaves stops. It skips the leaf's solve for fours: a move that beats
// alpha there is searched again at the full depth, which looks for them.
constexpr int BELOW_HORIZON = -1;

// The depth of a late move's shorter first search from a node of depth plies.
inline int shorter_depth(const SearchOptions& options, int depth) {
    const int shorter = depth - 1 - options.late_move_reduction;
    return shorter > 0 ? shorter : BELOW_HORIZON;
}

// The child's value from the mover's view in value. Answers false when the
// search was stopped; the position is then left as it stands.
template <Rule R>
[[gnu::always_inline]] inline bool search_child(SearchContext& c, CellIndex m, int side, int child_depth, int32_t alpha,
                                                int32_t beta, bool null_window, CellIndex previous_own,
                                                int32_t& value) {
    Position& pos = c.pos;
    const int opp = side ^ 3;
    const uint64_t move_key = hash_key(m, side);
    pos.hash_key ^= move_key;
    int32_t s;
    bool search;
    if (!null_window) {
        const int32_t v = tt_probe(c.table, pos.hash_key, child_depth, -beta, -alpha);
        search = v == NO_VALUE;
        if (!search) {
            s = -v;
        } else {
            make_move<R>(pos, m, side);
            s = -alpha_beta<R>(c, child_depth, -beta, -alpha, previous_own, m, opp);
            if (c.state.stopped) return false;
            unmake_move<R>(pos, m);
        }
    } else {
        const int32_t v = tt_probe(c.table, pos.hash_key, child_depth, -alpha - 1, -alpha);
        search = v == NO_VALUE;
        if (!search) {
            s = -v;
            if (alpha < s && s < beta) {
                const int32_t full = tt_probe(c.table, pos.hash_key, child_depth, -beta, -alpha);
                search = full == NO_VALUE;
                if (!search) s = -full;
            }
        }
        if (search) {
            make_move<R>(pos, m, side);
            s = -alpha_beta<R>(c, child_depth, -alpha - 1, -alpha, previous_own, m, opp);
            if (c.state.stopped) return false;
            if (alpha < s && s < beta) {
                s = -alpha_beta<R>(c, child_depth, -beta, -alpha, previous_own, m, opp);
                if (c.state.stopped) return false;
            }
            unmake_move<R>(pos, m);
        }
    }
    pos.hash_key ^= move_key;
    value = s;
    return true;
}

// The value of the move at index i of a node's list, as alpha-beta searches
// it: a late move first a few plies shorter with a null window. reduced
// tells that that search failed low, leaving its bound in s. False when the
// search was stopped.
template <Rule R>
[[gnu::always_inline]] inline bool search_listed_move(SearchContext& c, int i, CellIndex m, int side, int depth,
                                                      int32_t alpha, int32_t beta, bool raised, CellIndex last,
                                                      int32_t& s, bool& reduced) {
    reduced = false;
    if (searched_shorter_first(c.options, i, depth)) {
        if (!search_child<R>(c, m, side, shorter_depth(c.options, depth), alpha, alpha + 1, true, last, s))
            return false;
        reduced = s <= alpha;
        if (reduced) return true;
    }
    return search_child<R>(c, m, side, depth - 1, alpha, beta, raised, last, s);
}
