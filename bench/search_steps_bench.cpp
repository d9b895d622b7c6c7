// The hot steps of the search one at a time: move generation with its sort,
// a table probe and a leaf threat search (make+unmake is in move_making_bench).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "middle_game.h"
#include "search/move_generation.h"
#include "search/threat_search.h"
#include "search/time_control.h"
#include "search/transposition_table.h"

namespace {

template <Rule R>
void BM_GenerateMoves(benchmark::State& state) {
    MiddleGame game(R, static_cast<int>(state.range(0)), 11);
    auto scratch = std::make_unique<CandidateList>();
    CellIndex out[TT_MOVE_CAPACITY];
    int side = BLACK;
    for (auto _ : state) {
        benchmark::DoNotOptimize(generate_moves<R>(*game.pos, *scratch, side, out, TT_MOVE_CAPACITY));
        side ^= 3;
    }
    state.SetLabel("best 16 of the scored cells, 15x15, stones over 11x11");
}
BENCHMARK(BM_GenerateMoves<RULE_FREESTYLE>)->Arg(10)->Arg(30);
BENCHMARK(BM_GenerateMoves<RULE_RENJU>)->Arg(30);

// Probes of random keys in a search-sized table (2^19 slots) that earlier
// stores filled: mostly cache and TLB misses, as in the search.
void BM_TableProbe(benchmark::State& state) {
    constexpr int BITS = 19;
    auto table = std::make_unique<TranspositionTable>();
    tt_resize(*table, (int64_t{1} << BITS) * static_cast<int64_t>(sizeof(TTEntry)) / 1024, 0);
    tt_touch_all(*table);
    tt_clear(*table);
    std::mt19937_64 rng(13);
    const CellIndex moves[3] = {1, 2, 3};
    for (int i = 0; i < (1 << BITS); ++i) tt_store(*table, rng(), 5, 100, BOUND_EXACT, moves, 3);
    std::vector<uint64_t> keys(1 << 16);
    std::mt19937_64 replay(13);  // the stored keys again: about half of the probes hit
    for (uint64_t& key : keys) {
        const uint64_t stored = replay();
        key = stored & 1 ? stored : rng();
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tt_probe(*table, keys[i], 3, -50, 50));
        i = (i + 1) & (keys.size() - 1);
    }
}
BENCHMARK(BM_TableProbe);

// A threat search at a leaf: the attacker's four sequences through its latest
// stone, answered at every four, as alpha_beta runs it at depth 0.
template <Rule R>
void BM_LeafThreatSearch(benchmark::State& state) {
    MiddleGame game(R);
    Position& pos = *game.pos;
    SearchLimits limits;
    start_turn_clock(limits, UNREACHED_BUDGET_MS);
    ThreatClock clock;
    const int count = pos.stone_count;
    int i = 0;
    for (auto _ : state) {
        // The latest stone of each colour, walking back through the game.
        const StoneEntry& own = pos.stones[count - 2 - i];
        const StoneEntry& last = pos.stones[count - 1 - i];
        benchmark::DoNotOptimize(threat_search<R>(pos, clock, limits, own.cell, last.cell, own.code));
        i = (i + 1) % (count - 1);
    }
    state.SetLabel("15x15, 40 stones");
}
BENCHMARK(BM_LeafThreatSearch<RULE_FREESTYLE>);
BENCHMARK(BM_LeafThreatSearch<RULE_RENJU>);

}  // namespace
