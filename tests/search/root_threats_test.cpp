// The threat solver's work at the root: a win by fours is played unsearched,
// and against the opponent's only the moves that stop it are searched.
#include "search/root_threats.h"

#include <gtest/gtest.h>

#include <memory>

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

TEST(RootThreats, WinByFoursIsPlayedWithoutSearch) {
    TextBoard b = corner_fours(BLACK);
    const Searched found = search_with(*b.pos, ROOT_THREATS, 8);
    EXPECT_EQ(found.move, b.mark(0));
    EXPECT_EQ(found.value, WIN);
    EXPECT_EQ(found.nodes, 0u);
    EXPECT_GT(search_with(*b.pos, CLASSIC_SEARCH, 2).nodes, 0u);  // the classic search knows no solver
}

TEST(RootThreats, OnlyMovesThatStopTheFoursStayAtTheRoot) {
    TextBoard b = corner_fours(WHITE);
    Position& pos = *b.pos;
    const auto search = std::make_unique<TestSearch>();
    SearchContext c = search->context(pos);
    SearchState& state = search->state;
    rebuild_position(pos, RULE_FREESTYLE);
    state.root_moves.count =
        generate_root_moves<RULE_FREESTYLE>(pos, state.candidates, WHITE, state.root_moves.moves, ROOT_MOVE_CAPACITY);
    const int all_moves = state.root_moves.count;
    ASSERT_FALSE(settle_root_threats<RULE_FREESTYLE>(c));
    ASSERT_GT(state.root_moves.count, 0);
    EXPECT_LT(state.root_moves.count, all_moves);
    for (int i = 0; i < state.root_moves.count; ++i) {
        const CellIndex m = state.root_moves.moves[i];
        pos.hash_key ^= hash_key(m, WHITE);
        make_move<RULE_FREESTYLE>(pos, m, WHITE);
        EXPECT_NE(solve_vcf<RULE_FREESTYLE>(pos, state.vcf, BLACK, 100000).result, VcfResult::WIN) << m;
        unmake_move<RULE_FREESTYLE>(pos, m);
        pos.hash_key ^= hash_key(m, WHITE);
    }
    // The whole search answers one of them even at a depth too small to see the fours.
    pos.side_to_move = WHITE;
    const Searched defended = search_with(pos, ROOT_THREATS, 1);
    pos.hash_key ^= hash_key(defended.move, WHITE);
    make_move<RULE_FREESTYLE>(pos, defended.move, WHITE);
    EXPECT_NE(solve_vcf<RULE_FREESTYLE>(pos, state.vcf, BLACK, 100000).result, VcfResult::WIN);
}

}  // namespace
