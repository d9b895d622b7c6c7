// The best line as the transposition table holds it after an iteration.
#pragma once

#include "position/position.h"
#include "search/transposition_table.h"

// Writes first, then the first stored move of each following position, with
// the sides alternating from the side to move. The line ends where the table
// holds no move for a position, where a move is off the board, on a stone or
// on a cell the line already holds, or at capacity. Reads the table and the
// position only. Answers the number of moves written.
int read_principal_variation(const Position& pos, const TranspositionTable& table, CellIndex first, CellIndex* line,
                             int capacity);
