#include "crowded_position.h"

namespace referee {

int Random::below(int n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
}

namespace {

constexpr int DX[8] = {1, -1, 0, 0, 1, -1, 1, -1};
constexpr int DY[8] = {0, 0, 1, -1, 1, -1, -1, 1};

// Own stones within four steps on open rays: high for cells that extend or
// bridge a broken line.
int line_affinity(const Board& board, int x, int y, int colour) {
    int score = 0;
    for (int r = 0; r < 8; ++r)
        for (int k = 1; k <= 4; ++k) {
            int s = stone_at(board, x + k * DX[r], y + k * DY[r]);
            if (s == colour) score += 5 - k;
            else if (s != NONE) break;
        }
    return score;
}

// Whether a stone of colour on (x, y) would leave colour a cell that makes five:
// such positions end the think at once, so the generator avoids them.
bool makes_four(Board& board, int x, int y, int colour) {
    static constexpr int LX[4] = {1, 0, 1, 1}, LY[4] = {0, 1, 1, -1};
    set_stone(board, x, y, colour);
    bool four = false;
    for (int d = 0; d < 4 && !four; ++d)
        for (int k = -4; k <= 4 && !four; ++k) {
            int qx = x + k * LX[d], qy = y + k * LY[d];
            if (k != 0 && stone_at(board, qx, qy) == NONE && makes_win(board, qx, qy, colour, FREESTYLE)) four = true;
        }
    set_stone(board, x, y, NONE);
    return four;
}

}  // namespace

std::vector<Stone> crowded_position(Random& random, int size, Board& board) {
    clear_board(board, size, size);
    int cells = size * size;
    int target = cells / 3 + random.below(cells * 4 / 5 - cells / 3 + 1);
    bool broken_lines = random.below(2) == 0;
    // Mostly positions without a four on the board, so the think has to search.
    bool no_fours = random.below(4) != 0;
    std::vector<Stone> stones;
    int colour = BLACK;
    for (int attempts = 0; static_cast<int>(stones.size()) < target && attempts < cells * 40; ++attempts) {
        int best_x = -1, best_y = -1, best_score = -1;
        for (int pick = 0; pick < (broken_lines ? 4 : 1); ++pick) {
            int x = random.below(size), y = random.below(size);
            if (stone_at(board, x, y) != NONE || makes_win(board, x, y, colour, FREESTYLE)) continue;
            if (no_fours && makes_four(board, x, y, colour)) continue;
            int score = line_affinity(board, x, y, colour);
            if (score > best_score) best_score = score, best_x = x, best_y = y;
        }
        if (best_x < 0) continue;
        set_stone(board, best_x, best_y, colour);
        stones.push_back({best_x, best_y, colour});
        colour ^= 3;
    }
    return stones;
}

}  // namespace referee
