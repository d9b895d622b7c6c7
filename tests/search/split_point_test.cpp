// The pieces of a shared node: merging the threads' values, and a helper's
// way from the root down to the node.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "position/evaluation.h"
#include "position/hash_keys.h"
#include "position/move_making.h"
#include "search/root_moves.h"
#include "search/search_fixture.h"
#include "search/search_threads.h"
#include "search/split_node.h"

namespace {

constexpr CellIndex A = 10, B = 11, C = 12, D = 13;

// The root's first move A has value 10; the threads then searched the rest
// in some order, each against the alpha it saw. The merge must answer what
// one thread would: the best exact value, never a bound that only ties it.
TEST(SplitPoint, RootValuesMergeAsOneThreadWouldMeetThem) {
    const struct {
        const char* name;
        std::vector<SplitResult> results;
        bool won;
        CellIndex best_move;
        int32_t best;
        std::vector<CellIndex> next;
    } cases[] = {
        {"exact values rise in turn",
         {{B, false, 5, 10}, {C, false, 20, 10}, {D, false, 15, 10}},
         false,
         C,
         20,
         {C, D, A, B}},
        {"a bound that ties the best raises nothing",
         {{D, false, 20, 20}, {C, false, 20, 10}, {B, false, 3, 20}},
         false,
         C,
         20,
         {C, A, B, D}},
        {"a lost move leaves the list", {{B, false, LOSS, 10}, {C, false, 4, 10}}, false, A, 10, {A, C, D}},
        {"a win ends the iteration", {{D, false, 30, 10}, {C, false, WIN, 10}}, true, C, WIN, {D, A, B, C}},
    };
    for (const auto& t : cases) {
        RootIteration it;
        RootMoveList next{4, {A, B, C, D}};
        record_root_value(it, next, A, 10);
        SplitResults results;
        for (const SplitResult& r : t.results) results.list[results.count++] = r;
        EXPECT_EQ(record_root_results(it, next, results), t.won) << t.name;
        EXPECT_EQ(it.best_move, t.best_move) << t.name;
        EXPECT_EQ(it.best, t.best) << t.name;
        EXPECT_EQ(std::vector<CellIndex>(next.moves, next.moves + next.count), t.next) << t.name;
    }
}

void expect_same_position(const Position& a, const Position& b, const char* where) {
    EXPECT_EQ(a.hash_key, b.hash_key) << where;
    for (int side : {BLACK, WHITE}) EXPECT_EQ(evaluate(a, side), evaluate(b, side)) << where;
    for (CellIndex cell = 0; cell < a.geo->cell_count; ++cell)
        ASSERT_EQ(a.cells[cell].stone, b.cells[cell].stone) << where << " " << cell_name(a, cell);
}

// The root position with line's moves made directly, the root's side first.
std::unique_ptr<Position> made_line(const Position& root, const std::vector<CellIndex>& line) {
    auto pos = std::make_unique<Position>(root);
    for (size_t ply = 0; ply < line.size(); ++ply) {
        const int side = ply % 2 == 0 ? root.side_to_move : root.side_to_move ^ 3;
        pos->hash_key ^= hash_key(line[ply], side);
        make_move<RULE_FREESTYLE>(*pos, line[ply], side);
    }
    return pos;
}

// A helper goes from line to line by the moves they do not share, and must
// stand exactly where the moves made from the root would put it.
TEST(SplitPoint, HelperFollowsEachLineFromWhereItStands) {
    TextBoard board = quiet_board();
    const Position& root = *board;
    auto self = std::make_unique<SearchHelper>();
    self->position = root;
    auto at = [&](int x, int y) { return cell_index(root, x, y); };
    const std::vector<std::vector<CellIndex>> lines = {
        {at(8, 6), at(6, 8), at(9, 5)}, {at(8, 6), at(6, 8), at(5, 9), at(9, 9)}, {at(8, 6), at(3, 3)}, {}, {at(7, 6)},
    };
    auto split = std::make_unique<SplitPoint>();
    for (const auto& line : lines) {
        split->ply = static_cast<int>(line.size());
        for (size_t k = 0; k < line.size(); ++k) split->line[k] = line[k];
        follow_split_line<RULE_FREESTYLE>(self->position, *self, *split);
        ASSERT_EQ(self->line_ply, split->ply);
        expect_same_position(self->position, *made_line(root, line), "after a line");
    }
}

}  // namespace
