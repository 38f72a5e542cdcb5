/*
 * Keeps one bar list, exit manager and frame list per chart id. FindOrAdd turns the id into an
 * index valid in all three arrays, so they must grow and empty together. AddFrame records the
 * levels as bars are processed; FindFrame reads them back through a cursor and is cheapest in bar
 * order.
 */
#include "backtest/PEMInstList.h"

#include "backtest/PosExitMgr.h"
#include "bars/BarMgr.h"

CJointMgrBar* CJointMgrBL::AddFrame(const CPEMPos* pos) {
    CJointMgrBar* frame = nullptr;
    const int n = m_frames.GetSize();
    if (n > 0 && m_frames[n - 1]->m_barNo == pos->m_currBar) {
        frame = m_frames[n - 1];
    } else {
        frame = new CJointMgrBar;
        m_frames.Add(frame);
    }
    frame->m_barNo = pos->m_currBar;
    frame->m_stop = pos->m_stop;
    frame->m_target = pos->m_target;
    frame->m_entryPrice = pos->m_entryPrice;
    frame->m_dt = pos->m_currDT;
    return frame;
}

CJointMgrBar* CJointMgrBL::FindFrame(int barNo) {
    if (m_cursor >= 0) {
        // With the cursor on bar 10, asking for 11 takes one step, while asking for 10 again
        // rescans.
        CJointMgrBar* next = m_frames.GetAt(m_cursor + 1);
        if (next && next->m_barNo == barNo) return m_frames[++m_cursor];
    }
    m_cursor = FindIndex(barNo);
    return m_frames.GetAt(m_cursor);
}

int CJointMgrBL::FindIndex(int barNo) const {
    for (int i = 0; i < m_frames.GetSize(); ++i)
        if (m_frames[i]->m_barNo == barNo) return i;
    return -1;
}

void CJointMgrBL::RemoveAll() {
    for (int i = 0; i < m_frames.GetSize(); ++i) delete m_frames[i];
    m_frames.RemoveAll();
    m_cursor = -1;
}

int CPEMInstList::FindOrAdd(const char* id) {
    for (int i = 0; i < m_bars.GetSize(); ++i)
        if (m_bars[i]->IsID(id)) return i;
    auto* bars = new CBarMgr;
    bars->SetID(id);
    auto* mgr = new CPosExitMgr;
    mgr->SetBarMgr(bars);
    m_bars.Add(bars);
    m_mgrs.Add(mgr);
    return m_frames.Add(new CJointMgrBL);
}

void CPEMInstList::ReleaseAll() {
    // Managers go first because each holds a pointer to its bar list without owning it.
    for (int i = 0; i < m_mgrs.GetSize(); ++i) delete m_mgrs[i];
    for (int i = 0; i < m_bars.GetSize(); ++i) delete m_bars[i];
    for (int i = 0; i < m_frames.GetSize(); ++i) delete m_frames[i];
    m_mgrs.RemoveAll();
    m_bars.RemoveAll();
    m_frames.RemoveAll();
}
