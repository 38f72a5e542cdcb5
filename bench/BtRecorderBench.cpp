// A backtest of 1,000,000 one-minute bars with 10 inputs recorded through the per-bar exports
// KLX_BTEvtTS and KLX_BTEvtMC, against a plain loop that formats the same bar lines into one
// buffered file; in one run, with ns per bar and the ratios printed at the end.
//
// KLX_BTEvtTS logs per bar only when [SYS] VNTRVerbose asks for it (0 here). The permutation
// recorder runs with its default settings (verbosity 2 after the library loads: log lines per bar,
// handed to the system a 16 KB block at a time) over 100,000 bars, and quiet (verbosity 0) over all bars;
// then quiet as an optimisation of 8 permutations on 1, 4 and 8 threads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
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
#include "tests/backtest/support/BenchBars.h"

namespace {

constexpr int kBars = 1000000;
constexpr int kInputs = 10;

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = fs::temp_directory_path() / ("klx_bt_bench_" + std::to_string(getpid()));
    return folder;
}

const std::vector<int>& Days() {
    static const std::vector<int> days = bttest::BenchDays(kBars);
    return days;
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
            bttest::MakeBenchBar(Days(), i, bars, r);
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

double ProcessCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// An optimisation of 8 permutations of kBars / 8 bars each through KLX_BTEvtMC, quiet, spread over
// `threads` workers as a platform spreads its strategy instances: the throughput of the whole.
void RecordOnThreads(benchmark::State& state, int threads) {
    constexpr int kPerms = 8;
    constexpr int kPermBars = kBars / kPerms;
    const std::vector<int>& days = bttest::BenchDays(kPermBars);
    double cpuNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LoadLibraryInFolder();
        BtMgr().verbosity = 0;
        state.ResumeTiming();
        std::atomic<int> next{0}, failed{0};
        auto worker = [&] {
            float r[BT_RECORD_SIZE] = {};
            for (int p; (p = next.fetch_add(1)) < kPerms;) {
                float inputs[kInputs];
                for (int k = 0; k < kInputs; ++k) inputs[k] = 10.0f + static_cast<float>(k + 100 * p);
                for (int i = 0; i < kPermBars; ++i) {
                    bttest::MakeBenchBar(days, i, kPermBars, r);
                    if (KLX_BTEvtMC("ES", "BenchStrat", "I0/I1/I2/I3/I4/I5/I6/I7/I8/I9", 0, kInputs, inputs, r) != 0)
                        failed.fetch_add(1);
                }
            }
        };
        const double cpu0 = ProcessCpuNs();
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
        for (auto& t : pool) t.join();
        cpuNs += ProcessCpuNs() - cpu0;
        state.PauseTiming();
        UnloadLibrary();
        state.ResumeTiming();
        if (failed.load() != 0) {
            state.SkipWithError("a bar was not recorded");
            break;
        }
    }
    state.counters["bars"] = kPerms * kPermBars;
    // The processor time of all threads: what the recording costs, however busy the machine.
    state.counters["cpu_ns_per_bar"] = cpuNs / static_cast<double>(state.iterations()) / (kPerms * kPermBars);
}

void BM_RecorderMCThreads1(benchmark::State& state) { RecordOnThreads(state, 1); }
void BM_RecorderMCThreads4(benchmark::State& state) { RecordOnThreads(state, 4); }
void BM_RecorderMCThreads8(benchmark::State& state) { RecordOnThreads(state, 8); }

void BM_RecorderTS(benchmark::State& state) { RecordBars(state, KLX_BTEvtTS, kBars, -1); }
void BM_RecorderMCQuiet(benchmark::State& state) { RecordBars(state, KLX_BTEvtMC, kBars, 0); }
void BM_RecorderMCVerbose(benchmark::State& state) { RecordBars(state, KLX_BTEvtMC, kBars / 10, -1); }

void BM_PlainLoop(benchmark::State& state) {
    Days();
    const std::string path = (fs::temp_directory_path() / "klx_bt_bench_plain.txt").string();
    for (auto _ : state) {
        if (!bttest::WritePlainBarLines(path.c_str(), Days(), kBars)) {
            state.SkipWithError("cannot write the bench file");
            return;
        }
    }
    fs::remove(path);
    state.counters["bars"] = kBars;
}

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RecorderTS)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RecorderMCQuiet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RecorderMCVerbose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RecorderMCThreads1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RecorderMCThreads4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RecorderMCThreads8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
                    m_cpuNs[run.run_name.function_name] = run.GetAdjustedCPUTime() * 1e6 / bars->second.value;
                }
                const auto cpu = run.counters.find("cpu_ns_per_bar");
                if (cpu != run.counters.end()) m_cpuNs[run.run_name.function_name] = cpu->second.value;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto plain = m_ns.find("BM_PlainLoop");
        if (plain == m_ns.end() || plain->second <= 0) return;
        printf("10 inputs a bar: plain loop %.0f ns/bar\n", plain->second);
        for (const char* name : {"BM_RecorderTS", "BM_RecorderMCQuiet", "BM_RecorderMCVerbose", "BM_RecorderMCThreads1",
                                 "BM_RecorderMCThreads4", "BM_RecorderMCThreads8"}) {
            const auto it = m_ns.find(name);
            if (it == m_ns.end()) continue;
            const double cpu = m_cpuNs[name], plainCpu = m_cpuNs["BM_PlainLoop"];
            printf("%s: %.0f ns/bar, ratio to the plain loop %.2f; processor time %.0f ns/bar, ratio %.2f\n", name,
                   it->second, it->second / plain->second, cpu, plainCpu > 0 ? cpu / plainCpu : 0.0);
        }
        // The two goals: 8 threads record at least 4 times the bars per second of one thread (on a
        // busy machine the processor time per bar tells what the threads cost each other), and the
        // default log level stays within 3 times the plain loop.
        const auto one = m_ns.find("BM_RecorderMCThreads1"), eight = m_ns.find("BM_RecorderMCThreads8");
        if (one != m_ns.end() && eight != m_ns.end() && eight->second > 0) {
            const double cpuOne = m_cpuNs["BM_RecorderMCThreads1"],
                         cpuEight = m_cpuNs["BM_RecorderMCThreads8"];
            printf("8 threads against 1: %.2fx the bars per second (goal 4); processor time per bar %.2fx\n",
                   one->second / eight->second, cpuOne > 0 ? cpuEight / cpuOne : 0.0);
        }
        const auto verbose = m_ns.find("BM_RecorderMCVerbose");
        if (verbose != m_ns.end())
            printf("default log level: %.2fx the plain loop (goal 3)\n", verbose->second / plain->second);
    }

private:
    std::map<std::string, double> m_ns;
    std::map<std::string, double> m_cpuNs;  // all threads' processor time for the thread benchmarks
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
