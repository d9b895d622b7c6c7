/*
 * Times the Renju forbidden-move test with Google Benchmark on one fixed crowded board. Both
 * benchmarks build a CrowdedGame, whose constructor fills only the stone list. The first hands
 * that list to list_forbidden on every pass; the second rebuilds the position once, untimed, then
 * times is_forbidden alone.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "patterns/pattern_tables.h"
#include "position/forbidden.h"
#include "position/geometry.h"
#include "position/hash_keys.h"
#include "position/move_making.h"

namespace {

// A crowded 15 x 15 Renju middle game: black's broken threes and fours
// everywhere, so many cells reach the double-three recursion.
const char* const kCrowdedRows[] = {
    "...............", "....x.o..x.o...", "..o.o.x.xo.x...", "...xx.o.x.x.o..", "..o.xxo.x..o.x.",
    ".x.x.oxx.xo..o.", "..oxo.x.xox.x..", ".o.x.xo.ox.x.o.", "..o.x.xox.o.x..", ".x.xoxo.xo.o.x.",
    "..o.x.x.x.x.o..", "...o.oxo.o.x...", "..x.x...o.x.o..", "...o.x.o.x.....", "...............",
};

struct CrowdedGame {
    // The position points to this geometry, so it must live as long; declared first, it is
    // destroyed last.
    std::unique_ptr<Geometry> geo = std::make_unique<Geometry>();
    std::unique_ptr<Position> pos = std::make_unique<Position>();
    std::vector<CellIndex> out;

    CrowdedGame() {
        init_pattern_tables();
        make_hash_keys();
        build_geometry(*geo, 15, 15);
        reset_position(*pos, *geo);
        pos->side_to_move = BLACK;
        pos->stone_count = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) {
                const char ch = kCrowdedRows[y][x];
                // Stones are listed row by row, not in playing order: the first entry is black at
                // 4,1, the next white at 6,1.
                if (ch == 'x' || ch == 'o')
                    pos->stones[pos->stone_count++] = {cell_index(*pos, x, y), ch == 'x' ? BLACK : WHITE};
            }
        // One slot per cell holds even the longest list, and sizing it here keeps that allocation
        // untimed.
        out.resize(pos->geo->cell_count);
    }
};

// The whole YXSHOWFORBID work: rebuild from the stone list, test every empty cell.
void BM_ListForbiddenCrowded15(benchmark::State& state) {
    CrowdedGame game;
    int found = 0;
    for (auto _ : state) {
        found = list_forbidden(*game.pos, game.out.data(), RULE_RENJU);
        benchmark::DoNotOptimize(found);
    }
    state.counters["stones"] = game.pos->stone_count;
    state.counters["forbidden"] = found;
}
BENCHMARK(BM_ListForbiddenCrowded15);

// The empty-cell scan alone, as the search pays it per forbidden test.
void BM_IsForbiddenEveryEmptyCell(benchmark::State& state) {
    CrowdedGame game;
    Position& pos = *game.pos;
    // The scan below reads pos.cells, which the constructor's stone list alone does not fill.
    rebuild_position(pos, RULE_RENJU);
    std::vector<CellIndex> empty;
    for (int c = 0; c < pos.geo->cell_count; ++c)
        if (pos.cells[c].stone == EMPTY) empty.push_back(static_cast<CellIndex>(c));
    for (auto _ : state) {
        int found = 0;
        for (CellIndex cell : empty) found += is_forbidden(pos, cell);
        benchmark::DoNotOptimize(found);
    }
    // One iteration tests this many cells, so divide its time by this for the cost per test.
    state.counters["cells"] = static_cast<double>(empty.size());
}
BENCHMARK(BM_IsForbiddenEveryEmptyCell);

}  // namespace
