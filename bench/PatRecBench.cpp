// Pattern steps that scan back for pivots and values over a growing series: the scans that
// remember the answers of settled points against walking back point by point (the plain way), in
// the same run. After the runs a table gives both times, their ratio and whether both produced
// identical output levels.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/PatRecBench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Core/KLXDateTime.h"
#include "Core/PatRec.h"
#include "Core/Random.h"

namespace {

const int kSizes[] = {2000, 10000, 30000};
std::map<std::string, double> g_checksums;

// A price-like random walk, the same in every run.
std::vector<float> Prices(int n) {
    std::vector<float> p(n);
    KlxSeedRandom(4321);
    double price = 100;
    for (float& v : p) {
        price += (KlxRandom() - 16383.5) / 16384.0 * 0.25;
        v = static_cast<float>(price);
    }
    return p;
}

// Scans for the last pivot high and low, and for the last value far above the low.
double Run(const std::vector<float>& prices, bool remember) {
    CPatRec rec;
    rec.SetIncrementalScan(remember ? 1 : 0);
    CTxt error;
    int lineNo = 0;
    for (const char* line : {"$Hi Scan PivotMax 5 5", "$Lo Scan PivotMin 5 5", "$Far Scan Value GT 1000",
                             "SetOutput 1"})
        rec.AddStep(line, ++lineNo, error);
    CKLXDateTime time;
    time.SetDT(20240305u, 93000u);
    double check = 0;
    float out = 0;
    for (float v : prices) {
        rec.CalcPat(0, v, 0, &time, &out);
        check += out + rec.GetPatRecStep(0)->GetResult() + rec.GetPatRecStep(1)->GetResult();
    }
    return check;
}

std::string Key(bool remember, int n) { return std::string(remember ? "Remembered/" : "WalkingBack/") + std::to_string(n); }

void Bench(benchmark::State& state, bool remember) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> prices = Prices(n);
    double check = 0;
    for (auto _ : state) {
        check = Run(prices, remember);
        benchmark::DoNotOptimize(check);
    }
    g_checksums[Key(remember, n)] = check;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

class TableReporter : public benchmark::ConsoleReporter {
public:
    TableReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            m_ms[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
    }
    void PrintTable() const {
        std::printf("\n%8s %14s %14s %8s  %s\n", "points", "remembered ms", "walking ms", "ratio", "same results");
        for (int n : kSizes) {
            auto a = m_ms.find(Key(true, n)), b = m_ms.find(Key(false, n));
            if (a == m_ms.end() || b == m_ms.end()) continue;
            const bool same = g_checksums.at(Key(true, n)) == g_checksums.at(Key(false, n));
            std::printf("%8d %14.1f %14.1f %8.3f  %s\n", n, a->second, b->second, a->second / b->second,
                        same ? "yes" : "NO");
        }
    }

private:
    std::map<std::string, double> m_ms;
};

}  // namespace

int main(int argc, char** argv) {
    for (int n : kSizes)
        for (bool remember : {true, false})
            benchmark::RegisterBenchmark(remember ? "Remembered" : "WalkingBack", Bench, remember)
                ->Arg(n)
                ->Iterations(1)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
