// The open of a position list of 1,000,000 positions (import, statistics, all group types) side by
// side with bench/pos_stats_pandas.py, a pandas script that reads the same file, parses its dates
// and computes the statistics and five groupings. Rounds take turns in which of the two comes first,
// so that a busy machine slows both alike. The script's own time runs from its read to its last
// grouping (without the interpreter's start and the imports); its whole process is given beside it.
// Without python3 and pandas the script's side is skipped with a message.
//
//   cmake --preset bench && cmake --build --preset bench --target PosOpenPandasBench
//   build/bench/bench/PosOpenPandasBench [rounds] [open]    (open: the opens alone, for a profiler)
//   build/bench/bench/PosOpenPandasBench list <path>        (writes the list only, to run either by hand)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/ProgramFolder.h"
#include "Core/ProgressFeed.h"
#include "positions/PosSet.h"
#include "PositionListFile.h"
#include "RoundSeries.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPositions = 1000000;
const char* const kScript = KLX_SOURCE_DIR "/bench/pos_stats_pandas.py";

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
double CpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
double ChildrenCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// The first python that has pandas: the one on the path, else the system's own (a python of a
// version manager on the path may not see the system's packages).
std::string PythonWithPandas() {
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (std::system((std::string(python) + " -c 'import pandas' >/dev/null 2>&1").c_str()) == 0) return python;
    return {};
}

struct ScriptRun {
    bool ok = false;
    double ownMs = 0, processMs = 0, cpuMs = 0;
};

ScriptRun RunScript(const std::string& python, const std::string& csv) {
    ScriptRun run;
    const std::string command = python + " '" + kScript + "' '" + csv + "'";
    const double c0 = ChildrenCpuMs();
    const auto t0 = Clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    double seconds = 0;
    int positions = 0;
    const bool read = std::fscanf(pipe, "seconds %lf positions %d", &seconds, &positions) == 2;
    while (std::fgetc(pipe) != EOF) {
    }
    const int status = pclose(pipe);
    run.processMs = Ms(t0, Clock::now());
    run.cpuMs = ChildrenCpuMs() - c0;
    run.ownMs = seconds * 1000;
    run.ok = read && status == 0 && positions == kPositions;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "list") == 0) {
        WritePositionList(argv[2], kPositions);
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bool openOnly = argc > 2 && std::strcmp(argv[2], "open") == 0;
    const std::string python = openOnly ? std::string() : PythonWithPandas();
    const bool pandas = !python.empty();
    if (!openOnly && !pandas)
        std::printf("python3 with pandas is not installed (apt-get install python3-pandas): the script's side is "
                    "skipped\n");

    const fs::path folder = fs::temp_directory_path() / "klx-pos-open-pandas-bench";
    fs::create_directories(folder);
    KlxSetProgramPath((folder / "Quonel.exe").generic_string().c_str());
    TirvaloUpdate(nullptr, -200, 2);  // no progress program
    const std::string csv = (folder / "Positions.csv").generic_string();
    WritePositionList(csv, kPositions);

    Series open, openCpu, script, process, scriptCpu, ratio, ratioProcess, ratioCpu;
    for (int round = 0; round < rounds; ++round) {
        double openMs = 0, openCpuMs = 0;
        auto openList = [&] {
            const double c0 = CpuMs();
            const auto t0 = Clock::now();
            CPosSet set;
            CTxt error;
            if (set.Open(csv.c_str(), error, 0) < 0 || set.GetPosCount() != kPositions) {
                std::fprintf(stderr, "open failed: %s\n", static_cast<const char*>(error));
                return false;
            }
            openMs = Ms(t0, Clock::now());
            openCpuMs = CpuMs() - c0;
            return true;
        };
        ScriptRun run;
        if (pandas && round % 2 == 1) run = RunScript(python, csv);
        if (!openList()) return 1;
        if (pandas && round % 2 == 0) run = RunScript(python, csv);
        open.Add(openMs);
        openCpu.Add(openCpuMs);
        if (pandas && !run.ok) {
            std::fprintf(stderr, "the pandas script failed: %s\n", kScript);
            return 1;
        }
        if (pandas) {
            script.Add(run.ownMs);
            process.Add(run.processMs);
            scriptCpu.Add(run.cpuMs);
            ratio.Add(run.ownMs / openMs);
            ratioProcess.Add(run.processMs / openMs);
            ratioCpu.Add(run.cpuMs / openCpuMs);
        }
        std::fprintf(stderr, "round %d: open %.0f ms, pandas script %.0f ms (process %.0f ms)\n", round + 1, openMs,
                     run.ownMs, run.processMs);
    }

    std::printf("\n%d positions, %d rounds taking turns: median, range\n", kPositions, rounds);
    std::printf("%-58s %9s %22s\n", "", "median", "range");
    Row("open position list (import, statistics, all group types)", open, "ms");
    Row("  its processor time (all threads)", openCpu, "ms");
    if (pandas) {
        Row("pandas script: read, dates, statistics, five groupings", script, "ms");
        Row("  its whole process (interpreter start and imports too)", process, "ms");
        Row("  its processor time", scriptCpu, "ms");
        Row("script / open (goal >= 5)", ratio, "x");
        Row("  whole process / open", ratioProcess, "x");
        Row("  processor times, script / open", ratioCpu, "x");
    }

    std::error_code ignored;
    fs::remove_all(folder, ignored);
    KlxSetProgramPath(nullptr);
    return 0;
}
