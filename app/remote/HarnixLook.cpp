/*
 * Takes one snapshot of the desktop's windows when constructed and answers every lookup from it,
 * so windows opened later need a new look. The constructor also picks out the main window and its
 * process, which IsPlatform compares with. Handles are cut to their low 16 bits before they are
 * compared.
 */
#include "app/remote/HarnixLook.h"
#include "Core/StrUtil.h"
#include <algorithm>

CHarnixLook::CHarnixLook(CHarnixDesktop& desktop) : m_desktop(desktop) {
    m_desktop.Collect(m_windows);
    for (const CWindowRecord& w : m_windows)
        if (w.handle16 != 0 && StrCmpNoCase(w.className.c_str(), kHarnixMainClass, 1) == 0) {
            m_main = w.handle16;
            m_mainProcess = w.processId;
            break;
        }
}

const CWindowRecord* CHarnixLook::Get(uint32_t window) const {
    window &= 0xFFFF;
    // The binary search relies on Collect delivering the records in ascending handle16 order.
    auto it = std::lower_bound(m_windows.begin(), m_windows.end(), window,
                               [](const CWindowRecord& r, uint32_t h) { return r.handle16 < h; });
    return it != m_windows.end() && it->handle16 == window ? &*it : nullptr;
}

bool CHarnixLook::IsPlatform(const CWindowRecord& window) const {
    if (m_main != 0 && window.processId == m_mainProcess) return true;
    // The chart process is looked up once, on first need, and a result of 0 is remembered too.
    if (!m_chartProcessKnown) {
        m_chartProcess = m_desktop.FindProcess(kHarnixChartProcess);
        m_chartProcessKnown = true;
    }
    return m_chartProcess != 0 && window.processId == m_chartProcess;
}

uint32_t CHarnixLook::DlgItem(uint32_t parent, int id) const {
    parent &= 0xFFFF;
    if (parent == 0) return 0;
    for (const CWindowRecord& w : m_windows)
        if (w.parent16 == parent && w.controlId == id) return w.handle16;
    return 0;
}

bool CHarnixLook::HasAncestor(uint32_t window, uint32_t ancestor) const {
    ancestor &= 0xFFFF;
    if (ancestor == 0) return false;
    const CWindowRecord* w = Get(window);
    // A chain longer than the look's windows would be a loop.
    for (size_t steps = 0; w && w->parent16 != 0 && steps <= m_windows.size(); ++steps) {
        if (w->parent16 == ancestor) return true;
        w = Get(w->parent16);
    }
    return false;
}
