#pragma once
// Another process's windows as a test or a check sees them from outside: a visible top-level window
// found by process, class and title, its text, and the texts of a box.
#include "Core/WinPrelude.h"

#include <string>

namespace otherwin {

// What to look for among the top-level windows.
struct Search {
    DWORD process = 0;            // 0: any process
    const char* cls = "";         // the window class
    const char* title = nullptr;  // null: any title
    HWND skip = nullptr;          // a window not to be found again
};

// A window's text through WM_GETTEXT, which answers across processes.
inline std::string WindowText(HWND window) {
    char text[1024] = {};
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

namespace detail {
struct Hunt {
    const Search* search;
    HWND found;
};

inline BOOL CALLBACK Match(HWND window, LPARAM param) {
    auto* hunt = reinterpret_cast<Hunt*>(param);
    const Search& s = *hunt->search;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char cls[64] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (window == s.skip || !IsWindowVisible(window) || (s.process && owner != s.process) ||
        std::string(cls) != s.cls || (s.title && WindowText(window) != s.title))
        return TRUE;
    hunt->found = window;
    return FALSE;
}
}  // namespace detail

// The first window that matches, looked for until timeoutMs have passed; null when none came.
inline HWND WaitForWindow(const Search& search, int timeoutMs) {
    for (int waited = 0;; waited += 50) {
        detail::Hunt hunt{&search, nullptr};
        EnumWindows(detail::Match, reinterpret_cast<LPARAM>(&hunt));
        if (hunt.found || waited >= timeoutMs) return hunt.found;
        Sleep(50);
    }
}

// The texts of a box's static controls, joined.
inline std::string BoxText(HWND box) {
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[64] = {};
        GetClassNameA(child, cls, sizeof cls);
        if (std::string(cls) == "Static") text += WindowText(child);
    }
    return text;
}

}  // namespace otherwin
