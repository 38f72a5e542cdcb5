// Life cycle, bar copies, entry, stops and targets of a trade setup.
#include "bars/Setup.h"

#include <cmath>

#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "bars/BCM.h"
#include "bars/BTSession.h"

// The main frame points back to this object, and its exit checks read the session, tick and
// direction through that pointer. The setup must therefore stay at its address, which is why
// copying is deleted. Without a session the price texts keep 2 decimals.
CSetup::CSetup(CBCM* mgr, CBTSession* session, int id) : m_id(id), m_mgr(mgr), m_session(session) {
    m_main.Reset();
    m_main.m_owner = this;
    if (session) m_decimals = session->PoolDecimals();
}

// The manager and the session are not owned: their pointers are dropped here, not deleted.
CSetup::~CSetup() {
    m_bars.clear();
    m_frames.clear();
    m_custom.RemoveAll();
    m_log.RemoveAll();
    m_mgr = nullptr;
    m_session = nullptr;
    m_main.Reset();
}

int CSetup::Arm(int direction, float wantedPrice, float stopDistance, float targetDistance, int size,
                int stopEntry, const CKLXDateTime& start) {
    if (direction == 0) {
        // A side must be chosen: the entry and exit rules would take 0 as short while its value
        // and event record would take it as long.
        LOGTRACE("KLXTRD", 1, "SetupS#%03d Arm ERROR - No direction", m_id);
        return kNoDirection;
    }
    // A closed setup has a state above pending, so it is refused here too and cannot be armed
    // again.
    if (!IsInactive()) return kNotInactive;
    m_direction = direction > 0 ? 1 : -1;
    m_wantedPrice = wantedPrice;
    // Distances are kept as such and become prices in Enter, because the fill price is not known
    // yet.
    m_stopDistance = stopDistance;
    m_targetDistance = targetDistance;
    m_size = size;
    // The main frame needs its own copy of the size: CheckExit passes over a frame whose size is
    // below 1.
    m_main.m_size = size;
    m_stopEntry = stopEntry ? 1 : 0;
    m_startTime = start;
    m_state = kSetupPending;
    return m_state;
}

int CSetup::AddFrame(int size, float stop, float target, int trailTicks) {
    // A deque does not move its elements when it grows at the end, so frame pointers handed out by
    // GetFrame stay valid.
    m_frames.emplace_back();
    CSetupExit& f = m_frames.back();
    f.Reset();
    f.m_owner = this;
    f.m_size = size;
    f.m_stop = stop;
    f.m_target = target;
    f.m_trailTicks = trailTicks;
    // Taken after the insertion, so the first extra frame is number 1; 0 belongs to the main
    // frame.
    f.m_frameId = static_cast<int32_t>(m_frames.size());
    return f.m_frameId;
}

float CSetup::Tick() const {
    const float tick = m_mgr ? m_mgr->m_minMove : 0.0f;
    return tick > 0 ? tick : 0.01f;  // a tick of 0 would make every comparison divide by zero
}

int CSetup::Verbose() const { return m_mgr && m_mgr->m_verbose ? 1 : 0; }

// With a tick of 0.25 a price of 10.25 is 41 ticks, or 4100 units. Half a tick is then 50, the
// tolerance that CheckExit uses.
int64_t CSetup::Units(float price) const { return RoundToInt(price / Tick(), 100); }

// Enter and Exit both ask here whether to write their event record; either of the two manager
// settings is enough.
int CSetup::IntrabarEvents() const {
    return m_mgr && (m_mgr->m_intrabarSetups == 1 || (m_mgr->m_options & 1)) ? 1 : 0;
}

// --- bars

CBCMBar* CSetup::GetLastBar() { return m_bars.empty() ? nullptr : &m_bars.back(); }

CBCMBar* CSetup::GetSetupBar(int index) {
    return index < 0 || index >= GetBarCount() ? nullptr : &m_bars[static_cast<size_t>(index)];
}

CBCMBar* CSetup::FindSetupBar(int barNo) {
    // Searched from the newest bar, so the current bar is found at once, and of two copies with
    // the same number the later one wins.
    for (auto it = m_bars.rbegin(); it != m_bars.rend(); ++it)
        if (it->bar.barNo == barNo) return &*it;
    return nullptr;
}

// A null bar means the latest one. The result is -1 without a bar and 0 without a buffer;
// otherwise the buffer must have room for as many floats as the bar has values.
int CSetup::GetValues(CBCMBar* bar, float* values) {
    if (!bar) bar = GetLastBar();
    if (!bar) return -1;
    if (!values) return 0;
    const int n = bar->values.GetSize();
    for (int i = 0; i < n; ++i) values[i] = bar->values.GetAt(i);
    return n;
}

int CSetup::AddFeedBar(const CBarMgrData* bar, float* values) {
    // Null is passed on so that the missing bar is logged and answered with -1 in one place.
    if (!bar) return AddSetupBar(nullptr, values);
    CBCMBar wrapped;
    wrapped.bar = *bar;
    return AddSetupBar(&wrapped, values);
}

// 1 with the fill price when the pending entry is reached on the bar.
int CSetup::EntryReached(const CBarMgrData& b, float* fill) const {
    const int64_t h = Units(b.high), l = Units(b.low), o = Units(b.open), w = Units(m_wantedPrice);
    const int exact = m_session ? m_session->m_entryExact : 0;
    const int cross = m_session ? m_session->m_entryShouldCross : 0;
    *fill = m_wantedPrice;
    if (!IsLong()) {
        // A stop entry needs only that the bar's range gets to the wanted price, and the fill
        // stays at that price. For a short that means a low at or below it.
        if (m_stopEntry) return w < l ? 0 : 1;
        // A limit order whose bar opens at the wanted price or better fills at the open, unless
        // the session asks for exact fills. A short wanted at 50.00 with an open of 50.30 enters
        // at 50.30.
        if (!exact && o >= w) {
            *fill = b.open;
            return 1;
        }
        return (cross ? w >= h : h < w) ? 0 : 1;
    }
    if (m_stopEntry) return h < w ? 0 : 1;
    if (!exact && w >= o) {
        *fill = b.open;
        return 1;
    }
    // With the cross setting a touch is not enough: a long wanted at 50.00 stays pending on a low
    // of 50.00 and enters only when the low is below it.
    return (cross ? l >= w : w < l) ? 0 : 1;
}

int CSetup::AddSetupBar(const CBCMBar* bar, float* values) {
    if (!bar) {
        LOGTRACE("KLXTRD", 1, "SetupL#%03d AddSetupBar ERROR - No bar", m_id);
        return -1;
    }
    m_bars.emplace_back();
    CBCMBar& copy = m_bars.back();
    copy.CopyBar(*bar);
    const int index = GetBarCount() - 1;
    // Set before the entry and exit steps, which take the current bar number from here for
    // m_entryBar and the frames' m_exitBar.
    m_curBar = copy.bar.barNo;
    // The bar is stored even while the setup is inactive; only the trading steps are left out.
    if (m_state < kSetupPending) return 0;
    if (m_state > kSetupPending) {
        CheckExits(values);
        return index;
    }
    const CBarMgrData b = copy.bar;
    if (m_wantedPrice > 0) {
        // The wanted price is put on the tick grid before the comparison, because it can also
        // become the fill price.
        m_wantedPrice = RoundToStep(m_wantedPrice, Tick());
        float fill = 0;
        if (EntryReached(b, &fill)) Enter(fill);
    } else {
        Enter(b.open);
        // Called after Enter and before CheckExits, so the callback sees an entered trade, and a
        // stop or target it sets already counts in this bar's exit check.
        if (m_session && m_session->m_marketEntry) m_session->m_marketEntry(b.open, m_session, this);
    }
    // Also called when the entry was not reached; CheckExits then returns 1 at once because the
    // setup is still pending.
    CheckExits(values);
    return index;
}

int CSetup::Enter(float price) {
    const int wasPending = m_state == kSetupPending;
    m_entryPrice = price;
    m_entryBar = m_curBar;
    if (const CBCMBar* b = FindSetupBar(m_curBar)) m_entryTime = b->bar.dt;
    // The stop and target are set while the state is still pending. AdjustToMinDistance does
    // nothing in a later state, so raising the state first would lose the session's minimum
    // distances.
    if (wasPending) {
        // A short filled at 50 with a stop distance of 2 and a target distance of 5 gets its
        // target at 45 and its stop at 52.
        const float sign = IsLong() ? 1.0f : -1.0f;
        if (m_targetDistance > 0) SetTarget(price + sign * m_targetDistance, nullptr);
        if (m_stopDistance > 0) SetStop(price - sign * m_stopDistance, 0, nullptr);
    }
    CTxt text;
    if (Verbose()) {
        const int cross = m_session ? m_session->m_entryShouldCross : 0;
        const int exact = m_session ? m_session->m_entryExact : 0;
        text.Format("Entered @ %.*f (Want=%.*f, ShouldCross=%d, Exact=%d, IsStopE=%d, Bar#=%d)", m_decimals,
                    static_cast<double>(m_entryPrice), m_decimals, static_cast<double>(m_wantedPrice), cross,
                    exact, m_stopEntry, m_entryBar);
    }
    const int result = SetState(kSetupEntered, text);
    // Written last, when the entry price, bar, time and state are all in place for the record.
    if (IntrabarEvents() && m_session) WriteRunEvent(m_session->m_runCtx);
    return result;
}

// Before the entry a stop or target closer to the wanted price than the session's minimum distance
// moves out to that distance. Only a positive price measured from a positive wanted price: a
// market entry has no wanted price, and a target below 0 marks a market exit.
void CSetup::AdjustToMinDistance(float& price, int ticks, int below, const char* what, CTxt& note) const {
    if (m_state > kSetupPending || ticks <= 0 || price <= 0 || m_wantedPrice <= 0) return;
    const float tick = Tick();
    // The distance is signed, so a price on the wrong side of the wanted price counts as too close
    // and is moved as well. For a long wanted at 50.00 with a tick of 0.01 and a minimum of 10, a
    // stop at 49.95 is 5 ticks away and moves to 49.90.
    const float distance = below ? m_wantedPrice - price : price - m_wantedPrice;
    if (RoundToInt(distance / tick, 1) >= ticks) return;
    const float moved = below ? m_wantedPrice - static_cast<float>(ticks) * tick
                              : m_wantedPrice + static_cast<float>(ticks) * tick;
    note.Format(" - %s too tight - adjusting %.*f -> %.*f (MinEntryDistTicks=%d)", what, m_decimals,
                static_cast<double>(price), m_decimals, static_cast<double>(moved), ticks);
    price = moved;
}

int CSetup::SetStop(float price, int force, const char* reason) {
    // A stop of 0 means not set, so this method cannot take an existing stop away.
    if (price <= 0) return -1;
    CTxt note;
    // Adjusted before the comparison with the old stop, so the price that is tested is the one
    // that would be stored.
    AdjustToMinDistance(price, m_session ? m_session->m_minStopTicks : 0, IsLong(), "Stop", note);
    const float old = m_main.m_stop;
    if (force != 1) {
        // Without force the stop moves only in the trade's favour. An unset stop is 0, which any
        // long stop exceeds, but a short needs the extra test because no valid price is below 0.
        const bool moves = IsLong() ? price > old : (price < old || old == 0);
        if (!moves) return -2;
    }
    if (Verbose()) {
        CTxt text;
        if (reason && *reason)
            text.Format("Changed Stop %.*f -> %.*f (%s)%s", m_decimals, static_cast<double>(old), m_decimals,
                        static_cast<double>(price), reason, static_cast<const char*>(note));
        else
            text.Format("Changed Stop %.*f -> %.*f%s", m_decimals, static_cast<double>(old), m_decimals,
                        static_cast<double>(price), static_cast<const char*>(note));
        AddLog(0, text);
    }
    m_main.m_stop = price;
    return 0;
}

int CSetup::SetTarget(float price, const char* reason) {
    if (price == 0) return -1;
    // A negative price is the mark for a market exit and is stored as given. Unlike a stop, a
    // target may move either way.
    if (price > 0) price = RoundToStep(price, Tick());
    CTxt note;
    AdjustToMinDistance(price, m_session ? m_session->m_minTargetTicks : 0, !IsLong(), "Target", note);
    const float old = m_main.m_target;
    if (price != old) {
        if (Verbose()) {
            const bool withReason = reason && *reason;
            CTxt text;
            const double o = old, p = price;
            const char* n = note;
            if (old != 0 && withReason)
                text.Format("Changed Target %.*f -> %.*f (%s)%s", m_decimals, o, m_decimals, p, reason, n);
            else if (old != 0)
                text.Format("Changed Target %.*f -> %.*f%s", m_decimals, o, m_decimals, p, n);
            else if (withReason)
                text.Format("Set Target %.*f(NotYetSet) -> (%.*f) (%s)%s", m_decimals, o, m_decimals, p, reason, n);
            else
                text.Format("Set Target %.*f(NotYetSet) -> (%.*f)%s", m_decimals, o, m_decimals, p, n);
            AddLog(0, text);
        }
        m_main.m_target = price;
    }
    // An unchanged target also returns 1, but without a log line.
    return 1;
}

int CSetup::BarsSinceLastExit(int bar) const {
    // With extra frames the one added last is asked, whichever frame left last. If it left on bar
    // 120, bar 125 gives 5; while it is open the result is -1.
    const CSetupExit& f = m_frames.empty() ? m_main : m_frames.back();
    return f.m_exitBar > 0 ? bar - f.m_exitBar : -1;
}

int CSetup::MinutesSinceStart(const CKLXDateTime* t) const {
    if (!t) return 0;
    const int64_t seconds = m_startTime.GetDiffSecBig(t);
    // Whole minutes, rounded down: 119 seconds give 1. A time before the start gives 0.
    return seconds > 0 ? static_cast<int>(seconds / 60) : 0;
}

CSetupExit* CSetup::GetFrame(int i) {
    if (i == 0) return &m_main;
    // Index i matches the frame's m_frameId, one above its place in m_frames.
    return i < 1 || i > static_cast<int>(m_frames.size()) ? nullptr : &m_frames[static_cast<size_t>(i - 1)];
}

int CSetup::CountOpenFrames() const {
    // A frame counts as open until its exited size is positive. A frame with a size below 1
    // therefore always counts as open and keeps ExitFrame from closing the setup.
    int open = m_main.m_exitedSize <= 0 ? 1 : 0;
    for (const CSetupExit& f : m_frames) open += f.m_exitedSize <= 0 ? 1 : 0;
    return open;
}
