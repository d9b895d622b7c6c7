// Victory by continuous threats over the whole board: the attacker makes a
// four or an open three at every move. A four has one answer, its five
// point; an open three has a few: a stone that leaves no open four on its
// line, a four of the defender's own anywhere, or a win by fours of the
// defender's. The attacker wins only against every answer. Deepens one
// three at a time, so the first win found uses the fewest threes.
#pragma once

#include <cstdint>

#include "core/rule.h"
#include "position/position.h"
#include "search/vcf_solver.h"

// Attacker threes in one line; a line that needs more ends as unknown.
constexpr int VCT_MAX_THREES = 20;
// Stones one line may add, both sides; longer lines end as unknown.
constexpr int VCT_MAX_PLY = 80;
// Results kept between solves (a power of two).
constexpr int VCT_TABLE_SIZE = 1 << 14;
// The move lists of the nodes on the current line, one after another.
constexpr int VCT_CELL_STACK = 1 << 13;

enum class VctResult : uint8_t {
    NO_WIN,   // proven: no win by fours and open threes
    WIN,      // proven win; move is its first move
    UNKNOWN,  // the budget ran out, or a line reached a cap
};

struct VctOutcome {
    VctResult result;
    CellIndex move;  // the first move of the win, else NO_MOVE
    uint32_t nodes;  // stones the solve placed plus fours its VCF solves tried, at most the budget
};

// A node's result: a failure holds for at most `threes` threes (all of them
// when proven without a cut), a win for at least `threes`.
struct VctEntry {
    uint64_t key;
    CellIndex move;  // the first move of a win with the attacker to move
    uint8_t result;  // 0 none, 1 failure, 2 win
    uint8_t threes;
};

// A solver the caller keeps: all its memory, so a solve allocates nothing.
// The table stays valid across solves and positions (its keys hold the
// attacker, the rule and the board size); clear it only to forget.
struct VctSolver {
    VcfSolver vcf;  // the four-only parts, for both sides
    VctEntry table[VCT_TABLE_SIZE];
    CellIndex cells[VCT_CELL_STACK];
};

// Empty the tables, this solver's and its VCF solver's.
void clear_vct_solver(VctSolver& solver);

// Whether attacker, to move, wins by fours and open threes, within budget
// nodes (see VctOutcome::nodes). Reads pos.hash_key and the candidate cells
// like solve_vcf; the position is unchanged afterwards.
template <Rule R>
VctOutcome solve_vct(Position& pos, VctSolver& solver, int attacker, uint32_t budget);
