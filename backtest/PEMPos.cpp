// The managed position: its bar-by-bar excursions, its close and its text.
#include <cmath>

#include "Core/Log.h"
#include "backtest/LibraryMembers.h"
#include "backtest/PosExitMgr.h"
#include "bars/BarMgrData.h"

// Level 0 keeps the entry and the owner, so the same position can be run again from its entry bar;
// level 1 drops the entry, level 2 the owner too.
void CPEMPos::Reset(int level) {
    if (level > 0) {
        m_volume = 0;
        m_entryPrice = 0;
        m_entryBar = 0;
    }
    if (level > 1) m_owner = nullptr;
    m_age = 0;
    m_stop = m_target = 0;
    m_resultTicks = m_resultMoney = 0;
    m_maxFav = m_maxAdv = 0;
    m_exitPrice = 0;
    m_close = m_high = m_low = 0;
    m_distFav = m_distAdv = 0;
    m_exitDT.Reset();
    m_exitBar = -1;
    m_currBar = -1;
    // IsClosed looks at this pointer alone, so clearing it is what reopens the position.
    m_exitDef = nullptr;
}

void CPEMPos::UpdateBar(const CBarMgrData* bar) {
    m_close = bar->close;
    m_high = bar->high;
    m_low = bar->low;
    m_currBar = bar->barNo;
    m_currDT = bar->dt;
    // Without an owner or a positive tick size the distances and excursions keep their old values,
    // and the division is avoided.
    const float tick = m_owner ? m_owner->m_tickSize : 0.0f;
    if (tick > 0) {
        // Entry 100, tick 0.25, high 101, low 99.5: a long gets fav 4 and adv -2, a short fav 2
        // and adv -4.
        const float fav = static_cast<float>(
            RoundScaled(IsLong() ? (m_high - m_entryPrice) / tick : (m_entryPrice - m_low) / tick, 1));
        // A bar wholly below a long's entry makes fav negative: the maximum stays, but m_distFav
        // takes the signed value.
        if (fav > 0 && fav > m_maxFav) m_maxFav = fav;
        const float adv = static_cast<float>(
            RoundScaled(IsLong() ? (m_low - m_entryPrice) / tick : (m_entryPrice - m_high) / tick, 1));
        if (adv < 0 && adv < m_maxAdv) m_maxAdv = adv;
        m_distFav = fav;
        m_distAdv = adv;
    }
    m_age = m_currBar - m_entryBar;
    if (m_owner && m_owner->m_verbose > 3)
        LOGTRACE("PosExitMgr", 1, "UpdateBar: Age=%4d, Prc=%.4f, m_fCurrDistL=%f, m_fCurrDistH=%f, DT=%d+%d", m_age,
                 m_close, m_distAdv, m_distFav, m_currDT.GetDate(), m_currDT.GetTime());
}

int CPEMPos::Close(CPEMDef* def, float price, int bar, const CKLXDateTime* dt) {
    // Leaving before any write preserves the result of the first close.
    if (IsClosed() || !m_owner || m_owner->ExitsForbidden()) return 0;
    m_exitDef = def;
    // The fallbacks use what UpdateBar stored last, so a bar must have been processed before
    // relying on them.
    m_exitPrice = price > 0 ? price : m_close;
    m_exitDT = dt ? *dt : m_currDT;
    m_exitBar = bar >= 0 ? bar : m_currBar;
    const float tick = m_owner->m_tickSize;
    m_resultTicks = tick > 0 ? static_cast<float>(RoundScaled(
                                   IsLong() ? (m_exitPrice - m_entryPrice) / tick : (m_entryPrice - m_exitPrice) / tick, 1))
                             : 0.0f;
    // A long of 2 with 4 ticks at 12.5 per tick makes 100; a commission of 3 takes 6, leaving 94.
    float money = m_resultTicks * m_owner->m_amountPerTick;
    if (m_volume > 1) money *= static_cast<float>(m_volume);
    // The commission is a cost on both sides of every position, long or short.
    money -= 2 * m_owner->m_commission;
    // Scaling by 100 and back rounds the money to two decimals.
    m_resultMoney = static_cast<float>(RoundScaled(money, 100)) / 100.0f;
    if (m_owner->m_verbose > 1) {
        CTxt when;
        m_exitDT.GetTxt(when, 13);
        LOGTRACE("PosExitMgr", 1, "PosExit: Def=%s Prc=%.4f, Entry=%.4f, Date=%s, Bar=%6d, PL=%.0f (%.2f$)",
                 def ? static_cast<const char*>(def->m_keyword) : "", m_exitPrice, m_entryPrice,
                 static_cast<const char*>(when), m_exitBar, m_resultTicks, m_resultMoney);
    }
    return 1;
}

int CPEMPos::GetTxt(CTxt& out) const {
    CTxt volume, entry, exit;
    // The sign stays in the number: 2 prints as 2L, -2 as -2S.
    volume.Format(m_volume >= 0 ? "%dL" : "%dS", m_volume);
    m_entryDT.GetTxt(entry, 17);
    if (IsClosed()) {
        m_exitDT.GetTxt(exit, 17);
        out.Format("%s, Entry=%.4f (%s, Bar%04d), Exit=%.4f (%s, Bar%04d)", static_cast<const char*>(volume),
                   m_entryPrice, static_cast<const char*>(entry), m_entryBar, m_exitPrice,
                   static_cast<const char*>(exit), m_exitBar);
    } else {
        out.Format("%s, Entry=%.4f (%s, Bar%04d), Exit=NONE", static_cast<const char*>(volume), m_entryPrice,
                   static_cast<const char*>(entry), m_entryBar);
    }
    return out.GetLength();
}
