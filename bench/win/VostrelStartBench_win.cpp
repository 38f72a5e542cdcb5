// Start-up of the desktop program as a trader starts it: Vostrel.exe with a position list on its
// command line, from the process start to its drawn, idle main window, against the open of the
// same file into a position set without any window (the library's open), each in a fresh process,
// in the same run and in rounds that take turns. Default settings (the progress feed on, with no
// progress program beside the program), except MaxPosShow raised to the file's size, since beyond
// it the list is refused with a box. The peak working set of both processes is set against the
// records (56 bytes a position).
// Needs a display (Xvfb); run under wine:
//   wine VostrelStartBench.exe [rounds] [positions ...]     (default: 3 rounds, 1000 and 1000000;
//                                                            3000000 for the memory of the largest)
//   wine VostrelStartBench.exe --write <positions> <file>   (only writes the list the rounds open)
// Each phase is announced on stderr with its time, so a run that takes long shows where it is.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/WinPrelude.h"
#include <psapi.h>

#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include "Core/ProgramFolder.h"
#include "bench/GeneratedPositions.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {
const DWORD kWaitMs = 20 * 60 * 1000;  // a start that takes longer than this has failed

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Phase(const char* format, ...) {
    std::fprintf(stderr, "%.0f ms: ", Now());
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

int NoBox(void*, const char* text, const char*, unsigned) {
    std::printf("box: %s\n", text ? text : "");
    return KLX_IDOK;
}

std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of("\\/")); }

std::string OwnPath() {
    char path[MAX_PATH * 4] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

double PeakMb(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return -1;
    return static_cast<double>(counters.PeakWorkingSetSize) / 1e6;
}

// The program's own position list of n positions (a few symbols, minutes apart, long and short).
bool WritePositionList(const std::string& path, int n) {
    PositionMix mix;
    mix.seed = 51;
    mix.count = n;
    mix.symbols = {"ES", "NQ", "CL", "GC", "YM", "AAPL"};
    mix.randomFee = true;
    std::vector<CPosRec> records = GeneratePositions(mix);
    CPosSet set;
    for (CPosRec& record : records) set.AddPos(new CPosRec(record));
    CTxt error;
    return set.SavePosCSV(path.c_str(), error) >= 0;
}

// The child process of the library's open: opens the file with the program's settings and writes
// "<ms> <peak MB> <positions>" to the report file.
int OpenInChild(const char* program, const char* file, const char* report) {
    KlxSetProgramPath(program);
    KlxSetMsgBox(NoBox);
    CPosSet set;
    CTxt error;
    const double start = Now();
    const int result = set.Open(file, error, 0);
    const double took = Now() - start;
    FILE* out = std::fopen(report, "w");
    if (!out) return 1;
    std::fprintf(out, "%.1f %.1f %d\n", took, PeakMb(GetCurrentProcess()),
                 result < 0 ? -1 : set.GetPosCount());
    std::fclose(out);
    return 0;
}

struct Measure {
    double ms = -1;
    double peakMb = -1;
};

// Starts a program with its arguments, each in quotes.
bool Start(const std::vector<std::string>& arguments, PROCESS_INFORMATION& process) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::vector<char> line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line.push_back(' ');
        line.push_back('"');
        line.insert(line.end(), argument.begin(), argument.end());
        line.push_back('"');
    }
    line.push_back(0);
    return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process) != 0;
}

// The library's open in a fresh process of this benchmark.
Measure LibraryOpen(const std::string& program, const std::string& file, int positions) {
    const std::string report = Folder(program) + "\\open.txt";
    DeleteFileA(report.c_str());
    PROCESS_INFORMATION process = {};
    if (!Start({OwnPath(), "--open", program, file, report}, process)) return {};
    WaitForSingleObject(process.hProcess, kWaitMs);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    Measure m;
    int count = 0;
    FILE* in = std::fopen(report.c_str(), "r");
    if (!in || std::fscanf(in, "%lf %lf %d", &m.ms, &m.peakMb, &count) != 3 || count != positions) m.ms = -1;
    if (in) std::fclose(in);
    return m;
}

struct TitleSearch {
    DWORD processId;
    std::string name;
    bool found;
};

BOOL CALLBACK FindTitle(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<TitleSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char title[1024] = "";
    if (owner != search->processId || !IsWindowVisible(window) ||
        !GetWindowTextA(window, title, sizeof title))
        return TRUE;
    search->found = std::string(title).find(search->name) != std::string::npos;
    return !search->found;
}

// Vostrel.exe with the file on its command line, up to its drawn, idle main window. The program
// opens the file before its message loop starts, so the first time the loop finds no message (no
// paint either) is the idle window; the title naming the file confirms that the file is shown.
Measure ProgramStart(const std::string& program, const std::string& file, const std::string& name) {
    PROCESS_INFORMATION process = {};
    const double start = Now();
    if (!Start({program, file}, process)) return {};
    Measure m;
    if (WaitForInputIdle(process.hProcess, kWaitMs) == 0) {
        TitleSearch search = {process.dwProcessId, name, false};
        for (int i = 0; i < 500 && !search.found; ++i) {
            EnumWindows(FindTitle, reinterpret_cast<LPARAM>(&search));
            if (!search.found) Sleep(10);
        }
        if (search.found) {
            m.ms = Now() - start;
            m.peakMb = PeakMb(process.hProcess);
        }
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return m;
}

struct Totals {
    double open = 0, start = 0, openPeak = 0, startPeak = 0;
};
}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc == 5 && std::string(argv[1]) == "--open") return OpenInChild(argv[2], argv[3], argv[4]);
    // The list the rounds measure, written for a look at the program with it.
    if (argc == 4 && std::string(argv[1]) == "--write")
        return WritePositionList(argv[3], std::atoi(argv[2])) ? 0 : 1;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 1000000};
    if (rounds < 1) {
        std::printf("usage: VostrelStartBench.exe [rounds] [positions ...]\n");
        return 2;
    }

    // The program runs from a folder of its own: its settings file and logs are made there.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "VostrelStartBench";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string built = Folder(Folder(Folder(OwnPath()))) + "\\app";
    const std::string program = folder + "\\Vostrel.exe";
    if (!CopyFileA((built + "\\Vostrel.exe").c_str(), program.c_str(), FALSE)) {
        std::printf("Vostrel.exe not found in %s\n", built.c_str());
        return 1;
    }
    CopyFileA((built + "\\Quonel.xml").c_str(), (folder + "\\Quonel.xml").c_str(), FALSE);
    DeleteFileA((folder + "\\Vostrel.ini").c_str());
    KlxSetProgramPath(program.c_str());
    KlxSetMsgBox(NoBox);
    IniSetBool("SYS", "RefreshFileAssociations", 0);  // leaves the registry of the machine alone

    std::printf("%d rounds taking turns; default settings, MaxPosShow at the file's size\n", rounds);
    for (int positions : sizes) {
        char name[64];
        std::snprintf(name, sizeof name, "poslist_%d.csv", positions);
        const std::string file = folder + "\\" + name;
        if (!WritePositionList(file, positions)) {
            std::printf("the position list could not be written\n");
            return 1;
        }
        IniSetInt("Vostrel", "MaxPosShow", positions > 10000 ? positions : 10000);
        Phase("%s written", name);
        Totals t;
        for (int round = 0; round < rounds; ++round) {
            const Measure open = LibraryOpen(program, file, positions);
            Phase("library open %.0f ms, peak %.1f MB", open.ms, open.peakMb);
            const Measure start = ProgramStart(program, file, name);
            Phase("program start %.0f ms, peak %.1f MB", start.ms, start.peakMb);
            if (open.ms < 0 || start.ms < 0) {
                std::printf("%s: a round failed (open %.0f ms, start %.0f ms)\n", name, open.ms, start.ms);
                return 1;
            }
            t.open += open.ms / rounds;
            t.start += start.ms / rounds;
            t.openPeak += open.peakMb / rounds;
            t.startPeak += start.peakMb / rounds;
        }
        const double records = positions * static_cast<double>(CPosRec::kRecordSize) / 1e6;
        // The goals are for large files; a small one measures the program's own start (process,
        // windows) against an open of next to nothing.
        const bool large = positions >= 1000000;
        std::printf(
            "%d positions: library open %.0f ms, program start to a drawn idle window %.0f ms, "
            "ratio %.2f%s\n",
            positions, t.open, t.start, t.start / t.open, large ? " (goal <= 2)" : "");
        std::printf(
            "%d positions: peak working set of the program %.1f MB, %.2f x the %.1f MB of records%s; "
            "of the library open %.1f MB, %.2f x\n",
            positions, t.startPeak, t.startPeak / records, records, large ? " (goal <= 3)" : "", t.openPeak,
            t.openPeak / records);
        DeleteFileA(file.c_str());
    }
    return 0;
}
