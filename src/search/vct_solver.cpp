// Threes and fours as an AND/OR search. Stones go on with make_move, so the
// candidate cells and the hash key stay right for the VCF solves at the
// nodes. An open three is kept as its open-four points: the defender's
// answers are read off the board by trying each cell of the line, and any
// other quiet answer loses to the open four.
#include "search/vct_solver.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <initializer_list>

#include "patterns/pattern_tables.h"
#include "position/forbidden.h"
#include "position/hash_keys.h"
#include "position/line_codes.h"
#include "position/move_making.h"
#include "search/cell_threats.h"

namespace {

enum class Step : uint8_t { FAIL, WIN, ABORT };  // ABORT: the budget is spent

enum EntryResult : uint8_t { ENTRY_EMPTY = 0, ENTRY_FAIL, ENTRY_WIN };
constexpr uint8_t ANY_THREES = 0xFF;

// An empty cell where the attacker's stone makes an open four on line dir.
struct Threat {
    CellIndex point;
    int8_t dir;
};

// Threats past the capacity are dropped: fewer threats only let more cells count as answers.
constexpr int THREAT_CAPACITY = 16;

struct Threats {
    int count = 0;
    Threat list[THREAT_CAPACITY];
};

struct FivePoints {
    int count = 0;
    CellIndex cells[8];
};

enum MoveKind { NOT_A_THREAT, FOUR_MOVE, THREE_MOVE };

// What stays fixed through one solve, and its counters.
struct Solve {
    Position& pos;
    VctSolver& solver;
    const LineEntry* attack_table;
    const LineEntry* defend_table;
    int attacker;
    int defender;
    uint64_t or_salt;
    uint64_t and_salt;
    uint32_t budget;
    uint32_t nodes = 0;
    uint32_t hard_cuts = 0;   // caps and unknown VCF results: no failure below them is proven
    uint32_t depth_cuts = 0;  // threes past the iteration's limit: failures hold up to it only
    int top = 0;              // first free slot of the cell stack
};

inline bool is_three_class(int cls) { return cls == THREE_A || cls == THREE_B; }

inline MoveKind move_kind(const LineEntry* e) {
    if (makes_four(threat_of(e))) return FOUR_MOVE;
    for (int d = 0; d < 4; ++d) {
        if (is_three_class(e[d].patternClass)) return THREE_MOVE;
    }
    return NOT_A_THREAT;
}

// Renju black may not play a forbidden point; e holds the cell's entries in
// the colour's view. Entries that score above zero rule most tests out.
template <Rule R>
bool forbidden_to(Position& pos, CellIndex cell, int colour, const LineEntry* e) {
    if constexpr (R == RULE_RENJU) {
        if (colour != BLACK) return false;
        const bool maybe =
            fold_value(ScoreRenjuFold, e[0].patternClass, e[1].patternClass, e[2].patternClass, e[3].patternClass) == 0;
        return maybe && is_forbidden(pos, cell);
    } else {
        return false;
    }
}

// The five points a stone on cell makes, from its entries before it is placed.
inline void five_points(const Position& pos, CellIndex cell, const LineEntry* e, FivePoints& out) {
    for (int d = 0; d < 4; ++d) {
        const int16_t* offset = pos.geo->dir_offset[d];
        if (e[d].patternClass == FOUR_A) {
            out.cells[out.count++] = static_cast<CellIndex>(cell + offset[e[d].keyPoints & 15]);
            out.cells[out.count++] = static_cast<CellIndex>(cell + offset[e[d].keyPoints >> 4]);
        } else if (e[d].patternClass == FOUR_B) {
            out.cells[out.count++] = static_cast<CellIndex>(cell + offset[e[d].keyPoints & 15]);
        }
    }
}

inline void add_threat(Threats& threats, CellIndex point, int dir) {
    for (int i = 0; i < threats.count; ++i) {
        if (threats.list[i].point == point && threats.list[i].dir == dir) return;
    }
    if (threats.count < THREAT_CAPACITY) threats.list[threats.count++] = Threat{point, static_cast<int8_t>(dir)};
}

// The open-four points of the open threes a stone on cell makes.
inline void three_points(const Position& pos, CellIndex cell, const LineEntry* e, Threats& out) {
    for (int d = 0; d < 4; ++d) {
        const int16_t* offset = pos.geo->dir_offset[d];
        const int cls = e[d].patternClass;
        if (!is_three_class(cls)) continue;
        add_threat(out, static_cast<CellIndex>(cell + offset[e[d].keyPoints & 15]), d);
        if (cls == THREE_A) add_threat(out, static_cast<CellIndex>(cell + offset[e[d].keyPoints >> 4]), d);
    }
}

// Renju black's open-four point that no white stone can make forbidden. White
// stones add no black four, three or overline, so with no other four and at
// most one other three through it the point stays a legal open four.
inline bool stays_legal(const LineEntry* e, int dir) {
    int threes = 0;
    for (int d = 0; d < 4; ++d) {
        if (d == dir) continue;
        const int cls = e[d].patternClass;
        if (cls == FORBIDDEN || cls == FOUR_A || cls == FOUR_B) return false;
        threes += is_three_class(cls);
    }
    return threes <= 1;
}

template <Rule R>
bool threat_alive(const Solve& v, Threat t) {
    const CellState& state = v.pos.cells[t.point];
    if (state.stone != EMPTY) return false;
    LineEntry e[4];
    read_entries(state, v.attack_table, v.attacker, e);
    if (e[t.dir].patternClass != FOUR_A) return false;
    if (R == RULE_RENJU && v.attacker == BLACK) return stays_legal(e, t.dir);
    return true;
}

inline uint64_t threats_key(const Threats& threats) {
    uint64_t key = 0;
    for (int i = 0; i < threats.count; ++i) {
        key ^= std::rotl(hash_key(threats.list[i].point, WINNING_LINE), 1 + 16 * threats.list[i].dir);
    }
    return key;
}

inline uint64_t mix(uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

inline bool budget_spent(const Solve& v) { return v.nodes >= v.budget; }

template <Rule R>
void play(Solve& v, CellIndex cell, int colour) {
    ++v.nodes;
    make_move<R>(v.pos, cell, colour);
    v.pos.hash_key ^= hash_key(cell, colour);
}

template <Rule R>
void unplay(Solve& v, CellIndex cell, int colour) {
    unmake_move<R>(v.pos, cell);
    v.pos.hash_key ^= hash_key(cell, colour);
}

// A four needs a stone of the side on a line of three already.
inline bool may_have_four(const Position& pos, int side) {
    const int32_t* count = pos.tally[side].category_count;
    int threes_or_more = 0;
    for (int cat = CAT_FIVE; cat <= CAT_CLOSED_THREE; ++cat) threes_or_more += count[cat];
    return threes_or_more > 0;
}

// A win by fours for side, to move. The VCF solver's own caps make no win
// here; unknown tells the caller.
template <Rule R>
Step fours_win(Solve& v, int side, CellIndex& move, bool& unknown) {
    if (!may_have_four(v.pos, side)) return Step::FAIL;
    if (budget_spent(v)) return Step::ABORT;
    const uint32_t allowed = v.budget - v.nodes;
    const VcfOutcome outcome = solve_vcf<R>(v.pos, v.solver.vcf, side, allowed);
    v.nodes += outcome.fours_tried;
    if (outcome.result == VcfResult::WIN) {
        move = outcome.move;
        return Step::WIN;
    }
    if (outcome.result == VcfResult::UNKNOWN) {
        if (outcome.fours_tried >= allowed) return Step::ABORT;
        unknown = true;
    }
    return Step::FAIL;
}

// A stored result that answers this node: a failure with at least as many
// threes, a win with at most as many.
inline bool probe(Solve& v, uint64_t key, int threes, Step& step, CellIndex& move) {
    const VctEntry& e = v.solver.table[key & (VCT_TABLE_SIZE - 1)];
    if (e.key != key) return false;
    if (e.result == ENTRY_WIN && e.threes <= threes) {
        move = e.move;
        step = Step::WIN;
        return true;
    }
    if (e.result == ENTRY_FAIL && e.threes >= threes) {
        if (e.threes != ANY_THREES) ++v.depth_cuts;
        step = Step::FAIL;
        return true;
    }
    return false;
}

inline void store(Solve& v, uint64_t key, Step step, int threes, CellIndex move, uint32_t hard, uint32_t depth) {
    VctEntry& e = v.solver.table[key & (VCT_TABLE_SIZE - 1)];
    if (step == Step::WIN) {
        e = VctEntry{key, move, ENTRY_WIN, static_cast<uint8_t>(threes)};
    } else if (step == Step::FAIL && v.hard_cuts == hard) {
        const uint8_t held = v.depth_cuts == depth ? ANY_THREES : static_cast<uint8_t>(threes);
        e = VctEntry{key, NO_MOVE, ENTRY_FAIL, held};
    }
}

inline bool push_cell(Solve& v, CellIndex cell) {
    if (v.top >= VCT_CELL_STACK) return false;
    v.solver.cells[v.top++] = cell;
    return true;
}

template <Rule R>
Step or_node(Solve& v, int threes, int ply, CellIndex& move);

// The defender to move, facing the attacker's five points or open-four points.
template <Rule R>
Step defend(Solve& v, const Threats& pending, const FivePoints& fives, int threes, int ply);

// The attacker's move m, a four or an open three, and everything after it.
template <Rule R>
Step try_attack(Solve& v, CellIndex m, int threes, int ply) {
    Position& pos = v.pos;
    LineEntry e[4];
    read_entries(pos.cells[m], v.attack_table, v.attacker, e);
    if (forbidden_to<R>(pos, m, v.attacker, e)) return Step::FAIL;
    FivePoints fives;
    five_points(pos, m, e, fives);
    const int left = fives.count > 0 ? threes : threes - 1;
    if (left < 0) {
        ++v.depth_cuts;
        return Step::FAIL;
    }
    Threats made;
    three_points(pos, m, e, made);
    if (budget_spent(v)) return Step::ABORT;
    play<R>(v, m, v.attacker);
    const Step step = defend<R>(v, made, fives, left, ply + 1);
    unplay<R>(v, m, v.attacker);
    return step;
}

struct AttackScan {
    CellIndex five = NO_MOVE;    // the attacker's five point
    CellIndex forced = NO_MOVE;  // the defender's five point, when it has one
    int defender_fives = 0;
    bool complete = true;  // false: the cell stack filled up
};

// Lists the attacker's fours and threes on the stack. Every four or three
// point lies within two steps of an own stone, so among the candidates.
AttackScan scan_attacks(Solve& v) {
    Position& pos = v.pos;
    AttackScan scan;
    const bool defender_may_five = has_four(pos, v.defender);
    for (int w = 0, words = candidate_word_count(pos); w < words; ++w) {
        for (uint64_t bits = pos.candidate_bits[w]; bits != 0; bits &= bits - 1) {
            const CellIndex c = static_cast<CellIndex>(w * CELLS_PER_WORD + std::countr_zero(bits));
            const CellState& state = pos.cells[c];
            LineEntry e[4];
            read_entries(state, v.attack_table, v.attacker, e);
            if (threat_of(e) == THREAT_FIVE) {
                scan.five = c;
                return scan;
            }
            if (move_kind(e) != NOT_A_THREAT && !push_cell(v, c)) scan.complete = false;
            if (!defender_may_five) continue;
            read_entries(state, v.defend_table, v.defender, e);
            if (threat_of(e) == THREAT_FIVE) {
                ++scan.defender_fives;
                scan.forced = c;
            }
        }
    }
    return scan;
}

inline MoveKind kind_at(const Solve& v, CellIndex cell) {
    LineEntry e[4];
    read_entries(v.pos.cells[cell], v.attack_table, v.attacker, e);
    return move_kind(e);
}

// Fours first: they cost no three and end lines sooner.
template <Rule R>
Step try_attacks(Solve& v, int begin, int end, CellIndex forced, int threes, int ply, CellIndex& move) {
    if (forced != NO_MOVE) {
        if (kind_at(v, forced) == NOT_A_THREAT) return Step::FAIL;
        const Step step = try_attack<R>(v, forced, threes, ply);
        if (step == Step::WIN) move = forced;
        return step;
    }
    for (const MoveKind kind : {FOUR_MOVE, THREE_MOVE}) {
        for (int i = begin; i < end; ++i) {
            const CellIndex c = v.solver.cells[i];
            if (kind_at(v, c) != kind) continue;
            const Step step = try_attack<R>(v, c, threes, ply);
            if (step != Step::FAIL) {
                move = c;
                return step;
            }
        }
    }
    return Step::FAIL;
}

template <Rule R>
Step attack(Solve& v, int threes, int ply, CellIndex& move) {
    const int begin = v.top;
    const AttackScan scan = scan_attacks(v);
    const int end = v.top;
    Step step = Step::FAIL;
    if (scan.five != NO_MOVE) {
        move = scan.five;
        step = Step::WIN;
    } else if (scan.defender_fives < 2) {
        bool unknown = false;
        step = fours_win<R>(v, v.attacker, move, unknown);
        if (step == Step::FAIL) {
            v.hard_cuts += unknown + !scan.complete;
            step = try_attacks<R>(v, begin, end, scan.forced, threes, ply, move);
        }
    }
    v.top = begin;
    return step;
}

// The attacker to move, the defender without a five point unless forced
// says so; threes is how many more it may make.
template <Rule R>
Step or_node(Solve& v, int threes, int ply, CellIndex& move) {
    if (ply >= VCT_MAX_PLY) {
        ++v.hard_cuts;
        return Step::FAIL;
    }
    const uint64_t key = v.pos.hash_key ^ v.or_salt;
    Step step;
    if (probe(v, key, threes, step, move)) return step;
    const uint32_t hard = v.hard_cuts, depth = v.depth_cuts;
    move = NO_MOVE;
    step = attack<R>(v, threes, ply, move);
    store(v, key, step, threes, move, hard, depth);
    return step;
}

// The defender's stone on its only block of the attacker's four.
template <Rule R>
Step block_five(Solve& v, CellIndex block, int threes, int ply) {
    LineEntry e[4];
    read_entries(v.pos.cells[block], v.defend_table, v.defender, e);
    if (forbidden_to<R>(v.pos, block, v.defender, e)) return Step::WIN;
    if (budget_spent(v)) return Step::ABORT;
    play<R>(v, block, v.defender);
    CellIndex unused;
    const Step step = or_node<R>(v, threes, ply + 1, unused);
    unplay<R>(v, block, v.defender);
    return step;
}

// The attacker's stone on the five point of the defender's four: its own
// new threats join the threes still standing.
template <Rule R>
Step block_counter_four(Solve& v, CellIndex block, const Threats& live, int threes, int ply) {
    LineEntry e[4];
    read_entries(v.pos.cells[block], v.attack_table, v.attacker, e);
    assert(threat_of(e) != THREAT_FIVE);  // the attacker had no five point
    if (forbidden_to<R>(v.pos, block, v.attacker, e)) return Step::FAIL;
    FivePoints fives;
    five_points(v.pos, block, e, fives);
    Threats next = live;
    three_points(v.pos, block, e, next);
    if (budget_spent(v)) return Step::ABORT;
    play<R>(v, block, v.attacker);
    const Step step = defend<R>(v, next, fives, threes, ply + 1);
    unplay<R>(v, block, v.attacker);
    return step;
}

// One answer of the defender to the threes: a quiet stop, or its own four.
template <Rule R>
Step try_defence(Solve& v, CellIndex c, const Threats& live, int threes, int ply) {
    LineEntry e[4];
    read_entries(v.pos.cells[c], v.defend_table, v.defender, e);
    FivePoints theirs;
    five_points(v.pos, c, e, theirs);
    if (theirs.count >= 2) return Step::FAIL;
    if (budget_spent(v)) return Step::ABORT;
    play<R>(v, c, v.defender);
    Step step;
    if (theirs.count == 1) {
        step = block_counter_four<R>(v, theirs.cells[0], live, threes, ply + 1);
    } else {
        CellIndex unused;
        step = or_node<R>(v, threes, ply + 1, unused);
    }
    unplay<R>(v, c, v.defender);
    return step;
}

template <Rule R>
bool stops_all(Solve& v, CellIndex c, const Threats& live) {
    place_stone(v.pos, c, v.defender);
    bool stopped = true;
    for (int i = 0; i < live.count && stopped; ++i) stopped = !threat_alive<R>(v, live.list[i]);
    remove_stone(v.pos, c);
    return stopped;
}

template <Rule R>
bool playable_by_defender(Solve& v, CellIndex c) {
    LineEntry e[4];
    read_entries(v.pos.cells[c], v.defend_table, v.defender, e);
    return !forbidden_to<R>(v.pos, c, v.defender, e);
}

// The defender's answers on the stack: the cells within five steps of the
// first threat on its line (no other stone changes that point's line) that
// leave no threat alive, then the defender's fours. False if the stack filled.
template <Rule R>
bool list_defences(Solve& v, const Threats& live) {
    Position& pos = v.pos;
    const Geometry& geo = *pos.geo;
    const Threat first = live.list[0];
    const int step = geo.dir_offset[first.dir][6];
    const uint8_t* steps = geo.ray_steps[first.point];
    const int begin = v.top;
    auto consider_stop = [&](CellIndex c) {
        if (pos.cells[c].stone != EMPTY || !stops_all<R>(v, c, live)) return true;
        return !playable_by_defender<R>(v, c) || push_cell(v, c);
    };
    if (!consider_stop(first.point)) return false;
    for (int k = 1; k <= steps[2 * first.dir]; ++k) {
        if (!consider_stop(static_cast<CellIndex>(first.point + k * step))) return false;
    }
    for (int k = 1; k <= steps[2 * first.dir + 1]; ++k) {
        if (!consider_stop(static_cast<CellIndex>(first.point - k * step))) return false;
    }
    const int stops_end = v.top;
    for (int w = 0, words = candidate_word_count(pos); w < words; ++w) {
        for (uint64_t bits = pos.candidate_bits[w]; bits != 0; bits &= bits - 1) {
            const CellIndex c = static_cast<CellIndex>(w * CELLS_PER_WORD + std::countr_zero(bits));
            LineEntry e[4];
            read_entries(pos.cells[c], v.defend_table, v.defender, e);
            if (!makes_four(threat_of(e))) continue;
            bool listed = false;
            for (int i = begin; i < stops_end && !listed; ++i) listed = v.solver.cells[i] == c;
            if (listed || forbidden_to<R>(pos, c, v.defender, e)) continue;
            if (!push_cell(v, c)) return false;
        }
    }
    return true;
}

// Live threes: the defender wins by fours first, or every answer must lose.
template <Rule R>
Step answer_threes(Solve& v, const Threats& live, int threes, int ply) {
    CellIndex unused;
    bool unknown = false;  // its four answers are all tried below anyway
    const Step fours = fours_win<R>(v, v.defender, unused, unknown);
    if (fours != Step::FAIL) return fours == Step::WIN ? Step::FAIL : Step::ABORT;
    const int begin = v.top;
    Step step = Step::WIN;
    if (!list_defences<R>(v, live)) {
        ++v.hard_cuts;
        step = Step::FAIL;
    }
    const int end = v.top;
    for (int i = begin; i < end && step == Step::WIN; ++i) {
        step = try_defence<R>(v, v.solver.cells[i], live, threes, ply);
    }
    v.top = begin;
    return step;
}

template <Rule R>
Step defend(Solve& v, const Threats& pending, const FivePoints& fives, int threes, int ply) {
    if (ply >= VCT_MAX_PLY) {
        ++v.hard_cuts;
        return Step::FAIL;
    }
    if (fives.count >= 2) return Step::WIN;
    if (fives.count == 1) return block_five<R>(v, fives.cells[0], threes, ply);
    Threats live;
    for (int i = 0; i < pending.count; ++i) {
        if (threat_alive<R>(v, pending.list[i])) live.list[live.count++] = pending.list[i];
    }
    if (live.count == 0) return Step::FAIL;
    const uint64_t key = v.pos.hash_key ^ v.and_salt ^ threats_key(live);
    Step step;
    CellIndex unused;
    if (probe(v, key, threes, step, unused)) return step;
    const uint32_t hard = v.hard_cuts, depth = v.depth_cuts;
    step = answer_threes<R>(v, live, threes, ply);
    store(v, key, step, threes, NO_MOVE, hard, depth);
    return step;
}

template <Rule R>
VctOutcome solve_from_root(Position& pos, VctSolver& solver, int attacker, uint32_t budget,
                           const LineEntry* attack_table, const LineEntry* defend_table) {
    const Geometry& geo = *pos.geo;
    const uint64_t base = static_cast<uint64_t>(attacker + 4 * (R + 4 * (geo.width + 64 * geo.height)));
    Solve v{pos, solver, attack_table, defend_table, attacker, attacker ^ 3, mix(2 * base), mix(2 * base + 1), budget};
    for (int limit = 1; limit <= VCT_MAX_THREES; ++limit) {
        v.hard_cuts = 0;
        v.depth_cuts = 0;
        v.top = 0;
        CellIndex move = NO_MOVE;
        const Step step = or_node<R>(v, limit, 0, move);
        if (step == Step::WIN) return VctOutcome{VctResult::WIN, move, v.nodes};
        if (step == Step::ABORT) break;
        if (v.depth_cuts == 0) {
            return VctOutcome{v.hard_cuts == 0 ? VctResult::NO_WIN : VctResult::UNKNOWN, NO_MOVE, v.nodes};
        }
    }
    return VctOutcome{VctResult::UNKNOWN, NO_MOVE, v.nodes};
}

}  // namespace

void clear_vct_solver(VctSolver& solver) {
    clear_vcf_solver(solver.vcf);
    std::memset(solver.table, 0, sizeof solver.table);
}

template <Rule R>
VctOutcome solve_vct(Position& pos, VctSolver& solver, int attacker, uint32_t budget) {
    assert(attacker == BLACK || attacker == WHITE);
    return solve_from_root<R>(pos, solver, attacker, budget, line_table_for<R>(attacker),
                              line_table_for<R>(attacker ^ 3));
}

#define MORVIK_INSTANTIATE_VCT_SOLVER(R) template VctOutcome solve_vct<R>(Position&, VctSolver&, int, uint32_t);
MORVIK_FOR_EACH_RULE(MORVIK_INSTANTIATE_VCT_SOLVER)
#undef MORVIK_INSTANTIATE_VCT_SOLVER
