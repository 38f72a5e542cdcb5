// Nanoseconds per call of the indicator library's two per-bar computations, each against a plain
// loop that does the same arithmetic over a std::vector in the same run:
// - KLX_RareAvg (entry lookup under its lock, the bar list, four regressions, the weighted
//   averages) against four least-squares fits from their sums and a weighted average;
// - KLX_BSPCalc (handle lookup under the manager's lock, the averages of CalcPack) against a ring
//   buffer moving average and two exponential averages.
// A table after the runs gives both times per call and their ratio.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/IndicatorsBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Core/CalcPack.h"
#include "Core/LibraryVariant.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "indicators/FnLibrary.h"
#include "indicators/KLX_FUNC1.h"

namespace {

constexpr int kBars = 200000;
constexpr int kLen = 20;       // regression length of KLX_RareAvg
constexpr int kWgtScope = 6;   // its final weighted average
constexpr int kEstOffset = 3;  // the shorter second regression window
constexpr int kAvgLen = 14;    // KLX_BSPCalc's averages
constexpr int kVolLen = 20;

// A price-like random walk and tick counts, the same in every run.
struct Bars {
    std::vector<float> price, up, down;
};
const Bars& Data() {
    static const Bars bars = [] {
        Bars b;
        KlxSeedRandom(4711);
        double p = 100;
        for (int i = 0; i < kBars; ++i) {
            p += (KlxRandom() - 16383.5) / 16384.0 * 0.25;
            b.price.push_back(static_cast<float>(p));
            b.up.push_back(static_cast<float>(KlxRandom() % 500));
            b.down.push_back(static_cast<float>(KlxRandom() % 500));
        }
        return b;
    }();
    return bars;
}

int DropLine(const char*, char*, int) { return 0; }

void UseLibraryVariant() {
    KlxSetLibraryVariant(true);
    CalcPack::SetVariant(CalcPack::kLibrary);
    LogSetLineWriter(DropLine);  // the bench measures the computation, not the log
}

double RareAvgLibrary() {
    const Bars& b = Data();
    static int run = 0;
    const std::string symbol = "BENCH" + std::to_string(++run);  // a fresh series each run
    double check = 0;
    for (int i = 0; i < kBars; ++i) {
        const float r = KLX_RareAvg(symbol.c_str(), kLen, kWgtScope, b.price[static_cast<size_t>(i)], 1240102,
                                    930, 0, 0, 2, 5, i);
        if (r != 1e9f) check += r;
    }
    return check;
}

// Least squares of the given order (1 or 2) through y[0..n-1] at x = 0..n-1, evaluated at the last x.
double Fit(const float* y, int n, int order) {
    double s[5] = {}, t[3] = {};
    for (int k = 0; k < n; ++k) {
        const double x = k, xx = x * x;
        s[0] += 1, s[1] += x, s[2] += xx, s[3] += xx * x, s[4] += xx * xx;
        t[0] += y[k], t[1] += x * y[k], t[2] += xx * y[k];
    }
    const double x = n - 1;
    if (order == 1) {
        const double d = s[0] * s[2] - s[1] * s[1];
        const double b = (s[0] * t[1] - s[1] * t[0]) / d;
        return (t[0] - b * s[1]) / s[0] + b * x;
    }
    // Cramer's rule on the 3 x 3 normal equations.
    const double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    double c[3];
    for (int j = 0; j < 3; ++j) {
        double a[3][3];
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) a[r][col] = col == j ? t[r] : m[r][col];
        c[j] = det(a) / d;
    }
    return c[0] + c[1] * x + c[2] * x * x;
}

double RareAvgPlain() {
    const std::vector<float>& y = Data().price;
    std::vector<float> results;
    results.reserve(y.size());
    double check = 0;
    for (int i = kLen; i < kBars; ++i) {
        const float* whole = &y[static_cast<size_t>(i - kLen)];
        const float* shorter = whole + kEstOffset;
        const double e = Fit(whole, kLen + 1, 1) + Fit(shorter, kLen + 1 - kEstOffset, 1) +
                         Fit(whole, kLen + 1, 2) + Fit(shorter, kLen + 1 - kEstOffset, 2);
        results.push_back(static_cast<float>(e * 0.25));
        // Linearly weighted average of the last results, the newest weighing most.
        const int n = std::min<int>(kWgtScope, static_cast<int>(results.size()));
        double sum = 0, weights = 0;
        for (int k = 0; k < n; ++k) {
            sum += results[results.size() - 1 - static_cast<size_t>(k)] * static_cast<double>(kWgtScope - k);
            weights += kWgtScope - k;
        }
        check += sum / weights;
    }
    return check;
}

double BSPCalcLibrary() {
    CBSPMgr& mgr = FnObjects().bspMgr;
    const int index = mgr.FindOrAdd("bench/bsp/1/2");
    mgr.GetAt(index)->Reset(kAvgLen, kVolLen);
    const Bars& b = Data();
    double check = 0;
    for (int i = 0; i < kBars; ++i) {
        float x = 0;
        KLX_BSPCalc(index + 1, b.up[static_cast<size_t>(i)], b.down[static_cast<size_t>(i)], 2, &x);
        check += x;
    }
    return check;
}

double BSPCalcPlain() {
    const Bars& b = Data();
    std::vector<float> ring(kVolLen);
    double sum = 0, positive = 0, negative = 0, result = 0, check = 0;
    const double alpha = 2.0 / (kAvgLen + 1);
    for (int i = 0; i < kBars; ++i) {
        const float up = b.up[static_cast<size_t>(i)], down = b.down[static_cast<size_t>(i)];
        const float total = up + down;
        float& slot = ring[static_cast<size_t>(i % kVolLen)];
        sum += total - slot;
        slot = total;
        const double average = sum / std::min(i + 1, kVolLen);
        const double rel = average > 0 ? total / average : 1.0;
        const double balance =
            up >= down ? (up > 0 ? 1.0 - down / up : 1.0) : (down > 0 ? -(1.0 - up / down) : -1.0);
        const double x = rel * balance;
        positive += alpha * ((x > 0 ? x : 0) - positive);
        negative += alpha * ((x < 0 ? -x : 0) - negative);
        result += alpha * (x - result);
        check += x;
    }
    return check + positive + negative + result;
}

struct Case {
    const char* name;
    double (*run)();
};
const Case kCases[] = {{"RareAvg/library", RareAvgLibrary},
                       {"RareAvg/plain", RareAvgPlain},
                       {"BSPCalc/library", BSPCalcLibrary},
                       {"BSPCalc/plain", BSPCalcPlain}};

void Bench(benchmark::State& state, double (*run)()) {
    Data();
    for (auto _ : state) benchmark::DoNotOptimize(run());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBars));
}

// Console output as usual, then nanoseconds per call of each pair and their ratio.
class TableReporter : public benchmark::ConsoleReporter {
public:
    TableReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            m_ns[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    void PrintTable() const {
        std::printf("\n%-10s %14s %14s %8s\n", "call", "library ns", "plain ns", "ratio");
        for (const char* what : {"RareAvg", "BSPCalc"}) {
            auto lib = m_ns.find(std::string(what) + "/library"), plain = m_ns.find(std::string(what) + "/plain");
            if (lib == m_ns.end() || plain == m_ns.end()) continue;
            const double libNs = lib->second * 1e6 / kBars, plainNs = plain->second * 1e6 / kBars;
            std::printf("%-10s %14.1f %14.1f %8.2f\n", what, libNs, plainNs, libNs / plainNs);
        }
    }

private:
    std::map<std::string, double> m_ns;  // milliseconds per run of kBars calls
};

}  // namespace

int main(int argc, char** argv) {
    UseLibraryVariant();
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark(c.name, Bench, c.run)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
