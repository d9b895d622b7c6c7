// A whole-board VCT solve in an early middle game (14 stones in the centre
// 9 x 9: the default 40 hold fives already), for each side in turn, from a
// cleared table as at a new position.
#include <benchmark/benchmark.h>

#include <memory>

#include "middle_game.h"
#include "search/vct_solver.h"

namespace {

constexpr uint32_t SOLVE_BUDGET = 20000;

template <Rule R>
void BM_SolveVct(benchmark::State& state) {
    MiddleGame game(R, 14, 9);
    auto solver = std::make_unique<VctSolver>();
    int side = BLACK;
    uint64_t nodes = 0, wins = 0, unknown = 0, solves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clear_vct_solver(*solver);
        state.ResumeTiming();
        const VctOutcome outcome = solve_vct<R>(*game.pos, *solver, side, SOLVE_BUDGET);
        nodes += outcome.nodes;
        wins += outcome.result == VctResult::WIN;
        unknown += outcome.result == VctResult::UNKNOWN;
        ++solves;
        side ^= 3;
    }
    const double count = static_cast<double>(solves);
    state.counters["nodes"] = static_cast<double>(nodes) / count;
    state.counters["wins"] = static_cast<double>(wins) / count;
    state.counters["unknown"] = static_cast<double>(unknown) / count;
}
BENCHMARK(BM_SolveVct<RULE_FREESTYLE>);
BENCHMARK(BM_SolveVct<RULE_RENJU>);

}  // namespace
