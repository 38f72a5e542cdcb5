// The check of the README's run (scripts/run): in the Quonel that the run started, System Setup >
// Detailed Configuration is opened as a user opens it, since it reads the program's own file
// Quonel.xml from the program folder. Prints what opened and leaves it on the screen for the run's
// screenshot.
// Exit code: 0 the detailed configuration is open; 1 a box came instead (its text is printed);
// 2 the program's window or its System Setup did not appear in time.
#include <windows.h>
#include <cstdio>
#include <string>

#include "app/quonel/DlgSettingsValues.h"
#include "app/quonel/Resource.h"

namespace {
struct Search {
    DWORD process = 0;       // 0: any process
    const char* cls;         // window class
    const char* title;       // null: any title
    HWND skip = nullptr;     // a window not to be found again
    HWND found = nullptr;
};

std::string Text(HWND window) {
    char text[1024] = {};
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

BOOL CALLBACK Match(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char cls[64] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (window == s->skip || !IsWindowVisible(window) || (s->process && owner != s->process) ||
        std::string(cls) != s->cls || (s->title && Text(window) != s->title))
        return TRUE;
    s->found = window;
    return FALSE;
}

HWND WaitFor(Search search, int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        search.found = nullptr;
        EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        Sleep(100);
    }
    return nullptr;
}

// The static texts of a box.
std::string BoxText(HWND box) {
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[64] = {};
        GetClassNameA(child, cls, sizeof cls);
        if (std::string(cls) == "Static") text += Text(child);
    }
    return text;
}
}  // namespace

int main() {
    HWND frame = WaitFor({0, "KLX_Vostrel_Frame", nullptr}, 60000);
    if (!frame) {
        std::printf("Quonel's window did not appear\n");
        return 2;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(frame, &process);
    PostMessageA(frame, WM_COMMAND, ID_CMD_SETTINGS, 0);
    HWND setup = nullptr;
    for (int waited = 0; waited < 15000 && !setup; waited += 100) {
        HWND candidate = WaitFor({process, "#32770", nullptr}, 100);
        if (candidate && GetDlgItem(candidate, kSetupDetailedId)) setup = candidate;
    }
    if (!setup) {
        std::printf("System Setup did not open\n");
        return 2;
    }
    PostMessageA(GetDlgItem(setup, kSetupDetailedId), BM_CLICK, 0, 0);
    HWND opened = WaitFor({process, "#32770", nullptr, setup}, 15000);
    if (!opened) {
        std::printf("Detailed Configuration did not open\n");
        return 2;
    }
    const std::string title = Text(opened);
    if (title != "Vostrel Detailed Configuration") {
        std::printf("%s: %s\n", title.c_str(), BoxText(opened).c_str());
        return 1;
    }
    Sleep(500);  // its first paint, for the screenshot
    std::printf("%s is open\n", title.c_str());
    return 0;
}
