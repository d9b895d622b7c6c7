#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/platform.h"
#include "search/transposition_table.h"

namespace {

// Sizing remembers the last limit, so each step uses a limit of its own.
class TableSizing : public ::testing::Test {
protected:
    TranspositionTable table;
    int64_t hash_size = 655360;  // KiB
};

TEST_F(TableSizing, WantedSizeMemoryLimitAndFallback) {
    hash_size = 1;                         // 1024 / 48 = 21 entries wanted: 2^4
    tt_resize(table, hash_size, 1000001);  // the working set alone exceeds the limit
    EXPECT_EQ(tt_entry_count(table), 1);
    EXPECT_EQ(table.size_bytes, 48);
    tt_resize(table, hash_size, 1000002);
    tt_resize(table, hash_size, 0);  // no limit
    EXPECT_EQ(tt_entry_count(table), 16);
    EXPECT_EQ(table.size_bytes, 16 * 48);

    hash_size = 0;  // not even two entries
    tt_resize(table, hash_size, 123);
    EXPECT_EQ(tt_entry_count(table), 1);

    // 1 GiB wanted (2^24 entries), cut by halves until it fits beside the working set.
    hash_size = 1 << 20;
    tt_free(table);
    const int64_t limit = (int64_t{48} << 20) + working_set_bytes() + (8 << 20);
    EXPECT_EQ(tt_resize(table, hash_size, limit), int64_t{48} << 20);
    EXPECT_EQ(tt_entry_count(table), int64_t{1} << 20);

    // The same limit again changes nothing, even with another wanted size.
    hash_size = 1;
    tt_resize(table, hash_size, limit);
    EXPECT_EQ(tt_entry_count(table), int64_t{1} << 20);
}

TEST_F(TableSizing, ASearchMayIndexOnlyTheFirstSlots) {
    hash_size = 1 << 20;  // 2^20 entries once the limit below cuts it
    tt_resize(table, hash_size, (int64_t{48} << 20) + working_set_bytes() + (8 << 20));
    ASSERT_EQ(tt_entry_count(table), int64_t{1} << 20);
    const struct {
        int64_t slots;
        uint64_t used;
    } cases[] = {
        {0, 1 << 20},        // no share: the whole table
        {1, 4096},           // a floor for the shortest thinks
        {5000, 8192},        // a power of two that holds them
        {1 << 18, 1 << 18},  // exactly a power of two
        {3 << 20, 1 << 20},  // never past the end
    };
    for (const auto& t : cases) {
        tt_use_slots(table, t.slots);
        EXPECT_EQ(table.slot_mask + 1, t.used) << t.slots;
    }
    // A key above the slots in use lands inside them.
    tt_use_slots(table, 4096);
    tt_clear(table);
    const uint64_t key = (uint64_t{7} << 40) | 0xABCDEu;
    tt_store(table, key, 3, 42, BOUND_EXACT, nullptr, 0);
    EXPECT_EQ(&tt_slot(table, key), &table.entries[0xABCDEu & 4095]);
    EXPECT_EQ(tt_probe(table, key, 3, -100, 100), 42);
    // A resize gives the next search the whole new table.
    tt_resize(table, hash_size, (int64_t{48} << 19) + working_set_bytes() + (8 << 20));
    EXPECT_EQ(tt_entry_count(table), int64_t{1} << 19);
    EXPECT_EQ(table.slot_mask, table.mask);
}

TEST_F(TableSizing, WantedSizeIsFormedIn64Bits) {
    hash_size = 2147483647;  // * 1024 overflows 32 bits
    // A first sizing lets an emulator's own memory settle before the working
    // set is read for the real one.
    tt_resize(table, hash_size, (int64_t{48} << 8) + working_set_bytes() + (1 << 20));
    tt_free(table);
    tt_resize(table, hash_size, (int64_t{48} << 16) + working_set_bytes() + (1 << 20));
    EXPECT_EQ(tt_entry_count(table), int64_t{1} << 16);
}

class Table : public ::testing::Test {
protected:
    TranspositionTable table;
    int64_t hash_size = 655360;  // KiB

    void SetUp() override {
        hash_size = 1;
        // The first sizing of a process does not remember its limit, so two
        // steps make sure the unlimited one is carried out.
        tt_resize(table, hash_size, 777);
        tt_resize(table, hash_size, 778);
        tt_resize(table, hash_size, 0);
        ASSERT_EQ(tt_entry_count(table), 16);
        tt_clear(table);
    }
    // Keys that share the slot of key 5.
    static constexpr uint64_t KEY = 0x0123456700000005ULL;
    static constexpr uint64_t SAME_SLOT = 0x7654321000000015ULL;
};

TEST_F(Table, ClearedTableKnowsNothing) {
    for (uint64_t key : {uint64_t{0}, KEY, ~uint64_t{0}, uint64_t{0x8080808080808080ULL}}) {
        for (int depth = 0; depth < 3; ++depth) EXPECT_EQ(tt_probe(table, key, depth, -100, 100), NO_VALUE);
        CellIndex moves[16];
        EXPECT_EQ(tt_get_moves(table, key, moves), 0);
    }
}

TEST_F(Table, ProbeAnswersByBound) {
    struct Case {
        uint8_t bound;
        int32_t value, alpha, beta;
        int stored_depth, probe_depth;
        int32_t expected;
    } cases[] = {
        {BOUND_EXACT, 37, -100, 100, 4, 4, 37}, {BOUND_EXACT, 37, -100, 100, 4, 5, NO_VALUE},
        {BOUND_EXACT, 37, -100, 100, 4, 2, 37}, {BOUND_UPPER, 10, 20, 100, 3, 3, 20},
        {BOUND_UPPER, 10, 10, 100, 3, 3, 10},   {BOUND_UPPER, 10, 5, 100, 3, 3, NO_VALUE},
        {BOUND_LOWER, 50, -100, 40, 3, 3, 40},  {BOUND_LOWER, 50, -100, 60, 3, 3, NO_VALUE},
        {BOUND_LOWER, WIN, -100, 60, 0, 0, 60}, {BOUND_EXACT, LOSS, -100, 60, -1, -1, LOSS},
    };
    for (const Case& c : cases) {
        tt_clear(table);
        tt_store(table, KEY, c.stored_depth, c.value, c.bound, nullptr, 0);
        EXPECT_EQ(tt_probe(table, KEY, c.probe_depth, c.alpha, c.beta), c.expected)
            << int(c.bound) << " value " << c.value << " window " << c.alpha << ".." << c.beta;
        EXPECT_EQ(tt_probe(table, SAME_SLOT, c.probe_depth, c.alpha, c.beta), NO_VALUE);
    }
}

TEST_F(Table, DeeperEntriesSurviveShallowerStores) {
    const CellIndex moves[] = {11, 12};
    tt_store(table, KEY, 5, 7, BOUND_EXACT, moves, 2);
    tt_store(table, SAME_SLOT, 3, 9, BOUND_EXACT, nullptr, 0);
    EXPECT_EQ(tt_probe(table, KEY, 5, -100, 100), 7);
    EXPECT_EQ(tt_probe(table, SAME_SLOT, 0, -100, 100), NO_VALUE);

    tt_store(table, SAME_SLOT, 5, 9, BOUND_EXACT, nullptr, 0);
    EXPECT_EQ(tt_probe(table, KEY, 0, -100, 100), NO_VALUE);
    EXPECT_EQ(tt_probe(table, SAME_SLOT, 5, -100, 100), 9);
    CellIndex out[16];
    EXPECT_EQ(tt_get_moves(table, SAME_SLOT, out), 0);  // stored without moves
}

TEST_F(Table, MoveListsKeepTheFirstSixteenRealMoves) {
    std::vector<CellIndex> moves;
    for (int i = 0; i < 20; ++i) moves.push_back(i % 3 == 1 ? NO_MOVE : static_cast<CellIndex>(100 + i));
    tt_store(table, KEY, 2, 0, BOUND_LOWER, moves.data(), static_cast<int>(moves.size()));
    CellIndex out[16];
    ASSERT_EQ(tt_get_moves(table, KEY, out), 13);  // only 13 of the 20 are real moves
    std::vector<CellIndex> expected;
    for (CellIndex m : moves)
        if (m != NO_MOVE) expected.push_back(m);
    EXPECT_EQ(std::vector<CellIndex>(out, out + 13), expected);

    std::vector<CellIndex> many;
    for (int i = 0; i < 20; ++i) many.push_back(static_cast<CellIndex>(i));
    tt_store(table, KEY, 2, 0, BOUND_LOWER, many.data(), 20);
    ASSERT_EQ(tt_get_moves(table, KEY, out), 16);
    EXPECT_EQ(out[15], 15);

    const CellIndex nothing[] = {NO_MOVE, NO_MOVE, NO_MOVE};
    tt_store(table, KEY, 2, 0, BOUND_LOWER, nothing, 3);
    EXPECT_EQ(tt_get_moves(table, KEY, out), 0);
}

// A fresh table is all zero bytes, which would hold the empty board's key 0
// at depth 0 with 16 moves to cell 0; it must read as empty instead.
TEST_F(TableSizing, FreshTableIsEmptyWithoutAClear) {
    hash_size = 1;
    tt_resize(table, hash_size, 781);
    tt_resize(table, hash_size, 782);
    tt_resize(table, hash_size, 0);  // a new table of 16 entries
    ASSERT_EQ(tt_entry_count(table), 16);
    CellIndex moves[16];
    EXPECT_EQ(tt_get_moves(table, 0, moves), 0);
    EXPECT_EQ(tt_probe(table, 0, -1, -100, 100), NO_VALUE);
    tt_store(table, 0, -1, 7, BOUND_EXACT, nullptr, 0);  // not held back by the zero depth
    EXPECT_EQ(tt_probe(table, 0, -1, -100, 100), 7);
}

// A manager's memory request comes right before its first move request, so
// neither sizing nor emptying may write the whole table.
TEST_F(TableSizing, LargeTableCostsNoMemoryUntilUsed) {
    hash_size = 192 << 10;  // 192 MiB: 2^22 entries
    tt_resize(table, hash_size, 783);
    tt_resize(table, hash_size, 784);
    const int64_t before = working_set_bytes();
    tt_resize(table, hash_size, 0);
    for (int i = 0; i < 3; ++i) tt_clear(table);
    ASSERT_GE(table.size_bytes, int64_t{48} << 20);  // even a 32-bit build gets this much
    EXPECT_LT(working_set_bytes() - before, int64_t{8} << 20);
}

// Entries of an earlier search read as empty and give way to any store, also
// when the generation count has come round to the same value again.
TEST_F(Table, EarlierSearchesLeaveNothing) {
    const CellIndex moves[] = {11, 12};
    for (int clears : {1, 65535, 65536}) {
        tt_clear(table);
        tt_store(table, KEY, 9, 7, BOUND_EXACT, moves, 2);
        tt_store(table, SAME_SLOT ^ 0x20, 9, 7, BOUND_EXACT, moves, 2);  // another slot
        for (int i = 0; i < clears; ++i) tt_clear(table);
        CellIndex out[16];
        for (uint64_t key : {KEY, SAME_SLOT ^ 0x20}) {
            EXPECT_EQ(tt_probe(table, key, 0, -100, 100), NO_VALUE) << clears;
            EXPECT_EQ(tt_get_moves(table, key, out), 0) << clears;
        }
        tt_store(table, SAME_SLOT, 0, 3, BOUND_EXACT, nullptr, 0);
        EXPECT_EQ(tt_probe(table, SAME_SLOT, 0, -100, 100), 3) << clears;
        EXPECT_EQ(tt_get_moves(table, SAME_SLOT, out), 0) << clears;
    }
}

// Threads write one slot at once, so a reader may meet an entry whose words
// come from two stores; neither key may take it for its own.
TEST_F(Table, AnEntryMixingTwoStoresReadsAsEmpty) {
    CellIndex first_moves[TT_MOVE_CAPACITY], second_moves[TT_MOVE_CAPACITY];  // every word differs
    for (int i = 0; i < TT_MOVE_CAPACITY; ++i) {
        first_moves[i] = static_cast<CellIndex>(10 + i);
        second_moves[i] = static_cast<CellIndex>(40 + i);
    }
    tt_store(table, KEY, 3, 7, BOUND_EXACT, first_moves, TT_MOVE_CAPACITY);
    TTEntry& slot = tt_slot(table, KEY);
    uint64_t first[TT_ENTRY_WORDS];
    for (int i = 0; i < TT_ENTRY_WORDS; ++i) first[i] = slot.words[i].load();
    tt_store(table, SAME_SLOT, 5, 9, BOUND_EXACT, second_moves, TT_MOVE_CAPACITY);
    for (int torn = 0; torn < TT_ENTRY_WORDS; ++torn) {
        uint64_t second[TT_ENTRY_WORDS];
        for (int i = 0; i < TT_ENTRY_WORDS; ++i) second[i] = slot.words[i].load();
        slot.words[torn].store(first[torn]);
        CellIndex out[16];
        for (uint64_t key : {KEY, SAME_SLOT}) {
            EXPECT_EQ(tt_probe(table, key, 0, -100, 100), NO_VALUE) << "word " << torn;
            EXPECT_EQ(tt_get_moves(table, key, out), 0) << "word " << torn;
        }
        for (int i = 0; i < TT_ENTRY_WORDS; ++i) slot.words[i].store(second[i]);
        ASSERT_EQ(tt_probe(table, SAME_SLOT, 5, -100, 100), 9);
    }
}

// Several threads storing and reading the same few slots: whatever a reader
// takes is what one store wrote for that very key.
TEST_F(Table, SharedBetweenThreadsEveryReadIsOneStoresWhole) {
    constexpr int KEYS = 64;  // four per slot of the 16
    constexpr int ROUNDS = 20000;
    auto key_of = [](int k) { return (uint64_t{0x9E3779B9u} * (k + 1)) << 20 | static_cast<uint64_t>(k); };
    auto moves_of = [](int k, CellIndex* moves) {
        for (int j = 0; j < TT_MOVE_CAPACITY; ++j) moves[j] = static_cast<CellIndex>(k * 16 + j);
    };
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            CellIndex moves[TT_MOVE_CAPACITY];
            CellIndex out[TT_MOVE_CAPACITY];
            for (int round = 0; round < ROUNDS; ++round) {
                const int k = (round * 7 + t * 13) % KEYS;
                moves_of(k, moves);
                tt_store(table, key_of(k), round % 8, k * 3, BOUND_EXACT, moves, 1 + k % TT_MOVE_CAPACITY);
                const int r = (round * 5 + t) % KEYS;
                const int32_t value = tt_probe(table, key_of(r), 0, -1000, 1000);
                if (value != NO_VALUE && value != r * 3) ++wrong[t];
                const int count = tt_get_moves(table, key_of(r), out);
                if (count != 0 && count != 1 + r % TT_MOVE_CAPACITY) ++wrong[t];
                for (int j = 0; j < count; ++j)
                    if (out[j] != r * 16 + j) ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(TableFallback, EveryKeySharesTheOneEntry) {
    TranspositionTable table;
    tt_resize(table, 0, 4242);
    ASSERT_EQ(tt_entry_count(table), 1);
    tt_clear(table);
    const CellIndex moves[] = {3};
    tt_store(table, 0x1111, 1, 5, BOUND_EXACT, moves, 1);
    EXPECT_EQ(tt_probe(table, 0x1111, 1, -10, 10), 5);
    tt_store(table, 0x2222, 1, 6, BOUND_EXACT, moves, 1);
    EXPECT_EQ(tt_probe(table, 0x1111, 1, -10, 10), NO_VALUE);
    EXPECT_EQ(tt_probe(table, 0x2222, 1, -10, 10), 6);
    tt_free(table);
}

}  // namespace
