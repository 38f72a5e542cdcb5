#include "backtest/TSWindows.h"
#include "Core/WinPrelude.h"

#include <cstdint>

// Enumerating the windows finds in well under a millisecond what probing every handle value from 0
// to 0xFFFFFF finds in minutes; ordering by the low 16 bits of the handles, which alone address a
// window, keeps the probe's first match.
namespace {

constexpr const char* kMainClass = "ORPLAT.EXE TRADESTATION";

bool ClassIs(HWND window, const char* name) {
    char cls[1001] = "";
    const int n = GetClassNameA(window, cls, sizeof cls);
    return n >= 2 && lstrcmpiA(cls, name) == 0;
}

struct MainSearch {
    HWND best = nullptr;
    uint32_t bestLow = 0x10000;
};

void Consider(MainSearch& s, HWND window) {
    const uint32_t low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window) & 0xFFFF);
    if (low < s.bestLow && ClassIs(window, kMainClass)) {
        s.best = window;
        s.bestLow = low;
    }
}

BOOL CALLBACK ConsiderChild(HWND window, LPARAM state) {
    Consider(*reinterpret_cast<MainSearch*>(state), window);
    return TRUE;
}

BOOL CALLBACK ConsiderTop(HWND window, LPARAM state) {
    Consider(*reinterpret_cast<MainSearch*>(state), window);
    EnumChildWindows(window, ConsiderChild, state);
    return TRUE;
}

// The enumeration callback of the check: a "Button" titled "Abort" ends the enumeration.
BOOL CALLBACK FindAbort(HWND window, LPARAM state) {
    if (!ClassIs(window, "Button")) return TRUE;
    char text[256] = "";
    if (GetWindowTextA(window, text, sizeof text) < 1 || lstrcmpiA(text, "Abort") != 0) return TRUE;
    *reinterpret_cast<HWND*>(state) = window;
    return FALSE;
}

}  // namespace

void* TSFindMainWindow() {
    MainSearch search;
    EnumWindows(ConsiderTop, reinterpret_cast<LPARAM>(&search));
    return search.best;
}

int TSTestMainWindow(void* window) {
    if (!window) return -1;
    return ClassIs(static_cast<HWND>(window), kMainClass) ? 0 : -2;
}

void* TSFindAbortButton(void* mainWindow) {
    HWND button = nullptr;
    if (mainWindow)
        EnumChildWindows(static_cast<HWND>(mainWindow), FindAbort, reinterpret_cast<LPARAM>(&button));
    return button;
}
