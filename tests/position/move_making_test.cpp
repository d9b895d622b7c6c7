/*
 * Checks that a position updated move by move stays equal to one recomputed from its stones. A
 * stone list goes through rebuild_position, make_move and unmake_move then change cells, codes,
 * bit sets and tallies, and expect_matches_board compares these with what recompute reads off the
 * board. Hash key and zone counts belong to the stone list alone and must not follow made moves.
 * Moves are unmade last first, and the same rule has to be used for the rebuild, the moves and the
 * reference.
 */
#include "position/move_making.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "position/evaluation.h"
#include "position/hash_keys.h"
#include "text_board.h"

namespace {

class MoveMaking : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tables are set up before a position is
    // rebuilt or the reference looks anything up.
    static void SetUpTestSuite() { init_tables_once(); }
};

struct Stone {
    int x, y, code;
};

TextBoard rebuilt(int width, int height, int rule, const std::vector<Stone>& stones) {
    TextBoard board = empty_board(width, height);
    Position& pos = *board;
    // The list is filled first because rebuild_position is given nothing but the position and the
    // rule, and takes the stones from here.
    for (const Stone& s : stones) pos.stones[pos.stone_count++] = {cell_index(pos, s.x, s.y), s.code};
    rebuild_position(pos, static_cast<Rule>(rule));
    return board;
}

// ---- Reference: everything recomputed from the stones on the board ----

constexpr int DX[4] = {1, 0, -1, 1};
constexpr int DY[4] = {0, 1, 1, 1};

bool on_board(const Position& pos, int x, int y) {
    return x >= 0 && x < pos.geo->width && y >= 0 && y < pos.geo->height;
}

// Views 0 and 3 see no stones, only the edge: for them an on-board cell gives 0 and an off-board
// one 2. A WINNING_LINE stone is therefore tallied by its distance to the edge, whatever stands
// beside it.
int32_t scanned_code(const Position& pos, int x, int y, int d, int view) {
    int32_t code = 0, weight = 1;
    for (int k = 1; k <= 5; ++k)
        for (int side : {-1, 1}) {
            const int nx = x + side * k * DX[d], ny = y + side * k * DY[d];
            int digit = 2;
            if (on_board(pos, nx, ny)) {
                const int stone = pos.cells[nx + ny * pos.geo->width].stone;
                digit = stone == 0 || view == 0 || view == 3 ? 0 : stone == view ? 1 : 2;
            }
            code += digit * weight;
            weight *= 3;
        }
    return code;
}

// Only black has its own table under renju; white and WINNING_LINE stones use the freestyle one
// there. Under the standard rule all codes share the exact table.
const LineEntry* reference_table(int rule, int code) {
    if (rule == RULE_FREESTYLE) return LineTableFreestyle;
    if (rule == RULE_STANDARD) return LineTableExact;
    return code == BLACK ? LineTableRenju : LineTableFreestyle;
}

struct Reference {
    std::vector<std::array<std::array<int32_t, 4>, 4>> codes;
    std::vector<int32_t> star;
    // Indexed by stone code. Entry 0 stays zero because empty cells are skipped, and the
    // comparison expects the same of the position.
    ColourTally tally[4] = {};
};

Reference recompute(const Position& pos, int rule) {
    Reference ref;
    ref.codes.resize(pos.geo->cell_count);
    ref.star.assign(pos.geo->cell_count, 0);
    for (int y = 0; y < pos.geo->height; ++y)
        for (int x = 0; x < pos.geo->width; ++x) {
            const int cell = x + y * pos.geo->width;
            for (int d = 0; d < 4; ++d)
                for (int v = 0; v < 4; ++v) ref.codes[cell][d][v] = scanned_code(pos, x, y, d, v);
            // Counts the stones at distance 1 or 2 along the four lines. A stone on (7,7) reaches
            // (9,7) and (9,9) but not (9,8), which lies on none of its lines.
            for (int d = 0; d < 4; ++d)
                for (int k : {-2, -1, 1, 2}) {
                    const int nx = x + k * DX[d], ny = y + k * DY[d];
                    if (on_board(pos, nx, ny) && pos.cells[nx + ny * pos.geo->width].stone != 0) ++ref.star[cell];
                }
        }
    for (int cell = 0; cell < pos.geo->cell_count; ++cell) {
        const int code = pos.cells[cell].stone;
        if (code == 0) continue;
        const LineEntry* table = reference_table(rule, code);
        int cls[4];
        for (int d = 0; d < 4; ++d) {
            const LineEntry& e = table[ref.codes[cell][d][code]];
            // A stone's score is the sum over its four lines. A lone freestyle stone at (7,7) has
            // code 0 on each line and scores 20, so an empty line is worth 5.
            ref.tally[code].score += e.lineScore;
            cls[d] = e.patternClass;
        }
        ++ref.tally[code].category_count[ComboCategoryTable[cls[0] * 10648 + cls[1] * 484 + cls[2] * 22 + cls[3]]];
    }
    return ref;
}

void expect_matches_board(const Position& pos, int rule) {
    const Reference ref = recompute(pos, rule);
    for (int cell = 0; cell < pos.geo->cell_count; ++cell) {
        // A candidate is an empty cell with at least one stone in its star; its bit must go when a
        // stone lands on it and return when that stone is unmade.
        const bool candidate = pos.cells[cell].stone == EMPTY && ref.star[cell] > 0;
        ASSERT_EQ((pos.candidate_bits[cell / 64] >> (cell % 64)) & 1, candidate ? 1u : 0u) << "cell " << cell;
        ASSERT_EQ((pos.stone_bits[cell / 64] >> (cell % 64)) & 1, pos.cells[cell].stone != EMPTY ? 1u : 0u)
            << "cell " << cell;
        for (int d = 0; d < 4; ++d)
            for (int v : {BLACK, WHITE})
                ASSERT_EQ(line_code(pos.cells[cell], d, v), ref.codes[cell][d][v])
                    << "cell " << cell << " d" << d << " v" << v;
    }
    // A set bit beyond the last cell would name a candidate that is not on the board, for example
    // bit 225 on 15 x 15.
    for (int cell = pos.geo->cell_count; cell < MAX_CELLS; ++cell)
        ASSERT_EQ((pos.candidate_bits[cell / 64] >> (cell % 64)) & 1, 0u) << "off-board cell " << cell;
    for (int v = 0; v < 4; ++v) {
        ASSERT_EQ(pos.tally[v].score, ref.tally[v].score) << "tally " << v << " rule " << rule;
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ(pos.tally[v].category_count[k], ref.tally[v].category_count[k])
                << "tally " << v << " category " << k << " rule " << rule;
    }
}

using Maker = void (*)(Position&, CellIndex, int);
using Unmaker = void (*)(Position&, CellIndex);
// The rule is a template argument, so a loop over rules needs these arrays. Their order must
// follow the rule numbers, as they are indexed with the same number that rebuild_position gets.
constexpr Maker MAKE[3] = {make_move<RULE_FREESTYLE>, make_move<RULE_STANDARD>, make_move<RULE_RENJU>};
constexpr Unmaker UNMAKE[3] = {unmake_move<RULE_FREESTYLE>, unmake_move<RULE_STANDARD>, unmake_move<RULE_RENJU>};

// ---- Worked examples on 15 x 15 ----

std::vector<Stone> row_of(int from, int to, int y, int code) {
    std::vector<Stone> stones;
    for (int x = from; x <= to; ++x) stones.push_back({x, y, code});
    return stones;
}

TEST_F(MoveMaking, EvaluationOfWorkedPositions) {
    struct Case {
        const char* name;
        int rule;
        std::vector<Stone> stones;
        int colour;                            // tally checked
        int category, category_stones, score;  // score -1: not checked
        // Here too -1 means not checked, so it cannot serve as an expected value.
        int32_t black_view, white_view;
    };
    std::vector<Stone> four = row_of(5, 8, 7, BLACK);
    four.push_back({4, 7, WHITE});
    // The category counts stones, not lines: six in a row is 6 under CAT_FIVE in freestyle, but 6
    // under CAT_NONE for black in standard and renju. In the open three, nine empty lines give 9 *
    // 5 = 45 of the 144, and the row itself the other 99.
    const Case cases[] = {
        {"empty", RULE_FREESTYLE, {}, BLACK, CAT_NONE, 0, 0, 0, 0},
        {"lone stone", RULE_FREESTYLE, {{7, 7, BLACK}}, BLACK, CAT_NONE, 1, 20, 20, -20},
        {"open three", RULE_FREESTYLE, row_of(6, 8, 7, BLACK), BLACK, CAT_THREE, 3, 144, WIN, -144},
        {"closed four", RULE_FREESTYLE, four, BLACK, CAT_FOUR, 4, -1, WIN, -144},
        {"five", RULE_FREESTYLE, row_of(3, 7, 7, BLACK), BLACK, CAT_FIVE, 5, -1, 397, LOSS},
        {"six, freestyle", RULE_FREESTYLE, row_of(2, 7, 7, BLACK), BLACK, CAT_FIVE, 6, -1, -1, LOSS},
        {"six, standard", RULE_STANDARD, row_of(2, 7, 7, BLACK), BLACK, CAT_NONE, 6, -1, -1, -84},
        {"six, renju", RULE_RENJU, row_of(2, 7, 7, BLACK), BLACK, CAT_NONE, 6, -1, -1, -84},
        {"white six, renju", RULE_RENJU, row_of(2, 7, 7, WHITE), WHITE, CAT_FIVE, 6, -1, LOSS, -1},
        {"winning-line stone", RULE_FREESTYLE, {{7, 7, WINNING_LINE}}, WINNING_LINE, CAT_NONE, 1, 20, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pos = rebuilt(15, 15, c.rule, c.stones);
        EXPECT_EQ(pos->tally[c.colour].category_count[c.category], c.category_stones);
        if (c.score >= 0) {
            EXPECT_EQ(pos->tally[c.colour].score, c.score);
        }
        if (c.black_view != -1) {
            EXPECT_EQ(evaluate(*pos, BLACK), c.black_view);
        }
        if (c.white_view != -1) {
            EXPECT_EQ(evaluate(*pos, WHITE), c.white_view);
        }
        expect_matches_board(*pos, c.rule);
    }
}

TEST_F(MoveMaking, WinningLineStoneBlocksBothColours) {
    auto pos = rebuilt(15, 15, RULE_FREESTYLE, {{7, 7, WINNING_LINE}, {8, 7, BLACK}, {6, 7, WHITE}});
    const CellState& right = pos->cells[cell_index(*pos, 9, 7)];
    // Going left from (9,7) stand black, the winning-line stone and white, which are digits 0, 2
    // and 4. Black's code is 1 + 2 * 9 + 2 * 81 = 181: 181 % 9 = 1 and 181 / 9 % 3 = 2.
    EXPECT_EQ(line_code(right, 0, BLACK) % 9, 1);      // own stone at distance 1 on the left
    EXPECT_EQ(line_code(right, 0, BLACK) / 9 % 3, 2);  // the winning-line stone blocks at distance 2
    EXPECT_EQ(line_code(right, 0, WHITE) / 9 % 3, 2);
}

TEST_F(MoveMaking, HashKeyIsTheXorOfTheStoneList) {
    auto pos = rebuilt(15, 15, RULE_RENJU, {{7, 7, BLACK}, {8, 8, WHITE}, {0, 0, WINNING_LINE}});
    const uint64_t expected = hash_key(cell_index(*pos, 7, 7), BLACK) ^ hash_key(cell_index(*pos, 8, 8), WHITE) ^
                              hash_key(cell_index(*pos, 0, 0), WINNING_LINE);
    EXPECT_EQ(pos->hash_key, expected);
    // A made move leaves the key alone; it covers just the stones that were in the list at the
    // rebuild.
    make_move<RULE_RENJU>(*pos, cell_index(*pos, 3, 3), BLACK);
    EXPECT_EQ(pos->hash_key, expected);
    unmake_move<RULE_RENJU>(*pos, cell_index(*pos, 3, 3));
    EXPECT_EQ(pos->hash_key, expected);
}

TEST_F(MoveMaking, ZoneCountFollowsOnlyTheStoneList) {
    auto pos = rebuilt(15, 15, RULE_FREESTYLE, {{0, 0, BLACK}});
    // The part of the zone that fits in the corner: up to distance 3 along the lines and the whole
    // square up to distance 2, without the stone's own cell. (3,1) is outside it.
    const std::vector<std::pair<int, int>> zone = {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1},
                                                   {0, 2}, {1, 2}, {2, 2}, {0, 3}, {3, 3}};
    auto zone_counts = [&] {
        std::vector<int> counts;
        for (int c = 0; c < pos->geo->cell_count; ++c) counts.push_back(pos->cells[c].zone_count);
        return counts;
    };
    std::vector<int> expected(pos->geo->cell_count, 0);
    for (auto [x, y] : zone) expected[cell_index(*pos, x, y)] = 1;
    EXPECT_EQ(zone_counts(), expected);
    make_move<RULE_FREESTYLE>(*pos, cell_index(*pos, 1, 1), WHITE);
    make_move<RULE_FREESTYLE>(*pos, cell_index(*pos, 10, 10), BLACK);
    EXPECT_EQ(zone_counts(), expected);
    unmake_move<RULE_FREESTYLE>(*pos, cell_index(*pos, 10, 10));
    EXPECT_EQ(zone_counts(), expected);
}

// ---- Property: long random walks against the recomputation ----

struct Board {
    int width, height;
};

TEST_F(MoveMaking, RandomMakeAndUnmakeKeepEverythingEqualToTheBoard) {
    const Board boards[] = {{15, 15}, {5, 5}, {20, 20}, {7, 11}, {32, 6}, {32, 32}};
    std::mt19937 rng(2024);
    for (int rule = 0; rule < RULE_COUNT; ++rule)
        for (const Board& board : boards) {
            SCOPED_TRACE("rule " + std::to_string(rule) + " board " + std::to_string(board.width) + "x" +
                         std::to_string(board.height));
            const int cells = board.width * board.height;
            // A game position with a few stones of every code, then a random walk on top.
            std::vector<Stone> game;
            std::vector<bool> used(cells, false);
            for (int i = 0; i < std::min(12, cells / 3); ++i) {
                int cell;
                do cell = rng() % cells;
                while (used[cell]);
                used[cell] = true;
                // Stones 5 and 11 are WINNING_LINE and the others alternate black and white. A 5 x
                // 5 board gets 25 / 3 = 8 stones, so just one of that code.
                game.push_back({cell % board.width, cell / board.width, i % 6 == 5 ? WINNING_LINE : 1 + i % 2});
            }
            auto pos = rebuilt(board.width, board.height, rule, game);
            expect_matches_board(*pos, rule);
            if (HasFatalFailure()) return;

            // The copy is compared byte by byte at the end, which also covers fields that
            // expect_matches_board does not read, such as zone_count.
            std::vector<CellState> game_cells(pos->cells, pos->cells + cells);
            ColourTally game_tally[4];
            std::memcpy(game_tally, pos->tally, sizeof game_tally);

            std::vector<CellIndex> made;
            // Never more moves than free cells, or the search for an empty cell would not end: 25
            // - 8 = 17 on 5 x 5, while 15 x 15 is held to 60.
            const int limit = std::min(cells - static_cast<int>(game.size()), 60);
            for (int step = 0; step < 1500; ++step) {
                // An empty list forces a make, so made.back() is valid below. Otherwise three
                // steps in five add a move, which drives the walk up to the limit, where it must
                // unmake.
                const bool grow = made.empty() || (static_cast<int>(made.size()) < limit && rng() % 5 < 3);
                if (grow) {
                    CellIndex cell;
                    do cell = static_cast<CellIndex>(rng() % cells);
                    while (pos->cells[cell].stone != EMPTY);
                    MAKE[rule](*pos, cell, 1 + rng() % 2);
                    made.push_back(cell);
                } else {
                    // Always the last move: unmake_move restores the tallies its make saved.
                    UNMAKE[rule](*pos, made.back());
                    made.pop_back();
                }
                if (step % 25 == 0) expect_matches_board(*pos, rule);
                if (HasFatalFailure()) return;
            }
            expect_matches_board(*pos, rule);
            for (auto cell = made.rbegin(); cell != made.rend(); ++cell) UNMAKE[rule](*pos, *cell);
            EXPECT_EQ(pos->made_count, 0);
            // Back to the game position, byte for byte.
            EXPECT_EQ(std::memcmp(game_cells.data(), pos->cells, cells * sizeof(CellState)), 0);
            EXPECT_EQ(std::memcmp(game_tally, pos->tally, sizeof game_tally), 0);
        }
}

TEST_F(MoveMaking, RebuildDoesNotDependOnStoneOrder) {
    std::mt19937 rng(7);
    for (int rule = 0; rule < RULE_COUNT; ++rule) {
        std::vector<Stone> stones;
        std::vector<bool> used(225, false);
        for (int i = 0; i < 60; ++i) {
            int cell;
            do cell = rng() % 225;
            while (used[cell]);
            used[cell] = true;
            stones.push_back({cell % 15, cell / 15, 1 + i % 2});
        }
        auto a = rebuilt(15, 15, rule, stones);
        // Each stone keeps its colour and only the list order changes, so cells and tallies must
        // agree to the byte and the XOR key must come out the same.
        std::shuffle(stones.begin(), stones.end(), rng);
        auto b = rebuilt(15, 15, rule, stones);
        EXPECT_EQ(std::memcmp(a->cells, b->cells, 225 * sizeof(CellState)), 0) << "rule " << rule;
        EXPECT_EQ(std::memcmp(a->tally, b->tally, sizeof a->tally), 0) << "rule " << rule;
        EXPECT_EQ(a->hash_key, b->hash_key);
        expect_matches_board(*a, rule);
    }
}

}  // namespace
