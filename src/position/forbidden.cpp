// Renju forbidden points for black: overline, double four, and a double three
// whose threes can both really become open fours.
#include "position/forbidden.h"

#include "patterns/pattern_tables.h"
#include "position/line_codes.h"
#include "position/move_making.h"

namespace {

inline bool is_four_class(int c) { return c == FOUR_A || c == FOUR_B; }
inline bool is_three_class(int c) { return c == THREE_A || c == THREE_B; }

inline const LineEntry& black_entry(const Position& pos, CellIndex cell, int d) {
    return LineTableRenju[line_code(pos.cells[cell], d, BLACK)];
}

// A three counts only through a key point where black really gets the open
// four: not a five for black there, and not itself forbidden.
bool key_point_qualifies(Position& pos, CellIndex cell, int d, int slot) {
    if (slot == 5) return false;
    const CellIndex key = static_cast<CellIndex>(cell + pos.geo->dir_offset[d][slot]);
    for (int dk = 0; dk < 4; ++dk) {
        if (black_entry(pos, key, dk).patternClass == FIVE) return false;
    }
    return !is_forbidden(pos, key);
}

}  // namespace

bool is_forbidden(Position& pos, CellIndex cell) {
    const int stone = pos.cells[cell].stone;
    if (stone == WHITE || stone == WINNING_LINE) return false;

    int cls[4];
    int fours = 0;
    int threes = 0;
    for (int d = 0; d < 4; ++d) cls[d] = black_entry(pos, cell, d).patternClass;
    for (int d = 0; d < 4; ++d) {
        if (cls[d] == FIVE) return false;  // an exact five is never forbidden
    }
    for (int d = 0; d < 4; ++d) {
        if (cls[d] == FORBIDDEN) return true;
        fours += is_four_class(cls[d]);
        threes += is_three_class(cls[d]);
    }
    if (fours >= 2) return true;
    if (threes < 2) return false;

    const bool placed = stone == EMPTY;
    if (placed) {
        place_stone(pos, cell, BLACK);
        if constexpr (COUNT_PLACEMENTS) ++pos.placements.forbidden_test;
    }
    int real = 0;
    for (int d = 0; d < 4 && real < 2; ++d) {
        if (!is_three_class(cls[d])) continue;
        const int key_points = black_entry(pos, cell, d).keyPoints;
        if (key_point_qualifies(pos, cell, d, key_points & 15) || key_point_qualifies(pos, cell, d, key_points >> 4)) {
            ++real;
        }
    }
    if (placed) remove_stone(pos, cell);
    return real >= 2;
}

int list_forbidden(Position& pos, CellIndex* out, Rule rule) {
    if (rule != RULE_RENJU) return 0;
    rebuild_position(pos, rule);
    int count = 0;
    for (int c = 0; c < pos.geo->cell_count; ++c) {
        const CellIndex cell = static_cast<CellIndex>(c);
        if (pos.cells[cell].stone == EMPTY && is_forbidden(pos, cell)) out[count++] = cell;
    }
    return count;
}
