// Random crowded positions: a third to four fifths of the cells filled, with
// many broken lines for both sides, for worst-case think times.
#pragma once

#include <cstdint>
#include <vector>

#include "referee_board.h"

namespace referee {

struct Random {
    uint64_t state;
    int below(int n);
};

struct Stone {
    int x, y, colour;
};

// Colours alternate from black; no five is ever on the board, and mostly no
// four either, so the side to move has to search.
std::vector<Stone> crowded_position(Random& random, int size, Board& board);

}  // namespace referee
