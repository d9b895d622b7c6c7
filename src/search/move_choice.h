// Where every move comes from: opening answer, search, last resort.
#pragma once

#include "position/position.h"
#include "search/root_listener.h"

CellIndex choose_move(Position& pos, int rule, const RootListener& listener = {});
CellIndex opening_move(const Position& pos);
CellIndex fallback_move(const Position& pos);
