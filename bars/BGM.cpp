/*
 * Owns a set of managers, lends them its settings and deletes them by symbol or all together.
 */
#include "bars/BGM.h"

#include "Core/Log.h"
#include "Core/OtherWindows.h"
#include "Core/StrUtil.h"
#include "bars/BCM.h"

// Releasing here keeps the settings alive while the managers' destructors still read them through
// m_pool.
CBGM::~CBGM() { Release(nullptr); }

int CBGM::Add(CBCM* mgr) {
    if (!mgr) return -1;
    mgr->m_pool = this;
    return m_managers.Add(mgr);
}

int CBGM::Release(const char* name) {
    const int before = m_managers.GetSize();
    int released = 0;
    // Runs backwards so that removing an entry does not shift those still to be visited.
    for (int i = before - 1; i >= 0; --i) {
        CBCM* mgr = m_managers[i];
        if (name && StrCmpNoCase(mgr->GetSymbol(), name, 1) != 0) continue;
        delete mgr;
        m_managers.RemoveAt(i);
        ++released;
    }
    if (!name) m_managers.RemoveAll();
    if (before > 0 && m_mode == 1) LOGTRACE("KLXTRD", 1, "BGM: Released %d BCM", released);
    return released;
}

void CBGM::Trace(int marker) {
    if (m_verbose > 2) LOGTRACE("KLXTRD", 1, "BGM=%05d Used=%.3fMB", marker, GetProcessMemMB(1));
    m_lastTraceMarker = marker;
}
