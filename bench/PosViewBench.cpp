// The view builder over 1,000,000 generated positions ([Vostrel] MaxPosShow raised):
//  - "PosAll" as the position grid (header and one text row per position), and
//  - "PosAll" as the equity chart (main track, middle line, zero line and scale),
// each against one plain statistics pass (add every position, derive) of the same set.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/PosViewBench
#include <benchmark/benchmark.h>

#include "BenchSandbox.h"
#include "Core/Graph/KLXChart.h"
#include "Core/Ini.h"
#include "Core/ProgressFeed.h"
#include "GeneratedPositions.h"
#include "RatioReporter.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

constexpr int kPositions = 1000000;

CPosSet& Set() {
    static CPosSet* set = [] {
        auto* s = new CPosSet;
        PositionMix mix;
        mix.seed = 2026;
        mix.count = kPositions;
        mix.firstDate = 20000103;
        mix.symbols = {"AAPL", "MSFT", "IBM", "EURUSD", "SPY"};
        mix.gapStep = 60, mix.gapRange = 20;
        mix.holdRange = 600;
        mix.fixedFee = 1;
        for (const CPosRec& p : GeneratePositions(mix)) s->AddPos(new CPosRec(p));
        s->SortPos();
        s->GetStats().Derive();
        return s;
    }();
    return *set;
}

double g_sink = 0;

void BM_PlainStatistics(benchmark::State& state) {
    CPosSet& set = Set();
    CPosStats scratch(set.startingCapital, set.GetStats().GetBaseRate());
    for (auto _ : state) {
        scratch.Reset(set.startingCapital);
        scratch.Reserve(kPositions);
        for (int i = 0; i < kPositions; ++i) scratch.Add(set.GetPos(i), 0, 0);
        scratch.Derive();
        g_sink += scratch.GetVal(0, PosVal::kMaxDDPer);
    }
}
BENCHMARK(BM_PlainStatistics)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PositionGrid(benchmark::State& state) {
    CPosSet& set = Set();
    set.chart = nullptr;
    CTxt error;
    for (auto _ : state) {
        if (set.ShowView("PosAll", &error, 0) != 0) state.SkipWithError(static_cast<const char*>(error));
        g_sink += set.GetGridRows().GetSize();
    }
}
BENCHMARK(BM_PositionGrid)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_EquityChart(benchmark::State& state) {
    CPosSet& set = Set();
    CKLXChart chart;
    chart.SetChartRect({0, 0, 1200, 800});
    chart.SetAxisLineHeight(14);
    set.chart = &chart;
    CTxt error;
    for (auto _ : state) {
        if (set.ShowView("PosAll", &error, 0) != 0) state.SkipWithError(static_cast<const char*>(error));
        g_sink += chart.GetTrack(0)->GetCount();
    }
    set.chart = nullptr;
}
BENCHMARK(BM_EquityChart)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    BenchSandbox sandbox("klx-posview-bench");
    TirvaloUpdate(nullptr, -200, 2);  // no progress window
    IniSetInt("Vostrel", "MaxPosShow", 2000000);
    IniSetInt("Vostrel", "MaxGridLines", 10);
    RatioReporter reporter("BM_PlainStatistics", "\"PosAll\" over 1,000,000 positions",
                           {"BM_PositionGrid", "BM_EquityChart"});
    return reporter.RunAll(argc, argv);
}
