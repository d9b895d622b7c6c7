// Searches with helper threads beside the main one, all sharing one table.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/random.h"
#include "position/forbidden.h"
#include "search/search_fixture.h"
#include "search/search_threads.h"

namespace {

struct ThreadedOutcome {
    CellIndex move;
    uint64_t nodes;  // of every thread
    AdoptedResult adopted;
};

ThreadedOutcome search_with_threads(Position& pos, Rule rule, int max_depth, SearchThreads* threads,
                                    const SearchOptions& options = DEFAULT_SEARCH) {
    const auto search = std::make_unique<TestSearch>();
    search->limits.max_depth = max_depth;
    const CellIndex move = search_move(pos, rule, search->table, search->limits, options, search->state, {}, threads);
    const uint64_t helper_nodes = threads ? threads->helper_nodes : 0;
    return ThreadedOutcome{move, search->state.nodes + helper_nodes, threads ? threads->adopted : AdoptedResult{}};
}

TEST(ParallelSearch, OneThreadSearchesExactlyAsTheSearchAlone) {
    SearchThreads threads;
    ASSERT_EQ(set_search_threads(threads, 1), 1);
    for (const SearchOptions* options : {&DEFAULT_SEARCH, &CLASSIC_SEARCH}) {
        TextBoard alone = quiet_board();
        TextBoard with_pool = quiet_board();
        const ThreadedOutcome a = search_with_threads(*alone, RULE_FREESTYLE, 6, nullptr, *options);
        const ThreadedOutcome b = search_with_threads(*with_pool, RULE_FREESTYLE, 6, &threads, *options);
        EXPECT_EQ(a.move, b.move);
        EXPECT_EQ(a.nodes, b.nodes);
        EXPECT_EQ(b.adopted.depth, 0);
    }
}

TEST(ParallelSearch, ThreadCountsAreClampedAndCanShrink) {
    SearchThreads threads;
    const struct { int wanted, count; } cases[] = {{4, 4}, {2, 2}, {0, 1}, {-3, 1}, {3, 3}, {1, 1}};
    for (const auto& t : cases) {
        EXPECT_EQ(set_search_threads(threads, t.wanted), t.count) << t.wanted;
        EXPECT_EQ(threads.count, t.count) << t.wanted;
    }
}

// Sharing nodes, the threads index as many slots of the whole table as they
// would have apart. Iterating each by itself, each thread gets slots of its
// own inside the table, none shared, the main thread keeping the slots its
// think would use alone where the table holds a part that size for every
// thread.
TEST(ParallelSearch, TablesGiveEachThreadItsSlots) {
    const struct {
        int table_bits, used_bits, threads;
        bool split_nodes, share;
        int part_bits;   // 0: the table is shared whole
        int whole_bits;  // the slots indexed of a table shared whole
    } cases[] = {
        {16, 12, 4, false, false, 12, 0}, {16, 16, 3, false, false, 14, 0}, {16, 16, 8, false, false, 13, 0},
        {13, 13, 4, false, false, 0, 13}, {16, 12, 4, false, true, 0, 12},  {16, 16, 1, false, false, 0, 16},
        {16, 12, 2, true, false, 0, 13},  {16, 12, 3, true, false, 0, 14},  {16, 15, 4, true, false, 0, 16},
    };
    for (const auto& t : cases) {
        TranspositionTable table;
        tt_resize(table, (int64_t{1} << t.table_bits) * static_cast<int64_t>(sizeof(TTEntry)) / 1024, 0);
        ASSERT_EQ(tt_entry_count(table), int64_t{1} << t.table_bits);
        tt_clear(table);
        tt_use_slots(table, int64_t{1} << t.used_bits);
        SearchThreads threads;
        ASSERT_EQ(set_search_threads(threads, t.threads), t.threads);
        threads.split_nodes = t.split_nodes;
        threads.share_table = t.share;
        split_table(threads, table);
        const uint64_t used = uint64_t{1} << (t.part_bits ? t.part_bits : t.whole_bits);
        EXPECT_EQ(threads.split, t.part_bits != 0) << t.table_bits << " " << t.threads;
        EXPECT_EQ(table.slot_mask + 1, used) << t.table_bits << " " << t.threads;
        if (!threads.split) continue;
        for (int i = 0; i < t.threads - 1; ++i) {
            const TranspositionTable& part = threads.helpers[i]->part;
            EXPECT_EQ(part.entries, table.entries + (i + 1) * used) << i;
            EXPECT_EQ(part.slot_mask + 1, used) << i;
            EXPECT_EQ(part.generation, table.generation) << i;
            EXPECT_LE(part.entries + used, table.entries + tt_entry_count(table)) << i;
        }
    }
}

// Sharing nodes, the helpers search moves of the main thread's first line,
// also with a shallow search whose every node is shared.
TEST(ParallelSearch, HelpersTakeMovesOfSharedNodes) {
    SearchThreads threads;
    ASSERT_EQ(set_search_threads(threads, 2), 2);
    for (int min_split_depth : {MIN_SPLIT_DEPTH, 2}) {
        threads.min_split_depth = min_split_depth;
        for (const SearchOptions* options : {&DEFAULT_SEARCH, &CLASSIC_SEARCH}) {
            TextBoard board = quiet_board();
            const ThreadedOutcome outcome = search_with_threads(*board, RULE_FREESTYLE, 8, &threads, *options);
            ASSERT_NE(outcome.move, NO_MOVE);
            EXPECT_EQ(board->cells[outcome.move].stone, EMPTY);
            EXPECT_GT(threads.helper_nodes, 0u) << min_split_depth;
            EXPECT_EQ(outcome.adopted.depth, 0);
        }
    }
}

// The helpers search the same root moves (sharing nodes in the default
// search, iterating by themselves in the classic one), so a win by fours
// away from the latest stones is still found and played, whatever thread
// proves it first, and the search ends with the main thread's.
TEST(ParallelSearch, HelpersFindTheSameWinAndStopWithTheMainThread) {
    SearchThreads threads;
    for (int count : {2, 4}) {
        ASSERT_EQ(set_search_threads(threads, count), count);
        for (const SearchOptions* options : {&DEFAULT_SEARCH, &CLASSIC_SEARCH}) {
            threads.split_nodes = options == &DEFAULT_SEARCH;
            TextBoard board = text_board(RULE_FREESTYLE, CORNER_FOURS, BLACK);
            const ThreadedOutcome outcome = search_with_threads(*board, RULE_FREESTYLE, 8, &threads, *options);
            EXPECT_EQ(outcome.move, board.mark(0)) << count << " threads, " << cell_name(*board, outcome.move);
        }
    }
}

// Stones laid by random play until some side has five or the count is reached;
// a position with a five is played no further, so it is dropped.
bool five_at(const std::vector<int>& grid, int width, int height, int x, int y) {
    const int colour = grid[x + y * width];
    const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto& step : steps) {
        int run = 1;
        for (int sign : {1, -1}) {
            for (int k = 1; k < 5; ++k) {
                const int nx = x + sign * k * step[0], ny = y + sign * k * step[1];
                if (nx < 0 || ny < 0 || nx >= width || ny >= height || grid[nx + ny * width] != colour) break;
                ++run;
            }
        }
        if (run >= 5) return true;
    }
    return false;
}

bool random_position(Random15& random, TextBoard& board, int width, int height) {
    board = empty_board(width, height);
    Position& pos = *board;
    std::vector<int> grid(static_cast<size_t>(width * height), EMPTY);
    // Near the centre, as games are, so that threats arise; up to half the
    // cells there, and 30 stones at most.
    const int reach = std::max(2, std::min(width, height) / 3);
    const int near = std::min(width, 2 * reach + 1) * std::min(height, 2 * reach + 1);
    const int stones = random.next() % std::min(30, near / 2);
    for (int i = 0; i < stones; ++i) {
        int x, y;
        do {
            x = std::clamp(width / 2 - reach + random.next() % (2 * reach + 1), 0, width - 1);
            y = std::clamp(height / 2 - reach + random.next() % (2 * reach + 1), 0, height - 1);
        } while (grid[x + y * width] != EMPTY);
        const int colour = i % 2 == 0 ? BLACK : WHITE;
        grid[x + y * width] = colour;
        pos.stones[pos.stone_count++] = StoneEntry{cell_index(pos, x, y), colour};
        if (five_at(grid, width, height, x, y)) return false;
    }
    pos.side_to_move = stones % 2 == 0 ? BLACK : WHITE;
    return true;
}

// Many short searches with eight threads on random positions of every rule
// and size, half in each search mode. Half share out nodes down to 2 plies
// left, so that even these shallow searches split; the others iterate each
// by itself, half in parts of the table of their own, half all in the whole
// of a small one, so that they keep meeting in the same slots. Under
// ThreadSanitizer this is also the check that the threads share nothing but
// the table, the shared node and their flags.
TEST(ParallelSearch, EightThreadsPlayOnlyLegalMovesInManyShortSearches) {
    SearchThreads threads;
    ASSERT_EQ(set_search_threads(threads, 8), 8);
    auto search = std::make_unique<TestSearch>();
    tt_resize(search->table, (int64_t{1} << 15) * static_cast<int64_t>(sizeof(TTEntry)) / 1024, 0);
    Random15 random{2027};
    const Rule rules[] = {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU};
    int searched = 0;
    for (int round = 0; searched < 1000; ++round) {
        const Rule rule = rules[round % 3];
        const int width = MIN_BOARD_SIDE + random.next() % (MAX_BOARD_SIDE - MIN_BOARD_SIDE + 1);
        const int height = round % 4 == 0 ? width : MIN_BOARD_SIDE + random.next() % 12;
        TextBoard board;
        if (!random_position(random, board, width, height)) continue;
        Position& pos = *board;
        const int side = pos.side_to_move;
        search->limits.max_depth = 1 + random.next() % 5;
        const SearchOptions& options = round % 2 == 0 ? DEFAULT_SEARCH : CLASSIC_SEARCH;
        threads.split_nodes = round % 4 < 2;
        threads.min_split_depth = 2;
        threads.share_table = round % 8 < 6;
        const CellIndex move =
            search_move(pos, rule, search->table, search->limits, options, search->state, {}, &threads);
        ++searched;
        if (move == NO_MOVE) continue;
        ASSERT_TRUE(move >= 0 && move < pos.geo->cell_count) << "round " << round;
        ASSERT_EQ(pos.cells[move].stone, EMPTY) << "round " << round << " " << cell_name(pos, move);
        if (rule == RULE_RENJU && side == BLACK) {
            EXPECT_FALSE(is_forbidden(pos, move)) << "round " << round << " " << cell_name(pos, move);
        }
    }
}

}  // namespace
