// Monte Carlo and capital-in-market analysis over 100,000 generated positions.
//  - 1000 Monte Carlo runs (shuffle, statistics in that order, drawdown and return) against 1000
//    plain statistics passes over the same records in set order (goal: at most 1.5x).
//  - The capital analysis over 10 years of 15-minute slots with its report, against the same
//    plain statistics passes.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/PosMonteCarloBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "BenchSandbox.h"
#include "Core/ProgressFeed.h"
#include "GeneratedPositions.h"
#include "RatioReporter.h"
#include "positions/PosMonteCarlo.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "positions/PosSetPrompts.h"

namespace {

constexpr int kPositions = 100000;
constexpr int kRuns = 1000;

// Positions over ten years from 2010: entries every 50 minutes on average, held from a minute to
// about two days, long and short, in the order of their entries.
CPosSet& Set() {
    static CPosSet* set = [] {
        auto* s = new CPosSet;
        PositionMix mix;
        mix.seed = 2025;
        mix.count = kPositions;
        mix.symbols = {"AAPL", "MSFT", "@ES", "@NQ", "IBM", "EURUSD"};
        mix.gapStep = 60, mix.gapRange = 100;
        mix.holdRange = 3000;
        for (const CPosRec& p : GeneratePositions(mix)) s->AddPos(new CPosRec(p));
        s->SortPos();
        s->GetStats().Derive();
        s->fileHeader.firstTrade = *s->GetStats().GetDate(0, PosDate::kFirstEntry);
        s->fileHeader.lastTrade = *s->GetStats().GetDate(0, PosDate::kLastExit);
        return s;
    }();
    return *set;
}

double g_sink = 0;
BenchSandbox* g_sandbox = nullptr;  // the report of the capital analysis is written there

void BM_PlainStatistics(benchmark::State& state) {
    CPosSet& set = Set();
    CPosStats scratch(set.startingCapital, set.GetStats().GetBaseRate());
    for (auto _ : state) {
        for (int r = 0; r < kRuns; ++r) {
            scratch.Reset(set.startingCapital);
            scratch.Reserve(kPositions);
            for (int i = 0; i < kPositions; ++i) scratch.Add(set.GetPos(i), 0, 0);
            scratch.DeriveColumn(0);
            g_sink += scratch.GetVal(0, PosVal::kMaxDDPer);
        }
    }
}
BENCHMARK(BM_PlainStatistics)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MonteCarlo(benchmark::State& state) {
    CPosSet& set = Set();
    for (auto _ : state) {
        const std::vector<SMonteCarloRun> runs = RunMonteCarlo(set, kRuns, set.startingCapital, 0);
        g_sink += runs.back().maxDrawdownPercent;
    }
}
BENCHMARK(BM_MonteCarlo)->Iterations(1)->Unit(benchmark::kMillisecond);

// Agrees to the analysis, declines to view the report.
class AgreeOnce : public CPosSetPrompts {
public:
    bool AskYesNo(const char*) override { return m_asked++ == 0; }
    void Reset() { m_asked = 0; }

private:
    int m_asked = 0;
};

void BM_CapitalAnalysis(benchmark::State& state) {
    CPosSet& set = Set();
    set.currentFile = g_sandbox->File("Bench.qonl").c_str();
    AgreeOnce prompts;
    CPosSetPrompts* previous = PosSetSetPrompts(&prompts);
    for (auto _ : state) {
        prompts.Reset();
        CTxt msg;
        if (set.CapitalAnalysis(msg) <= 0) state.SkipWithError(static_cast<const char*>(msg));
    }
    PosSetSetPrompts(previous);
}
BENCHMARK(BM_CapitalAnalysis)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    BenchSandbox sandbox("klx-posmontecarlo-bench");
    g_sandbox = &sandbox;
    TirvaloUpdate(nullptr, -200, 2);  // no progress window
    RatioReporter reporter("BM_PlainStatistics", "1000 runs over 100,000 positions",
                           {"BM_MonteCarlo", "BM_CapitalAnalysis"});
    return reporter.RunAll(argc, argv);
}
