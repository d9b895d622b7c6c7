// The Swap2 opening as the referee runs it: which engine is asked, what its
// answer may be, and who plays which colour after each answer. No process I/O
// here, so the flow can be checked answer by answer.
//
// Player 1 places three stones (Black, White, Black). Player 2 then swaps
// (takes Black), or takes White and places the 4th stone, or places the 4th
// and 5th (White, Black) and leaves the choice to player 1, who then swaps
// (takes Black) or takes White and places the 6th stone.
#pragma once

#include <string>
#include <vector>

#include "referee_board.h"

namespace referee {

struct Swap2Answer {
    bool swap = false;
    std::vector<Move> cells;  // in play order; empty with swap
};

// Reads an answer to SWAP2BOARD of `stones_given` stones (0, 3 or 5): three
// cells after 0; SWAP, one or two cells after 3; SWAP or one cell after 5.
// Cells are x,y words separated by blanks. False, with a message, on any other line.
bool parse_swap2_answer(const std::string& line, size_t stones_given, Swap2Answer& answer, std::string& error);

// Why colour may not be placed on move in an opening: off the board, taken,
// or under Renju a Black stone on a forbidden point; empty when it may.
std::string opening_stone_fault(Board& board, Move move, int colour, Rule rule);

enum class Swap2Step {
    PLACED_THREE,
    SWAPPED_AT_THREE,
    TOOK_WHITE_AT_FOUR,
    PLACED_TWO,
    SWAPPED_AT_FIVE,
    TOOK_WHITE_AT_SIX
};

// One answer of a game's opening, for the report.
struct Swap2Record {
    int engine = 0;
    Swap2Step step = Swap2Step::PLACED_THREE;
    std::vector<Move> cells;
    int reply_ms = 0;
};

struct Swap2Opening {
    int player1 = 0;
    Rule rule = FREESTYLE;
    Board board;
    std::vector<Move> stones;  // in play order, Black first
    int to_answer = 0;         // the engine asked next; -1 once the colours are settled
    int black = -1;            // the engine that plays Black, once settled
    std::vector<Swap2Record> answers;
};

Swap2Opening start_swap2(int player1, int size, Rule rule);

// Checks the answer's cells on the opening's board and applies the answer of
// the engine to_answer, recording it with its reply time. False, with a message and the opening unchanged, when
// a cell may not be played.
bool apply_swap2_answer(Swap2Opening& opening, const Swap2Answer& answer, int reply_ms, std::string& error);

// How the engine that gave `step` is described in a report, e.g. "took black".
const char* swap2_step_name(Swap2Step step);

}  // namespace referee
