#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "position/move_making.h"
#include "search/zobrist.h"

namespace {

// A 15 x 15 middle game: 40 stones spread over the central 9 x 9 area, the
// rest of that area as the cells the search would try.
struct MiddleGame {
    std::unique_ptr<Position> pos = std::make_unique<Position>();
    std::vector<CellIndex> empty_cells;

    explicit MiddleGame(int rule) {
        init_pattern_tables();
        make_zobrist_keys();
        init_geometry(*pos, 15, 15);
        std::mt19937 rng(15);
        std::vector<CellIndex> centre;
        for (int y = 3; y < 12; ++y)
            for (int x = 3; x < 12; ++x) centre.push_back(cell_index(*pos, x, y));
        std::shuffle(centre.begin(), centre.end(), rng);
        pos->stone_count = 40;
        for (int i = 0; i < 40; ++i) pos->stones[i] = {centre[i], 1 + i % 2};
        empty_cells.assign(centre.begin() + 40, centre.end());
        rebuild_position(*pos, rule);
    }
};

template <int Rule>
void BM_MakeUnmakePair(benchmark::State& state) {
    MiddleGame game(Rule);
    Position& pos = *game.pos;
    size_t i = 0;
    for (auto _ : state) {
        const CellIndex cell = game.empty_cells[i];
        if (++i == game.empty_cells.size()) i = 0;
        make_move<Rule>(pos, cell, 1 + (i & 1));
        benchmark::ClobberMemory();
        unmake_move<Rule>(pos, cell);
        benchmark::ClobberMemory();
    }
    state.SetLabel("one make_move + unmake_move, 15x15, 40 stones");
}
BENCHMARK(BM_MakeUnmakePair<RULE_FREESTYLE>);
BENCHMARK(BM_MakeUnmakePair<RULE_STANDARD>);
BENCHMARK(BM_MakeUnmakePair<RULE_RENJU>);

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
