// The manager's positions: starting one, selecting a combination, and the check of each bar.
#include "backtest/PosExitMgr.h"

#include <cstdio>

#include "Core/Ini.h"
#include "Core/Log.h"
#include "bars/BarMgr.h"

namespace {
const char* kCategory = "PosExitMgr";
}

CPosExitMgr::CPosExitMgr() {
    m_rrScope = IniGetInt("WFO", "RRScope", 100);
    m_useAmount = m_useAmountStart = IniGetBool("WFO", "PEMUseAmt", 1);
    ReadVerbosity();
    // Read for the settings file's sake (the typed read writes the default back); nothing uses it.
    IniGetInt("WFO", "MininumExitPosCount", 2);
    snprintf(m_marker, sizeof m_marker, "*PEM%s", kVersion);
    m_pos.Reset(2);
}

CPosExitMgr::~CPosExitMgr() {
    // The bar list is not owned, so the pointer is dropped, not deleted.
    m_bars = nullptr;
    ReleaseAll();
}

void CPosExitMgr::ReadVerbosity() { m_verbose = IniGetInt("WFO", "PEMVerbose", 0); }

// The checks come before the first write to m_pos, which is why a failed call leaves the previous
// position intact.
int CPosExitMgr::InitPos(int barIndex, int volume, float entryPrice, CTxt& error) {
    if (!m_bars) {
        error = "BarData Manager not initialized";
        return kErrNoBars;
    }
    if (m_defs.GetSize() == 0) {
        error = "Missing Position Exit Definitions!";
        return kErrNoDefs;
    }
    const CBarMgrData* bar = m_bars->GetBar(barIndex);
    if (!bar) {
        // barIndex counts from 0 while the messages count from 1: index 4 is reported as Bar#5.
        error.Format("Bar#%d not found", barIndex + 1);
        return kErrNoBar;
    }
    const float low = bar->low, high = bar->high;
    // A price equal to the low or the high is accepted.
    if (entryPrice < low || entryPrice > high) {
        error.Format("Bar#%d: Entry Price %.4f out of Range (%.4f to %.4f)", barIndex + 1, entryPrice, low, high);
        return kErrEntryRange;
    }
    if (volume == 0) {
        error.Format("Bar#%d: Pos Volume is missing", barIndex + 1);
        return kErrNoVolume;
    }
    if (m_tickSize <= 0) {
        error.Format("Bar#%d: MinMove is not initialzied", barIndex + 1);
        return kErrNoTick;
    }
    m_pos.Reset(2);
    m_pos.m_entryPrice = entryPrice;
    // CheckExit treats an entry bar of 0 or less as never started, so a usable bar number is 1 or
    // more.
    m_pos.m_entryBar = bar->barNo;
    m_pos.m_entryDT = bar->dt;
    m_pos.m_volume = volume;
    // Close refuses to work without an owner, and UpdateBar takes the tick size from it.
    m_pos.m_owner = this;
    return 0;
}

void CPosExitMgr::SetVariation(int combination, CPEMPos* pos) {
    if (!pos) pos = &m_pos;
    for (int i = 0; i < m_defs.GetSize(); ++i) {
        // The values are selected first, since the first levels belong to the chosen combination.
        m_defs[i]->SelectVariation(combination);
        m_defs[i]->InitLevel(pos);
    }
}

int CPosExitMgr::CheckExit(const CBarMgrData* bar, CPEMPos* pos) {
    if (!pos) pos = &m_pos;
    if (pos->IsClosed()) return 1;
    if (pos->m_entryBar <= 0 || !bar) return -1;
    // The position takes the bar first so that the definitions see its current prices and
    // distances. The call in which a definition closes the position still returns 0; only the next
    // one returns 1.
    pos->UpdateBar(bar);
    const int n = m_defs.GetSize();
    for (int i = 0; i < n; ++i) {
        CPEMDef* def = m_defs[i];
        if (m_verbose > 3)
            LOGTRACE(kCategory, 1, "CheckExit: %d of %d %s (%d)", i + 1, n, static_cast<const char*>(def->m_keyword), def->m_active);
        // Once a definition closes the position, the later ones keep the previous bar's levels.
        if (def->m_active && def->CheckBar(pos, bar) == 1) break;
    }
    UpdateLevels(pos);
    return 0;
}

void CPosExitMgr::UpdateLevels(CPEMPos* pos) {
    if (!pos) pos = &m_pos;
    // Starting from 0, meaning none, keeps the last bar's levels out of the new result.
    pos->m_stop = 0;
    pos->m_target = 0;
    for (int i = 0; i < m_defs.GetSize(); ++i)
        if (m_defs[i]->m_active) m_defs[i]->UpdateBest(pos);
}
