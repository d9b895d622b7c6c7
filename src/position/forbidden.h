// Renju: whether a black stone on a cell is forbidden (overline, double four,
// real double three).
#pragma once

#include "core/rule.h"
#include "position/position.h"

// The cell may be empty or hold a stone; the Position is unchanged afterwards.
bool is_forbidden(Position& pos, CellIndex cell);

// Forbidden empty cells of the game position, in increasing CellIndex; 0 unless rule is Renju.
// Rebuilds the position from its stone list first.
int list_forbidden(Position& pos, CellIndex* out, Rule rule);
