/*
 * Shares a node's moves after the first among the search threads and folds their values back into
 * one node value and one table entry. split_node fills and publishes the split point, works on the
 * moves itself through take_node_moves, and has take_in_results merge what was found. A helper
 * needs follow_split_line to bring its own board to the node first. Each thread must bring its own
 * SplitResults, since entries are appended without synchronisation.
 */
#include "search/split_node.h"

#include <atomic>

#include "position/hash_keys.h"
#include "position/move_making.h"
#include "search/search_child.h"
#include "search/search_threads.h"

namespace {

constexpr auto RELAXED = std::memory_order_relaxed;

int find_listed(const MoveList16& list, int n, CellIndex m) {
    for (int i = 0; i < n; ++i)
        if (list.moves[i] == m) return i;
    return -1;
}

void move_listed_to_front(MoveList16& list, int n, CellIndex m) {
    int i = find_listed(list, n, m);
    // When m is not listed, nothing shifts and m replaces the first entry.
    for (; i > 0; --i) list.moves[i] = list.moves[i - 1];
    list.moves[0] = m;
}

// The node's value from every thread's results, its list reordered and
// stored as one thread would have left it.
int32_t take_in_results(SearchContext& c, SplitResults& results, MoveList16& list, int n, int depth, int32_t alpha,
                        int32_t beta, int32_t best, uint8_t bound) {
    const uint64_t key = c.pos.hash_key;
    for (int k = 0; k < results.count; ++k) {
        const SplitResult& r = results.list[k];
        if (r.value > best) best = r.value;
        // A reduced result can lift best, but it neither strikes out a move nor reorders the list.
        if (r.reduced) continue;
        if (r.value == WIN) {
            move_listed_to_front(list, n, r.move);
            tt_store(c.table, key, depth, WIN, BOUND_EXACT, list.moves, n);
            return WIN;
        }
        if (r.value != LOSS) continue;
        const int at = find_listed(list, n, r.move);
        if (at >= 0) list.moves[at] = NO_MOVE;
    }
    order_as_raised(results);
    for (int k = 0; k < results.count; ++k) {
        const SplitResult& r = results.list[k];
        // With alpha 10, beta 50 and exact values 20 and 30, the move worth 20 goes to the front
        // and then the one worth 30, so the best is stored first.
        if (!is_exact(r) || r.value <= alpha || r.value >= beta) continue;
        move_listed_to_front(list, n, r.move);
        bound = BOUND_EXACT;
        alpha = r.value;
    }
    if (best >= beta) bound = BOUND_LOWER;
    tt_store(c.table, key, depth, best, bound, list.moves, n);
    return best;
}

}  // namespace

template <Rule R>
bool take_node_moves(SearchContext& c, SplitPoint& split, SplitResults& results) {
    const Position& pos = c.pos;
    for (;;) {
        if (split.cut.load(RELAXED)) return true;
        const int i = split.next.fetch_add(1, RELAXED);
        if (i >= split.count) return true;
        const CellIndex m = split.moves[i];
        if (m < 0 || m >= pos.geo->cell_count || pos.cells[m].stone != EMPTY) continue;
        const int32_t alpha = split.alpha.load(RELAXED);
        int32_t s;
        bool reduced;
        if (!search_listed_move<R>(c, i, m, split.side, split.depth, alpha, split.beta, split.raised.load(RELAXED),
                                   split.last, s, reduced))
            return false;
        // The alpha kept is the one this search used. If that was 10 and another thread has since
        // raised the shared one to 30, a value of 20 is still exact for is_exact.
        results.list[results.count++] = SplitResult{m, reduced, s, alpha};
        if (reduced) continue;
        if (s == WIN || s >= split.beta) {
            split.cut.store(true, RELAXED);
        } else if (s > alpha) {
            raise_to(split.alpha, s);
            split.raised.store(true, RELAXED);
        }
    }
}

template <Rule R>
int32_t split_node(SearchContext& c, MoveList16& list, int n, int depth, int32_t alpha, int32_t beta, CellIndex last,
                   int side, int32_t best, uint8_t bound, bool raised) {
    SearchThreads& threads = *c.helpers;
    SplitPoint& split = threads.split_point;
    split.at_root = false;
    split.iteration_depth = c.state.iteration_depth;
    split.depth = depth;
    split.beta = beta;
    split.last = last;
    split.side = side;
    split.ply = c.state.iteration_depth - depth;
    for (int k = 0; k < split.ply; ++k) split.line[k] = c.state.split_line[k];
    split.count = n;
    for (int k = 0; k < n; ++k) split.moves[k] = list.moves[k];
    publish_split(threads, 1, alpha, raised);

    SplitResults results;
    // The argument is evaluated first, so this thread takes moves until none is left before
    // collect_split is entered. After a stop, nothing is stored in the table.
    if (!collect_split(threads, take_node_moves<R>(c, split, results), results)) {
        c.state.stopped = true;
        return 0;
    }
    return take_in_results(c, results, list, n, depth, alpha, beta, best, bound);
}

template <Rule R>
void follow_split_line(Position& pos, SearchHelper& self, const SplitPoint& split) {
    const int root_side = pos.side_to_move;
    auto side_at = [&](int ply) { return ply % 2 == 0 ? root_side : root_side ^ 3; };
    // With A, B, C on the helper's board and A, D wanted, one move is common: C and B are unmade,
    // last first, and D is made.
    int common = 0;
    while (common < self.line_ply && common < split.ply && self.line[common] == split.line[common]) ++common;
    while (self.line_ply > common) {
        const CellIndex m = self.line[--self.line_ply];
        unmake_move<R>(pos, m);
        // XOR undoes itself, so the key returns only if the side matches the one used when making
        // the move; line_ply has already dropped to that move's ply.
        pos.hash_key ^= hash_key(m, side_at(self.line_ply));
    }
    for (; self.line_ply < split.ply; ++self.line_ply) {
        const CellIndex m = split.line[self.line_ply];
        const int side = side_at(self.line_ply);
        pos.hash_key ^= hash_key(m, side);
        make_move<R>(pos, m, side);
        self.line[self.line_ply] = m;
    }
}

// The template bodies are in this .cpp, so other files can link only to the rules instantiated
// here.
#define MORVIK_INSTANTIATE_SPLIT_NODE(R)                                                                             \
    template int32_t split_node<R>(SearchContext&, MoveList16&, int, int, int32_t, int32_t, CellIndex, int, int32_t, \
                                   uint8_t, bool);                                                                   \
    template bool take_node_moves<R>(SearchContext&, SplitPoint&, SplitResults&);                                    \
    template void follow_split_line<R>(Position&, SearchHelper&, const SplitPoint&);
MORVIK_FOR_EACH_RULE(MORVIK_INSTANTIATE_SPLIT_NODE)
#undef MORVIK_INSTANTIATE_SPLIT_NODE
