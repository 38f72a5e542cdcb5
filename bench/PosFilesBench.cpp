// Opening 1,000,000 positions: the program's own position list (CSV) opened into a set with its
// statistics and all thirteen group types, against a plain loop that parses the same file's numbers
// with std::from_chars and sums the profits; and the binary position file (qonl) loaded and saved,
// against one plain read and one plain write (flushed to the disk, as the save is) of the same
// bytes. After the runs a table gives milliseconds and the ratios.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/PosFilesBench
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/FileCommit.h"
#include "Core/ProgramFolder.h"
#include "Core/ProgressFeed.h"
#include "Core/Random.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

constexpr int kPositions = 1000000;

struct Files {
    std::filesystem::path folder;
    std::string csv, qonl;
};

// Positions over some years, entries every few minutes, held from a minute to three days, long and
// short, six symbols and four labels; written once as position list and as position file.
const Files& Prepared() {
    static const Files files = [] {
        Files f;
        f.folder = std::filesystem::temp_directory_path() / "klx-posfiles-bench";
        std::filesystem::create_directories(f.folder);
        KlxSetProgramPath((f.folder / "Quonel.exe").generic_string().c_str());
        TirvaloUpdate(nullptr, -200, 2);  // no progress program
        f.csv = (f.folder / "Positions.csv").generic_string();
        f.qonl = (f.folder / "Positions.qonl").generic_string();

        CPosSet set;
        KlxSeedRandom(2024);
        CKLXDateTime entry;
        entry.SetDT(20100104, 93000);
        const char* const symbols[] = {"AAPL", "MSFT", "@ES", "@NQ", "IBM", "EURUSD"};
        const char* const labels[] = {"Breakout", "Fade", "Swing", "Gap"};
        for (int i = 0; i < kPositions; ++i) {
            auto* p = new CPosRec;
            entry.ShiftTime(30 + KlxRandomBelow(300));
            p->SetSymbol(symbols[KlxRandomBelow(6)]);
            p->SetLabel(labels[KlxRandomBelow(4)]);
            p->entry = entry;
            p->exit = entry;
            p->exit.ShiftTime(60 + KlxRandomBelow(30000) * 8);
            p->volume = (1 + KlxRandomBelow(500)) * (KlxRandomBelow(2) ? 1 : -1);
            p->entryPrice = 10 + static_cast<float>(KlxRandomBelow(19000)) / 100;
            p->profit = static_cast<float>(KlxRandomBelow(20001) - 9500) / 10;
            p->exitPrice = p->entryPrice + p->profit / static_cast<float>(p->volume);
            p->fee = static_cast<float>(KlxRandomBelow(500)) / 100;
            set.AddPos(p);
        }
        set.SortPos();
        set.GetStats().Derive();
        CTxt error;
        if (set.SavePosCSV(f.csv.c_str(), error) < 0)
            std::fprintf(stderr, "%s\n", static_cast<const char*>(error));
        CTxt message(f.qonl.c_str());
        if (set.SaveZVM(message, 1, 0) < 0) std::fprintf(stderr, "%s\n", static_cast<const char*>(message));
        return f;
    }();
    return files;
}

struct Times {
    double open = 0, parse = 0, load = 0, save = 0, read = 0, write = 0;  // milliseconds
    double parseSum = 0, openSum = 0;
    int runs = 0;
} g_times;

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

std::vector<char> ReadFile(const std::string& path) {
    std::vector<char> bytes;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return bytes;
    std::fseek(f.get(), 0, SEEK_END);
    bytes.resize(static_cast<size_t>(std::ftell(f.get())));
    std::fseek(f.get(), 0, SEEK_SET);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f.get()));
    return bytes;
}

// The plain parse: every number of every line (dates and times as their parts) with from_chars, the
// profits summed.
double PlainParse(const std::string& path) {
    const std::vector<char> bytes = ReadFile(path);
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end && *p != '\n') ++p;  // the header
    double sum = 0;
    long long check = 0;
    while (p < end) {
        ++p;
        int field = 1;
        while (p < end && *p != '\r' && *p != '\n') {
            const char* stop = p;
            while (stop < end && *stop != ',' && *stop != '\r' && *stop != '\n') ++stop;
            if (field == 11) {
                double v = 0;
                std::from_chars(p, stop, v);
                sum += v;
            } else if (field != 3 && field != 13) {
                // numbers, dates m/d/y and times h:m:s: each part read
                for (const char* q = p; q < stop;) {
                    double v = 0;
                    const auto r = std::from_chars(q, stop, v);
                    if (r.ec == std::errc()) check += static_cast<long long>(v);
                    q = r.ptr == q ? q + 1 : r.ptr + (r.ptr < stop ? 1 : 0);
                }
            }
            p = stop < end && *stop == ',' ? stop + 1 : stop;
            ++field;
        }
        while (p < end && *p != '\n') ++p;
    }
    benchmark::DoNotOptimize(check);
    return sum;
}

void BM_OpenPositionList(benchmark::State& state) {
    const Files& f = Prepared();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CPosSet set;
        CTxt error;
        const int result = set.Open(f.csv.c_str(), error, 0);
        const auto t1 = Clock::now();
        if (result < 0 || set.GetPosCount() != kPositions || set.GetGroupCount() < 13) {
            state.SkipWithError(static_cast<const char*>(error));
            return;
        }
        const double sum = PlainParse(f.csv);
        const auto t2 = Clock::now();
        g_times.open += Ms(t0, t1);
        g_times.parse += Ms(t1, t2);
        g_times.openSum = set.GetStats().GetVal(0, PosVal::kPL);
        g_times.parseSum = sum;
        ++g_times.runs;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_OpenPositionList)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PositionFile(benchmark::State& state) {
    const Files& f = Prepared();
    const std::string copy = (f.folder / "Copy.qonl").generic_string();
    const std::string plain = (f.folder / "Plain.bin").generic_string();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CPosSet set;
        CTxt error;
        if (set.LoadZVM(f.qonl.c_str(), error, 1, 0) != kPositions) {
            state.SkipWithError(static_cast<const char*>(error));
            return;
        }
        const auto t1 = Clock::now();
        set.filePath = copy.c_str();
        CTxt message;
        if (set.SaveZVM(message, 1, 0) < 0) {
            state.SkipWithError(static_cast<const char*>(message));
            return;
        }
        const auto t2 = Clock::now();
        const std::vector<char> bytes = ReadFile(f.qonl);
        const auto t3 = Clock::now();
        FILE* out = std::fopen(plain.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fflush(out);
        FlushFileToDisk(out);
        std::fclose(out);
        const auto t4 = Clock::now();
        g_times.load += Ms(t0, t1);
        g_times.save += Ms(t1, t2);
        g_times.read += Ms(t2, t3);
        g_times.write += Ms(t3, t4);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
}
BENCHMARK(BM_PositionFile)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintTable() {
    const Times& t = g_times;
    if (t.runs == 0) return;
    const double n = t.runs;
    std::printf("\n%d positions, milliseconds (mean of %d runs)\n", kPositions, t.runs);
    std::printf("%-52s %10s %8s\n", "", "ms", "ratio");
    std::printf("%-52s %10.1f %8.2f\n", "open position list (import, statistics, 13 group types)", t.open / n,
                t.open / t.parse);
    std::printf("%-52s %10.1f %8s\n", "plain from_chars parse, profits summed", t.parse / n, "1.00");
    std::printf("%-52s %10.1f %8.2f\n", "load position file (LoadZVM, statistics, groups)", t.load / n,
                t.load / t.read);
    std::printf("%-52s %10.1f %8s\n", "plain read of the same bytes", t.read / n, "1.00");
    std::printf("%-52s %10.1f %8.2f\n", "save position file (SaveZVM, to the disk)", t.save / n,
                t.save / t.write);
    std::printf("%-52s %10.1f %8s\n", "plain write of the same bytes (to the disk)", t.write / n, "1.00");
    std::printf("profit sums: open %.2f, plain parse %.2f\n", t.openSum, t.parseSum);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "klx-posfiles-bench", ignored);
    KlxSetProgramPath(nullptr);
    return 0;
}
