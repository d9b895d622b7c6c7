#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "position/forbidden.h"
#include "position/hash_keys.h"
#include "search/move_choice.h"
#include "search/move_generation.h"
#include "search/root_moves.h"
#include "search_fixture.h"

namespace {

RootMoveList root_list(std::initializer_list<CellIndex> moves) {
    RootMoveList list{};
    for (CellIndex m : moves) list.moves[list.count++] = m;
    return list;
}

std::vector<CellIndex> moves_of(const RootMoveList& list) {
    return std::vector<CellIndex>(list.moves, list.moves + list.count);
}

struct RootValuesCase {
    const char* name;
    std::vector<int32_t> values;  // of root moves 1, 2, 3, ... in that order
    CellIndex best_move;
    std::vector<CellIndex> next_order;
};

TEST(RootBookkeeping, LosingMovesLeaveAndImprovingMovesGoToTheFront) {
    const RootValuesCase cases[] = {
        // A..E valued 10, LOSS, 30, 20, 5.
        {"worked example", {10, LOSS, 30, 20, 5}, 3, {3, 1, 4, 5}},
        // The promoted move is found where it stands after earlier removals and promotions.
        {"promotion after removals", {LOSS, 5, LOSS, 7}, 4, {4, 2}},
        {"equal value keeps the earlier move", {8, 8, 3}, 1, {1, 2, 3}},
        {"every move loses", {LOSS, LOSS}, NO_MOVE, {}},
    };
    for (const RootValuesCase& c : cases) {
        SCOPED_TRACE(c.name);
        RootMoveList next{};
        for (size_t i = 0; i < c.values.size(); ++i) next.moves[next.count++] = static_cast<CellIndex>(i + 1);
        RootIteration it;
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_FALSE(record_root_value(it, next, static_cast<CellIndex>(i + 1), c.values[i]));
        EXPECT_EQ(it.best_move, c.best_move);
        EXPECT_EQ(moves_of(next), c.next_order);
    }
}

TEST(RootBookkeeping, WinEndsTheIteration) {
    RootMoveList next = root_list({1, 2, 3});
    RootIteration it;
    EXPECT_FALSE(record_root_value(it, next, 1, 50));
    EXPECT_TRUE(record_root_value(it, next, 2, WIN));
    EXPECT_EQ(it.best_move, 2);
    EXPECT_EQ(it.best, WIN);
}

TEST(RootBookkeeping, PruningKeepsTheFrontOfTheList) {
    struct Case {
        int count, depth, first_count, kept;
    } cases[] = {
        {40, 1, 40, 39},  {40, 2, 40, 37},  {40, 10, 40, 21},
        {40, 19, 40, 3},  {40, 20, 40, 40},  // no cut after iteration 19
        {3, 19, 40, 3},                      // three or fewer are never cut
        {4, 19, 40, 3},   {10, 1, 40, 10},   // below the limit
        {30, 13, 30, 11},                    // (20 - d) * N0 first, then the division
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " depth " << c.depth << " N0 " << c.first_count);
        RootMoveList list{};
        for (int i = 0; i < c.count; ++i) list.moves[list.count++] = static_cast<CellIndex>(100 + i);
        prune_root_moves(list, c.depth, c.first_count);
        EXPECT_EQ(list.count, c.kept);
        EXPECT_EQ(list.moves[0], 100);
    }
}

// Two open white threes far apart, black to move: no black move answers
// both, and black has no four, so every move loses.
TextBoard two_open_threes_board() {
    return text_board(RULE_FREESTYLE,
                      {
                          "...............",
                          "...............",
                          "...............",
                          "....ooo........",
                          "...............",
                          "...............",
                          "........x......",
                          "...............",
                          "......x........",
                          "...............",
                          "...............",
                          "........ooo....",
                          "...............",
                          "...............",
                          "...............",
                      },
                      BLACK);
}

// Black's double three at * against a white side without threes: a win.
TextBoard double_three_win_board() {
    return text_board(RULE_FREESTYLE,
                      {
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                          "...............",
                          "........x......",
                          "........x......",
                          "......xx*......",
                          "...............",
                          "...o...........",
                          "..........o....",
                          "...............",
                          "....o..........",
                          "...............",
                          "...............",
                      },
                      BLACK);
}

TEST(RootSearch, MaxDepthZeroSearchesNothing) {
    TextBoard b = quiet_board();
    const SearchOutcome out = search_to_depth(*b.pos, RULE_FREESTYLE, 0);
    EXPECT_EQ(out.move, NO_MOVE);
    EXPECT_EQ(out.nodes, 0u);
}

TEST(RootSearch, MaxDepthOneRunsOneIterationOfLeaves) {
    TextBoard b = quiet_board();
    CellIndex root_moves[ROOT_MOVE_CAPACITY];
    const auto scratch = std::make_unique<CandidateList>();
    const int count = generate_root_moves<RULE_FREESTYLE>(*b.pos, *scratch, BLACK, root_moves, ROOT_MOVE_CAPACITY);
    ASSERT_GT(count, 1);
    const SearchOutcome out = search_to_depth(*b.pos, RULE_FREESTYLE, 1);
    EXPECT_EQ(out.depth, 1);
    // One leaf per root move, and a second look at each move that raised alpha after the first.
    EXPECT_GE(out.nodes, static_cast<uint64_t>(count));
    EXPECT_LT(out.nodes, static_cast<uint64_t>(2 * count));
    EXPECT_NE(out.move, NO_MOVE);
}

TEST(RootSearch, DeeperSearchLeavesThePositionAsRebuilt) {
    TextBoard b = quiet_board();
    const std::vector<int32_t> before = board_snapshot(*b.pos);
    const uint64_t key = b.pos->hash_key;
    const SearchOutcome out = search_to_depth(*b.pos, RULE_FREESTYLE, 4);
    EXPECT_EQ(out.depth, 4);
    EXPECT_NE(out.move, NO_MOVE);
    EXPECT_EQ(board_snapshot(*b.pos), before);
    EXPECT_EQ(b.pos->hash_key, key);
}

TEST(RootSearch, SpentBudgetStillCompletesTheFirstIteration) {
    TextBoard b = quiet_board();
    const auto search = std::make_unique<TestSearch>();
    CellIndex root_moves[ROOT_MOVE_CAPACITY];
    const int count =
        generate_root_moves<RULE_FREESTYLE>(*b.pos, search->state.candidates, BLACK, root_moves, ROOT_MOVE_CAPACITY);
    search->limits.max_depth = 50;
    start_turn_clock(search->limits, -1000);  // spent before the search starts
    const CellIndex move =
        search_move(*b.pos, RULE_FREESTYLE, search->table, search->limits, DEFAULT_SEARCH, search->state);
    const uint64_t nodes = search->state.nodes;
    EXPECT_NE(move, NO_MOVE);
    EXPECT_EQ(search->state.last_depth, 1);
    EXPECT_GE(nodes, static_cast<uint64_t>(count));  // every root move was searched
}

// The TestSearch table has 2^19 slots: a 100 ms think of the default search
// indexes 2^17 of them, an unlimited think and the classic search all.
TEST(RootSearch, AShortThinkIndexesTheSlotsItCanFill) {
    TextBoard b = quiet_board();
    const auto search = std::make_unique<TestSearch>();
    search->limits.max_depth = 3;
    const struct {
        const SearchOptions& options;
        int32_t budget_ms;
        uint64_t slots;
    } cases[] = {
        {DEFAULT_SEARCH, 100, uint64_t{1} << 17},
        {DEFAULT_SEARCH, UNREACHED_BUDGET_MS, uint64_t{1} << 19},
        {CLASSIC_SEARCH, 100, uint64_t{1} << 19},
    };
    for (const auto& t : cases) {
        start_turn_clock(search->limits, t.budget_ms);
        search_move(*b.pos, RULE_FREESTYLE, search->table, search->limits, t.options, search->state);
        EXPECT_EQ(search->table.slot_mask + 1, t.slots) << t.budget_ms;
    }
}

// The node limit counts from each search's start and stops within one clock
// check of it. The classic search answers the last completed iteration's
// move; under managed time a stopped iteration's best finished move counts,
// which is the last move any iteration reported as its new best.
TEST(RootSearch, NodeLimitStopsWithinOneClockCheck) {
    struct Seen {
        CellIndex iteration_move = NO_MOVE;
        int depth = 0;
        CellIndex latest_best = NO_MOVE;
    };
    const RootListener listener{[](void* context, const RootEvent& e) {
                                    auto* seen = static_cast<Seen*>(context);
                                    if (e.kind == RootEventKind::MOVE_SEARCHED && e.new_best)
                                        seen->latest_best = e.move;
                                    if (e.kind != RootEventKind::ITERATION_DONE) return;
                                    seen->iteration_move = e.move;
                                    seen->depth = e.depth;
                                },
                                nullptr};
    // A middle game whose best move changes from iteration to iteration.
    const std::vector<std::string> middle_game = {
        "...............", "...............", "...............", "...............", "...............",
        ".......o.......", "......x.x.o....", ".......x.x.....", "......o.o......", ".....x.o.o.....",
        "........x......", "...............", "...............", "...............", "...............",
    };
    for (const SearchOptions& options : {CLASSIC_SEARCH, DEFAULT_SEARCH}) {
        TextBoard b = text_board(RULE_FREESTYLE, middle_game, BLACK);
        const auto search = std::make_unique<TestSearch>();
        search->limits.max_depth = 50;
        int unfinished_answers = 0;
        for (int32_t limit = 2000; limit <= 40000; limit += 2000) {
            SCOPED_TRACE(testing::Message() << "managed " << options.managed_time << " limit " << limit);
            Seen seen;
            RootListener watch = listener;
            watch.context = &seen;
            search->limits.max_nodes = limit;
            const uint64_t before = search->state.nodes;
            const CellIndex move =
                search_move(*b.pos, RULE_FREESTYLE, search->table, search->limits, options, search->state, watch);
            const uint64_t nodes = search->state.nodes - before;
            EXPECT_GE(nodes, static_cast<uint64_t>(limit));
            EXPECT_LE(nodes, static_cast<uint64_t>(limit) + CALLS_PER_CLOCK_CHECK + 1);
            EXPECT_EQ(move, options.managed_time ? seen.latest_best : seen.iteration_move);
            EXPECT_EQ(search->state.last_depth, seen.depth);
            EXPECT_GT(seen.depth, 1);
            unfinished_answers += move != seen.iteration_move;
        }
        // Some stopped iterations found a better move than the last completed one.
        if (options.managed_time) {
            EXPECT_GT(unfinished_answers, 0);
        }
    }
}

TEST(RootSearch, SingleRootMoveIsAnsweredWithoutSearch) {
    // White's four leaves black one move.
    TextBoard b = text_board(RULE_FREESTYLE,
                             {
                                 "..........",
                                 "..........",
                                 "...xoooo*.",
                                 "..........",
                                 "....x.....",
                                 ".....x....",
                                 "..........",
                                 "..........",
                                 "..........",
                                 "..........",
                             },
                             BLACK);
    const SearchOutcome out = search_to_depth(*b.pos, RULE_FREESTYLE, 50);
    EXPECT_EQ(out.move, b.mark(0));
    EXPECT_EQ(out.nodes, 0u);
    EXPECT_EQ(out.value, NO_VALUE);
}

TEST(RootSearch, WinningRootMoveEndsTheSearchAtOnce) {
    // Black's double three at * wins against a white side without threes; it is the best-ordered
    // root move, so it is the only one searched.
    // The default search's solver proves it before any node.
    TextBoard b = double_three_win_board();
    for (const SearchOptions* options : {&CLASSIC_SEARCH, &DEFAULT_SEARCH}) {
        const SearchOutcome out = search_to_depth(*b.pos, RULE_FREESTYLE, 10, {}, *options);
        EXPECT_EQ(out.move, b.mark(0));
        EXPECT_EQ(out.value, WIN);
        EXPECT_EQ(out.depth, 1);
        EXPECT_EQ(out.nodes, options->root_threats ? 0u : 1u);
    }
}

// With the root's late moves searched shorter first, an iteration takes a
// move only at its full-depth value, never at the bound of a shorter null-
// window search: the table's entry for the best move's position, written by
// its full search, answers a full-window probe at that depth with the value.
// In this position a late root move takes the lead at some depths.
TEST(RootSearch, ALateRootMoveIsTakenAtItsFullDepthValue) {
    constexpr SearchOptions ROOT_REDUCED{.late_move_reduction = 2, .root_late_move_reduction = true};
    for (int depth = 4; depth <= 8; ++depth) {
        SCOPED_TRACE(testing::Message() << "depth " << depth);
        TextBoard b = text_board(RULE_FREESTYLE,
                                 {
                                     "...............",
                                     "...............",
                                     "...............",
                                     "...............",
                                     "...............",
                                     "......o........",
                                     "......x.o......",
                                     ".....oxx.......",
                                     "......x.o......",
                                     ".......o.x.....",
                                     "...............",
                                     "...............",
                                     "...............",
                                     "...............",
                                     "...............",
                                 },
                                 BLACK);
        const auto search = std::make_unique<TestSearch>();
        search->limits.max_depth = depth;
        const CellIndex move =
            search_move(*b.pos, RULE_FREESTYLE, search->table, search->limits, ROOT_REDUCED, search->state);
        ASSERT_NE(move, NO_MOVE);
        const uint64_t child_key = b.pos->hash_key ^ hash_key(move, BLACK);
        EXPECT_EQ(-tt_probe(search->table, child_key, depth - 1, LOSS, WIN), search->state.last_value);
    }
}

TEST(RootSearch, EveryMoveLosingGivesNoMove) {
    TextBoard b = two_open_threes_board();
    const SearchOutcome out = search_to_depth(*b.pos, RULE_FREESTYLE, 3);
    EXPECT_EQ(out.move, NO_MOVE);
    EXPECT_EQ(out.depth, 0);
}

// Every black move loses and the middle, where every ordering of the last
// resort begins, is a double three for black. Playing it would lose at once by
// rule; any other empty cell loses only if white completes the five.
TEST(RootSearch, RenjuBlackLosingEverywhereStillAvoidsForbiddenCells) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
    } cases[] = {
        {"white's four can only be blocked on the forbidden middle",
         {
             "...............",
             "...............",
             "............o..",
             "...............",
             "...............",
             ".......x.......",
             ".......x.......",
             "..xoooo*.......",
             "........x......",
             ".........x.....",
             "...............",
             "...............",
             "...............",
             "...............",
             "...............",
         }},
        {"two open white threes, and black has no four",
         {
             "..............x",
             "...............",
             "...............",
             "....ooo........",
             "...............",
             ".......x.......",
             ".......x.......",
             ".......*.......",
             "........x......",
             ".........x.....",
             "...............",
             "........ooo....",
             "...............",
             "...............",
             "x..............",
         }},
    };
    for (const Case& c : cases) {
        TextBoard b = text_board(RULE_RENJU, c.rows, BLACK);
        Position& pos = *b.pos;
        ASSERT_TRUE(is_forbidden(pos, b.mark(0))) << c.name;
        EXPECT_EQ(search_to_depth(pos, RULE_RENJU, 3).move, NO_MOVE) << c.name;

        const auto search = std::make_unique<TestSearch>();
        search->limits.max_depth = 3;
        const CellIndex move =
            choose_move(pos, RULE_RENJU, search->table, search->limits, DEFAULT_SEARCH, search->state);
        rebuild_position(pos, RULE_RENJU);
        ASSERT_NE(move, NO_MOVE) << c.name;
        EXPECT_EQ(pos.cells[move].stone, EMPTY) << c.name;
        EXPECT_FALSE(is_forbidden(pos, move)) << c.name;
    }
}

// Every event of a search, for checking what an onlooker is told.
struct EventLog {
    std::vector<RootEvent> events;
    RootListener listener() {
        return RootListener{
            [](void* context, const RootEvent& e) { static_cast<EventLog*>(context)->events.push_back(e); }, this};
    }
};

TEST(RootListenerEvents, FollowTheSearchAndChangeNothing) {
    TextBoard quiet = quiet_board();
    const SearchOutcome alone = search_to_depth(*quiet.pos, RULE_FREESTYLE, 5);
    TextBoard watched_board = quiet_board();
    EventLog log;
    const SearchOutcome watched = search_to_depth(*watched_board.pos, RULE_FREESTYLE, 5, log.listener());
    EXPECT_EQ(watched.move, alone.move);
    EXPECT_EQ(watched.nodes, alone.nodes);
    EXPECT_EQ(watched.value, alone.value);
    EXPECT_EQ(watched.depth, 5);

    int depth = 1;
    uint64_t nodes = 0;
    CellIndex best = NO_MOVE;
    int32_t best_value = LOSS;
    std::vector<CellIndex> searched;
    for (size_t i = 0; i < log.events.size(); ++i) {
        const RootEvent& e = log.events[i];
        SCOPED_TRACE(testing::Message() << "event " << i);
        EXPECT_EQ(e.depth, depth);
        EXPECT_GE(e.nodes, nodes);
        nodes = e.nodes;
        if (e.kind == RootEventKind::MOVE_STARTED) {
            // Each start is answered by its value before the next move starts.
            ASSERT_LT(i + 1, log.events.size());
            EXPECT_EQ(log.events[i + 1].kind, RootEventKind::MOVE_SEARCHED);
            EXPECT_EQ(log.events[i + 1].move, e.move);
            EXPECT_EQ(std::count(searched.begin(), searched.end(), e.move), 0);
            searched.push_back(e.move);
        } else if (e.kind == RootEventKind::MOVE_SEARCHED) {
            EXPECT_EQ(e.new_best, e.value > best_value);
            if (e.new_best) {
                best = e.move;
                best_value = e.value;
            }
        } else {
            EXPECT_EQ(e.move, best);
            EXPECT_EQ(e.value, best_value);
            ++depth;
            best = NO_MOVE;
            best_value = LOSS;
            searched.clear();
        }
    }
    ASSERT_FALSE(log.events.empty());
    const RootEvent& last = log.events.back();
    EXPECT_EQ(last.kind, RootEventKind::ITERATION_DONE);
    EXPECT_EQ(last.depth, 5);
    EXPECT_EQ(last.move, watched.move);
    EXPECT_EQ(last.value, watched.value);
    EXPECT_EQ(last.nodes, watched.nodes);
}

TEST(RootListenerEvents, ProvenIterationsCarryWinAndLoss) {
    TextBoard win = double_three_win_board();
    EventLog wins;
    search_to_depth(*win.pos, RULE_FREESTYLE, 10, wins.listener(), CLASSIC_SEARCH);
    ASSERT_EQ(wins.events.size(), 3u);
    EXPECT_EQ(wins.events[1].value, WIN);
    EXPECT_TRUE(wins.events[1].new_best);
    EXPECT_EQ(wins.events[2].kind, RootEventKind::ITERATION_DONE);
    EXPECT_EQ(wins.events[2].move, win.mark(0));
    EXPECT_EQ(wins.events[2].value, WIN);

    TextBoard lost = two_open_threes_board();
    EventLog losses;
    search_to_depth(*lost.pos, RULE_FREESTYLE, 3, losses.listener(), CLASSIC_SEARCH);
    ASSERT_FALSE(losses.events.empty());
    for (const RootEvent& e : losses.events) {
        if (e.kind == RootEventKind::MOVE_SEARCHED) {
            EXPECT_EQ(e.value, LOSS);
        }
        EXPECT_FALSE(e.new_best);
    }
    const RootEvent& last = losses.events.back();
    EXPECT_EQ(last.kind, RootEventKind::ITERATION_DONE);
    EXPECT_EQ(last.depth, 1);
    EXPECT_EQ(last.move, NO_MOVE);
    EXPECT_EQ(last.value, LOSS);
}

}  // namespace
