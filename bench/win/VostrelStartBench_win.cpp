// Start-up of the desktop program with a 1,000,000-position file, up to its painted main window
// (tree of groups, list, title), against the open of the same file into a position set without
// any window, in the same run. Needs a display (Xvfb); run under wine:
//   wine VostrelStartBench.exe [runs] [positions]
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
int g_positions = 1000000;  // the second argument overrides it (a quick check)

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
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
    set.SortPos();
    CTxt message = path.c_str();
    return set.SaveZVM(message, 1, 0) == 0;
}
}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 2;
    if (argc > 2) g_positions = std::atoi(argv[2]);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "VostrelStartBench";
    CreateDirectoryA(folder.c_str(), nullptr);
    KlxSetProgramPath((folder + "\\Vostrel.exe").c_str());
    KlxSetMsgBox(NoBox);
    IniSetBool("Vostrel", "Tirvalo", 0);
    IniSetBool("SYS", "RefreshFileAssociations", 0);
    std::string file = folder + "\\Million.qonl";
    if (!WriteFile(file)) {
        std::printf("the position file could not be written\n");
        return 1;
    }

    double bare = 0, windowed = 0;
    for (int run = 0; run < runs; ++run) {
        {
            CPosSet set;
            CTxt error;
            double start = Now();
            int loaded = set.Open(file.c_str(), error, 0);
            bare += Now() - start;
            if (loaded < 0) {
                std::printf("open failed: %s\n", static_cast<const char*>(error));
                return 1;
            }
        }
        {
            CQuonelApp app;
            app.SetCommandLineFile(file.c_str());
            double start = Now();
            if (!app.InitInstance()) {
                std::printf("the program did not start\n");
                return 1;
            }
            RedrawWindow(app.GetFrame()->GetHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            windowed += Now() - start;
            app.GetFrame()->DestroyWindow();
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            }
        }
    }
    bare /= runs;
    windowed /= runs;
    std::printf("open of %d positions without windows: %.0f ms\n", g_positions, bare);
    std::printf("start-up to the painted main window: %.0f ms, ratio %.2f\n", windowed, windowed / bare);
    DeleteFileA(file.c_str());
    return 0;
}
