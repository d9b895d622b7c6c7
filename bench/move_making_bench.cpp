#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "position/evaluation.h"
#include "position/geometry.h"
#include "position/hash_keys.h"
#include "position/move_making.h"

namespace {

// A 15 x 15 middle game: `stones` stones spread over the central square of
// side `area`, the rest of that square as the cells the search would try. The
// default, 40 stones in 9 x 9, is the crowded neighbourhood where the search
// spends its moves: about 11 stones on the rays of each move.
struct MiddleGame {
    std::unique_ptr<Geometry> geo = std::make_unique<Geometry>();
    std::unique_ptr<Position> pos = std::make_unique<Position>();
    std::vector<CellIndex> empty_cells;

    explicit MiddleGame(Rule rule, int stones = 40, int area = 9) {
        init_pattern_tables();
        make_hash_keys();
        build_geometry(*geo, 15, 15);
        reset_position(*pos, *geo);
        std::mt19937 rng(15);
        std::vector<CellIndex> centre;
        const int first = (15 - area) / 2;
        for (int y = first; y < first + area; ++y)
            for (int x = first; x < first + area; ++x) centre.push_back(cell_index(*pos, x, y));
        std::shuffle(centre.begin(), centre.end(), rng);
        pos->stone_count = stones;
        for (int i = 0; i < stones; ++i) pos->stones[i] = {centre[i], 1 + i % 2};
        empty_cells.assign(centre.begin() + stones, centre.end());
        rebuild_position(*pos, rule);
    }
};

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
