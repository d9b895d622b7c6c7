// Continuous fours over the whole board. Each position on a line keeps the
// list of the attacker's four cells; a child's list is its parent's, with the
// cells near the two new stones looked at again, so no position scans the
// board. The lists lie one after another on the solver's cell stack.
#include "search/vcf_solver.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "patterns/pattern_tables.h"
#include "position/forbidden.h"
#include "position/hash_keys.h"
#include "position/line_codes.h"
#include "search/cell_threats.h"

namespace {

enum class Variant { PLAIN, RENJU_BLACK, RENJU_WHITE };

enum class Step : uint8_t { FAIL, WIN, ABORT };  // ABORT: the budget is spent

// What stays fixed through one solve.
struct Solve {
    Position& pos;
    VcfSolver& solver;
    const LineEntry* attack_table;
    const LineEntry* defend_table;
    int attacker;
    uint64_t salt;
    uint32_t budget;
    uint32_t fours = 0;
    uint32_t cuts = 0;  // lines ended unknown for depth or stack room: their failures are not proven
};

template <Variant V>
constexpr int attacker_of(const Solve& v) {
    if constexpr (V == Variant::RENJU_BLACK) return BLACK;
    else if constexpr (V == Variant::RENJU_WHITE) return WHITE;
    else return v.attacker;
}

// Black's Renju entries of a cell that are neither a five nor any shape the
// forbidden test looks at score above zero, which spares most such tests.
inline bool maybe_forbidden(const LineEntry* black) {
    return fold_value(ScoreRenjuFold, black[0].patternClass, black[1].patternClass, black[2].patternClass,
                      black[3].patternClass) == 0;
}

// The five points a stone on cell makes, from the cell's entries before it
// is placed: two for an open four, one for a closed one.
inline int five_points(const Position& pos, CellIndex cell, const LineEntry* e, CellIndex* out) {
    int count = 0;
    for (int d = 0; d < 4; ++d) {
        const int cls = e[d].patternClass;
        const int16_t* offset = pos.geo->dir_offset[d];
        if (cls == FOUR_A) {
            out[count++] = static_cast<CellIndex>(cell + offset[e[d].keyPoints & 15]);
            out[count++] = static_cast<CellIndex>(cell + offset[e[d].keyPoints >> 4]);
        } else if (cls == FOUR_B) {
            out[count++] = static_cast<CellIndex>(cell + offset[e[d].keyPoints & 15]);
        }
    }
    return count;
}

template <Variant V>
inline bool is_four_cell(const Solve& v, CellIndex cell) {
    LineEntry e[4];
    read_entries(v.pos.cells[cell], v.attack_table, attacker_of<V>(v), e);
    assert(threat_of(e) != THREAT_FIVE);  // a five point of the attacker ends the line before any list is built
    if constexpr (V == Variant::RENJU_BLACK) return makes_four(threat_of(e));
    // Without forbidden shapes and five points, a four in any line is a four.
    constexpr uint32_t FOURS = (1u << FOUR_A) | (1u << FOUR_B);
    return (((1u << e[0].patternClass) | (1u << e[1].patternClass) | (1u << e[2].patternClass) |
             (1u << e[3].patternClass)) &
            FOURS) != 0;
}

inline uint32_t next_stamp(VcfSolver& solver) {
    if (++solver.stamp == 0) {
        std::memset(solver.seen, 0, sizeof solver.seen);
        solver.stamp = 1;
    }
    return solver.stamp;
}

// The four cells after the attacker's four and the defender's block, from
// the parent's list in [begin, end): appended at end, answers the new end.
// Only cells within five steps of a new stone can change. The defender's
// stone only takes fours away, except for Renju black, where it can leave one
// of two fours on a line (a forbidden shape) standing alone.
template <Variant V>
int child_four_cells(Solve& v, CellIndex four, CellIndex block, int begin, int end) {
    Position& pos = v.pos;
    VcfSolver& s = v.solver;
    const uint32_t stamp = next_stamp(s);
    CellIndex* const cells = s.cells;
    int top = end;
    auto consider = [&](CellIndex c) {
        if (pos.cells[c].stone != EMPTY || s.seen[c] == stamp) return;
        s.seen[c] = stamp;
        cells[top] = c;
        top += is_four_cell<V>(v, c);
    };
    s.seen[four] = stamp;
    s.seen[block] = stamp;
    if constexpr (V == Variant::RENJU_BLACK) {
        const CellList<32>& near_block = pos.geo->neighbours[block].ray;
        for (int i = 0; i < near_block.count; ++i) consider(near_block.cells[i]);
    }
    // An attacker's stone five steps away can make a would-be five an overline.
    const Geometry& geo = *pos.geo;
    const uint8_t* steps = geo.ray_steps[four];
    for (int d = 0; d < 4; ++d) {
        const int step = geo.dir_offset[d][6];
        for (int k = 1, last = steps[2 * d]; k <= last; ++k) consider(static_cast<CellIndex>(four + k * step));
        for (int k = 1, last = steps[2 * d + 1]; k <= last; ++k) consider(static_cast<CellIndex>(four - k * step));
    }
    // The parent's other four cells: the block may have taken some away, so
    // each is looked at again, except Renju black's, whose cells near the
    // block were looked at above and the others are as they were.
    for (int i = begin; i < end; ++i) {
        const CellIndex c = cells[i];
        if (s.seen[c] == stamp) continue;
        s.seen[c] = stamp;
        cells[top] = c;
        if constexpr (V == Variant::RENJU_BLACK) ++top;
        else top += is_four_cell<V>(v, c);
    }
    return top;
}

template <Variant V>
Step position_step(Solve& v, int begin, int end, CellIndex forced, uint64_t key, int ply);

// The attacker's four on cell (known to be one) and everything after it.
template <Variant V>
Step try_four(Solve& v, CellIndex four, int begin, int end, uint64_t key, int ply) {
    Position& pos = v.pos;
    const int attacker = attacker_of<V>(v);
    const int defender = attacker ^ 3;
    if (v.fours >= v.budget) return Step::ABORT;
    ++v.fours;

    LineEntry own[4];
    read_entries(pos.cells[four], v.attack_table, attacker, own);
    if constexpr (V == Variant::RENJU_BLACK) {
        if (maybe_forbidden(own) && is_forbidden(pos, four)) return Step::FAIL;
    }
    VcfLine& line = v.solver.line;
    CellIndex points[8];
    const int point_count = five_points(pos, four, own, points);
    assert(point_count >= 1);
    if (point_count >= 2) {
        line.moves[2 * ply] = four;
        line.moves[2 * ply + 1] = points[0];
        line.moves[2 * ply + 2] = points[1];
        line.length = 2 * ply + 3;
        return Step::WIN;
    }
    const CellIndex block = points[0];
    const uint64_t child_key = key ^ hash_key(four, attacker) ^ hash_key(block, defender);
    const int child_end = end + (end - begin) + 2 * RAY_COUNT * 5;
    // A child proven to fail needs no stones and no list: a third of the
    // children are. Only a White four's forbidden block must be seen first.
    const bool child_failed = child_end <= VCF_CELL_STACK && ply + 1 < VCF_MAX_FOURS &&
                              v.solver.failed[child_key & (VCF_TABLE_SIZE - 1)] == child_key;
    if (V != Variant::RENJU_WHITE && child_failed) return Step::FAIL;

    place_stone(pos, four, attacker);
    Step step = Step::FAIL;
    LineEntry theirs[4];
    read_entries(pos.cells[block], v.defend_table, defender, theirs);
    if (V == Variant::RENJU_WHITE && maybe_forbidden(theirs) && is_forbidden(pos, block)) {
        line.moves[2 * ply] = four;
        line.length = 2 * ply + 1;
        step = Step::WIN;
    } else if (!child_failed) {
        CellIndex threats[8];
        const int threat_count = five_points(pos, block, theirs, threats);
        if (child_end > VCF_CELL_STACK) {
            ++v.cuts;
        } else if (threat_count < 2) {
            place_stone(pos, block, defender);
            const int top = child_four_cells<V>(v, four, block, begin, end);
            step = position_step<V>(v, end, top, threat_count == 1 ? threats[0] : NO_MOVE, child_key, ply + 1);
            remove_stone(pos, block);
            line.moves[2 * ply] = four;
            line.moves[2 * ply + 1] = block;
        }
    }
    remove_stone(pos, four);
    return step;
}

// The attacker to move with no five point; forced is the defender's one five
// point, or NO_MOVE when it has none. [begin, end) lists the four cells.
template <Variant V>
Step position_step(Solve& v, int begin, int end, CellIndex forced, uint64_t key, int ply) {
    if (ply == VCF_MAX_FOURS) {
        ++v.cuts;
        return Step::FAIL;
    }
    uint64_t& failed = v.solver.failed[key & (VCF_TABLE_SIZE - 1)];
    if (failed == key) return Step::FAIL;
    const uint32_t cuts = v.cuts;
    Step step = Step::FAIL;
    if (forced != NO_MOVE) {
        if (is_four_cell<V>(v, forced)) step = try_four<V>(v, forced, begin, end, key, ply);
    } else {
        for (int i = begin; i < end && step == Step::FAIL; ++i) {
            step = try_four<V>(v, v.solver.cells[i], begin, end, key, ply);
        }
    }
    if (step == Step::FAIL && v.cuts == cuts) failed = key;
    return step;
}

template <Rule R, Variant V>
VcfOutcome solve_from_root(Position& pos, VcfSolver& solver, int attacker, uint32_t budget,
                           const LineEntry* attack_table, const LineEntry* defend_table) {
    const Geometry& geo = *pos.geo;
    const uint64_t salt =
        0x9E3779B97F4A7C15ull * static_cast<uint64_t>(attacker + 4 * (R + 4 * (geo.width + 64 * geo.height)));
    Solve v{pos, solver, attack_table, defend_table, attacker, salt, budget};
    const int defender = attacker ^ 3;
    solver.line.length = 0;
    // A position proven to have no win, at the root of an earlier solve or
    // inside one, needs no scan: a failure is stored only where the attacker
    // has no five point.
    const uint64_t key = pos.hash_key ^ salt;
    if (solver.failed[key & (VCF_TABLE_SIZE - 1)] == key) return VcfOutcome{VcfResult::NO_WIN, NO_MOVE, 0};

    // The root lists its four cells from the candidates: every four and five
    // point lies within two steps of a stone of its colour.
    int count = 0;
    int defender_fives = 0;
    CellIndex forced = NO_MOVE;
    const bool defender_may_five = has_four(pos, defender);
    for (int w = 0, words = candidate_word_count(pos); w < words; ++w) {
        for (uint64_t bits = pos.candidate_bits[w]; bits != 0; bits &= bits - 1) {
            const CellIndex c = static_cast<CellIndex>(w * CELLS_PER_WORD + std::countr_zero(bits));
            const CellState& state = pos.cells[c];
            LineEntry e[4];
            read_entries(state, attack_table, attacker, e);
            const int threat = threat_of(e);
            if (threat == THREAT_FIVE) {
                solver.line.moves[0] = c;
                solver.line.length = 1;
                return VcfOutcome{VcfResult::WIN, c, 0};
            }
            solver.cells[count] = c;
            count += makes_four(threat);
            if (!defender_may_five) continue;
            read_entries(state, defend_table, defender, e);
            if (threat_of(e) == THREAT_FIVE) {
                ++defender_fives;
                forced = c;
            }
        }
    }
    if (defender_fives >= 2) return VcfOutcome{VcfResult::NO_WIN, NO_MOVE, 0};

    const Step step = position_step<V>(v, 0, count, forced, key, 0);
    if (step == Step::WIN) return VcfOutcome{VcfResult::WIN, solver.line.moves[0], v.fours};
    solver.line.length = 0;
    const bool proven = step == Step::FAIL && v.cuts == 0;
    return VcfOutcome{proven ? VcfResult::NO_WIN : VcfResult::UNKNOWN, NO_MOVE, v.fours};
}

}  // namespace

void clear_vcf_solver(VcfSolver& solver) {
    solver.line.length = 0;
    std::memset(solver.failed, 0, sizeof solver.failed);
    std::memset(solver.seen, 0, sizeof solver.seen);
    solver.stamp = 0;
}

template <Rule R>
VcfOutcome solve_vcf(Position& pos, VcfSolver& solver, int attacker, uint32_t budget) {
    assert(attacker == BLACK || attacker == WHITE);
    if constexpr (R == RULE_RENJU) {
        if (attacker == BLACK) {
            return solve_from_root<R, Variant::RENJU_BLACK>(pos, solver, BLACK, budget, LineTableRenju,
                                                            LineTableFreestyle);
        }
        return solve_from_root<R, Variant::RENJU_WHITE>(pos, solver, WHITE, budget, LineTableFreestyle, LineTableRenju);
    } else {
        const LineEntry* table = line_table_for<R>(attacker);
        return solve_from_root<R, Variant::PLAIN>(pos, solver, attacker, budget, table, table);
    }
}

#define MORVIK_INSTANTIATE_VCF_SOLVER(R) template VcfOutcome solve_vcf<R>(Position&, VcfSolver&, int, uint32_t);
MORVIK_FOR_EACH_RULE(MORVIK_INSTANTIATE_VCF_SOLVER)
#undef MORVIK_INSTANTIATE_VCF_SOLVER
