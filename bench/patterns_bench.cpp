#include <benchmark/benchmark.h>

#include "patterns/pattern_tables.h"

// Start-up cost: all seven tables are generated before the engine answers.
static void BM_GenerateAllPatternTables(benchmark::State& state) {
    for (auto _ : state) {
        init_pattern_tables();
        benchmark::DoNotOptimize(LineTableRenju[0]);
        benchmark::DoNotOptimize(ComboThreatTable[0]);
    }
    state.SetLabel("three line tables and four combination tables");
}
BENCHMARK(BM_GenerateAllPatternTables)->Unit(benchmark::kMillisecond);
