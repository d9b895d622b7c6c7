/*
 * Checks how a line of best moves is read back from the transposition table, starting from a given
 * first move. One test runs a real search and checks what must hold for any line; the other stores
 * entries by hand, so that each reason for the line to end is met alone. Entries are found by the
 * hash key of the position after the moves so far, so the hand-made keys must add the stones in
 * alternating colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "position/hash_keys.h"
#include "search/principal_variation.h"
#include "search_fixture.h"

namespace {

// The buffer is exactly as long as the capacity passed on, and is then trimmed to the number of
// moves written.
std::vector<CellIndex> read_line(const Position& pos, const TranspositionTable& table, CellIndex first,
                                 int capacity = 100) {
    std::vector<CellIndex> line(static_cast<size_t>(capacity));
    line.resize(static_cast<size_t>(read_principal_variation(pos, table, first, line.data(), capacity)));
    return line;
}

TEST(PrincipalVariation, AfterASearchItStartsWithTheMoveAndHoldsOnlyFreeCells) {
    TextBoard b = quiet_board();
    const auto search = std::make_unique<TestSearch>();
    search->limits.max_depth = 6;
    const CellIndex move =
        search_move(*b.pos, RULE_FREESTYLE, search->table, search->limits, DEFAULT_SEARCH, search->state);
    const std::vector<CellIndex> line = read_line(*b.pos, search->table, move);
    // The first move is handed in, so a second one proves that the line was continued from the
    // table.
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.front(), move);
    for (size_t i = 0; i < line.size(); ++i) {
        // Tested against the position as it stands after the search, so the search must also have
        // taken back its own stones.
        EXPECT_EQ(b.pos->cells[line[i]].stone, EMPTY) << cell_name(*b.pos, line[i]);
        EXPECT_EQ(std::count(line.begin(), line.end(), line[i]), 1) << cell_name(*b.pos, line[i]);
    }
    EXPECT_EQ(read_line(*b.pos, search->table, move), line);  // reading leaves the table as it was
}

// A table filled by hand: root, then A (black), B (white), then whatever the
// case stores for the position after A and B.
TEST(PrincipalVariation, EndsWhereTheTableGivesNoPlayableNewMove) {
    TextBoard b = text_board(RULE_FREESTYLE,
                             {
                                 ".......",
                                 ".*.*...",
                                 "...x*..",
                                 ".....o.",
                                 ".......",
                                 ".......",
                                 ".......",
                             },
                             BLACK);
    const auto search = std::make_unique<TestSearch>();
    TranspositionTable& table = search->table;
    const Position& pos = *b.pos;
    const CellIndex a = b.mark(0), bb = b.mark(1), c = b.mark(2);
    const CellIndex stone = cell_index(pos, 3, 2);
    // XOR with the key of a stone adds that stone to the hash, so no move has to be played on the
    // board.
    const uint64_t after_a = pos.hash_key ^ hash_key(a, BLACK);
    const uint64_t after_ab = after_a ^ hash_key(bb, WHITE);
    const uint64_t after_abc = after_ab ^ hash_key(c, BLACK);
    struct Case {
        const char* name;
        CellIndex third;  // stored after A, B; NO_MOVE stores no move
        std::vector<CellIndex> line;
    } cases[] = {
        {"no move stored", NO_MOVE, {a, bb}},
        {"a move already in the line", a, {a, bb}},
        {"a move on a stone", stone, {a, bb}},
        {"a move off the board", static_cast<CellIndex>(pos.geo->cell_count), {a, bb}},
        {"a new free cell", c, {a, bb, c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Without this, the third move of the case before could still be found.
        tt_clear(table);
        tt_store(table, after_a, 3, 0, BOUND_EXACT, &bb, 1);
        // With NO_MOVE an entry is still stored, but with a count of 0: the line must end on an
        // entry without a move, not just on a missing one.
        tt_store(table, after_ab, 2, 0, BOUND_EXACT, &k.third, k.third == NO_MOVE ? 0 : 1);
        tt_store(table, after_abc, 1, 0, BOUND_EXACT, &a, 1);  // back to A: the line ends before it
        EXPECT_EQ(read_line(pos, table, a), k.line);
    }
    // The table still holds the last case, whose line has three moves, so it is the capacity that
    // ends this one after two.
    EXPECT_EQ(read_line(pos, table, a, 2), (std::vector<CellIndex>{a, bb}));
    // The first move is checked as well: on an occupied cell the line is empty.
    EXPECT_EQ(read_line(pos, table, stone), std::vector<CellIndex>{});
}

}  // namespace
