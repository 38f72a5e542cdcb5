/*
 * Carries one backtest run from its start to its teardown and turns the current input values into
 * event records. StartRun sets the start time and the manager; PutEvent then fills a record,
 * encodes it in a local buffer and appends it to the event file. Reset ends the run: the session's
 * run and the inputs are released first, the managers after them.
 */
#include "bars/BTRunCtx.h"

#include "Core/Log.h"
#include "bars/BCM.h"
#include "bars/BGM.h"
#include "bars/BTSession.h"

CBTRunCtx::CBTRunCtx() = default;

CBTRunCtx::~CBTRunCtx() { Reset(); }

void CBTRunCtx::Reset() {
    ResetStrat(1);
    m_mgr = nullptr;
    m_session = nullptr;
    m_pool = nullptr;
    m_pendingSetup = nullptr;
}

void CBTRunCtx::ResetStrat(int full) {
    if (m_session) {
        LOGTRACE("KLXTRD", 1, "ResetStrat: CBTSession::ReleaseRun StratBarNbr1=%d", m_session->m_stratBarNo1);
        m_session->ReleaseRun(0);
    }
    // The list holds pointers into m_inputs, so it is emptied before the inputs themselves are
    // released.
    m_listed.RemoveAll();
    m_alwaysListed = nullptr;  // it belonged to the list released below
    m_inputs.Release();
    m_inputs2.Release();
    if (m_pool && !m_noFiles) {
        // The run's manager may be one of the pool's: it must not outlive them here.
        for (int i = 0; i < m_pool->GetSize(); ++i)
            if (m_pool->GetBCM(i) == m_mgr) m_mgr = nullptr;
        m_pool->Release(nullptr);
    }
    if (full == 1 && m_ownedMgr) {
        if (m_mgr == m_ownedMgr) m_mgr = nullptr;
        delete m_ownedMgr;
        m_ownedMgr = nullptr;
    }
}

int CBTRunCtx::StartRun(CBCM* manager) {
    m_runStart.SetNow();
    m_mgr = manager;
    return 0;
}

int CBTRunCtx::WriteEvent(const void* record, int length) { return m_eventFile.Write(record, length); }

int CBTRunCtx::GetEventInputCount() const { return m_listed.GetSize() + m_inputs2.GetSize(); }

int CBTRunCtx::FillEventInputs(CBTEventRec& rec, int barNo) const {
    const int listed = m_listed.GetSize();
    int n = 0;
    for (int i = 0; i < listed && n < WFO_MAX_INPUTS; ++i) rec.inputs[n++] = m_listed[i]->m_current;
    for (int i = 0; i < m_inputs2.GetSize() && n < WFO_MAX_INPUTS; ++i) rec.inputs[n++] = m_inputs2[i]->m_current;
    // Bar 1234 with 3 listed inputs gives 123403. The unsigned arithmetic lets a huge bar number
    // wrap around instead of overflowing a signed integer.
    rec.barField = static_cast<int32_t>(static_cast<uint32_t>(barNo) * 100u + static_cast<uint32_t>(listed));
    return n;
}

int CBTRunCtx::PutEvent(CBTEventRec& rec, int barNo) {
    const int n = FillEventInputs(rec, barNo);
    unsigned char bytes[WFO_EVENT_MAX];
    const int length = WFOEncodeEvent(rec, n, bytes);
    return WriteEvent(bytes, length);
}

int32_t CBTRunCtx::SetupCheckWord(const CKLXDateTime& barTime) {
    // A bar at 14:35 adds 1435 to the base.
    return kCheckWordSetup + barTime.hour * 100 + barTime.minute;
}
