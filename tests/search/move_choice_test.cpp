/*
 * Checks which cell opening_move, fallback_move and choose_move answer on small boards drawn as
 * rows of text. An answer may come from one of eight spiral orderings of the cells, so most checks
 * do not name a fixed cell: first_in_some_ordering asks whether the answer is the first acceptable
 * cell of at least one ordering. Where the board leaves a single possible cell, the test names it.
 * The helpers read the stone list and coordinates of the position and change nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "position/position.h"
#include "search/move_choice.h"
#include "search_fixture.h"
#include "text_board.h"

namespace {

// Rows of '.', 'x' (code 1), 'o' (code 2) and '#' (winning-line stone, code 3); black to move.
TextBoard board_from_rows(const std::vector<std::string>& rows) {
    return text_board(RULE_FREESTYLE, rows, BLACK, false);
}

TextBoard blank_board(int width, int height) {
    return board_from_rows(std::vector<std::string>(height, std::string(width, '.')));
}

bool occupied(const Position& pos, CellIndex cell) {
    // Goes by the stone list, so a winning-line stone occupies its cell just as a player's stone
    // does.
    for (int i = 0; i < pos.stone_count; ++i)
        if (pos.stones[i].cell == cell) return true;
    return false;
}

int chebyshev_distance(const Position& pos, CellIndex a, CellIndex b) {
    int ax, ay, bx, by;
    cell_xy(pos, a, ax, ay);
    cell_xy(pos, b, bx, by);
    // The larger of the two axis distances: 1 means one of the eight neighbours, 0 the cell
    // itself. From (0,2) to (6,1) it is 6, so a neighbour search that wrapped round the board edge
    // would show up here.
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

// The answer must be the first cell of one of the eight orderings that passes the test.
template <typename Accept>
bool first_in_some_ordering(const Position& pos, CellIndex answer, Accept accept) {
    for (int k = 0; k < 8; ++k) {
        for (int i = 0; i < pos.geo->cell_count; ++i) {
            const CellIndex cell = pos.geo->spiral_order[k][i];
            if (!accept(cell)) continue;
            if (cell == answer) return true;
            // Leaves the inner loop only: this ordering's first acceptable cell was not the
            // answer, so a later match in it must not count, and the next ordering is tried.
            break;
        }
    }
    return false;
}

TEST(OpeningMove, EmptyBoardAnswersTheMiddle) {
    auto pos = blank_board(20, 20);
    const CellIndex move = opening_move(*pos);
    // Every cell is acceptable here, so the answer has to be the very first cell of an ordering.
    EXPECT_TRUE(first_in_some_ordering(*pos, move, [](CellIndex) { return true; }));
    // A 20x20 board has no single middle cell, so a distance of one from (10,10) is allowed; (9,9)
    // passes too.
    EXPECT_EQ(chebyshev_distance(*pos, move, cell_index(*pos, 10, 10)) <= 1, true);
}

TEST(OpeningMove, AnswersNextToTheStones) {
    const std::vector<std::vector<std::string>> boards = {
        {
            "x......",
            ".......",
            ".......",
            ".......",
            ".......",
        },  // corner: three neighbours
        {
            ".......",
            ".......",
            "o......",
            ".......",
            ".......",
        },  // left edge: no wrap to the row above
        {
            ".......",
            ".......",
            "......x",
            ".......",
            ".......",
        },  // right edge: no wrap to the row below
        {
            "....x..",
            ".......",
            ".......",
            ".......",
            "..o....",
        },
        {
            "#......",
            ".......",
            ".......",
            ".......",
            "......x",
        },  // winning-line stones are no neighbours
    };
    for (const auto& rows : boards) {
        auto pos = board_from_rows(rows);
        const CellIndex move = opening_move(*pos);
        // Stops the test here, because the checks below turn the move into coordinates and NO_MOVE
        // is not a cell.
        ASSERT_NE(move, NO_MOVE);
        EXPECT_FALSE(occupied(*pos, move));
        bool next_to_player_stone = false;
        for (int i = 0; i < pos->stone_count; ++i)
            if (pos->stones[i].code != WINNING_LINE && chebyshev_distance(*pos, move, pos->stones[i].cell) == 1)
                next_to_player_stone = true;
        EXPECT_TRUE(next_to_player_stone) << rows[0] << "/" << rows[2] << "/" << rows[4];
        const Position& p = *pos;
        // Stricter than the check above: being a neighbour is not enough, the move must also be
        // the first free neighbour that some ordering meets.
        EXPECT_TRUE(first_in_some_ordering(p, move, [&](CellIndex cell) {
            if (occupied(p, cell)) return false;
            for (int i = 0; i < p.stone_count; ++i)
                if (p.stones[i].code != WINNING_LINE && chebyshev_distance(p, cell, p.stones[i].cell) == 1) return true;
            return false;
        }));
    }
}

TEST(OpeningMove, ThreeStonesLeaveItToTheSearch) {
    auto pos = board_from_rows({
        ".....",
        ".x...",
        "..o..",
        "...x.",
        ".....",
    });
    EXPECT_EQ(opening_move(*pos), NO_MOVE);
}

TEST(OpeningMove, OnlyWinningLineStones) {
    // Away from the middle: the first cell of the ordering, the middle of the board.
    auto away = board_from_rows({
        "#....",
        ".....",
        ".....",
        ".....",
        "....#",
    });
    // With no player stone there is no neighbour to look for, and the lone middle cell of a 5x5
    // board is free.
    EXPECT_EQ(opening_move(*away), cell_index(*away, 2, 2));
    // On the middle, where every ordering of a 5x5 board begins: nothing.
    auto centre = board_from_rows({
        "#....",
        ".....",
        "..#..",
        ".....",
        ".....",
    });
    // Unlike fallback_move below, opening_move does not go on to the next cell of the ordering
    // when the middle is taken.
    EXPECT_EQ(opening_move(*centre), NO_MOVE);
}

TEST(FallbackMove, FirstEmptyCellOfAnOrdering) {
    std::vector<std::string> rows(5, "xoxox");
    rows[3] = "oxo.o";
    auto last_hole = board_from_rows(rows);
    // (3,3) is the only hole, so all eight orderings lead to the same cell and it can be named.
    EXPECT_EQ(fallback_move(*last_hole, RULE_FREESTYLE), cell_index(*last_hole, 3, 3));

    auto middle_taken = board_from_rows({
        ".....",
        ".....",
        "..x..",
        ".....",
        ".....",
    });
    const CellIndex move = fallback_move(*middle_taken, RULE_FREESTYLE);
    EXPECT_FALSE(occupied(*middle_taken, move));
    EXPECT_TRUE(first_in_some_ordering(*middle_taken, move, [&](CellIndex c) { return !occupied(*middle_taken, c); }));

    auto full = board_from_rows(std::vector<std::string>(5, "xo#ox"));
    EXPECT_EQ(fallback_move(*full, RULE_FREESTYLE), NO_MOVE);
}

CellIndex choose(Position& pos) {
    // Each call gets a fresh table, limits and state, so nothing learnt on one board reaches the
    // next.
    const auto search = std::make_unique<TestSearch>();
    return choose_move(pos, RULE_FREESTYLE, search->table, search->limits, DEFAULT_SEARCH, search->state);
}

TEST(ChooseMove, AlwaysAnEmptyCellUntilTheBoardIsFull) {
    auto full = board_from_rows({
        "xoxox",
        "xoxox",
        "oxoxo",
        "oxoxo",
        "xoxox",
    });
    EXPECT_EQ(choose(*full), NO_MOVE);

    auto opening = board_from_rows({
        ".....",
        ".....",
        "..x..",
        ".....",
        ".....",
    });
    const CellIndex answer = choose(*opening);
    EXPECT_FALSE(occupied(*opening, answer));
    // Any of the eight cells around the stone will do; which of them is chosen is left open.
    EXPECT_EQ(chebyshev_distance(*opening, answer, cell_index(*opening, 2, 2)), 1);
}

}  // namespace
