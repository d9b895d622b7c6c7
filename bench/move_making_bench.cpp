#include <benchmark/benchmark.h>

#include "middle_game.h"
#include "position/evaluation.h"

namespace {

template <Rule R>
void BM_MakeUnmakePair(benchmark::State& state) {
    MiddleGame game(R);
    Position& pos = *game.pos;
    size_t i = 0;
    for (auto _ : state) {
        const CellIndex cell = game.empty_cells[i];
        if (++i == game.empty_cells.size()) i = 0;
        make_move<R>(pos, cell, 1 + (i & 1));
        benchmark::ClobberMemory();
        unmake_move<R>(pos, cell);
        benchmark::ClobberMemory();
    }
    state.SetLabel("one make_move + unmake_move, 15x15, 40 stones");
}
BENCHMARK(BM_MakeUnmakePair<RULE_FREESTYLE>);
BENCHMARK(BM_MakeUnmakePair<RULE_STANDARD>);
BENCHMARK(BM_MakeUnmakePair<RULE_RENJU>);

// A looser middle game: 30 stones over the central 11 x 11 area.
void BM_MakeUnmakePairLoose(benchmark::State& state) {
    MiddleGame game(RULE_FREESTYLE, 30, 11);
    Position& pos = *game.pos;
    size_t i = 0;
    for (auto _ : state) {
        const CellIndex cell = game.empty_cells[i];
        if (++i == game.empty_cells.size()) i = 0;
        make_move<RULE_FREESTYLE>(pos, cell, 1 + (i & 1));
        benchmark::ClobberMemory();
        unmake_move<RULE_FREESTYLE>(pos, cell);
        benchmark::ClobberMemory();
    }
    state.SetLabel("freestyle, 15x15, 30 stones over 11x11");
}
BENCHMARK(BM_MakeUnmakePairLoose);

// The line codes alone, as the threat search and the forbidden test use them.
void BM_PlaceRemovePair(benchmark::State& state) {
    MiddleGame game(RULE_FREESTYLE);
    Position& pos = *game.pos;
    size_t i = 0;
    for (auto _ : state) {
        const CellIndex cell = game.empty_cells[i];
        if (++i == game.empty_cells.size()) i = 0;
        place_stone(pos, cell, 1 + (i & 1));
        benchmark::ClobberMemory();
        remove_stone(pos, cell);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlaceRemovePair);

void BM_Evaluate(benchmark::State& state) {
    MiddleGame game(RULE_FREESTYLE);
    const Position& pos = *game.pos;
    int side = BLACK;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate(pos, side));
        side ^= 3;
    }
}
BENCHMARK(BM_Evaluate);

void BM_RebuildPosition(benchmark::State& state) {
    MiddleGame game(RULE_RENJU);
    for (auto _ : state) {
        rebuild_position(*game.pos, RULE_RENJU);
        benchmark::ClobberMemory();
    }
    state.SetLabel("15x15, 40 stones, Renju");
}
BENCHMARK(BM_RebuildPosition)->Unit(benchmark::kMicrosecond);

}  // namespace
