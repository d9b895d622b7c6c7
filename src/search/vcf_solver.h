// Victory by continuous fours over the whole board: the attacker makes a four
// anywhere, the defender takes its one five point, until a five appears or
// no four works. The defender's fives come first, so a block that gives the
// defender a four must be answered by a four on its five point.
#pragma once

#include <cstdint>

#include "core/rule.h"
#include "position/position.h"

// Fours deeper than this in one line end that line as unknown.
constexpr int VCF_MAX_FOURS = 96;
// Attacker and defender moves alternate; the line ends with the attacker's
// five, or with White's four whose only block is forbidden to Black (Renju).
constexpr int VCF_LINE_CAPACITY = 2 * VCF_MAX_FOURS + 3;
// Proven failures kept between solves (a power of two).
constexpr int VCF_TABLE_SIZE = 1 << 14;
// The four cells of every position on the current line, one list after another.
constexpr int VCF_CELL_STACK = 1 << 14;

enum class VcfResult : uint8_t {
    NO_WIN,   // proven: the attacker has no win by continuous fours
    WIN,      // proven win; the line holds it
    UNKNOWN,  // the budget ran out, or a line grew too long or too wide
};

struct VcfLine {
    int32_t length;
    CellIndex moves[VCF_LINE_CAPACITY];
};

struct VcfOutcome {
    VcfResult result;
    CellIndex move;        // the first move of the win, else NO_MOVE
    uint32_t fours_tried;  // attacker fours placed, at most the budget
};

// A solver the caller keeps: all its memory, so a solve allocates nothing.
// The failure table stays valid across solves and positions (its keys hold
// the attacker, the rule and the board size); clear it only to forget.
struct VcfSolver {
    VcfLine line;  // the win of the latest solve that found one
    uint64_t failed[VCF_TABLE_SIZE];
    uint32_t stamp;
    uint32_t seen[MAX_CELLS];  // == stamp: handled for the list being built
    CellIndex cells[VCF_CELL_STACK];
};

// Empty the failure table and the scratch stamps.
void clear_vcf_solver(VcfSolver& solver);

// Whether attacker, to move, wins by continuous fours, trying at most budget
// fours. Reads pos.hash_key, the candidate cells and the tallies (kept by
// rebuild_position and make_move); the position is unchanged afterwards.
template <Rule R>
VcfOutcome solve_vcf(Position& pos, VcfSolver& solver, int attacker, uint32_t budget);
