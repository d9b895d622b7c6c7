#include "search/root_moves.h"

namespace {

// From this depth on the root list keeps its length.
constexpr int ROOT_CUT_DEPTH_LIMIT = 20;
// Lists this short are never cut.
constexpr int ROOT_CUT_MIN_COUNT = 3;

int find_root_move(const RootMoveList& list, CellIndex m) {
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] == m) return i;
    return -1;
}

}  // namespace

bool record_root_value(RootIteration& it, RootMoveList& next, CellIndex m, int32_t s) {
    if (s == WIN) {
        it.best_move = m;
        it.best = WIN;
        return true;
    }
    if (s == LOSS) {
        const int at = find_root_move(next, m);
        if (at >= 0) {
            for (int i = at + 1; i < next.count; ++i) next.moves[i - 1] = next.moves[i];
            --next.count;
        }
    }
    if (s > it.alpha) {
        // From wherever m stands now: earlier removals and promotions may have moved it.
        const int at = find_root_move(next, m);
        if (at >= 0) {
            for (int i = at; i > 0; --i) next.moves[i] = next.moves[i - 1];
            next.moves[0] = m;
        }
        it.best_move = m;
        it.alpha = it.best = s;
        it.raised = true;
    }
    return false;
}

void prune_root_moves(RootMoveList& list, int depth, int first_count) {
    if (list.count <= ROOT_CUT_MIN_COUNT || depth >= ROOT_CUT_DEPTH_LIMIT) return;
    // Keep a share of the first list that shrinks linearly with the depth.
    const int limit = ((ROOT_CUT_DEPTH_LIMIT - depth) * first_count) / ROOT_CUT_DEPTH_LIMIT + 1;
    if (list.count > limit) list.count = limit;
}
