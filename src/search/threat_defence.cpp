/*
 * Solves for the opponent as if side had passed, then turns the winning line left in the solver
 * into a set of cells.
 */
#include "search/threat_defence.h"

#include "search/cell_threats.h"

template <Rule R>
bool opponent_fours_threat(Position& pos, VcfSolver& solver, int side, CellSet& defences, uint32_t& fours_tried) {
    const int opponent = side ^ 3;
    if (!may_make_four(pos, opponent)) return false;
    const VcfOutcome threat = solve_vcf<R>(pos, solver, opponent, THREAT_DEFENCE_BUDGET);
    // Added before the result is tested, so solves without a win count too.
    fours_tried += threat.fours_tried;
    if (threat.result != VcfResult::WIN) return false;
    // On a false return defences keeps its old contents.
    clear_cells(defences);
    const VcfLine& line = solver.line;
    for (int i = 0; i < line.length; ++i) add_cell(defences, line.moves[i]);
    return true;
}

#define MORVIK_INSTANTIATE_THREAT_DEFENCE(R) \
    template bool opponent_fours_threat<R>(Position&, VcfSolver&, int, CellSet&, uint32_t&);
MORVIK_FOR_EACH_RULE(MORVIK_INSTANTIATE_THREAT_DEFENCE)
#undef MORVIK_INSTANTIATE_THREAT_DEFENCE
