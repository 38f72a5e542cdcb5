// Writing 100 MB of formatted lines through CRamFile against the same bytes through a plain buffered
// fwrite, in one run; the ratio of the two times is printed at the end.
#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <unistd.h>

#include "Core/RamFile.h"

namespace {

// Feeds one deterministic line sequence from WriteLines to two writers, each wrapped in its own
// benchmark, so that only the formatting and file output differ. Both benchmarks write and then
// remove the same temp file, which works because they run one after the other. RatioReporter
// collects their times by function name as the runs are reported and compares them once all are
// done.
constexpr int64_t kTotalBytes = int64_t{100} << 20;

const std::string& BenchPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "klx_ramfile_bench.txt").string();
    return path;
}

// Lines like the run recorders' trade events, about 60 bytes each, until 100 MB are written;
// print(format, args...) writes one and returns its length.
constexpr char kLine[] = "%" PRId64 ";%s;%04d%02d%02d;%02d%02d%02d;%.5f;%.2f;%d\r\n";

template <class Print>
int64_t WriteLines(Print print) {
    int64_t written = 0;
    for (int64_t i = 0; written < kTotalBytes; ++i) {
        // Wrapping at 100000 keeps the derived fields bounded while the leading number goes on
        // with i. For i = 1 the line is 1;ESZ4;20010202;010107;4000.25000;-12487.50;-3, and days
        // stop at 28 so that every month has them.
        const int k = static_cast<int>(i % 100000);
        written += print(kLine, i, (i & 1) ? "ESZ4" : "NQH5", 2000 + k % 25, 1 + k % 12, 1 + k % 28, k % 24,
                         k % 60, k * 7 % 60, 4000.0 + k * 0.25, (k % 2001 - 1000) * 12.5, k % 9 - 4);
    }
    return written;
}

void BM_RamFileFormat(benchmark::State& state) {
    int64_t written = 0;
    for (auto _ : state) {
        CRamFile rf;
        CTxt msg;
        if (rf.OpenRF(BenchPath().c_str(), msg, 0, 0) != 0) {
            state.SkipWithError(static_cast<const char*>(msg));
            return;
        }
        written = WriteLines([&rf](const char* format, auto... args) { return rf.Format(format, args...); });
        // The close lies inside the timed loop, so its cost counts, as fclose does in the other
        // benchmark.
        if (rf.Close('R') != 0) state.SkipWithError("flush failed");
    }
    // Each iteration writes the same lines, so the last count times the iterations is the total.
    state.SetBytesProcessed(state.iterations() * written);
    std::filesystem::remove(BenchPath());
}

void BM_FwriteFormat(benchmark::State& state) {
    int64_t written = 0;
    for (auto _ : state) {
        FILE* f = fopen(BenchPath().c_str(), "wb");
        if (!f) {
            state.SkipWithError("cannot open the bench file");
            return;
        }
        written = WriteLines([f](const char* format, auto... args) {
            char line[256];
            // snprintf returns the untruncated length; these lines stay far below 256, so n is
            // also what the buffer holds.
            const int n = snprintf(line, sizeof line, format, args...);
            return static_cast<int>(fwrite(line, 1, static_cast<size_t>(n), f));
        });
        fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * written);
    std::filesystem::remove(BenchPath());
}

BENCHMARK(BM_RamFileFormat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FwriteFormat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The console report, then the CRamFile time over the fwrite time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates and failed runs are left out, so after a failure Finalize finds no entry
            // and prints no ratio.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // function_name lacks the suffixes for iterations and real time, so the plain
                // names in Finalize match. The value is milliseconds per iteration, from the unit
                // set at registration.
                m_ms[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ram = m_ms.find("BM_RamFileFormat"), plain = m_ms.find("BM_FwriteFormat");
        if (ram == m_ms.end() || plain == m_ms.end() || plain->second <= 0) return;
        printf("100 MB of formatted lines: CRamFile %.1f ms, fwrite %.1f ms, ratio CRamFile/fwrite %.3f\n",
               ram->second, plain->second, ram->second / plain->second);
    }

private:
    std::map<std::string, double> m_ms;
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
