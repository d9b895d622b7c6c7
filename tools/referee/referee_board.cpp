#include "referee_board.h"

#include <cctype>
#include <cstring>
#include <string>

namespace referee {

namespace {

constexpr int DX[4] = {1, 0, 1, 1};
constexpr int DY[4] = {0, 1, 1, -1};

uint8_t& cell(Board& board, int x, int y) { return board.cells[y * MAX_SIDE + x]; }

// Number of fours (lines one stone short of an exact five) that the black
// stone on (x, y) belongs to along d. A straight four counts once.
int count_fours(Board& board, int x, int y, int d) {
    int five_points[8];
    int found = 0;
    for (int k = -4; k <= 4; ++k) {
        if (k == 0) continue;
        int qx = x + k * DX[d], qy = y + k * DY[d];
        if (stone_at(board, qx, qy) != NONE) continue;
        cell(board, qx, qy) = BLACK;
        // The five must run through (x, y): every cell between q and (x, y) black.
        bool joined = true;
        int step = k > 0 ? 1 : -1;
        for (int j = step; j != k; j += step)
            if (stone_at(board, x + j * DX[d], y + j * DY[d]) != BLACK) joined = false;
        if (joined && run_length(board, qx, qy, d, BLACK) == 5) five_points[found++] = k;
        cell(board, qx, qy) = NONE;
    }
    int fours = found;
    // Two five points five apart with four stones between them are one straight four.
    for (int i = 0; i < found; ++i)
        for (int j = i + 1; j < found; ++j)
            if (five_points[j] - five_points[i] == 5) --fours;
    return fours;
}

// Whether (x, y) now belongs to a straight four along d: four black stones in a
// row, both ends empty, and either end completing an exact five.
bool in_straight_four(const Board& board, int x, int y, int d) {
    for (int start = -3; start <= 0; ++start) {
        bool all_black = true;
        for (int j = start; j < start + 4; ++j)
            if (stone_at(board, x + j * DX[d], y + j * DY[d]) != BLACK) all_black = false;
        if (!all_black) continue;
        int before = start - 1, after = start + 4;
        if (stone_at(board, x + before * DX[d], y + before * DY[d]) != NONE) continue;
        if (stone_at(board, x + after * DX[d], y + after * DY[d]) != NONE) continue;
        if (stone_at(board, x + (before - 1) * DX[d], y + (before - 1) * DY[d]) == BLACK) continue;
        if (stone_at(board, x + (after + 1) * DX[d], y + (after + 1) * DY[d]) == BLACK) continue;
        return true;
    }
    return false;
}

const char* forbidden_reason_with_stone(Board& board, int x, int y);

// A three along d is real when some empty cell turns it into a straight four
// and black may play that cell.
bool has_real_three(Board& board, int x, int y, int d) {
    for (int k = -4; k <= 4; ++k) {
        if (k == 0) continue;
        int qx = x + k * DX[d], qy = y + k * DY[d];
        if (stone_at(board, qx, qy) != NONE) continue;
        cell(board, qx, qy) = BLACK;
        bool real = in_straight_four(board, x, y, d) && forbidden_reason_with_stone(board, qx, qy) == nullptr;
        cell(board, qx, qy) = NONE;
        if (real) return true;
    }
    return false;
}

// The black stone already stands on (x, y).
const char* forbidden_reason_with_stone(Board& board, int x, int y) {
    bool overline = false;
    for (int d = 0; d < 4; ++d) {
        int run = run_length(board, x, y, d, BLACK);
        if (run == 5) return nullptr;  // an exact five wins whatever else the stone makes
        if (run > 5) overline = true;
    }
    if (overline) return "overline";
    int fours = 0;
    bool four_in[4];
    for (int d = 0; d < 4; ++d) {
        int n = count_fours(board, x, y, d);
        four_in[d] = n > 0;
        fours += n;
    }
    if (fours >= 2) return "double four";
    int threes = 0;
    for (int d = 0; d < 4 && threes < 2; ++d)
        if (!four_in[d] && has_real_three(board, x, y, d)) ++threes;
    return threes >= 2 ? "double three" : nullptr;
}

}  // namespace

void clear_board(Board& board, int width, int height) {
    board.width = width;
    board.height = height;
    std::memset(board.cells, 0, sizeof board.cells);
}

bool on_board(const Board& board, int x, int y) { return x >= 0 && y >= 0 && x < board.width && y < board.height; }

int stone_at(const Board& board, int x, int y) { return on_board(board, x, y) ? board.cells[y * MAX_SIDE + x] : -1; }

void set_stone(Board& board, int x, int y, int colour) { cell(board, x, y) = static_cast<uint8_t>(colour); }

int run_length(const Board& board, int x, int y, int d, int colour) {
    int run = 1;
    for (int side = -1; side <= 1; side += 2)
        for (int k = 1; stone_at(board, x + side * k * DX[d], y + side * k * DY[d]) == colour; ++k) ++run;
    return run;
}

bool makes_win(const Board& board, int x, int y, int colour, Rule rule) {
    for (int d = 0; d < 4; ++d) {
        int run = run_length(board, x, y, d, colour);
        bool exact_only = rule == STANDARD || (rule == RENJU && colour == BLACK);
        if (exact_only ? run == 5 : run >= 5) return true;
    }
    return false;
}

const char* renju_forbidden_reason(Board& board, int x, int y) {
    int saved = stone_at(board, x, y);
    if (saved == WHITE) return nullptr;
    cell(board, x, y) = BLACK;
    const char* reason = forbidden_reason_with_stone(board, x, y);
    cell(board, x, y) = static_cast<uint8_t>(saved);
    return reason;
}

bool renju_forbidden(Board& board, int x, int y) { return renju_forbidden_reason(board, x, y) != nullptr; }

// "x,y" with optional blanks around each number; nothing else on the line.
bool parse_move(const std::string& line, Move& move) {
    const char* p = line.c_str();
    auto skip_blanks = [&p] {
        while (*p == ' ' || *p == '\t') ++p;
    };
    auto read_int = [&p](int& value) {
        bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        long v = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            if (v < 100000) v = v * 10 + (*p - '0');
            ++p;
        }
        value = static_cast<int>(negative ? -v : v);
        return true;
    };
    skip_blanks();
    if (!read_int(move.x)) return false;
    skip_blanks();
    if (*p++ != ',') return false;
    skip_blanks();
    if (!read_int(move.y)) return false;
    skip_blanks();
    return *p == '\0';
}

std::string move_text(Move move) { return std::to_string(move.x) + "," + std::to_string(move.y); }

}  // namespace referee
