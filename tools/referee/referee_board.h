// The referee's own board and rule judge. It shares no code with the engine,
// so a fault in the engine's line codes cannot hide behind the same fault here.
#pragma once

#include <cstdint>
#include <string>

namespace referee {

constexpr int MAX_SIDE = 32;
constexpr int NONE = 0;
constexpr int BLACK = 1;
constexpr int WHITE = 2;

enum Rule { FREESTYLE = 0, STANDARD = 1, RENJU = 2 };

struct Move {
    int x;
    int y;
};

struct Board {
    int width = 0;
    int height = 0;
    uint8_t cells[MAX_SIDE * MAX_SIDE] = {};
};

void clear_board(Board& board, int width, int height);
bool on_board(const Board& board, int x, int y);
// NONE, BLACK or WHITE; -1 off the board.
int stone_at(const Board& board, int x, int y);
void set_stone(Board& board, int x, int y, int colour);

// Length of the unbroken run of colour through (x, y) along direction d
// (0 horizontal, 1 vertical, 2 diagonal down-right, 3 diagonal up-right),
// counting (x, y) itself as colour whatever it holds.
int run_length(const Board& board, int x, int y, int d, int colour);

// Whether a stone of colour on (x, y) wins under the rule.
bool makes_win(const Board& board, int x, int y, int colour, Rule rule);

// Renju: whether black may not play on (x, y) (overline, double four, or
// double three whose threes can really become straight fours). The cell may be
// empty or hold black; the board is left as it was.
bool renju_forbidden(Board& board, int x, int y);

// Why a black move is forbidden, for the report: "overline", "double four",
// "double three", or nullptr when it is allowed.
const char* renju_forbidden_reason(Board& board, int x, int y);

// "x,y" with optional blanks around each number; nothing else on the line.
bool parse_move(const std::string& line, Move& move);
std::string move_text(Move move);

}  // namespace referee
