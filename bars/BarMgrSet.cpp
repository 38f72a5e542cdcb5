// The set as a container, and the last trading day.
#include "bars/BarMgrSet.h"

#include <memory>
#include <new>

CBarMgrSet::~CBarMgrSet() { RemoveAll(); }

void CBarMgrSet::RemoveAll() {
    for (int i = 0; i < m_managers.GetSize(); ++i) delete m_managers[i];
    m_managers.RemoveAll();
    m_failed.clear();
}

CBarMgr* CBarMgrSet::GetBarMgr(const char* key, int emptyFirst) {
    for (int i = 0; i < m_managers.GetSize(); ++i)
        if (CBarMgr* mgr = m_managers[i]; mgr && mgr->IsID(key ? key : "")) return mgr;
    if (emptyFirst == 1) RemoveAll();
    try {
        auto mgr = std::make_unique<CBarMgr>();
        mgr->SetID(key);
        m_managers.Add(mgr.get());
        return mgr.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int CBarMgrSet::GetLastTradingDay() {
    m_tradingDay.SetNow();
    m_tradingDay.SetTime(m_tradingDay.hour, 0, 0);
    // At most a week of hours back: from any hour some weekday's 16:00 lies within it.
    for (int i = 0; i < 7 * 24; ++i) {
        const int weekday = m_tradingDay.GetWeekDay(0);
        if (weekday >= 1 && weekday <= 5 && m_tradingDay.hour == 16) break;
        m_tradingDay.ShiftTime(-3600);
    }
    return m_tradingDay.GetDate(0);
}
