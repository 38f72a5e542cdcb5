// A million bars: loading them from a bmd file and from a text file of the layout the platforms
// export most ("Date,Time,Open,High,Low,Close,Vol"), against one plain read of the same file;
// each text layout the reader takes loaded on its own (BM_LoadLayout/n, to profile one layout);
// sorting them; searching them by date-time and by number. After the benchmarks, rounds that take
// turns give the median and range of each load's ratio to the plain read of its file, for the bmd
// file and for the same bars in every text layout the reader takes, each with the digest of the
// bars it loads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "Core/ProgramFolder.h"
#include "bars/BarMgr.h"

namespace {

constexpr int kBars = 1000000;

struct BenchFiles {
    std::filesystem::path folder;
    std::string bmd, text;

    BenchFiles() {
        folder = std::filesystem::temp_directory_path() / "klx-bar-bench";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        KlxSetProgramPath((folder / "BarBench.exe").generic_string().c_str());
        SetBarDataFolderOverride((folder / "data").generic_string().c_str());

        // Minute bars from 2 January 2000 on, the close walking up and down.
        CBarMgr mgr;
        mgr.SetFlag(CBarMgr::kFlagNoProgress, 1);
        mgr.SetSymbol("ES");
        mgr.SetBarTypeValue(kBarMinute);
        mgr.SetInterval(1);
        CKLXDateTime dt;
        dt.SetDT(20000102, 93000);
        float close = 1000;
        text = (folder / "ES 1 Min.csv").generic_string();
        FILE* f = std::fopen(text.c_str(), "wb");
        std::fputs("Date,Time,Open,High,Low,Close,Vol\r\n", f);
        for (int i = 0; i < kBars; ++i) {
            const float open = close;
            close +=
                static_cast<float>(static_cast<int>((static_cast<unsigned>(i) * 7919u) % 11u) - 5) * 0.25f;
            const float high = (open > close ? open : close) + 0.5f;
            const float low = (open < close ? open : close) - 0.5f;
            const float volume = static_cast<float>(100 + i % 900);
            mgr.AddBar(&dt, open, high, low, close, volume, i + 1, 0, 0);
            std::fprintf(f, "%02d/%02d/%04d,%02d%02d,%.2f,%.2f,%.2f,%.2f,%.0f\r\n", dt.month, dt.day,
                         dt.GetYear(), dt.hour, dt.minute, open, high, low, close, volume);
            dt.ShiftTime(60);
        }
        std::fclose(f);
        CTxt msg;
        mgr.SaveBars(msg, 0);
        bmd = mgr.GetFileName();
    }
    ~BenchFiles() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

// The same bars in each text layout: its header and the form of its lines.
struct TextLayoutFile {
    const char* name;
    const char* file;
    const char* header;
    const char* line;  // month, day, year, hour, minute; open, high, low, close, volume[, volume]
    int order;         // how the date's numbers are ordered in line: 0 m/d/y, 1 y/m/d
    bool splitVolume;  // the volume as up and down volume
};

const TextLayoutFile kTextLayouts[] = {
    {"usual MM/DD/YYYY,HHMM", "ES 1 Min.csv", "Date,Time,Open,High,Low,Close,Vol",
     "%02d/%02d/%04d,%02d%02d,%.2f,%.2f,%.2f,%.2f,%.0f\r\n", 0, false},
    {"quoted up/down", "ES 1 Min.csv", "\"Date\",\"Time\",\"Open\",\"High\",\"Low\",\"Close\",\"Up\",\"Down\"",
     "%02d/%02d/%04d,%02d:%02d,%.2f,%.2f,%.2f,%.2f,%.0f,%.0f\r\n", 0, true},
    {"20000103,093000", "ES 1 Min.txt", "<Date>, <Time>, <Open>, <High>, <Low>, <Close>, <Volume>",
     "%04d%02d%02d,%02d%02d00,%.2f,%.2f,%.2f,%.2f,%.0f\r\n", 1, false},
    {"1/3/2000,09:30", "ES 1 Min.csv", "Date,Time,Open,High,Low,Close,Vol",
     "%d/%d/%04d,%02d:%02d,%.2f,%.2f,%.2f,%.2f,%.0f\r\n", 0, false},
    {"ES,20000103,0930", "ES.csv", "\"Symbol\",Date,Time,Open,High,Low,Close,Volume",
     "ES,%04d%02d%02d,%02d%02d,%.2f,%.2f,%.2f,%.2f,%.0f\r\n", 1, false},
    {"ISO 2000-01-03,09:30:00", "ES 1 Min.csv", "Date,Time,Open,High,Low,Close,Vol",
     "%04d-%02d-%02d,%02d:%02d:00,%.2f,%.2f,%.2f,%.2f,%.0f\r\n", 1, false},
    {"2000/01/03, 09:30", "ES_Intra0001.csv", "Date, Time, Open, High, Low, Last, Volume",
     "%04d/%02d/%02d, %02d:%02d, %.2f, %.2f, %.2f, %.2f, %.0f\r\n", 1, false},
};

// The bars of the bmd file written in a text layout, in a folder of its own; its path.
std::string WriteTextLayout(const TextLayoutFile& layout, int index) {
    CBarMgr mgr;
    mgr.SetFlag(CBarMgr::kFlagNoProgress, 1);
    CTxt msg;
    mgr.LoadFile(Files().bmd.c_str(), msg, 0);
    const std::filesystem::path folder = Files().folder / ("layout" + std::to_string(index));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / layout.file).generic_string();
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "%s\r\n", layout.header);
    for (int i = 0; i < mgr.GetSize(); ++i) {
        const CBarMgrData& b = *mgr.GetBar(i);
        const int first = layout.order == 0 ? b.dt.month : b.dt.GetYear();
        const int third = layout.order == 0 ? b.dt.GetYear() : b.dt.day;
        const int second = layout.order == 0 ? b.dt.day : b.dt.month;
        const double volume = b.volume;
        if (layout.splitVolume)
            std::fprintf(f, layout.line, first, second, third, b.dt.hour, b.dt.minute, b.open, b.high, b.low, b.close,
                         std::floor(volume / 3), volume - std::floor(volume / 3));
        else
            std::fprintf(f, layout.line, first, second, third, b.dt.hour, b.dt.minute, b.open, b.high, b.low, b.close,
                         volume);
    }
    std::fclose(f);
    return path;
}

// The file of each text layout, written once.
const std::vector<std::string>& LayoutPaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> written;
        for (const TextLayoutFile& layout : kTextLayouts)
            written.push_back(WriteTextLayout(layout, static_cast<int>(written.size())));
        return written;
    }();
    return paths;
}

void PlainRead(benchmark::State& state, const std::string& path) {
    std::vector<char> buffer(std::filesystem::file_size(path));
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}

void Load(benchmark::State& state, const std::string& path) {
    CBarMgr mgr;
    mgr.SetFlag(CBarMgr::kFlagNoProgress, 1);
    CTxt msg;
    for (auto _ : state) {
        if (mgr.LoadFile(path.c_str(), msg, 0) != kBars) state.SkipWithError(static_cast<const char*>(msg));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBars);
}

void BM_PlainReadBmd(benchmark::State& state) { PlainRead(state, Files().bmd); }
void BM_LoadBmd(benchmark::State& state) { Load(state, Files().bmd); }
void BM_PlainReadText(benchmark::State& state) { PlainRead(state, Files().text); }
void BM_LoadText(benchmark::State& state) { Load(state, Files().text); }
// Each text layout on its own, to profile one layout's way through the reader.
void BM_LoadLayout(benchmark::State& state) {
    const size_t layout = static_cast<size_t>(state.range(0));
    state.SetLabel(kTextLayouts[layout].name);
    Load(state, LayoutPaths()[layout]);
}

// Sorting a loaded series (already in order) and one whose numbers run backwards.
void BM_SortBars(benchmark::State& state) {
    const bool reversed = state.range(0) == 1;
    CBarMgr mgr;
    mgr.SetFlag(CBarMgr::kFlagNoProgress, 1);
    CTxt msg;
    mgr.LoadFile(Files().bmd.c_str(), msg, 0);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kBars; ++i) mgr.GetBar(i)->barNo = reversed ? kBars - i : i + 1;
        state.ResumeTiming();
        mgr.SortBars();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBars);
}

// First bar at or after a date-time spread over the series (a scan from the start), and the bar
// of a number (found at its usual place).
void BM_FindBar(benchmark::State& state) {
    CBarMgr mgr;
    mgr.SetFlag(CBarMgr::kFlagNoProgress, 1);
    CTxt msg;
    mgr.LoadFile(Files().bmd.c_str(), msg, 0);
    std::vector<CKLXDateTime> targets;
    for (int i = 0; i < 64; ++i)
        targets.push_back(mgr.GetBar(static_cast<int>((i * 15485863LL) % kBars))->dt);
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(mgr.FindBar(&targets[k++ % targets.size()], 0));
}

void BM_FindBarNo(benchmark::State& state) {
    CBarMgr mgr;
    mgr.SetFlag(CBarMgr::kFlagNoProgress, 1);
    CTxt msg;
    mgr.LoadFile(Files().bmd.c_str(), msg, 0);
    int no = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mgr.FindBarNo(no, 1));
        no = no % kBars + 1;
    }
}

// Wall-clock and processor time of one call, in ms: the processor time of the process counts
// only its own work (that of the thread reading a text file ahead included), so it varies less
// on a machine that others share.
struct Times {
    double wall = 0, cpu = 0;
};

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <class Work>
Times Measure(Work work) {
    const double cpu0 = ProcessCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    work();
    Times t;
    t.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    t.cpu = ProcessCpuMs() - cpu0;
    return t;
}

// One plain read of a file into a buffer that is ready (as the benchmarks above read).
Times PlainRead(const std::string& path) {
    static std::vector<char> buffer;
    buffer.resize(std::filesystem::file_size(path));
    return Measure([&] {
        FILE* f = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        std::fclose(f);
    });
}

Times LoadOnce(const std::string& path) {
    return Measure([&] {
        CBarMgr mgr;
        mgr.SetFlag(CBarMgr::kFlagNoProgress, 1);
        CTxt msg;
        if (mgr.LoadFile(path.c_str(), msg, 0) != kBars) std::fprintf(stderr, "%s\n", static_cast<const char*>(msg));
    });
}

// A digest of every loaded bar's 30 record bytes, in list order: loads before and after a change
// of the loaders must print the same.
void PrintDigest(const char* name, const std::string& path) {
    CBarMgr mgr;
    mgr.SetFlag(CBarMgr::kFlagNoProgress, 1);
    CTxt msg;
    const int n = mgr.LoadFile(path.c_str(), msg, 0);
    uint64_t hash = 14695981039346656037ull;
    unsigned char bytes[CBarMgrData::kRecordSize];
    for (int i = 0; i < mgr.GetSize(); ++i) {
        mgr.GetBar(i)->ToBytes(bytes);
        for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
    }
    std::printf("%-28s %d bars, digest %016llx\n", name, n, static_cast<unsigned long long>(hash));
}

// Prints the median and range; returns the median.
double Row(const char* name, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    std::printf("%-52s %8.2f %8.2f .. %-8.2f\n", name, median, v.front(), v.back());
    return median;
}

// A load and the plain read of the same file taking turns: the median and range of the ratios.
double PrintLoadRatios(const char* name, const std::string& path, int rounds, const char* goal) {
    std::vector<double> read, readCpu, load, ratio, ratioCpu;
    for (int r = 0; r < rounds; ++r) {
        const Times a = PlainRead(path), b = LoadOnce(path);
        read.push_back(a.wall);
        readCpu.push_back(a.cpu);
        load.push_back(b.wall);
        ratio.push_back(b.wall / a.wall);
        ratioCpu.push_back(b.cpu / a.cpu);
    }
    std::printf("%s\n", name);
    Row("  plain read (ms)", read);
    Row("  load (ms)", load);
    const double median = Row((std::string("  load / plain read") + goal).c_str(), ratio);
    Row("  the same in processor time", ratioCpu);
    return median;
}

void PrintRatios(int rounds) {
    const std::vector<std::string>& paths = LayoutPaths();
    PrintDigest("bmd load", Files().bmd);
    for (size_t i = 0; i < paths.size(); ++i) PrintDigest(kTextLayouts[i].name, paths[i]);
    std::printf("\n%d bars, %d rounds taking turns: median, range\n", kBars, rounds);
    PrintLoadRatios("bmd", Files().bmd, rounds, "");
    std::vector<double> medians;
    for (size_t i = 0; i < paths.size(); ++i)
        medians.push_back(PrintLoadRatios(kTextLayouts[i].name, paths[i], rounds, " (goal <= 5)"));
    std::printf("\ntext layouts, load / plain read of the same file (median, goal <= 5):\n");
    for (size_t i = 0; i < paths.size(); ++i) std::printf("  %-28s %6.2f\n", kTextLayouts[i].name, medians[i]);
}

BENCHMARK(BM_PlainReadBmd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBmd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLayout)->DenseRange(0, static_cast<int>(std::size(kTextLayouts)) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortBars)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindBarNo);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    const char* rounds = std::getenv("KLX_BENCH_ROUNDS");
    PrintRatios(rounds ? std::max(1, std::atoi(rounds)) : 8);
    benchmark::Shutdown();
    return 0;
}
