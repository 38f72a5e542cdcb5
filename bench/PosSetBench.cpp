// A position set of 1,000,000 generated positions: adding them, sorting them (which restates the
// running statistics in the new order) and deriving every statistic, each against a plain loop
// that only sums the profits of the same records, in the same run. After the runs a table gives
// nanoseconds per position for every phase and the ratio of each to the plain sum.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/PosSetBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchSandbox.h"
#include "GeneratedPositions.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

constexpr int kPositions = 1000000;

// Positions as a platform writes them: in the order of their exits, with entries every few minutes
// over some years, held from a minute to three days, long and short, winners and losers.
const std::vector<CPosRec>& Generated() {
    static const std::vector<CPosRec> positions = [] {
        PositionMix mix;
        mix.seed = 2024;
        mix.count = kPositions;
        mix.symbols = {"AAPL", "MSFT", "@ES", "@NQ", "IBM", "EURUSD"};
        mix.gapBase = 30, mix.gapRange = 300;
        mix.holdStep = 8, mix.holdRange = 30000;
        mix.randomFee = true;
        std::vector<CPosRec> list = GeneratePositions(mix);
        std::sort(list.begin(), list.end(),
                  [](const CPosRec& a, const CPosRec& b) { return a.exit.GetDT() < b.exit.GetDT(); });
        return list;
    }();
    return positions;
}

struct Phases {
    double add = 0, sort = 0, derive = 0, byResult = 0, sum = 0;  // nanoseconds per position
    double checksum = 0;
};
Phases g_phases;

double NsPerPosition(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::nano>(to - from).count() / kPositions;
}

void BM_PositionSet(benchmark::State& state) {
    const std::vector<CPosRec>& source = Generated();
    Phases total;
    int runs = 0;
    for (auto _ : state) {
        CPosSet set;
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        for (const CPosRec& p : source) set.AddPos(new CPosRec(p));
        const auto t1 = Clock::now();
        set.SortPos();
        const auto t2 = Clock::now();
        set.GetStats().Derive();
        const auto t3 = Clock::now();
        set.GetStats().SortByResult();
        const auto t4 = Clock::now();
        double sum = 0;
        const int n = set.GetPosCount();
        for (int i = 0; i < n; ++i) sum += set.GetPos(i)->profit;
        const auto t5 = Clock::now();

        total.add += NsPerPosition(t0, t1);
        total.sort += NsPerPosition(t1, t2);
        total.derive += NsPerPosition(t2, t3);
        total.byResult += NsPerPosition(t3, t4);
        total.sum += NsPerPosition(t4, t5);
        total.checksum = sum - set.GetStats().GetVal(0, PosVal::kPL);
        ++runs;
        state.SetIterationTime(std::chrono::duration<double>(t5 - t0).count());
    }
    g_phases.add = total.add / runs;
    g_phases.sort = total.sort / runs;
    g_phases.derive = total.derive / runs;
    g_phases.byResult = total.byResult / runs;
    g_phases.sum = total.sum / runs;
    g_phases.checksum = total.checksum;
    state.counters["derive ns/pos"] = g_phases.derive;
    state.counters["sum ns/pos"] = g_phases.sum;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPositions));
}
BENCHMARK(BM_PositionSet)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintTable() {
    const Phases& p = g_phases;
    if (p.sum <= 0) return;
    std::printf("\n%d positions, nanoseconds per position (mean of the runs)\n", kPositions);
    std::printf("%-34s %10s %10s\n", "phase", "ns/pos", "x sum");
    const struct {
        const char* name;
        double ns;
    } rows[] = {{"add (allocate, AddPos)", p.add},
                {"sort (SortPos, statistics restated)", p.sort},
                {"derive (Derive)", p.derive},
                {"orders by result (SortByResult)", p.byResult},
                {"add + sort + derive", p.add + p.sort + p.derive},
                {"plain sum of the profits", p.sum}};
    for (const auto& r : rows) std::printf("%-34s %10.1f %10.1f\n", r.name, r.ns, r.ns / p.sum);
    std::printf("derive within 10x of the plain sum: %s; net profit agrees with the sum: %s\n",
                p.derive <= 10 * p.sum ? "yes" : "NO", p.checksum > -1 && p.checksum < 1 ? "yes" : "NO");
}

}  // namespace

int main(int argc, char** argv) {
    BenchSandbox sandbox("klx-posset-bench");  // the sets read their settings: the defaults
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintTable();
    benchmark::Shutdown();
    return 0;
}
