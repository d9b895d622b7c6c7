/*
 * Takes one Swap2 opening from an empty board to settled colours. A reply line is first parsed and
 * checked against the number of stones already down, then its cells are judged one by one and
 * applied to the opening. That number, 0, 3 or 5, serves as the stage: it decides which answers
 * fit, which colour is placed next and who answers afterwards. The opening goes on while to_answer
 * holds an engine index and is over at -1, when black tells which engine has the black stones.
 */
#include "swap2.h"

#include <cctype>
#include <sstream>

namespace referee {

namespace {

// Letter case does not count, so "swap" passes too. The cast is needed because toupper is
// undefined for negative char values.
bool is_swap_word(const std::string& word) {
    if (word.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(word[i])) != "SWAP"[i]) return false;
    return true;
}

// What an answer to stones_given stones may be, for messages.
const char* expected_answer(size_t stones_given) {
    switch (stones_given) {
        case 0: return "three cells";
        case 3: return "SWAP, one cell or two cells";
        case 5: return "SWAP or one cell";
    }
    return "nothing";
}

// The single table of legal answers, used by both parsing and applying. SWAP is refused on the
// empty board, and a count other than 0, 3 or 5 fits nothing.
bool answer_fits(size_t stones_given, const Swap2Answer& answer) {
    size_t cells = answer.cells.size();
    if (answer.swap) return cells == 0 && (stones_given == 3 || stones_given == 5);
    if (stones_given == 0) return cells == 3;
    if (stones_given == 3) return cells == 1 || cells == 2;
    return stones_given == 5 && cells == 1;
}

// The -1 closes the opening: apply_swap2_answer refuses whatever comes after it.
void settle(Swap2Opening& opening, int black) {
    opening.black = black;
    opening.to_answer = -1;
}

}  // namespace

// Judges the form of the line only; whether a cell is free or on the board is left to
// apply_swap2_answer. On failure answer may hold the words read so far.
bool parse_swap2_answer(const std::string& line, size_t stones_given, Swap2Answer& answer, std::string& error) {
    answer = Swap2Answer{};
    std::istringstream words(line);
    std::string word;
    // Words split at blanks, so a cell must be written without any: "7, 8" fails at the word "7,".
    while (words >> word) {
        // Catches both orders: any word after SWAP, a second SWAP included, and SWAP after a cell.
        if (answer.swap || (is_swap_word(word) && !answer.cells.empty())) {
            error = "SWAP must stand alone";
            return false;
        }
        Move cell{};
        if (is_swap_word(word)) answer.swap = true;
        else if (parse_move(word, cell)) answer.cells.push_back(cell);
        else {
            error = "\"" + word + "\" is not a cell x,y";
            return false;
        }
    }
    if (answer_fits(stones_given, answer)) return true;
    error =
        std::string("expected ") + expected_answer(stones_given) + " after " + std::to_string(stones_given) + " stones";
    return false;
}

// An empty result means the stone may be placed. The board test comes first because stone_at gives
// -1 outside, which would otherwise be reported as a taken cell.
std::string opening_stone_fault(Board& board, Move move, int colour, Rule rule) {
    if (!on_board(board, move.x, move.y)) return "off the board";
    if (stone_at(board, move.x, move.y) != NONE) return "on a taken cell";
    // Swap2 places at most three Black stones, too few for a forbidden shape
    // today, but the opening keeps the rule whole like any other stone.
    if (rule == RENJU && colour == BLACK)
        if (const char* reason = renju_forbidden_reason(board, move.x, move.y))
            return std::string("on a forbidden point (") + reason + ")";
    return "";
}

Swap2Opening start_swap2(int player1, int size, Rule rule) {
    Swap2Opening opening;
    opening.player1 = player1;
    opening.rule = rule;
    clear_board(opening.board, size, size);
    opening.to_answer = player1;
    return opening;
}

bool apply_swap2_answer(Swap2Opening& opening, const Swap2Answer& answer, int reply_ms, std::string& error) {
    const size_t given = opening.stones.size();
    if (opening.to_answer < 0 || !answer_fits(given, answer)) {
        error = opening.to_answer < 0 ? "the colours are already settled"
                                      : std::string("expected ") + expected_answer(given);
        return false;
    }
    // Stones go on a copy, so a fault in the second or third cell leaves the opening unchanged. It
    // also makes a cell named twice in one answer count as taken.
    Board board = opening.board;
    // Black is next after an even number of stones: the first three go black, white, black, and
    // both the 4th and the 6th are white.
    int colour = given % 2 == 0 ? BLACK : WHITE;
    for (Move cell : answer.cells) {
        std::string fault = opening_stone_fault(board, cell, colour, opening.rule);
        if (!fault.empty()) {
            error = (colour == BLACK ? "black " : "white ") + move_text(cell) + " " + fault;
            return false;
        }
        set_stone(board, cell.x, cell.y, colour);
        // Swaps the colours, as 1 ^ 3 is 2 and 2 ^ 3 is 1.
        colour ^= 3;
    }

    const int player1 = opening.player1, player2 = 1 - opening.player1;
    // Built before to_answer changes, so it names the engine that gave this answer.
    Swap2Record record{opening.to_answer, Swap2Step::PLACED_THREE, answer.cells, reply_ms};
    if (given == 0) {
        opening.to_answer = player2;
    } else if (given == 3) {
        // Player 2 answers here. SWAP gives it black, one cell means it keeps white, and two cells
        // hand the choice back to player 1.
        if (answer.swap) settle(opening, player2);
        else if (answer.cells.size() == 1) settle(opening, player1);
        else opening.to_answer = player1;
        record.step = answer.swap                ? Swap2Step::SWAPPED_AT_THREE
                      : answer.cells.size() == 1 ? Swap2Step::TOOK_WHITE_AT_FOUR
                                                 : Swap2Step::PLACED_TWO;
    } else {
        // Player 1 answers here: SWAP gives it black, while placing the 6th stone, a white one,
        // leaves black to player 2.
        settle(opening, answer.swap ? player1 : player2);
        record.step = answer.swap ? Swap2Step::SWAPPED_AT_FIVE : Swap2Step::TOOK_WHITE_AT_SIX;
    }
    opening.board = board;
    opening.stones.insert(opening.stones.end(), answer.cells.begin(), answer.cells.end());
    opening.answers.push_back(record);
    return true;
}

const char* swap2_step_name(Swap2Step step) {
    switch (step) {
        case Swap2Step::PLACED_THREE: return "placed the first three";
        case Swap2Step::SWAPPED_AT_THREE: return "took black";
        case Swap2Step::TOOK_WHITE_AT_FOUR: return "took white with the 4th";
        case Swap2Step::PLACED_TWO: return "placed the 4th and 5th";
        case Swap2Step::SWAPPED_AT_FIVE: return "took black";
        case Swap2Step::TOOK_WHITE_AT_SIX: return "took white with the 6th";
    }
    return "?";
}

}  // namespace referee
