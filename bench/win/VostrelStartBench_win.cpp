// Start-up of the desktop program with a 1,000,000-position file, up to its painted main window
// (tree of groups, list, title), against the open of the same file into a position set without
// any window, in the same run. Needs a display (Xvfb); run under wine:
//   wine VostrelStartBench.exe [positions] [runs]
// Each phase is announced on stderr with its time, so a run that takes long shows where it is.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include "Core/ProgramFolder.h"
#include "app/quonel/MainFrame.h"
#include "app/quonel/QuonelApp.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {
int g_positions = 1000000;  // the first argument overrides it (a quick check)

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Each phase is announced on stderr, so that a run that stalls shows where.
void Phase(const char* what) {
    std::fprintf(stderr, "%.0f ms: %s\n", Now(), what);
    std::fflush(stderr);
}

int NoBox(void*, const char* text, const char*, unsigned) {
    std::printf("box: %s\n", text ? text : "");
    return KLX_IDOK;
}

bool WriteFile(const std::string& path) {
    CPosSet set;
    const char* symbols[] = {"ES", "NQ", "CL", "GC", "YM"};
    for (int i = 0; i < g_positions; ++i) {
        auto* p = new CPosRec;
        p->SetSymbol(symbols[i % 5]);
        int day = i / 40;
        uint32_t date = static_cast<uint32_t>(20000101 + (day / 28) % 12 * 100 + (day / 336) * 10000 + day % 28);
        uint32_t time = static_cast<uint32_t>((9 + (i % 40) / 6) * 10000 + (i % 40) % 6 * 1000);
        p->entry.SetDT(date, time);
        p->exit.SetDT(date, time + 500);
        p->volume = (i % 3) ? 1 : -1;
        p->entryPrice = 100;
        p->exitPrice = 101;
        p->profit = static_cast<float>((i * 7919) % 200 - 95);
        p->barNumber = static_cast<uint16_t>(i % 60000);
        set.AddPos(p);
    }
    Phase("positions added");
    set.SortPos();
    Phase("positions sorted");
    CTxt message = path.c_str();
    return set.SaveZVM(message, 1, 0) == 0;
}

// The program's start-up with the file on its command line, up to its painted main window: ms.
double StartUp(const std::string& file) {
    CQuonelApp app;
    app.SetCommandLineFile(file.c_str());
    const double start = Now();
    if (!app.InitInstance()) {
        std::printf("the program did not start\n");
        std::exit(1);
    }
    RedrawWindow(app.GetFrame()->GetHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const double took = Now() - start;
    app.GetFrame()->DestroyWindow();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return took;
}
}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc > 1) g_positions = std::atoi(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 2;
    if (g_positions < 1 || runs < 1) {
        std::printf("usage: VostrelStartBench.exe [positions] [runs]\n");
        return 2;
    }
    std::printf("%d positions, %d runs\n", g_positions, runs);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "VostrelStartBench";
    CreateDirectoryA(folder.c_str(), nullptr);
    Phase("start");
    KlxSetProgramPath((folder + "\\Vostrel.exe").c_str());
    KlxSetMsgBox(NoBox);
    IniSetBool("Vostrel", "Tirvalo", 0);
    IniSetBool("SYS", "RefreshFileAssociations", 0);
    Phase("settings written");
    std::string file = folder + "\\Million.qonl";
    if (!WriteFile(file)) {
        std::printf("the position file could not be written\n");
        return 1;
    }
    Phase("file written");

    // Rounds take turns: the open without windows; the start-up with the default MaxPosShow
    // (beyond it the position list is refused with a box, which NoBox answers); the start-up
    // with MaxPosShow at the file's size, so that the list and chart of all positions are shown.
    double bare = 0, refused = 0, all = 0;
    for (int run = 0; run < runs; ++run) {
        {
            CPosSet set;
            CTxt error;
            const double start = Now();
            const int loaded = set.Open(file.c_str(), error, 0);
            bare += Now() - start;
            if (loaded < 0) {
                std::printf("open failed: %s\n", static_cast<const char*>(error));
                return 1;
            }
        }
        Phase("opened without windows");
        IniSetInt("Vostrel", "MaxPosShow", 10000);
        refused += StartUp(file);
        Phase("started with the default MaxPosShow");
        IniSetInt("Vostrel", "MaxPosShow", g_positions);
        all += StartUp(file);
        Phase("started with all positions shown");
    }
    bare /= runs;
    refused /= runs;
    all /= runs;
    std::printf("open of %d positions without windows: %.0f ms\n", g_positions, bare);
    std::printf("start-up to the painted main window, default MaxPosShow: %.0f ms, ratio %.2f\n", refused,
                refused / bare);
    std::printf("start-up to the painted main window, all positions shown: %.0f ms, ratio %.2f\n", all,
                all / bare);
    DeleteFileA(file.c_str());
    return 0;
}
