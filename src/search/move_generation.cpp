// Candidate moves near the stones, scored by what they do for both colours.
#include "search/move_generation.h"

#include <bit>
#include <climits>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "patterns/pattern_tables.h"
#include "search/cell_threats.h"

namespace {

// A colour's combination value of a cell: 0..59 for plain cells, 202..255 for threats.
template <Rule R>
inline int cell_value(const Position& pos, CellIndex cell, int colour) {
    const LineEntry* line_table = line_table_for<R>(colour);
    const ComboFold& fold = (R == RULE_RENJU && colour == BLACK) ? ScoreRenjuFold : ScoreFold;
    const CellState& state = pos.cells[cell];
    return fold_value(fold, line_table[line_code(state, 0, colour)].patternClass,
                      line_table[line_code(state, 1, colour)].patternClass,
                      line_table[line_code(state, 2, colour)].patternClass,
                      line_table[line_code(state, 3, colour)].patternClass);
}

// Own value counts twice; among threats the own one outranks the opponent's of equal value.
inline int candidate_score(int own, int opponent) {
    if (own <= SCORE_PLAIN_LIMIT && opponent <= SCORE_PLAIN_LIMIT) return 2 * own + opponent;
    if (own > opponent) return own + 4;
    return opponent;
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

constexpr int MASK_WORDS = (MAX_CELLS + 63) / 64;

// Bit k of below / above: entry[k] scores less / more than pivot. Four
// entries a compare where SSE2 is there; the same bits either way.
void compare_with_pivot(const ScoredMove* entry, int count, int pivot, uint64_t* below, uint64_t* above) {
    for (int w = 0; w * 64 < count; ++w) {
        const ScoredMove* word = entry + 64 * w;
        const int size = count - 64 * w < 64 ? count - 64 * w : 64;
        uint64_t less = 0, more = 0;
        int k = 0;
#if defined(__SSE2__)
        // The score is the low half of each 32-bit entry: shifted up, it
        // compares as a signed 32-bit number.
        const __m128i shifted_pivot = _mm_set1_epi32(pivot * 65536);
        for (; k + 4 <= size; k += 4) {
            const __m128i scores = _mm_slli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(word + k)), 16);
            less |= uint64_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(scores, shifted_pivot)))) << k;
            more |= uint64_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(scores, shifted_pivot)))) << k;
        }
#endif
        for (; k < size; ++k) {
            less |= uint64_t(word[k].score < pivot) << k;
            more |= uint64_t(word[k].score > pivot) << k;
        }
        below[w] = less;
        above[w] = more;
    }
}

// One partition of entry[lo..hi] around the pivot entry[lo]; answers where the
// pivot lands. It leaves exactly what a hole-filling partition leaves: the hole
// takes the rightmost higher score, that one's slot takes the leftmost lower
// score, and so on from alternate ends until the two meet; equal scores stay.
// The compare masks give those slots without a branch per entry.
int partition(ScoredMove* entry, int lo, int hi) {
    static_assert(sizeof(ScoredMove) == 4 && offsetof(ScoredMove, score) == 0);
    const ScoredMove pivot = entry[lo];
    const int first = lo + 1;
    const int words = (hi - lo + 63) / 64;
    uint64_t below[MASK_WORDS], above[MASK_WORDS];
    compare_with_pivot(entry + first, hi - lo, pivot.score, below, above);
    int hole = lo;
    int low_word = 0, high_word = words - 1;
    for (;;) {
        while (high_word >= 0 && above[high_word] == 0) --high_word;
        if (high_word < 0) break;
        const int high_bit = 63 - std::countl_zero(above[high_word]);
        const int higher = first + 64 * high_word + high_bit;
        if (higher <= hole) break;
        above[high_word] &= ~(uint64_t{1} << high_bit);
        entry[hole] = entry[higher];
        hole = higher;
        while (low_word < words && below[low_word] == 0) ++low_word;
        if (low_word == words) break;
        const int lower = first + 64 * low_word + std::countr_zero(below[low_word]);
        if (lower >= hole) break;
        below[low_word] &= below[low_word] - 1;
        entry[hole] = entry[lower];
        hole = lower;
    }
    entry[hole] = pivot;
    return hole;
}

// A partition moves elements only inside its own range, so a range starting at
// or past keep never changes the first keep slots and is left unsorted.
//
// A pass whose pivot scores at least every other score of its range moves
// nothing and only steps lo on; runs of equal scores make that common. After
// every pass no score right of the pivot exceeds the pivot's, so a next pivot
// scoring that much is known to make such a pass, which is then skipped.
void sort_range(ScoredMove* entry, int lo, int hi, int keep) {
    int bound = INT_MAX;  // no score in entry[lo..hi] exceeds it
    while (lo < hi && lo < keep) {
        const int pivot_score = entry[lo].score;
        if (pivot_score >= bound) {
            ++lo;
            continue;
        }
        const int middle = partition(entry, lo, hi);
        sort_range(entry, lo, middle - 1, keep);
        lo = middle + 1;
        bound = pivot_score;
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
            const int c = w * CELLS_PER_WORD + std::countr_zero(bits);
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
int generate_root_moves_outside(const Position& pos, CandidateList& scratch, int side, const CellSet* outside,
                                CellIndex* out, int max) {
    const int count = generate_root_moves<R>(pos, scratch, side, out, max);
    if (!outside) return count;
    const CellSet& excluded = *outside;
    if (count != 1 || !has_cell(excluded, out[0])) return drop_excluded(out, count, excluded);
    // A forced move ruled out leaves the others, scored as always.
    const int opponent = side ^ 3;
    scratch.count = 0;
    for (int c = 0; c < pos.geo->cell_count; ++c) {
        const CellIndex cell = static_cast<CellIndex>(c);
        if (pos.cells[cell].stone != EMPTY || pos.cells[cell].zone_count <= 0 || has_cell(excluded, cell)) continue;
        const int own = cell_value<R>(pos, cell, side);
        const int opp = cell_value<R>(pos, cell, opponent);
        if (own + opp != 0) add_candidate(scratch, cell, candidate_score(own, opp));
    }
    return copy_best_candidates(scratch, out, max);
}

int drop_excluded(CellIndex* moves, int count, const CellSet& excluded) {
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (!has_cell(excluded, moves[i])) moves[kept++] = moves[i];
    return kept;
}

// The candidates keep(cell) accepts; forced moves come alone, as always.
template <Rule R, typename Keep>
inline int generate_kept_moves(const Position& pos, CandidateList& scratch, int side, CellIndex* out, int max,
                               Keep&& keep) {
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
        if (own + opp != 0 && keep(cell)) add_candidate(scratch, cell, candidate_score(own, opp));
        return false;
    });
    if (winning_four) return 1;
    return copy_best_candidates(scratch, out, max);
}

template <Rule R>
int generate_moves(const Position& pos, CandidateList& scratch, int side, CellIndex* out, int max) {
    return generate_kept_moves<R>(pos, scratch, side, out, max, [](CellIndex) { return true; });
}

template <Rule R>
int generate_defences(const Position& pos, CandidateList& scratch, int side, const CellSet& allowed, CellIndex* out,
                      int max) {
    const LineEntry* table = line_table_for<R>(side);
    return generate_kept_moves<R>(pos, scratch, side, out, max, [&](CellIndex cell) {
        if (has_cell(allowed, cell)) return true;
        LineEntry e[4];
        read_entries(pos.cells[cell], table, side, e);
        return threat_of(e) != THREAT_NONE;
    });
}

#define MORVIK_INSTANTIATE_MOVE_GENERATION(R)                                                                     \
    template int find_five_point<R>(const Position&, int, CellIndex*);                                            \
    template int generate_root_moves<R>(const Position&, CandidateList&, int, CellIndex*, int);                   \
    template int generate_root_moves_outside<R>(const Position&, CandidateList&, int, const CellSet*, CellIndex*, \
                                                int);                                                             \
    template int generate_moves<R>(const Position&, CandidateList&, int, CellIndex*, int);                        \
    template int generate_defences<R>(const Position&, CandidateList&, int, const CellSet&, CellIndex*, int);
MORVIK_FOR_EACH_RULE(MORVIK_INSTANTIATE_MOVE_GENERATION)
#undef MORVIK_INSTANTIATE_MOVE_GENERATION
