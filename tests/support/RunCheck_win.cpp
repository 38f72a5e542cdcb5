// The check of the README's run (scripts/run): in the Quonel that the run started, System Setup >
// Detailed Configuration is opened as a user opens it, since it reads the program's own file
// Quonel.xml from the program folder. Prints what opened and leaves it on the screen for the run's
// screenshot.
// Exit code: 0 the detailed configuration is open; 1 a box came instead (its text is printed);
// 2 the program's window or its System Setup did not appear in time.
#include <cstdio>
#include <string>

#include "app/quonel/DlgSettingsValues.h"
#include "app/quonel/Resource.h"
#include "tests/support/OtherWindows_win.h"

using otherwin::BoxText;
using otherwin::WaitForWindow;
using otherwin::WindowText;

int main() {
    HWND frame = WaitForWindow({0, "KLX_Vostrel_Frame", nullptr}, 60000);
    if (!frame) {
        std::printf("Quonel's window did not appear\n");
        return 2;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(frame, &process);
    PostMessageA(frame, WM_COMMAND, ID_CMD_SETTINGS, 0);
    HWND setup = nullptr;
    for (int waited = 0; waited < 15000 && !setup; waited += 100) {
        HWND candidate = WaitForWindow({process, "#32770", nullptr}, 100);
        if (candidate && GetDlgItem(candidate, kSetupDetailedId)) setup = candidate;
    }
    if (!setup) {
        std::printf("System Setup did not open\n");
        return 2;
    }
    PostMessageA(GetDlgItem(setup, kSetupDetailedId), BM_CLICK, 0, 0);
    HWND opened = WaitForWindow({process, "#32770", nullptr, setup}, 15000);
    if (!opened) {
        std::printf("Detailed Configuration did not open\n");
        return 2;
    }
    const std::string title = WindowText(opened);
    if (title != "Vostrel Detailed Configuration") {
        std::printf("%s: %s\n", title.c_str(), BoxText(opened).c_str());
        return 1;
    }
    Sleep(500);  // its first paint, for the screenshot
    std::printf("%s is open\n", title.c_str());
    return 0;
}
