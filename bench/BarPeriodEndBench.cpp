// Bar periods of a day of ticks, one a second, for the bar builder's tick path: minute bars of the
// whole-day and an evening-and-day template, and weekly bars, against a plain loop over the same
// ticks that only reads their time of day.
#include <benchmark/benchmark.h>

#include <vector>

#include "Core/KLXDateTime.h"
#include "bars/BarPeriodEnd.h"

namespace {

const std::vector<CKLXDateTime>& Ticks() {
    static const std::vector<CKLXDateTime> ticks = [] {
        std::vector<CKLXDateTime> all;
        CKLXDateTime t;
        t.SetDT(20190102, 0);
        for (int i = 0; i < 86400; ++i, t.ShiftTime(1)) all.push_back(t);
        return all;
    }();
    return ticks;
}

void BM_PlainTickLoop(benchmark::State& state) {
    for (auto _ : state) {
        int64_t sum = 0;
        for (const CKLXDateTime& t : Ticks()) sum += t.GetTimeSec();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 86400);
}

void BM_BarPeriodEnd(benchmark::State& state) {
    const int session = static_cast<int>(state.range(0));
    const int length = static_cast<int>(state.range(1));
    CKLXDateTime end;
    int phase = 0;
    for (auto _ : state) {
        int64_t sum = 0;
        for (const CKLXDateTime& t : Ticks()) sum += GetBarPeriodEnd(&t, &end, &phase, session, length);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 86400);
}

BENCHMARK(BM_PlainTickLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarPeriodEnd)->Args({1, 5})->Args({4, 30})->Args({5, 90})->Args({4, kPeriodWeekly})->Unit(benchmark::kMicrosecond);

}  // namespace
