#pragma once
// What the window searches and the window list know of one window (WindowRecords_win.cpp collects
// them; natively there are none).
#include <cstdint>
#include <string>
#include <vector>

struct CWindowRecord {
    uint32_t handle16 = 0;  // low 16 bits of the handle: the system accepts them for the window
    uint32_t parent16 = 0;
    uint32_t threadId = 0;
    uint32_t processId = 0;
    uint32_t wndProc = 0;  // low 32 bits of the window procedure
    uint32_t style = 0;
    uint32_t exStyle = 0;
    uint32_t firstChild16 = 0;
    int32_t controlId = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
    std::string className;
    std::string title;
};

// Every window of the desktop (top-level, children and message-only windows), one record per
// 16-bit handle value, in ascending order of that value. details: also procedure, styles, first
// child, control id and rectangle.
void CollectWindowRecords(std::vector<CWindowRecord>& out, bool details);

// The acceptance rule of FindWndByClass for one window.
bool WindowMatches(const CWindowRecord& window, const char* className, const char* title, unsigned mode);

// DumpWindowList over given records (the header, the separator line and one line per window of
// the filtered process, an empty line after each change of thread).
class CTxtArray;
int FormatWindowList(const std::vector<CWindowRecord>& windows, CTxtArray& out, int flags,
                     const char* filter);
