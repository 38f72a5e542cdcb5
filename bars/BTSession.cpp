// Life cycle of a strategy session and the releases of its run.
#include "bars/BTSession.h"

#include "Core/Log.h"
#include "bars/BCM.h"
#include "bars/BGM.h"
#include "bars/Setup.h"

namespace {
const char kEngineName[] = "Bar Calculation Manager (BCMgr)";
const char kEngineVersion[] = "1.5b";
}  // namespace

CBTSession::CBTSession() = default;

// Managers delete their sessions, so one may be in the middle of its own destruction here. The
// manager and pool pointers are therefore dropped first; ReleaseRun(1) then finds no pool to
// release and no manager whose values it could clear.
CBTSession::~CBTSession() {
    m_mainMgr = nullptr;
    m_pool = nullptr;
    m_currentBar = nullptr;
    m_managers.RemoveAll();
    ReleaseRun(1);
    ReleaseSetups();
    ClearRefs();
    ReleaseRecords();
}

void CBTSession::ResetBarSlot() {
    m_tickFlag = 0;
    m_tick = CBarMgrData();
}

void CBTSession::ReleaseRun(int full) {
    m_rankedSetup = nullptr;
    m_currentBar = nullptr;
    m_stratBarNo1 = 0;
    m_ticksProcessed = 0;
    ResetBarSlot();
    // A light release ends here: setups, records, references and managers survive it.
    if (full != 1) return;
    m_verbose = 0;
    ClearRefs();
    // In tick mode with a pool this deletes the managers and empties the list, so ClearValues has
    // nothing left to walk. In bar mode the managers stay and only lose their bar values.
    if (m_tickMode == 1) ReleaseBCMs();
    ClearValues();
    ReleaseSetups();
    ReleaseRecords();
}

void CBTSession::ReleaseSetups() {
    const int n = m_setups.GetSize();
    for (int i = 0; i < n; ++i) delete m_setups[i];
    m_setups.RemoveAll();
    m_firstOpenSetup = 0;
    // It may have pointed at one of the setups just deleted.
    m_rankedSetup = nullptr;
    if (n > 0 && m_verbose == 1)
        LOGTRACE("KLXTRD", 1, "Strat: Released %d Setups (%s Version %s, %s %s)", n, kEngineName, kEngineVersion,
                 __DATE__, __TIME__);
}

void CBTSession::ReleaseBCMs() {
    if (m_pool) {
        m_pool->Release(nullptr);
        // The pool deleted the managers: nothing of theirs may stay reachable from here.
        m_mainMgr = nullptr;
        m_currentBar = nullptr;
    }
    m_managers.RemoveAll();
}

void CBTSession::ClearValues() {
    for (int i = 0; i < m_managers.GetSize(); ++i)
        if (CBCM* mgr = m_managers[i]) mgr->ClearBarValues();
}

void CBTSession::ClearRefs() {
    m_refs.RemoveAll();
    // Date 0 matches no real tick, so the next one repeats the weekend test.
    m_lastDate = 0;
}

void CBTSession::ReleaseRecords() {
    for (int i = 0; i < m_records.GetSize(); ++i) delete[] m_records[i];
    m_records.RemoveAll();
}

int CBTSession::RankingMode() const { return m_pool ? m_pool->m_setupRanking : 0; }
int CBTSession::PoolVerbose() const { return m_pool ? m_pool->m_verbose : 0; }
int CBTSession::PoolDecimals() const { return m_pool ? m_pool->m_decimals : 2; }
