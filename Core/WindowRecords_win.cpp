// Enumerates every window once (the searches' handle probing without probing 65536 values).
#include "Core/WindowRecords.h"
#include "Core/WinPrelude.h"
#include <algorithm>

namespace {
// Keeps 0x0A2C of 0x00010A2C; a null handle gives 0, which therefore stands for no parent or no
// child.
uint32_t Low16(HWND h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h) & 0xFFFF); }

struct Collector {
    std::vector<HWND> handles;
};

// Returning TRUE keeps the enumeration going; the parameter carries the Collector through the
// system call.
BOOL CALLBACK AddChild(HWND window, LPARAM parameter) {
    reinterpret_cast<Collector*>(parameter)->handles.push_back(window);
    return TRUE;
}

BOOL CALLBACK AddTop(HWND window, LPARAM parameter) {
    reinterpret_cast<Collector*>(parameter)->handles.push_back(window);
    EnumChildWindows(window, AddChild, parameter);  // every descendant
    return TRUE;
}

std::string ClassOf(HWND h) {
    char name[1001] = "";
    int n = GetClassNameA(h, name, sizeof name);
    return std::string(name, n > 0 ? static_cast<size_t>(n) : 0);
}

// For a window of another process the system returns the stored caption without sending it a
// message, so a control there can give an empty title. Longer titles are cut to 1000 bytes plus
// the zero.
std::string TitleOf(HWND h) {
    char title[1001] = "";
    int n = GetWindowTextA(h, title, sizeof title);
    return std::string(title, n > 0 ? static_cast<size_t>(n) : 0);
}
}  // namespace

// Works in two phases: all handles are gathered first, then each is queried, so a window may
// disappear in between and is then skipped.
void CollectWindowRecords(std::vector<CWindowRecord>& out, bool details) {
    Collector collector;
    EnumWindows(AddTop, reinterpret_cast<LPARAM>(&collector));
    // EnumWindows does not report message-only windows, so they are walked separately, each call
    // continuing after the window found last.
    for (HWND m = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); m;
         m = FindWindowExA(HWND_MESSAGE, m, nullptr, nullptr)) {
        collector.handles.push_back(m);
        EnumChildWindows(m, AddChild, reinterpret_cast<LPARAM>(&collector));
    }
    out.clear();
    for (HWND h : collector.handles) {
        if (!IsWindow(h)) continue;  // gone meanwhile
        CWindowRecord r;
        r.handle16 = Low16(h);
        // GetParent returns the owner for an owned popup, so this is not necessarily a containing
        // window.
        r.parent16 = Low16(GetParent(h));
        DWORD process = 0;
        r.threadId = GetWindowThreadProcessId(h, &process);
        r.processId = process;
        r.visible = IsWindowVisible(h) != FALSE;
        r.className = ClassOf(h);
        r.title = TitleOf(h);
        // Without details these fields keep the zeros of the record's initializers.
        if (details) {
            r.wndProc = static_cast<uint32_t>(static_cast<uintptr_t>(GetWindowLongPtrA(h, GWLP_WNDPROC)));
            r.style = static_cast<uint32_t>(GetWindowLongA(h, GWL_STYLE));
            r.exStyle = static_cast<uint32_t>(GetWindowLongA(h, GWL_EXSTYLE));
            r.firstChild16 = Low16(GetWindow(h, GW_CHILD));
            r.controlId = GetDlgCtrlID(h);
            RECT rc = {};
            GetWindowRect(h, &rc);
            r.left = rc.left;
            r.top = rc.top;
            r.width = rc.right - rc.left;
            r.height = rc.bottom - rc.top;
        }
        out.push_back(std::move(r));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const CWindowRecord& a, const CWindowRecord& b) { return a.handle16 < b.handle16; });
    // unique drops only adjacent duplicates, so the sort must come first. Because that sort is
    // stable, the handle enumerated first survives: of 0x00010A2C and then 0x00020A2C, the record
    // of the former stays.
    out.erase(
        std::unique(out.begin(), out.end(),
                    [](const CWindowRecord& a, const CWindowRecord& b) { return a.handle16 == b.handle16; }),
        out.end());
}
