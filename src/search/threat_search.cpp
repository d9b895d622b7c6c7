// Wins by continuous fours: the attacker makes a four on the rays of its latest
// stone, the defender takes the one five point, until a five appears.
#include "search/threat_search.h"

#include <cassert>

#include "patterns/pattern_tables.h"
#include "position/forbidden.h"
#include "position/line_codes.h"

namespace {

inline bool is_four_class(int c) { return c == FOUR_A || c == FOUR_B; }

// Whether the stone on cell makes a four in some direction, read in the view
// of colour through the given table.
inline bool four_through(const Position& pos, CellIndex cell, int colour, const LineEntry* table) {
    const CellState& state = pos.cells[cell];
    for (int d = 0; d < 4; ++d) {
        if (is_four_class(table[line_code(state, d, colour)].patternClass)) return true;
    }
    return false;
}

inline bool out_of_time(ThreatClock& clock, const SearchLimits& limits) {
    const int32_t start = limits.start;
    const int32_t budget = limits.budget;
    if (clock.budget_spent && start == clock.spent_start && budget == clock.spent_budget) return true;
    if (++clock.fours_tried % FOURS_PER_CLOCK_CHECK != 0 || !over_budget(limits)) return false;
    clock.budget_spent = true;
    clock.spent_start = start;
    clock.spent_budget = budget;
    return true;
}

enum class Variant { PLAIN, RENJU_BLACK, RENJU_WHITE };

// What stays fixed through one threat search.
struct FourSearch {
    Position& pos;
    ThreatClock& clock;
    const SearchLimits& limits;
    int attacker;
    const LineEntry* attack_table;
    const LineEntry* defend_table;
};

// One algorithm for all variants. Attacker, defender and the two tables are
// fixed per variant except the plain one, whose defender colour is read from
// the stone on last.
template <Variant V>
bool continuous_fours(FourSearch& f4, CellIndex own, CellIndex last) {
    Position& pos = f4.pos;
    const int attacker = f4.attacker;
    const LineEntry* const attack_table = f4.attack_table;
    const LineEntry* const defend_table = f4.defend_table;
    const int defender = attacker ^ 3;
    const CellList<32>& rays = pos.geo->neighbours[own].ray;
    for (int i = 0; i < rays.count; ++i) {
        const CellIndex f = rays.cells[i];
        if (pos.cells[f].stone != EMPTY) continue;

        const CellState& state = pos.cells[f];
        const LineEntry e[4] = {
            attack_table[line_code(state, 0, attacker)], attack_table[line_code(state, 1, attacker)],
            attack_table[line_code(state, 2, attacker)], attack_table[line_code(state, 3, attacker)]};
        const int threat =
            fold_value(ThreatFold, e[0].patternClass, e[1].patternClass, e[2].patternClass, e[3].patternClass);
        if (threat == THREAT_FIVE) return true;
        if (threat == THREAT_NONE) continue;

        if (out_of_time(f4.clock, f4.limits)) return false;

        int d = 0;
        while (!is_four_class(e[d].patternClass)) ++d;
        assert(d < 4);

        place_stone(pos, f, attacker);
        if constexpr (COUNT_PLACEMENTS) ++pos.placements.threat_search;
        if constexpr (V == Variant::RENJU_BLACK) {
            if (is_forbidden(pos, f)) {
                remove_stone(pos, f);
                continue;
            }
        }
        // The defender answers a four with its own four through its latest stone.
        const int last_colour = V == Variant::PLAIN ? pos.cells[last].stone : defender;
        if (four_through(pos, last, last_colour, defend_table)) {
            remove_stone(pos, f);
            continue;
        }

        const CellIndex u = static_cast<CellIndex>(f + pos.geo->dir_offset[d][e[d].keyPoints & 15]);
        place_stone(pos, u, defender);
        if constexpr (COUNT_PLACEMENTS) ++pos.placements.threat_search;
        if constexpr (V == Variant::RENJU_WHITE) {
            if (is_forbidden(pos, u)) {
                remove_stone(pos, u);
                remove_stone(pos, f);
                return true;  // black's only defence is forbidden to it
            }
        }
        const bool won = continuous_fours<V>(f4, f, u);
        remove_stone(pos, u);
        remove_stone(pos, f);
        if (won) return true;
    }
    return false;
}

}  // namespace

template <Rule R>
bool threat_search(Position& pos, ThreatClock& clock, const SearchLimits& limits, CellIndex own, CellIndex last,
                   int side) {
    if constexpr (R == RULE_RENJU) {
        if (side == BLACK) {
            FourSearch f4{pos, clock, limits, BLACK, LineTableRenju, LineTableFreestyle};
            return continuous_fours<Variant::RENJU_BLACK>(f4, own, last);
        }
        FourSearch f4{pos, clock, limits, WHITE, LineTableFreestyle, LineTableRenju};
        return continuous_fours<Variant::RENJU_WHITE>(f4, own, last);
    } else {
        const LineEntry* table = line_table_for<R>(side);
        FourSearch f4{pos, clock, limits, side, table, table};
        return continuous_fours<Variant::PLAIN>(f4, own, last);
    }
}

#define MORVIK_INSTANTIATE_THREAT_SEARCH(R) \
    template bool threat_search<R>(Position&, ThreatClock&, const SearchLimits&, CellIndex, CellIndex, int);
MORVIK_FOR_EACH_RULE(MORVIK_INSTANTIATE_THREAT_SEARCH)
#undef MORVIK_INSTANTIATE_THREAT_SEARCH
