// A backtest of 1,000,000 one-minute bars with 10 inputs recorded through the per-bar exports
// KLX_BTEvtTS and KLX_BTEvtMC, against a plain loop that formats the same bar lines into one
// buffered file; in one run, with ns per bar and the ratios printed at the end.
//
// KLX_BTEvtTS logs per bar only when [SYS] VNTRVerbose asks for it (0 here). The permutation
// recorder runs at the verbosity it has after the library loads (2: four log lines per bar, the log
// committed to the disk every 20 lines) over 100,000 bars, and quiet (verbosity 0) over all bars.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "Core/Clock.h"
#include "Core/Ini.h"
#include "Core/KLXDateTime.h"
#include "Core/ProgramFolder.h"
#include "Core/SysValues.h"
#include "backtest/BTDLLMgr.h"
#include "backtest/BtDefs.h"
#include "backtest/BtLaunch.h"
#include "backtest/BtLibrary.h"
#include "backtest/BtPaths.h"
#include "backtest/KLX_BT.h"
#include "backtest/LogWriteDaily.h"

namespace {

constexpr int kBars = 1000000;
constexpr int kInputs = 10;
constexpr int kMinutesPerDay = 390;

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = fs::temp_directory_path() / ("klx_bt_bench_" + std::to_string(getpid()));
    return folder;
}

// Market days from 2000-01-03 as YYYMMDD, enough for every bar.
const std::vector<int>& Days() {
    static const std::vector<int> days = [] {
        std::vector<int> out;
        CKLXDateTime d;
        d.SetDT(20000103, 0);
        while (static_cast<int>(out.size()) * kMinutesPerDay < kBars + kMinutesPerDay) {
            out.push_back(d.GetDate(0) - 19000000);
            d.ShiftDate(1, 1);
        }
        return out;
    }();
    return days;
}

// Bar i: a minute bar of the session from 09:30, a position that changes every 50 bars.
void MakeBar(int i, int bars, float* r) {
    const int day = i / kMinutesPerDay, minute = 570 + i % kMinutesPerDay;
    const float base = 4000.0f + static_cast<float>(i % 997) * 0.25f;
    r[BT_POS_VOLUME] = (i / 50) % 3 == 1 ? 2.0f : ((i / 50) % 3 == 2 ? -1.0f : 0.0f);
    r[BT_AVG_ENTRY] = base;
    r[BT_EXIT_PRICE] = base + 1.0f;
    r[BT_MIN_MOVE] = 0.25f;
    r[BT_POINT_VALUE] = 50.0f;
    r[BT_LAST_BAR] = i == bars - 1 ? 1.0f : 0.0f;
    r[BT_BAR_NUMBER] = static_cast<float>(i + 1);
    r[BT_BAR_TYPE] = 1;
    r[BT_BAR_INTERVAL] = 1;
    r[BT_DATE] = static_cast<float>(Days()[static_cast<size_t>(day)]);
    r[BT_TIME] = static_cast<float>(minute / 60 * 100 + minute % 60);
    r[BT_OPEN] = base;
    r[BT_HIGH] = base + 2.0f;
    r[BT_LOW] = base - 1.5f;
    r[BT_CLOSE] = base + 0.5f;
    r[BT_VOLUME] = static_cast<float>(1000 + i % 500);
}

int NoLaunch(const char*, int) { return 1; }

// The library as a platform program in the bench folder: its INI file, values and run tree there.
void LoadLibraryInFolder() {
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    KlxSetProgramPath((Folder() / "platform.exe").string().c_str());
    KlxSetMachineValueStore((Folder() / "machine").string().c_str());
    BtSetVntrRootForTests((Folder() / "VNTRMgr").string().c_str());
    BtSetLaunchHookForTests(NoLaunch);
    LogWriteDailyReset();
    BtLibraryLoad();
}

void UnloadLibrary() {
    BtLibraryUnload();
    LogWriteDailyReset();
    fs::remove_all(Folder());
}

// verbosity -1: as the library sets it at load.
template <class Record>
void RecordBars(benchmark::State& state, Record record, int bars, int verbosity) {
    float inputs[kInputs];
    for (int k = 0; k < kInputs; ++k) inputs[k] = 10.0f + static_cast<float>(k);
    Days();
    for (auto _ : state) {
        state.PauseTiming();
        LoadLibraryInFolder();
        if (verbosity >= 0) BtMgr().verbosity = verbosity;
        state.ResumeTiming();
        float r[BT_RECORD_SIZE] = {};
        for (int i = 0; i < bars; ++i) {
            MakeBar(i, bars, r);
            if (record("ES", "BenchStrat", "I0/I1/I2/I3/I4/I5/I6/I7/I8/I9", 0, kInputs, inputs, r) != 0) {
                state.SkipWithError("a bar was not recorded");
                break;
            }
        }
        state.PauseTiming();
        UnloadLibrary();
        state.ResumeTiming();
    }
    state.counters["bars"] = bars;
}

void BM_RecorderTS(benchmark::State& state) { RecordBars(state, KLX_BTEvtTS, kBars, -1); }
void BM_RecorderMCQuiet(benchmark::State& state) { RecordBars(state, KLX_BTEvtMC, kBars, 0); }
void BM_RecorderMCVerbose(benchmark::State& state) { RecordBars(state, KLX_BTEvtMC, kBars / 10, -1); }

void BM_PlainLoop(benchmark::State& state) {
    Days();
    const std::string path = (fs::temp_directory_path() / "klx_bt_bench_plain.txt").string();
    for (auto _ : state) {
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) {
            state.SkipWithError("cannot open the bench file");
            return;
        }
        setvbuf(f, nullptr, _IOFBF, 1 << 20);
        float r[BT_RECORD_SIZE] = {};
        char line[256];
        for (int i = 0; i < kBars; ++i) {
            MakeBar(i, kBars, r);
            const int date = static_cast<int>(r[BT_DATE]) + 19000000, time = static_cast<int>(r[BT_TIME]) * 100;
            const int n = snprintf(line, sizeof line, "%08d,%06d,%11.*f,%11.*f,%11.*f,%11.*f,%9.0f,%6u\r\n", date,
                                   time, 4, r[BT_OPEN], 4, r[BT_HIGH], 4, r[BT_LOW], 4, r[BT_CLOSE], r[BT_VOLUME],
                                   static_cast<unsigned>(r[BT_BAR_NUMBER]));
            fwrite(line, 1, static_cast<size_t>(n), f);
        }
        fclose(f);
    }
    fs::remove(path);
    state.counters["bars"] = kBars;
}

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RecorderTS)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RecorderMCQuiet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RecorderMCVerbose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The console report, then ns per bar of each and the ratios to the plain loop.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const auto bars = run.counters.find("bars");
                if (bars != run.counters.end() && bars->second.value > 0) {
                    m_ns[run.run_name.function_name] = run.GetAdjustedRealTime() * 1e6 / bars->second.value;
                }
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto plain = m_ns.find("BM_PlainLoop");
        if (plain == m_ns.end() || plain->second <= 0) return;
        printf("10 inputs a bar: plain loop %.0f ns/bar\n", plain->second);
        for (const char* name : {"BM_RecorderTS", "BM_RecorderMCQuiet", "BM_RecorderMCVerbose"}) {
            const auto it = m_ns.find(name);
            if (it == m_ns.end()) continue;
            printf("%s: %.0f ns/bar, ratio to the plain loop %.2f\n", name, it->second, it->second / plain->second);
        }
    }

private:
    std::map<std::string, double> m_ns;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
