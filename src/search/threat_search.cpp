// Wins by continuous fours: the attacker makes a four on the rays of its latest
// stone, the defender takes the one five point, until a five appears.
#include "search/threat_search.h"

#include <cassert>

#include "patterns/pattern_tables.h"
#include "position/forbidden.h"
#include "position/line_codes.h"
#include "protocol/time_control.h"

namespace {

inline bool is_four_class(int c) { return c == FOUR_A || c == FOUR_B; }

// Whether the stone on cell makes a four in some direction, read in the view
// of colour through the given table.
inline bool four_through(const Position& pos, CellIndex cell, int colour, const LineEntry* table) {
    const int32_t(&codes)[4][4] = pos.cells[cell].line_code;
    for (int d = 0; d < 4; ++d) {
        if (is_four_class(table[codes[d][colour]].patternClass)) return true;
    }
    return false;
}

// A crowded board can hold hundreds of thousands of four sequences from one
// stone, and the search below has no other bound, so one call could hold a
// think far past its budget between the clock checks of alpha_beta. It reads
// the turn clock every 1024 fours; once the budget is spent it answers "no
// win found" until the budget changes (the next think, or a new INFO time
// value). A spent budget stays spent for the same turn_start and turn_budget,
// so remembering it is safe; searches within their budget are unchanged.
constexpr uint32_t FOURS_PER_CLOCK_CHECK = 1024;
uint32_t fours_tried = 0;
bool budget_spent = false;
int32_t spent_turn_start = 0;
int32_t spent_turn_budget = 0;

inline bool out_of_time() {
    const int32_t start = turn_start;
    const int32_t budget = turn_budget;
    if (budget_spent && start == spent_turn_start && budget == spent_turn_budget) return true;
    if (++fours_tried % FOURS_PER_CLOCK_CHECK != 0 || !over_budget()) return false;
    budget_spent = true;
    spent_turn_start = start;
    spent_turn_budget = budget;
    return true;
}

enum class Variant { PLAIN, RENJU_BLACK, RENJU_WHITE };

// One algorithm for all four entry points. Attacker, defender and the two
// tables are fixed per variant except the plain one, whose defender colour is
// read from the stone on last.
template <Variant V>
bool continuous_fours(Position& pos, CellIndex own, CellIndex last, int attacker,
                      const LineEntry* attack_table, const LineEntry* defend_table) {
    const int defender = attacker ^ 3;
    const CellList<32>& rays = pos.neighbours[own].ray;
    for (int i = 0; i < rays.count; ++i) {
        const CellIndex f = rays.cells[i];
        if (pos.cells[f].stone != EMPTY) continue;

        const int32_t(&codes)[4][4] = pos.cells[f].line_code;
        const LineEntry e[4] = {attack_table[codes[0][attacker]], attack_table[codes[1][attacker]],
                                attack_table[codes[2][attacker]], attack_table[codes[3][attacker]]};
        const int threat = ComboThreatTable[combo_index(e[0].patternClass, e[1].patternClass,
                                                        e[2].patternClass, e[3].patternClass)];
        if (threat == THREAT_FIVE) return true;
        if (threat == THREAT_NONE) continue;

        if (out_of_time()) return false;

        int d = 0;
        while (!is_four_class(e[d].patternClass)) ++d;
        assert(d < 4);

        place_stone(pos, f, attacker);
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

        const CellIndex u = static_cast<CellIndex>(f + pos.dir_offset[d][e[d].keyPoints & 15]);
        place_stone(pos, u, defender);
        if constexpr (V == Variant::RENJU_WHITE) {
            if (is_forbidden(pos, u)) {
                remove_stone(pos, u);
                remove_stone(pos, f);
                return true;  // black's only defence is forbidden to it
            }
        }
        const bool won = continuous_fours<V>(pos, f, u, attacker, attack_table, defend_table);
        remove_stone(pos, u);
        remove_stone(pos, f);
        if (won) return true;
    }
    return false;
}

}  // namespace

template <int Rule>
bool threat_search(Position& pos, CellIndex own, CellIndex last, int side) {
    static_assert(Rule == RULE_FREESTYLE || Rule == RULE_STANDARD);
    const LineEntry* table = line_table_for<Rule>(side);
    return continuous_fours<Variant::PLAIN>(pos, own, last, side, table, table);
}

bool threat_search_black(Position& pos, CellIndex own, CellIndex last) {
    return continuous_fours<Variant::RENJU_BLACK>(pos, own, last, BLACK, LineTableRenju,
                                                  LineTableFreestyle);
}

bool threat_search_white(Position& pos, CellIndex own, CellIndex last) {
    return continuous_fours<Variant::RENJU_WHITE>(pos, own, last, WHITE, LineTableFreestyle,
                                                  LineTableRenju);
}

template bool threat_search<RULE_FREESTYLE>(Position&, CellIndex, CellIndex, int);
template bool threat_search<RULE_STANDARD>(Position&, CellIndex, CellIndex, int);
