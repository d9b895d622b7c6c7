// A whole-board VCF solve in a crowded middle game (52 stones of a game of
// the search bench, 15 x 15), for each side in turn.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "patterns/pattern_tables.h"
#include "position/geometry.h"
#include "position/hash_keys.h"
#include "position/move_making.h"
#include "search/vcf_solver.h"

namespace {

constexpr const char* kCrowdedGame =
    "6,8,1 8,7,2 8,6,1 7,7,2 9,7,1 7,5,2 7,6,1 6,6,2 5,7,1 5,5,2 8,8,1 6,5,2 4,5,1 6,4,2 6,3,1 4,6,2 7,3,1 4,4,2 "
    "3,3,1 5,4,2 3,4,1 5,6,2 5,3,1 4,3,2 7,4,1 4,7,2 2,6,1 3,6,2 2,5,1 2,8,2 3,7,1 3,8,2 2,9,1 4,8,2 1,8,1 4,9,2 "
    "4,10,1 5,10,2 2,7,1 6,9,2 7,8,1 9,8,2 8,9,1 5,8,2 7,10,1 3,10,2 2,11,1 7,9,2 8,5,1 9,6,2 8,3,1 9,3,2";

// Arg 0 clears the failure table before every solve, as at a new position;
// arg 1 keeps it, as repeated calls within one think would.
template <Rule R>
void BM_SolveVcf(benchmark::State& state) {
    init_pattern_tables();
    make_hash_keys();
    auto geo = std::make_unique<Geometry>();
    auto pos = std::make_unique<Position>();
    build_geometry(*geo, 15, 15);
    reset_position(*pos, *geo);
    int x = 0, y = 0, code = 0, used = 0;
    for (const char* p = kCrowdedGame; std::sscanf(p, "%d,%d,%d%n", &x, &y, &code, &used) == 3; p += used) {
        pos->stones[pos->stone_count++] = StoneEntry{cell_index(*pos, x, y), code};
    }
    rebuild_position(*pos, R);
    auto solver = std::make_unique<VcfSolver>();
    clear_vcf_solver(*solver);
    const bool keep_table = state.range(0) != 0;
    int side = BLACK;
    uint64_t fours = 0, wins = 0, solves = 0;
    for (auto _ : state) {
        if (!keep_table) {
            state.PauseTiming();
            clear_vcf_solver(*solver);
            state.ResumeTiming();
        }
        const VcfOutcome outcome = solve_vcf<R>(*pos, *solver, side, 100000);
        fours += outcome.fours_tried;
        wins += outcome.result == VcfResult::WIN;
        ++solves;
        side ^= 3;
    }
    state.counters["fours"] = static_cast<double>(fours) / static_cast<double>(solves);
    state.counters["wins"] = static_cast<double>(wins) / static_cast<double>(solves);
}
BENCHMARK(BM_SolveVcf<RULE_FREESTYLE>)->Arg(0)->Arg(1);
BENCHMARK(BM_SolveVcf<RULE_STANDARD>)->Arg(0)->Arg(1);
BENCHMARK(BM_SolveVcf<RULE_RENJU>)->Arg(0)->Arg(1);

}  // namespace
