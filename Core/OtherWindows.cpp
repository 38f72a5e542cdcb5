// The portable half of the window functions: matching, the action sequences and the window list.
#include "Core/OtherWindows.h"
#include "Core/ControlInput.h"
#include "Core/KLXDateTime.h"
#include "Core/SysUtil.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"
#include "Core/WindowRecords.h"
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

// An empty class name in the record never matches. Without a title, or with a mode above 3, the
// class alone decides, so even mode 0 then accepts hidden windows.
bool WindowMatches(const CWindowRecord& window, const char* className, const char* title, unsigned mode) {
    if (window.className.empty() || StrCmpNoCase(window.className.c_str(), className, 1) != 0) return false;
    if (!title || !*title || mode > 3) return true;
    std::string shown = window.title.substr(0, 1000);
    // '&' marks the shortcut letter in a caption: "&Open" is compared as "Open". The wanted title
    // is not stripped, so it has to come without the marks.
    shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
    switch (mode) {
        case 1:
            // The prefix is the first argument here, as "!C" is in FilterProcess.
            return StrCmpNoCase(title, shown.c_str(), 2) == 0;
        case 2:
            return StrCmpNoCase(shown.c_str(), title, 1) == 0;
        case 0:
            if (!window.visible) return false;
            [[fallthrough]];
        default:
            return StrFindNoCase(shown.c_str(), title) >= 0;
    }
}

// Only accepted windows count towards nth, and the count starts at 1, so an nth of 0 or less finds
// nothing.
void* FindWndByClass(const char* className, const char* title, unsigned mode, int nth) {
    std::vector<CWindowRecord> windows;
    CollectWindowRecords(windows, false);
    int accepted = 0;
    for (const CWindowRecord& w : windows) {
        if (w.handle16 > 65534 || !WindowMatches(w, className, title, mode)) continue;
        if (++accepted == nth) return reinterpret_cast<void*>(static_cast<uintptr_t>(w.handle16));
    }
    return nullptr;
}

namespace {
// Types one field of a date or time and steps to the next with the right arrow. "%02d" with 3
// posts '0' and then '3', 10 ms apart; pause is the wait after the arrow.
void TypePart(uint32_t h, const char* fmt, int value, int pause) {
    char text[16];
    std::snprintf(text, sizeof text, fmt, value);
    for (const char* p = text; *p; ++p) {
        CtrlPostChar(h, *p);
        CtrlPause(10);
    }
    CtrlPostRightArrow(h);
    CtrlPause(pause);
}
}  // namespace

int CtrlAction(void* window, int action, int a, int b) {
    // A handle 0x00120A3C is addressed as 0x0A3C.
    uint32_t h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window) & 0xFFFF);
    if (h == 0) return -1;
    switch (action) {
        case 1:
            CtrlPostClick(h, a > 0 ? a : 1, b > 0 ? b : 1);
            return 0;
        case 2:
            CtrlSetFocus(h);
            return 0;
        case 3:
            CtrlSetCapture(h);
            return 0;
        case 4:
            CtrlSetFocus(h);
            CtrlSetCapture(h);
            return 0;
        case 5: {
            CtrlSetFocus(h);
            CtrlSetCapture(h);
            CtrlPostClick(h, 1, 1);
            CKLXDateTime date;
            // Checked only after the focus, capture and click, so an answer of -2 leaves those
            // done; action 8 checks before it touches the control.
            if (date.SetDT(static_cast<uint32_t>(a), 0) != 0 || !date.IsValid()) return -2;
            int pause = b > 0 ? b : 1000;
            TypePart(h, "%02d", date.month, pause);
            TypePart(h, "%02d", date.day, pause);
            TypePart(h, "%04d", date.GetYear(), pause);
            return 0;
        }
        case 7:
            return CtrlSetCheck(h, a > 0);
        case 8: {
            CKLXDateTime when;
            char time[16];
            std::snprintf(time, sizeof time, "%d", b);
            if (when.SetDate(a) != 0 || when.SetTime(time) != 0 || !when.IsValid()) return -2;
            CtrlSetFocus(h);
            CtrlSetCapture(h);
            CtrlPostClick(h, 10, 20);
            // The order typed is month, day, year, hour, minute, second; index 2, the year, is the
            // one with four digits. Date 20240305 with time 143000 types 03, 05, 2024, 14, 30, 00.
            const int parts[] = {when.month, when.day, when.GetYear(), when.hour, when.minute, when.second};
            for (int i = 0; i < 6; ++i) TypePart(h, i == 2 ? "%04d" : "%02d", parts[i], 300);
            CtrlPause(100);
            return 0;
        }
        // Unknown actions, 6 among them, do nothing and still answer 0.
        default:
            return 0;
    }
}

namespace {
// The process whose windows the filter selects, resolved in handle order; 0 when none.
uint32_t FilterProcess(const std::vector<CWindowRecord>& windows, const char* filter) {
    if (StrCmpNoCase("!C", filter, 2) == 0) {
        std::string wanted = std::string(filter).size() > 4 ? std::string(filter + 4) : std::string();
        size_t colon = wanted.find(':');
        std::string cls = wanted.substr(0, colon),
                    title = colon == std::string::npos ? "" : wanted.substr(colon + 1);
        for (const CWindowRecord& w : windows)
            if (StrCmpNoCase(w.className.c_str(), cls.c_str(), 1) == 0 &&
                StrFindNoCase(w.title.c_str(), title.c_str()) >= 0)
                return w.processId;
        return 0;
    }
    // "!P.1234" gives 1234 without a look at the windows, so a process that has none leaves a list
    // without entries.
    if (StrCmpNoCase("!P", filter, 2) == 0)
        return std::string(filter).size() > 3 ? std::strtoul(filter + 3, nullptr, 10) : 0;
    if (StrCmpNoCase("!W", filter, 2) == 0) {
        // Only the low 16 bits are compared: "!W.120A3C" looks for 0x0A3C.
        uint32_t h16 =
            std::string(filter).size() > 3 ? static_cast<uint32_t>(HexToInt(filter + 3)) & 0xFFFF : 0;
        for (const CWindowRecord& w : windows)
            if (w.handle16 == h16) return w.processId;
        return 0;
    }
    // The first title that contains the text picks the process; its other windows are then listed
    // too, whatever their titles.
    for (const CWindowRecord& w : windows)
        if (StrFindNoCase(w.title.c_str(), filter) >= 0) return w.processId;
    return 0;
}
}  // namespace

// Works on the records it is given, without asking the system: it drops unwanted windows, sorts
// the rest by a text key, and writes one line for each that passes the filter.
int FormatWindowList(const std::vector<CWindowRecord>& all, CTxtArray& out, int flags, const char* filter) {
    out.RemoveAll();
    std::vector<CWindowRecord> windows;
    for (const CWindowRecord& w : all)
        if (w.handle16 <= 32766 && (!w.className.empty() || !w.title.empty())) windows.push_back(w);
    bool filtered = filter && *filter;
    // The filter sees only the windows kept above. When it selects nothing, process is 0 while
    // filtered stays true, so the list does not fall back to all processes.
    uint32_t process = filtered ? FilterProcess(windows, filter) : 0;

    // The pointers lead into windows, which must not grow or be reordered from here on.
    struct Keyed {
        std::string key;
        const CWindowRecord* window;
    };
    std::vector<Keyed> keyed;
    for (const CWindowRecord& w : windows) {
        char key[32];
        // Thread (8 digits), process (8) and handle (4), in hexadecimal with leading zeros: at
        // fixed widths the order of the texts is the order of the numbers. The lines below cut
        // their columns out of this key by position, so a change of layout must be made there too.
        std::snprintf(key, sizeof key, "%08" PRIX32 "%08" PRIX32 "%04" PRIX32, w.threadId, w.processId,
                      w.handle16);
        keyed.push_back({key, &w});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& x, const Keyed& y) { return x.key < y.key; });

    // 11 characters, as wide as the "0x%08X " column written before each window under flag 4.
    std::string header = (flags & 4) ? "   WNDPROC " : "";
    header +=
        (flags & 1) ? " HWND  THREAD    PID = CLASS:TITLE" : " HWND  PARENT THREAD    PID = CLASS:TITLE";
    out.Add(header.c_str());
    out.Add(std::string(62, '=').c_str());
    std::string lastThread;
    for (const Keyed& k : keyed) {
        const CWindowRecord& w = *k.window;
        if (filtered && w.processId != process) continue;
        char procText[24] = "";
        if (flags & 4) std::snprintf(procText, sizeof procText, "0x%08" PRIX32 " ", w.wndProc);
        char details[200] = "";
        if (flags & 2)
            std::snprintf(details, sizeof details,
                          " (%08" PRIX32 " %08" PRIX32 " Top=0x%04" PRIX32 " ID=%" PRId32 " x0=%" PRId32
                          ", y0=%" PRId32 ", cx=%" PRId32 ", cy=%" PRId32 ")",
                          w.style, w.exStyle, w.firstChild16, w.controlId, w.left, w.top, w.width, w.height);
        // Masked copies go into the line; the filter has compared the names as recorded.
        CTxt cls(w.className.c_str()), title(w.title.c_str());
        cls.MaskNonPrintable();
        title.MaskNonPrintable();
        // Characters 16 to 19 are the handle; 4 to 7 are the low half of the thread id, so thread
        // 0001A2B4 shows as 0xA2B4.
        std::string handle = k.key.substr(16, 4), thread = k.key.substr(4, 4);
        CTxt line;
        if (flags & 1)
            line.Format("%s0x%-4.4s 0x%s %6d = %s:%s%s", procText, handle.c_str(), thread.c_str(),
                        static_cast<int>(w.processId), static_cast<const char*>(cls),
                        static_cast<const char*>(title), details);
        else
            line.Format("%s0x%-4.4s 0x%04X 0x%s %6d = %s:%s%s", procText, handle.c_str(),
                        static_cast<unsigned>(w.parent16), thread.c_str(), static_cast<int>(w.processId),
                        static_cast<const char*>(cls), static_cast<const char*>(title), details);
        out.Add(line);
        std::string threadKey = k.key.substr(0, 8);
        if (threadKey != lastThread) out.Add("");
        lastThread = threadKey;
    }
    // Counts the heading, the rule and blank lines as well, so a list without windows gives 2.
    return out.GetSize();
}

int DumpWindowList(CTxtArray& out, int flags, const char* filter) {
    std::vector<CWindowRecord> windows;
    CollectWindowRecords(windows, true);
    return FormatWindowList(windows, out, flags, filter);
}
