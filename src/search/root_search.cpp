// Iterative deepening over the root moves, one instance per rule.
#include "position/forbidden.h"
#include "position/move_making.h"
#include "protocol/platform.h"
#include "protocol/settings.h"
#include "protocol/time_control.h"
#include "search/move_generation.h"
#include "search/search.h"
#include "search/root_moves.h"
#include "search/search_control.h"
#include "search/transposition_table.h"
#include "search/zobrist.h"

namespace {

constexpr int MAX_ITERATION_DEPTH = 99;

int32_t last_value = NO_VALUE;
int last_depth = 0;

}  // namespace

int32_t last_search_value() { return last_value; }
int last_search_depth() { return last_depth; }

template <int Rule>
CellIndex root_search(Position& pos) {
    using Control = SearchControl<Rule>;
    rebuild_position(pos, Rule);
    Control::stopped = false;
    last_value = NO_VALUE;
    last_depth = 0;
    const int side = pos.side_to_move;
    const int opp = side ^ 3;
    const int first_count = generate_root_moves<Rule>(pos, side, pos.root_moves.moves, ROOT_MOVE_CAPACITY);
    pos.root_moves.count = first_count;
    pos.iteration_depth = 1;
    if (engine_settings.max_depth <= 0) return pos.best_move;

    for (;;) {
        pos.iteration_start = now_ms();
        pos.next_root_moves = pos.root_moves;
        const int depth = pos.iteration_depth;
        const int count = pos.root_moves.count;
        if (count <= 0) return pos.best_move;

        const bool single_move = count == 1;
        RootIteration it;
        if (single_move) {
            it.best_move = pos.root_moves.moves[0];
            // Renju black's one move (a block, say) may be forbidden, which loses
            // at once: then every move loses, and the last resort looks elsewhere.
            if constexpr (Rule == RULE_RENJU) {
                if (side == BLACK && is_forbidden(pos, it.best_move)) return pos.best_move;
            }
        } else {
            for (int i = 0; i < count; ++i) {
                const CellIndex m = pos.root_moves.moves[i];
                const int32_t alpha = it.alpha;
                const uint64_t move_key = zobrist_key(m, side);
                pos.hash_key ^= move_key;
                int32_t s;
                bool search;
                if (!it.raised) {
                    const int32_t v = tt_probe(pos.hash_key, depth - 1, LOSS, -alpha);
                    search = v == NO_VALUE;
                    if (!search) {
                        s = -v;
                    } else {
                        make_move<Rule>(pos, m, side);
                        s = -alpha_beta<Rule>(pos, depth - 1, LOSS, -alpha, m, m, opp);
                        if (Control::stopped) return pos.best_move;
                        unmake_move<Rule>(pos, m);
                    }
                } else {
                    const int32_t v = tt_probe(pos.hash_key, depth - 1, -alpha - 1, -alpha);
                    search = v == NO_VALUE;
                    if (!search) {
                        s = -v;
                        if (alpha < s && s < WIN) {
                            const int32_t full = tt_probe(pos.hash_key, depth - 1, LOSS, -alpha);
                            search = full == NO_VALUE;
                            if (!search) s = -full;
                        }
                    }
                    if (search) {
                        make_move<Rule>(pos, m, side);
                        s = -alpha_beta<Rule>(pos, depth - 1, -alpha - 1, -alpha, m, m, opp);
                        if (Control::stopped) return pos.best_move;
                        if (alpha < s && s < WIN) {
                            s = -alpha_beta<Rule>(pos, depth - 1, LOSS, -alpha, m, m, opp);
                            if (Control::stopped) return pos.best_move;
                        }
                        unmake_move<Rule>(pos, m);
                    }
                }
                pos.hash_key ^= move_key;
                if (record_root_value(it, pos.next_root_moves, m, s)) break;
            }
        }

        const CellIndex bm = it.best_move;
        if (bm == NO_MOVE) return pos.best_move;
        pos.best_move = bm;
        if (!single_move) last_value = it.best;
        last_depth = depth;
        if (it.best == WIN) return bm;
        // An iteration that took half of the time left would not be followed by a finished one.
        const int32_t elapsed =
            static_cast<int32_t>(static_cast<uint32_t>(now_ms()) - static_cast<uint32_t>(pos.iteration_start));
        if (2 * int64_t{elapsed} >= time_remaining()) return bm;
        prune_root_moves(pos.next_root_moves, depth, first_count);
        pos.root_moves = pos.next_root_moves;
        pos.iteration_depth = depth + 1;
        if (depth + 1 > MAX_ITERATION_DEPTH || depth + 1 > engine_settings.max_depth || single_move) return bm;
    }
}

template CellIndex root_search<RULE_FREESTYLE>(Position&);
template CellIndex root_search<RULE_STANDARD>(Position&);
template CellIndex root_search<RULE_RENJU>(Position&);

CellIndex search_move(Position& pos, int rule) {
    using RootSearch = CellIndex (*)(Position&);
    static constexpr RootSearch root_search_of_rule[RULE_COUNT] = {
        root_search<RULE_FREESTYLE>, root_search<RULE_STANDARD>, root_search<RULE_RENJU>};
    tt_clear();
    return root_search_of_rule[rule](pos);
}
