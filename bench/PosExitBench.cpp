// The per-bar paths of the exit manager and the strategy's bar store over 200,000 one-minute bars,
// against a plain loop that reads the same bars and keeps a running stop: the exit check of a long
// position with four definitions (ramped stop, trailing stop, target, end of day), and the bar
// store's adding of each bar in time order. The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Core/Log.h"
#include "Core/ProgramFolder.h"
#include "backtest/PosExitMgr.h"
#include "backtest/WFOBarStore.h"
#include "bars/BarMgr.h"
#include "bench/RatioReporter.h"

namespace {

constexpr int kBars = 200000;
namespace fs = std::filesystem;

int DropLine(const char*, char*, int) { return 0; }

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("klx_pem_bench_" + std::to_string(getpid()));
        fs::create_directories(f);
        KlxSetProgramPath((f / "bench.exe").string().c_str());
        LogSetLineWriter(DropLine);
        return f;
    }();
    return folder;
}

// A slow up-trend with noise, one bar a minute from 09:30, 390 bars a day.
CBarMgr& Bars() {
    static CBarMgr* bars = [] {
        Folder();
        auto* b = new CBarMgr;
        for (int i = 0; i < kBars; ++i) {
            CKLXDateTime dt;
            const int day = i / 390, minute = 570 + i % 390;
            dt.SetDT(20240102, 0);
            dt.ShiftDate(day);
            dt.SetTime(static_cast<unsigned char>(minute / 60), static_cast<unsigned char>(minute % 60), 0);
            const float base = 1000.0f + static_cast<float>(i % 5000) * 0.05f;
            b->AddBar(&dt, base, base + 1.0f, base - 1.0f, base + 0.25f, 100, i + 1, 0, 0);
        }
        return b;
    }();
    return *bars;
}

void PlainLoop(benchmark::State& state) {
    CBarMgr& bars = Bars();
    for (auto _ : state) {
        float stop = 0, best = 0;
        for (int i = 0; i < bars.GetSize(); ++i) {
            const CBarMgrData* bar = bars.GetBar(i);
            const float high = bar->high, low = bar->low;
            if (high > best) best = high;
            stop = low < stop ? best - 10 : stop + 0.01f;
        }
        benchmark::DoNotOptimize(stop);
    }
}

void ExitCheck(benchmark::State& state) {
    CBarMgr& bars = Bars();
    const std::string path = (Folder() / "bench.pem").string();
    FILE* f = fopen(path.c_str(), "wb");
    fputs("AllowExit: 0\r\nTick=0.25\r\nStop: 4000|1\r\nTrail: 4000|0\r\nTarget: 8000|0\r\nEoDay: 1\r\n", f);
    fclose(f);
    CPosExitMgr mgr;
    mgr.m_useAmount = 0;
    CTxt error;
    if (mgr.LoadDefFile(path.c_str(), error) < 1) state.SkipWithError("no definitions");
    mgr.SetBarMgr(&bars);
    for (auto _ : state) {
        mgr.InitPos(0, 1, bars.GetBar(0)->close, error);
        mgr.SetVariation(0);
        for (int i = 0; i < bars.GetSize(); ++i) mgr.CheckExit(bars.GetBar(i));
        benchmark::DoNotOptimize(mgr.CurrPos().m_stop);
    }
}

void BarStoreAdd(benchmark::State& state) {
    CBarMgr& bars = Bars();
    for (auto _ : state) {
        CWFOBarStore store;
        for (int i = 0; i < bars.GetSize(); ++i) {
            const CBarMgrData* bar = bars.GetBar(i);
            store.AddBar(bar->dt, bar->open, bar->high, bar->low, bar->close, bar->volume);
        }
        benchmark::DoNotOptimize(store.GetSize());
    }
}

}  // namespace

BENCHMARK(PlainLoop)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ExitCheck)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BarStoreAdd)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    RatioReporter reporter("PlainLoop", "per bar", {"ExitCheck", "BarStoreAdd"});
    const int result = reporter.RunAll(argc, argv);
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return result;
}
