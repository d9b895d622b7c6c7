// Candidate moves near the stones, scored by what they do for both colours.
#include "search/move_generation.h"

#include <bit>
#include <climits>

#include "patterns/pattern_tables.h"

namespace {

// A colour's combination value of a cell: 0..59 for plain cells, 202..255 for threats.
template <Rule R>
inline int cell_value(const Position& pos, CellIndex cell, int colour) {
    const LineEntry* line_table = line_table_for<R>(colour);
    const uint8_t* combo_table = (R == RULE_RENJU && colour == BLACK) ? ComboScoreRenjuTable : ComboScoreTable;
    const int32_t(&codes)[4][4] = pos.cells[cell].line_code;
    return combo_table[combo_index(line_table[codes[0][colour]].patternClass, line_table[codes[1][colour]].patternClass,
                                   line_table[codes[2][colour]].patternClass,
                                   line_table[codes[3][colour]].patternClass)];
}

// Own value counts twice; among threats the own one outranks the opponent's of equal value.
inline int candidate_score(int own, int opponent) {
    if (own <= SCORE_PLAIN_LIMIT && opponent <= SCORE_PLAIN_LIMIT) return 2 * own + opponent;
    if (own > opponent) return own + 4;
    return opponent;
}

inline bool has_four(const Position& pos, int colour) {
    const int32_t* counts = pos.tally[colour].category_count;
    return counts[CAT_FOUR_WIN] + counts[CAT_FOUR_THREE] + counts[CAT_FOUR] > 0;
}

inline void add_candidate(CandidateList& scratch, CellIndex cell, int score) {
    scratch.moves[scratch.count++] = ScoredMove{static_cast<int16_t>(score), cell};
}

int copy_best_candidates(CandidateList& scratch, CellIndex* out, int max) {
    sort_best_moves(scratch.moves, scratch.count, max);
    const int count = scratch.count < max ? scratch.count : max;
    for (int i = 0; i < count; ++i) out[i] = scratch.moves[i].cell;
    return count;
}

// A partition moves elements only inside its own range, so a range starting at
// or past keep never changes the first keep slots and is left unsorted.
//
// A pass whose pivot scores at least every other score of its range moves
// nothing and only steps lo on; runs of equal scores make that common and the
// sort quadratic. After every pass no score right of the pivot exceeds the
// pivot's, so a next pivot scoring that much is known to make such a pass,
// which is then skipped without scanning.
void sort_range(ScoredMove* entry, int lo, int hi, int keep) {
    int bound = INT_MAX;  // no score in entry[lo..hi] exceeds it
    while (lo < hi && lo < keep) {
        const ScoredMove pivot = entry[lo];
        if (pivot.score >= bound) {
            ++lo;
            continue;
        }
        int i = lo;
        int j = hi;
        for (;;) {
            while (i < j && entry[j].score <= pivot.score) --j;
            if (i == j) break;
            entry[i] = entry[j];
            ++i;
            while (i < j && entry[i].score >= pivot.score) ++i;
            if (i == j) break;
            // No j - 1 here: the next scan steps over this slot, and the order
            // among equal scores depends on doing exactly that.
            entry[j] = entry[i];
        }
        entry[i] = pivot;
        sort_range(entry, lo, i - 1, keep);
        lo = i + 1;
        bound = pivot.score;
    }
}

}  // namespace

void sort_moves(ScoredMove* moves, int count) { sort_range(moves, 0, count - 1, count); }

void sort_best_moves(ScoredMove* moves, int count, int keep) { sort_range(moves, 0, count - 1, keep); }

// Visit the candidate cells in ascending order until visit answers true;
// answers whether one did.
template <typename Visit>
inline bool any_candidate(const Position& pos, Visit&& visit) {
    for (int w = 0, words = candidate_word_count(pos); w < words; ++w) {
        for (uint64_t bits = pos.candidate_bits[w]; bits != 0; bits &= bits - 1) {
            const int c = w * CELLS_PER_CANDIDATE_WORD + std::countr_zero(bits);
            if (visit(static_cast<CellIndex>(c))) return true;
        }
    }
    return false;
}

template <Rule R>
int find_five_point(const Position& pos, int colour, CellIndex* out) {
    return any_candidate(pos, [&](CellIndex cell) {
        if (cell_value<R>(pos, cell, colour) != SCORE_FIVE) return false;
        out[0] = cell;
        return true;
    });
}

template <Rule R>
int generate_root_moves(const Position& pos, CandidateList& scratch, int side, CellIndex* out, int max) {
    const int opponent = side ^ 3;
    CellIndex block = NO_MOVE;
    CellIndex win4 = NO_MOVE;
    scratch.count = 0;
    for (int c = 0; c < pos.geo->cell_count; ++c) {
        const CellIndex cell = static_cast<CellIndex>(c);
        const CellState& state = pos.cells[cell];
        if (state.stone != EMPTY || state.zone_count <= 0) continue;
        const int own = cell_value<R>(pos, cell, side);
        const int opp = cell_value<R>(pos, cell, opponent);
        if (own + opp == 0) continue;
        if (own == SCORE_FIVE) {
            out[0] = cell;
            return 1;
        }
        if (opp == SCORE_FIVE) {
            block = cell;
        } else if (own == SCORE_FOUR_WIN) {
            win4 = cell;
        } else {
            add_candidate(scratch, cell, candidate_score(own, opp));
        }
    }
    if (block != NO_MOVE) {
        out[0] = block;
        return 1;
    }
    if (win4 != NO_MOVE) {
        out[0] = win4;
        return 1;
    }
    return copy_best_candidates(scratch, out, max);
}

template <Rule R>
int generate_moves(const Position& pos, CandidateList& scratch, int side, CellIndex* out, int max) {
    const int opponent = side ^ 3;
    if (has_four(pos, side)) return find_five_point<R>(pos, side, out);
    if (has_four(pos, opponent)) return find_five_point<R>(pos, opponent, out);
    scratch.count = 0;
    const bool winning_four = any_candidate(pos, [&](CellIndex cell) {
        const int own = cell_value<R>(pos, cell, side);
        const int opp = cell_value<R>(pos, cell, opponent);
        if (own == SCORE_FOUR_WIN) {
            out[0] = cell;
            return true;
        }
        if (own + opp != 0) add_candidate(scratch, cell, candidate_score(own, opp));
        return false;
    });
    if (winning_four) return 1;
    return copy_best_candidates(scratch, out, max);
}

#define MORVIK_INSTANTIATE_MOVE_GENERATION(R)                                                   \
    template int find_five_point<R>(const Position&, int, CellIndex*);                          \
    template int generate_root_moves<R>(const Position&, CandidateList&, int, CellIndex*, int); \
    template int generate_moves<R>(const Position&, CandidateList&, int, CellIndex*, int);
MORVIK_FOR_EACH_RULE(MORVIK_INSTANTIATE_MOVE_GENERATION)
#undef MORVIK_INSTANTIATE_MOVE_GENERATION
