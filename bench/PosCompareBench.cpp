// The comparison and the overlap lookup of two sets of 100,000 positions each, against a sort of
// the same two sets by entry time in the same run. The comparison includes its report lines (most
// of its time: two position texts a line); the pairing is also measured alone. The overlap lookup
// finds the first overlapping position for every position. After the runs a table
// gives milliseconds per run and the ratio of each to the sort.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/PosCompareBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchSandbox.h"
#include "GeneratedPositions.h"
#include "Core/TxtArray.h"
#include "positions/PosMatchIndex.h"
#include "positions/PosOverlapFinder.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

constexpr int kPositions = 100000;

// Positions of a few symbols entered every few minutes over about two years, held from a minute
// to a day. The same seed with a shift gives the same positions entered up to that many seconds
// earlier or later, as two runs of one strategy on slightly different data differ.
std::vector<CPosRec> Generated(unsigned seed, int shiftSeconds) {
    PositionMix mix;
    mix.seed = seed;
    mix.count = kPositions;
    mix.firstDate = 20120102;
    mix.symbols = {"AAPL", "MSFT", "@ES", "@NQ", "IBM", "EURUSD"};
    mix.jitterSeconds = shiftSeconds;
    mix.maxVolume = 5;
    return GeneratePositions(mix);
}

void Fill(CPosSet& set, const std::vector<CPosRec>& positions) {
    for (const CPosRec& p : positions) set.AddPos(new CPosRec(p));
    set.SortPos();
}

struct Times {
    double compare = 0, pairing = 0, overlap = 0, sort = 0;  // milliseconds per run
    double total = 0;
    size_t overlaps = 0;
};
Times g_times;

double Ms(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_CompareAndOverlap(benchmark::State& state) {
    const std::vector<CPosRec> ours = Generated(7, 0);
    const std::vector<CPosRec> theirs = Generated(7, 90);
    CPosSet a, b;
    Fill(a, ours);
    Fill(b, theirs);
    std::vector<const CPosRec*> queries;
    for (int i = 0; i < a.GetPosCount(); ++i) queries.push_back(a.GetPos(i));

    Times sum;
    int runs = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        std::vector<CPosRec> x = ours, y = theirs;
        const auto t0 = Clock::now();
        auto byEntry = [](const CPosRec& p, const CPosRec& q) { return p.entry.GetDT() < q.entry.GetDT(); };
        std::sort(x.begin(), x.end(), byEntry);
        std::sort(y.begin(), y.end(), byEntry);
        const auto t1 = Clock::now();
        CTxtArray lines;
        CTxt error;
        const float total = a.CompareSets(b, lines, error, 30);
        const auto t2 = Clock::now();
        const std::vector<CPosOverlapHit> hits = FindFirstOverlaps(b, queries);
        const auto t3 = Clock::now();
        CPosMatchIndex pairs(b, 30, b.compareSymbols);
        int paired = 0;
        for (const CPosRec* p : queries) paired += pairs.Take(*p) >= 0;
        const auto t4 = Clock::now();
        benchmark::DoNotOptimize(paired);

        sum.sort += Ms(t0, t1);
        sum.compare += Ms(t1, t2);
        sum.overlap += Ms(t2, t3);
        sum.pairing += Ms(t3, t4);
        sum.total = total;
        sum.overlaps = static_cast<size_t>(
            std::count_if(hits.begin(), hits.end(), [](const CPosOverlapHit& h) { return h.index >= 0; }));
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
        ++runs;
        state.SetIterationTime(std::chrono::duration<double>(t4 - t0).count());
    }
    g_times.sort = sum.sort / runs;
    g_times.compare = sum.compare / runs;
    g_times.overlap = sum.overlap / runs;
    g_times.pairing = sum.pairing / runs;
    g_times.total = sum.total;
    g_times.overlaps = sum.overlaps;
    state.counters["compare x sort"] = g_times.compare / g_times.sort;
    state.counters["overlap x sort"] = g_times.overlap / g_times.sort;
}
BENCHMARK(BM_CompareAndOverlap)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintTable() {
    const Times& t = g_times;
    if (t.sort <= 0) return;
    std::printf("\n%d x %d positions, milliseconds per run (mean of the runs)\n", kPositions, kPositions);
    std::printf("%-44s %10s %10s\n", "phase", "ms", "x sort");
    const struct {
        const char* name;
        double ms;
    } rows[] = {{"comparison with its report (CompareSets)", t.compare},
                {"pairing alone (CPosMatchIndex)", t.pairing},
                {"overlap lookup (FindFirstOverlaps)", t.overlap},
                {"sort of both sets by entry", t.sort}};
    for (const auto& r : rows) std::printf("%-44s %10.1f %10.1f\n", r.name, r.ms, r.ms / t.sort);
    std::printf("total match %.2f%%, %zu positions overlap\n", static_cast<double>(t.total), t.overlaps);
}

}  // namespace

int main(int argc, char** argv) {
    BenchSandbox sandbox("klx-poscompare-bench");  // the sets read their settings: the defaults
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintTable();
    benchmark::Shutdown();
    return 0;
}
