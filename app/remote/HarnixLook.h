#pragma once
// One look at the desktop: every window enumerated once, in ascending order of the low 16 bits of
// their handles (the order in which probing every handle value meets them), and which of them
// belong to the TradeStation application. The searches of one step share a look instead of
// enumerating again.
//
// The application's windows are those of the process that owns its main window and of its chart
// process "orchart.exe". Every search for the application's dialogs and reports is held to them,
// so that a Save As box or a report-like window of another program is never driven.
#include "app/remote/HarnixDesktop.h"
#include <cstdint>
#include <vector>

constexpr const char* kHarnixMainClass = "ORPLAT.EXE TRADESTATION";
constexpr const char* kHarnixChartProcess = "orchart.exe";

class CHarnixLook {
public:
    explicit CHarnixLook(CHarnixDesktop& desktop);

    const std::vector<CWindowRecord>& All() const { return m_windows; }
    const CWindowRecord* Get(uint32_t window) const;  // null when the look has no such window
    // The first window of the main window's class (any case, any process); 0 when none.
    uint32_t Main() const { return m_main; }
    // The window belongs to the main window's process or to the chart process.
    bool IsPlatform(const CWindowRecord& window) const;
    // The first direct child of parent with that control id (the dialog-item rule); 0 when none.
    uint32_t DlgItem(uint32_t parent, int id) const;
    // ancestor is among the parents of window (each parent in turn, up to a parent of 0).
    bool HasAncestor(uint32_t window, uint32_t ancestor) const;

private:
    CHarnixDesktop& m_desktop;
    std::vector<CWindowRecord> m_windows;
    uint32_t m_main = 0;
    uint32_t m_mainProcess = 0;
    mutable bool m_chartProcessKnown = false;
    mutable uint32_t m_chartProcess = 0;
};

inline uint32_t HxLow16(const void* window) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window) & 0xFFFF);
}
inline void* HxWnd(uint32_t window) { return reinterpret_cast<void*>(static_cast<uintptr_t>(window)); }
