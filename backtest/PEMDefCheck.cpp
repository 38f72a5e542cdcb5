// What each kind of exit definition does: its first level, the test of a bar, the move of its level
// and its offer as the position's best stop or target.
#include <cmath>

#include "Core/Log.h"
#include "backtest/LibraryMembers.h"
#include "backtest/PosExitMgr.h"
#include "bars/BarMgrData.h"

namespace {

// Turns one exit definition into prices for one position. SelectVariation picks the two values
// from the lists, InitLevel derives the first level from the entry price, then each bar goes
// through CheckBar, which tests the level left by the bar before and only then moves it.
// UpdateBest merges the result into the position's single stop and target. The running state sits
// in the definition (m_level, m_p2, m_p3), so one definition serves one position at a time and
// InitLevel must run again for the next. A level of 0 means none.
float R(float x) { return static_cast<float>(RoundScaled(x, 1)); }

// Touching the level is enough: a long stop at 100 is hit by a low of exactly 100.
bool StopHit(const CPEMPos& pos, float level, const CBarMgrData* bar) {
    return pos.IsLong() ? bar->low <= level : bar->high >= level;
}

// Stricter than the stop: the bar must trade through the level, so a high of exactly 110 does not
// fill a long target at 110.
bool TargetHit(const CPEMPos& pos, float level, const CBarMgrData* bar) {
    return pos.IsLong() ? bar->high > level : bar->low < level;
}

// A level of 0 or less would be no level: it becomes one tick.
float AtLeastTick(float level, float tick) { return level <= 0 ? tick : level; }

}  // namespace

// Reads the combination number as a mixed-radix number in which m_stride is this definition's
// place value. With stride 6 and lists of 3 and 2 values, combination 20 gives 20 / 6 = 3, then 3
// % 6 = 3: A is entry 3 % 3 = 0 of list 0 and B is entry 3 / 3 = 1 of list 1.
void CPEMDef::SelectVariation(int combination) {
    const int n = m_varCount;
    if (n <= 0) {
        m_active = 0;
        return;
    }
    const int stride = m_stride > 0 ? m_stride : 1;
    const int size0 = GetListSize(0);
    m_varIdx = (combination / stride) % n;
    m_active = 1;
    m_a = size0 > 0 ? GetListValue(0, m_varIdx % size0) : 0;
    if (m_listCount == 2) {
        const int size1 = GetListSize(1);
        m_b = size1 > 0 && size0 > 0 ? GetListValue(1, (m_varIdx / size0) % size1) : 0;
    }
}

void CPEMDef::InitLevel(CPEMPos* pos) {
    if (!m_active || !pos) return;
    const float tick = m_owner ? m_owner->m_tickSize : 0.0f;
    const float entry = pos->m_entryPrice;
    const bool isLong = pos->IsLong();
    // A new position starts from its own levels, never from the previous position's.
    m_level = 0;
    switch (m_kind) {
        case PEM_EODAY:
            // For this kind m_level holds the entry date, not a price: 20190130 is stored as
            // 1190130, small enough for a float to hold exactly.
            m_level = static_cast<float>(pos->m_entryDT.GetDate() - 19000000);
            // 1515 becomes 151500, the form GetTime is compared with. Values up to 1 stay as they
            // are, and CheckBar takes them as no closing time.
            m_p2 = m_a > 1 ? m_a * 100 : m_a;  // a time HHMM becomes HHMMSS
            break;
        case PEM_STOP:
        case PEM_TRAIL: {
            m_a = std::fabs(m_a);
            const float d = pos->PerVolume(tick * m_a);
            // A zero distance gives no level for the first test; the first CheckBar then sets one
            // from the ramp.
            if (d <= 0) break;
            m_level = AtLeastTick(isLong ? entry - d : entry + d, tick);
            break;
        }
        case PEM_STOPEXP: {
            m_a = std::fabs(m_a);
            m_p3 = 1;
            // B is a percentage per bar: 5 gives the factor 1.05, which CheckBar multiplies into
            // m_p3 on each bar.
            m_p2 = m_b / 100 + 1;
            const float d = pos->PerVolume(tick * m_a);
            m_level = AtLeastTick(isLong ? entry - d : entry + d, tick);
            break;
        }
        case PEM_TARGET:
        case PEM_TARGETEXP: {
            m_a = std::fabs(m_a);
            if (m_kind == PEM_TARGETEXP) {
                m_p3 = 1;
                m_p2 = m_b / 100 + 1;
            }
            const float d = pos->PerVolume(tick * m_a);
            m_level = AtLeastTick(isLong ? entry + d : entry - d, tick);
            break;
        }
        case PEM_BRKEVEN:
            m_a = std::fabs(m_a);
            break;
        default:  // StopAge arms later; EoData and MaxBar take no part
            break;
    }
}

int CPEMDef::CheckBar(CPEMPos* pos, const CBarMgrData* bar) {
    if (!pos || !bar) return 0;
    const float tick = m_owner ? m_owner->m_tickSize : 0.0f;
    const float entry = pos->m_entryPrice;
    const bool isLong = pos->IsLong();
    // The level computed on this bar is the one the next bar is tested against, so the ramp uses
    // the age one bar ahead; at age 0 one step of B already applies.
    const float age1 = static_cast<float>(pos->m_age + 1);
    switch (m_kind) {
        case PEM_EODAY: {
            const int day = static_cast<int>(m_level);
            if (day <= 0) break;
            // The first bar with another date closes the position, whatever the time, so the exit
            // works even when no bar reaches the end time.
            if (pos->m_currDT.GetDate() - 19000000 != day) pos->Close(this, 0, -1, nullptr);
            const int endTime = static_cast<int>(m_p2);
            if (!pos->IsClosed() && endTime >= 2 && pos->m_currDT.GetTime() >= endTime)
                pos->Close(this, 0, -1, nullptr);
            break;
        }
        case PEM_STOP:
        case PEM_STOPEXP:
        case PEM_TRAIL: {
            // Tested before the move: a level derived from this bar's own excursion must not be
            // hit by the same bar.
            if (m_level > 0 && StopHit(*pos, m_level, bar)) {
                pos->Close(this, m_level, -1, nullptr);
                if (pos->IsClosed()) return 1;
            }
            float t = 0;
            if (m_kind == PEM_STOP) {
                // The stop closes in on the entry by B ticks a bar: A 20 and B 2 give 18 ticks at
                // age 0 and 8 at age 5. Below 0 the stop passes to the profit side of the entry.
                t = R(m_a - std::fabs(age1 * m_b));
            } else if (m_kind == PEM_STOPEXP) {
                m_p3 = m_p2 * m_p3;
                // With A 20 and B 10 the power is 1.1 after the first bar, so the distance is 20 -
                // 0.1 * 20 = 18 ticks, and it shrinks faster with every bar.
                t = R(m_a + (1 - m_p3) * m_a);
            } else {
                const float fav = pos->m_maxFav;
                // The sign of B chooses the rule. With A 20 and an excursion of 8, B 1 at age1 3
                // gives 20 - 8 - 3 = 9 ticks, tightening with time; B -0.5 gives 20 - 8 - 4 = 8,
                // tightening with the excursion only.
                t = m_b >= 0 ? R(m_a - std::fabs(fav) - age1 * m_b) : R(m_a - std::fabs(fav) + m_b * fav);
            }
            t = pos->PerVolume(t);
            m_level = AtLeastTick(isLong ? entry - t * tick : entry + t * tick, tick);
            break;
        }
        case PEM_TARGET:
        case PEM_TARGETEXP: {
            if (m_level > 0 && TargetHit(*pos, m_level, bar)) {
                pos->Close(this, m_level, -1, nullptr);
                if (pos->IsClosed()) return 1;
            }
            float t = 0;
            if (m_kind == PEM_TARGET) {
                // A negative B draws the target nearer with age: A 20 and B -1 give 15 ticks at
                // age1 5.
                t = pos->PerVolume(R(age1 * m_b + m_a));
            } else {
                m_p3 = m_p2 * m_p3;
                t = R(m_a + (m_p3 - 1) * m_a);  // the exponential target is never divided
            }
            m_level = AtLeastTick(isLong ? entry + t * tick : entry - t * tick, tick);
            break;
        }
        case PEM_STOPAGE:
        case PEM_BRKEVEN: {
            // Level 0 means not armed yet, so arming happens once and later bars only test.
            if (m_level > 0) {
                // Armed: the level stays; a hit closes at the bar's close.
                if (StopHit(*pos, m_level, bar)) pos->Close(this, 0, -1, nullptr);
                break;
            }
            // StopAge drops the fraction of A, so 3.7 arms at age1 3; BrkEvenTarget compares A
            // with the best excursion so far.
            const bool arm = m_kind == PEM_STOPAGE ? age1 >= static_cast<float>(static_cast<int>(m_a))
                                                   : pos->m_maxFav >= m_a;
            if (!arm) break;
            // B is the distance on the losing side of the entry; a negative B puts the stop on the
            // winning side and locks in a gain.
            const float d = m_b * tick;
            float level = isLong ? entry - d : entry + d;
            const float beyondBar = isLong ? bar->low - 10 * tick : bar->high + 10 * tick;
            if (beyondBar >= level) level = beyondBar;
            m_level = AtLeastTick(level, tick);
            if (m_kind == PEM_BRKEVEN && m_owner && m_owner->m_verbose > 1)
                LOGTRACE("PosExitMgr", 1, "BeTar: StopPrc=%.4f, Bar=%6d, PLTick=%.4f, fDist=%.4f, Curr=%.4f,%.4f",
                         m_level, pos->m_currBar, pos->m_maxFav, d, m_a, m_b);
            break;
        }
        default:
            break;
    }
    return pos->IsClosed() ? 1 : 0;
}

void CPEMDef::UpdateBest(CPEMPos* pos) {
    if (!pos) return;
    const bool isLong = pos->IsLong();
    const int verbose = m_owner ? m_owner->m_verbose : 0;
    float stop = 0, target = 0;
    switch (m_kind) {
        case PEM_STOP:
        case PEM_STOPEXP:
        case PEM_TRAIL:
        case PEM_STOPAGE:
        case PEM_BRKEVEN:
            if (m_level > 0) stop = m_level;
            break;
        case PEM_EODAY:
            // Its m_level is a date and must never be offered as a price; the closing price stands
            // in once the position is closed.
            if (pos->IsClosed()) stop = pos->m_close;
            break;
        case PEM_TARGET:
        case PEM_TARGETEXP:
            if (m_level > 0) target = m_level;
            break;
        default:
            break;
    }
    if (stop > 0) {
        if (verbose > 2)
            LOGTRACE("PosExitMgr", 1, "CurrStopPrc=%.4f, Best=%.4f, Bar=%6d (Def=%s)", stop, pos->m_stop,
                     pos->m_currBar, static_cast<const char*>(m_keyword));
        // The tightest stop wins.
        if (pos->m_stop == 0 || (isLong ? stop > pos->m_stop : stop < pos->m_stop)) pos->m_stop = stop;
    }
    if (target > 0) {
        if (verbose > 2)
            LOGTRACE("PosExitMgr", 1, "CurrTargPrc=%.4f, Best=%.4f, Bar=%6d (Def=%s)", target, pos->m_target,
                     pos->m_currBar, static_cast<const char*>(m_keyword));
        // The nearest target wins.
        if (pos->m_target == 0 || (isLong ? target < pos->m_target : target > pos->m_target)) pos->m_target = target;
    }
}
