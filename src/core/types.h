// Basic types shared by every part of the engine.
#pragma once

#include <cstdint>

// A cell number x + y * width; NO_MOVE names no cell.
using CellIndex = int16_t;
constexpr CellIndex NO_MOVE = static_cast<CellIndex>(0x8080);

constexpr int MIN_BOARD_SIDE = 5;
constexpr int MAX_BOARD_SIDE = 32;
constexpr int MAX_CELLS = MAX_BOARD_SIDE * MAX_BOARD_SIDE;

// Stone codes. The opponent of side s is s ^ 3.
constexpr int EMPTY = 0;
constexpr int BLACK = 1;         // the first player
constexpr int WHITE = 2;         // the second player
constexpr int WINNING_LINE = 3;  // blocks lines for both colours

// Scores are from the view of the side to move. WIN and LOSS mean a decided
// position and carry no distance to the end.
constexpr int32_t WIN = 2000000000;
constexpr int32_t LOSS = -2000000000;
constexpr bool is_decided(int32_t value) { return value == WIN || value == LOSS; }
