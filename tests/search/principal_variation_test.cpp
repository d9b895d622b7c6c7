#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "search/principal_variation.h"
#include "search_fixture.h"

namespace {

std::vector<CellIndex> read_line(const Position& pos, CellIndex first, int capacity = 100) {
    std::vector<CellIndex> line(static_cast<size_t>(capacity));
    line.resize(static_cast<size_t>(read_principal_variation(pos, first, line.data(), capacity)));
    return line;
}

TEST(PrincipalVariation, AfterASearchItStartsWithTheMoveAndHoldsOnlyFreeCells) {
    TextBoard b = text_board(RULE_FREESTYLE, {
                                                 "...............",
                                                 "...............",
                                                 "...............",
                                                 "...............",
                                                 "...............",
                                                 "...............",
                                                 "......o........",
                                                 ".......x.......",
                                                 "........x......",
                                                 ".......o.......",
                                                 "...............",
                                                 "...............",
                                                 "...............",
                                                 "...............",
                                                 "...............",
                                             },
                             BLACK);
    const SearchOutcome out = search_to_depth(*b.pos, RULE_FREESTYLE, 6);
    const std::vector<CellIndex> line = read_line(*b.pos, out.move);
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.front(), out.move);
    for (size_t i = 0; i < line.size(); ++i) {
        EXPECT_EQ(b.pos->cells[line[i]].stone, EMPTY) << cell_name(*b.pos, line[i]);
        EXPECT_EQ(std::count(line.begin(), line.end(), line[i]), 1) << cell_name(*b.pos, line[i]);
    }
    EXPECT_EQ(read_line(*b.pos, out.move), line);  // reading leaves the table as it was
}

// A table filled by hand: root, then A (black), B (white), then whatever the
// case stores for the position after A and B.
TEST(PrincipalVariation, EndsWhereTheTableGivesNoPlayableNewMove) {
    TextBoard b = text_board(RULE_FREESTYLE, {
                                                 ".......",
                                                 ".*.*...",
                                                 "...x*..",
                                                 ".....o.",
                                                 ".......",
                                                 ".......",
                                                 ".......",
                                             },
                             BLACK);
    search_to_depth(*b.pos, RULE_FREESTYLE, 0);  // the table sized once
    const Position& pos = *b.pos;
    const CellIndex a = b.mark(0), bb = b.mark(1), c = b.mark(2);
    const CellIndex stone = cell_index(pos, 3, 2);
    const uint64_t after_a = pos.hash_key ^ zobrist_key(a, BLACK);
    const uint64_t after_ab = after_a ^ zobrist_key(bb, WHITE);
    const uint64_t after_abc = after_ab ^ zobrist_key(c, BLACK);
    struct Case {
        const char* name;
        CellIndex third;  // stored after A, B; NO_MOVE stores no move
        std::vector<CellIndex> line;
    } cases[] = {
        {"no move stored", NO_MOVE, {a, bb}},
        {"a move already in the line", a, {a, bb}},
        {"a move on a stone", stone, {a, bb}},
        {"a move off the board", static_cast<CellIndex>(pos.cell_count), {a, bb}},
        {"a new free cell", c, {a, bb, c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        tt_clear();
        tt_store(after_a, 3, 0, BOUND_EXACT, &bb, 1);
        tt_store(after_ab, 2, 0, BOUND_EXACT, &k.third, k.third == NO_MOVE ? 0 : 1);
        tt_store(after_abc, 1, 0, BOUND_EXACT, &a, 1);  // back to A: the line ends before it
        EXPECT_EQ(read_line(pos, a), k.line);
    }
    EXPECT_EQ(read_line(pos, a, 2), (std::vector<CellIndex>{a, bb}));
    EXPECT_EQ(read_line(pos, stone), std::vector<CellIndex>{});
    tt_clear();
}

}  // namespace
