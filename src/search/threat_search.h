// Wins by continuous fours, searched on the line codes alone.
#pragma once

#include "position/position.h"

// Freestyle and Standard; own is the attacker's latest stone, last the defender's.
template <int Rule>
bool threat_search(Position& pos, CellIndex own, CellIndex last, int side);

// Renju, by colour of the attacker.
bool threat_search_black(Position& pos, CellIndex own, CellIndex last);
bool threat_search_white(Position& pos, CellIndex own, CellIndex last);
