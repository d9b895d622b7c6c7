// Where every move comes from: opening answer, search, last resort.
#pragma once

#include "position/position.h"

CellIndex choose_move(Position& pos, int rule);
CellIndex opening_move(const Position& pos);
CellIndex fallback_move(const Position& pos);
