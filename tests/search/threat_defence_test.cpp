// The defence against a win by fours: which cells may stop it, and the moves
// a node keeps when it is there.
#include "search/threat_defence.h"

#include <gtest/gtest.h>

#include <memory>

#include "position/hash_keys.h"
#include "position/move_making.h"
#include "search/move_generation.h"
#include "search_fixture.h"

namespace {

// Whether the opponent of side still wins by fours after side plays m.
bool fours_win_after(Position& pos, VcfSolver& solver, int side, CellIndex m) {
    pos.hash_key ^= hash_key(m, side);
    make_move<RULE_FREESTYLE>(pos, m, side);
    const bool wins = solve_vcf<RULE_FREESTYLE>(pos, solver, side ^ 3, 100000).result == VcfResult::WIN;
    unmake_move<RULE_FREESTYLE>(pos, m);
    pos.hash_key ^= hash_key(m, side);
    return wins;
}

TEST(ThreatDefence, TheThreatenedSideKeepsOnlyMovesNearTheWinningLine) {
    TextBoard b = text_board(RULE_FREESTYLE, CORNER_FOURS, WHITE);
    Position& pos = *b.pos;
    const auto solver = std::make_unique<VcfSolver>();
    clear_vcf_solver(*solver);
    CellSet defences;
    uint32_t fours_tried = 0;
    ASSERT_TRUE(opponent_fours_threat<RULE_FREESTYLE>(pos, *solver, WHITE, defences, fours_tried));
    EXPECT_GT(fours_tried, 0u);                  // the search's clock counts the solver's work
    EXPECT_TRUE(has_cell(defences, b.mark(0)));  // black's first four

    const auto scratch = std::make_unique<CandidateList>();
    CellIndex all[16], kept[16];
    const int all_count = generate_moves<RULE_FREESTYLE>(pos, *scratch, WHITE, all, 16);
    const int kept_count = generate_defences<RULE_FREESTYLE>(pos, *scratch, WHITE, defences, kept, 16);
    ASSERT_GT(kept_count, 0);
    EXPECT_LT(kept_count, all_count);
    // Every move dropped leaves black its win; at least one kept move stops it.
    bool some_move_defends = false;
    for (int i = 0; i < kept_count; ++i) some_move_defends |= !fours_win_after(pos, *solver, WHITE, kept[i]);
    EXPECT_TRUE(some_move_defends);
    for (int i = 0; i < all_count; ++i) {
        bool was_kept = false;
        for (int k = 0; k < kept_count; ++k) was_kept |= kept[k] == all[i];
        if (!was_kept) {
            EXPECT_TRUE(fours_win_after(pos, *solver, WHITE, all[i])) << cell_name(pos, all[i]);
        }
    }
}

TEST(ThreatDefence, NoThreatLeavesTheMovesAlone) {
    const auto solver = std::make_unique<VcfSolver>();
    clear_vcf_solver(*solver);
    CellSet defences;
    uint32_t fours_tried = 0;
    TextBoard quiet = quiet_board();
    EXPECT_FALSE(opponent_fours_threat<RULE_FREESTYLE>(*quiet.pos, *solver, BLACK, defences, fours_tried));
    // Black to move: the fours are its own, white has none.
    TextBoard corner = text_board(RULE_FREESTYLE, CORNER_FOURS, BLACK);
    EXPECT_FALSE(opponent_fours_threat<RULE_FREESTYLE>(*corner.pos, *solver, BLACK, defences, fours_tried));
}

// The corner fours lie away from the latest stones: only the whole-board
// solver sees them from a leaf.
TEST(LeafFours, TheWholeBoardSolverFindsFoursAwayFromTheLatestStones) {
    TextBoard b = text_board(RULE_FREESTYLE, CORNER_FOURS, BLACK);
    Position& pos = *b.pos;
    const CellIndex own = cell_index(pos, 12, 13);   // black's stone by the white one
    const CellIndex last = cell_index(pos, 13, 13);  // white's
    const auto search = std::make_unique<TestSearch>();
    constexpr SearchOptions LEAF_VCF{.leaf_vcf = true};
    for (const SearchOptions* options : {&CLASSIC_SEARCH, &LEAF_VCF}) {
        SearchContext c = search->context(pos, *options);
        const int32_t value = alpha_beta<RULE_FREESTYLE>(c, 0, LOSS, WIN, own, last, BLACK);
        EXPECT_EQ(value == WIN, options->leaf_vcf) << value;
    }
}

}  // namespace
