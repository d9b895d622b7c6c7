// Defence against a win by continuous fours: when the opponent, given a free
// move, would win by fours, a node searches only the moves that may stop it.
#pragma once

#include <cstdint>

#include "core/rule.h"
#include "position/position.h"
#include "search/cell_set.h"
#include "search/vcf_solver.h"

// Fours the solver may try for the opponent's threat at one node.
constexpr uint32_t THREAT_DEFENCE_BUDGET = 200;

// True when the opponent of side wins by fours if side passes; defences then
// holds every cell of the winning line, which a stopping move must take or
// change. Side's own fours stop it too, and are the caller's to add. Adds
// the fours the solver tried to fours_tried.
template <Rule R>
bool opponent_fours_threat(Position& pos, VcfSolver& solver, int side, CellSet& defences, uint32_t& fours_tried);
