// The threat solver's work at the root: a win by threats is played
// unsearched, and against the opponent's only the moves that stop it are searched.
#include "search/root_threats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "position/hash_keys.h"
#include "position/move_making.h"
#include "search_fixture.h"

namespace {

TextBoard corner_fours(int side_to_move) { return text_board(RULE_FREESTYLE, CORNER_FOURS, side_to_move); }

constexpr SearchOptions ROOT_THREATS{.root_threats = true};

struct Searched {
    CellIndex move;
    int32_t value;
    uint64_t nodes;
};

Searched search_with(Position& pos, const SearchOptions& options, int depth) {
    const auto search = std::make_unique<TestSearch>();
    search->limits.max_depth = depth;
    const CellIndex move = search_move(pos, RULE_FREESTYLE, search->table, search->limits, options, search->state);
    return Searched{move, search->state.last_value, search->state.nodes};
}

TEST(RootThreats, WinByThreatsIsPlayedWithoutSearch) {
    TextBoard b = corner_fours(BLACK);
    const Searched found = search_with(*b.pos, ROOT_THREATS, 8);
    EXPECT_EQ(found.move, b.mark(0));
    EXPECT_EQ(found.value, WIN);
    EXPECT_EQ(found.nodes, 0u);
    EXPECT_GT(search_with(*b.pos, CLASSIC_SEARCH, 2).nodes, 0u);  // the classic search knows no solver
}

// Black's open three wins by threats unless white takes one of its two ends.
TextBoard open_three() {
    return text_board(RULE_FREESTYLE,
                      {
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                          "....*xxx*......",
                          ".......o.......",
                          "........o......",
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                      },
                      WHITE);
}

TEST(RootThreats, OnlyMovesThatStopTheThreatsStayAtTheRoot) {
    TextBoard b = open_three();
    Position& pos = *b.pos;
    const auto search = std::make_unique<TestSearch>();
    SearchContext c = search->context(pos);
    SearchState& state = search->state;
    rebuild_position(pos, RULE_FREESTYLE);
    state.root_moves.count =
        generate_root_moves<RULE_FREESTYLE>(pos, state.candidates, WHITE, state.root_moves.moves, ROOT_MOVE_CAPACITY);
    ASSERT_GT(state.root_moves.count, 2);
    ASSERT_FALSE(settle_root_threats<RULE_FREESTYLE>(c));
    std::vector<CellIndex> kept(state.root_moves.moves, state.root_moves.moves + state.root_moves.count);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<CellIndex>{b.mark(0), b.mark(1)}));
    for (CellIndex m : kept) {
        pos.hash_key ^= hash_key(m, WHITE);
        make_move<RULE_FREESTYLE>(pos, m, WHITE);
        EXPECT_EQ(solve_vct<RULE_FREESTYLE>(pos, state.vct, BLACK, 1000000).result, VctResult::NO_WIN) << m;
        unmake_move<RULE_FREESTYLE>(pos, m);
        pos.hash_key ^= hash_key(m, WHITE);
    }
    // The whole search answers one of them even at a depth too small to see the threat.
    const Searched defended = search_with(pos, ROOT_THREATS, 1);
    EXPECT_TRUE(defended.move == b.mark(0) || defended.move == b.mark(1)) << cell_name(pos, defended.move);
}

}  // namespace
