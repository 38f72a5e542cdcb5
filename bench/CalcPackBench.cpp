// Moving average, deviation and median of CalcPack over 10 million values, each against a plain loop
// over a std::vector that does the same arithmetic, in the same run. After the runs a table gives
// both times, their ratio and whether both produced identical results.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/CalcPackBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Core/CalcPack.h"
#include "Core/Random.h"

namespace {

constexpr int kValues = 10000000;
const int kWindows[] = {20, 200, 2000};

enum Statistic { kMovingAverage, kDeviation, kMedian };
const char* const kStatisticNames[] = {"MovingAverage", "Deviation", "Median"};

// A price-like random walk, the same in every run.
const std::vector<float>& Prices() {
    static const std::vector<float> prices = [] {
        std::vector<float> p(kValues);
        KlxSeedRandom(12345);
        double price = 100;
        for (float& v : p) {
            price += (KlxRandom() - 16383.5) / 16384.0 * 0.25;
            v = static_cast<float>(price);
        }
        return p;
    }();
    return prices;
}

// "Median/CalcPack": the registered name; with "/2000" added: the key of one run.
std::string Name(int stat, bool calcPack) {
    std::string name = kStatisticNames[stat];
    name += calcPack ? "/CalcPack" : "/vector";
    return name;
}
std::string Key(int stat, bool calcPack, int window) {
    std::string key = Name(stat, calcPack);
    key += '/';
    key += std::to_string(window);
    return key;
}

// Sum of every result of a run, to compare the two ways and keep the work from being optimised out.
std::map<std::string, double> g_checksums;

double RunCalcPack(Statistic stat, int window) {
    CalcPack stack;
    stack.Init(window);
    double check = 0;
    for (float v : Prices()) {
        switch (stat) {
            case kMovingAverage:
                stack.AddMa(v);
                check += stack.GetResult();
                break;
            case kDeviation:
                stack.Add(v);
                check += stack.CalcStdDev(1, 1);
                break;
            case kMedian:
                stack.Add(v);
                check += stack.CalcMedian();
                break;
        }
    }
    return check;
}

double RunVector(Statistic stat, int window) {
    std::vector<float> ring(window), scratch(window);
    int pos = 0, count = 0;
    double check = 0;
    for (float v : Prices()) {
        ring[pos] = v;
        pos = pos + 1 == window ? 0 : pos + 1;
        if (count < window) ++count;
        float result = 0;
        if (stat == kMedian) {
            std::copy(ring.begin(), ring.begin() + count, scratch.begin());
            auto upper = scratch.begin() + count / 2;
            std::nth_element(scratch.begin(), upper, scratch.begin() + count);
            result = count % 2
                         ? *upper
                         : static_cast<float>(
                               (static_cast<double>(*std::max_element(scratch.begin(), upper)) + *upper) / 2);
        } else {
            double sum = 0;
            for (int i = 0; i < count; ++i) sum += ring[i];
            float mean = static_cast<float>(sum / count);
            if (stat == kMovingAverage) {
                result = mean;
            } else if (count >= 2) {
                double squares = 0;
                for (int i = 0; i < count; ++i) {
                    double d = ring[i] - static_cast<double>(mean);
                    squares += d * d;
                }
                result = static_cast<float>(std::sqrt(squares / (count - 1)));
            }
        }
        check += result;
    }
    return check;
}

void Bench(benchmark::State& state, Statistic stat, bool calcPack, const std::string& name) {
    Prices();
    int window = static_cast<int>(state.range(0));
    double check = 0;
    for (auto _ : state) {
        check = calcPack ? RunCalcPack(stat, window) : RunVector(stat, window);
        benchmark::DoNotOptimize(check);
    }
    g_checksums[name] = check;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kValues));
}

// Console output as usual, plus the real time of every run by name for the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    TableReporter() : ConsoleReporter(OO_Tabular) {}  // no colour codes: the output goes to files
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            m_ms[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
    }
    void PrintTable() const {
        std::printf("\n%-14s %6s %12s %12s %8s  %s\n", "statistic", "window", "CalcPack ms", "vector ms",
                    "ratio", "same results");
        for (int stat = 0; stat < 3; ++stat) {
            for (int window : kWindows) {
                std::string packName = Key(stat, true, window), vecName = Key(stat, false, window);
                auto pack = m_ms.find(packName), vec = m_ms.find(vecName);
                if (pack == m_ms.end() || vec == m_ms.end()) continue;
                bool same = g_checksums[packName] == g_checksums[vecName];
                std::printf("%-14s %6d %12.1f %12.1f %8.2f  %s\n", kStatisticNames[stat], window,
                            pack->second, vec->second, pack->second / vec->second, same ? "yes" : "NO");
            }
        }
    }

private:
    std::map<std::string, double> m_ms;
};

}  // namespace

int main(int argc, char** argv) {
    for (int stat = 0; stat < 3; ++stat) {
        for (int window : kWindows) {
            for (bool calcPack : {true, false}) {
                benchmark::RegisterBenchmark(Name(stat, calcPack).c_str(), Bench,
                                             static_cast<Statistic>(stat), calcPack,
                                             Key(stat, calcPack, window))
                    ->Arg(window)
                    ->Iterations(1)
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
