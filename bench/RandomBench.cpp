#include <benchmark/benchmark.h>
#include "Core/Random.h"

// Cost of one uniform draw below k, small and large ranges.
static void BM_RandomBelow(benchmark::State& state) {
    KlxSeedRandom(1);
    const int k = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(KlxRandomBelow(k));
}
BENCHMARK(BM_RandomBelow)->Arg(1000)->Arg(1000000);
