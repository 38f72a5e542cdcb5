// The tick path: CBarBuilder decides which bar a tick belongs to, and CBCM::AddTick completes bars,
// reports them and computes the data tracks for the bar in progress.
#include "bars/BCM.h"

#include "Core/KlxDefs.h"
#include "bars/BarCalc.h"
#include "bars/BarEventIF.h"
#include "bars/BarPeriodEnd.h"

namespace {
constexpr int kTickPresize = 100000;
}

CBarBuilder::CBarBuilder(CBCM* owner) : m_mgr(owner) { m_ticks.SetSizeInit(kTickPresize, kTickPresize); }

CBarBuilder::~CBarBuilder() { DeleteTicks(); }

// A slot of -1 means no bar has begun, so the next tick starts one without reporting a completed
// bar.
void CBarBuilder::Reset() {
    DeleteTicks();
    m_slot = -1;
    m_tickCount = 0;
    m_sessionTemplate = kSessionWholeDay;
}

// The array holds raw pointers that the builder owns, so the records are deleted before the array
// is emptied.
void CBarBuilder::DeleteTicks() {
    for (int i = 0; i < m_ticks.GetSize(); ++i) delete m_ticks[i];
    m_ticks.RemoveAll();
}

void CBarBuilder::SaveTicks() {
    if (m_mgr->GetTrackCount() > 0) m_mgr->SaveBarData(1, 1);
}

// Saving comes first, while the old bar and its ticks still exist. A completed bar must already be
// in the manager, because the number comes from its size: 41 stored bars make this one 42. Close
// stays unset and volume 0 until Update adds the same tick.
void CBarBuilder::StartBar(const CBarMgrData& tick) {
    SaveTicks();
    CBarMgrData& b = m_bar.bar;
    b.open = tick.open;
    b.high = tick.high;
    b.low = tick.low;
    b.volume = 0;
    b.barNo = m_mgr->GetSize(0) + 1;
    m_tickCount = 0;
    DeleteTicks();
    m_mgr->ResetTrackHistory();
}

// Only the tick's close moves the high and low; its own open, high and low count only when it
// starts a bar.
void CBarBuilder::Update(const CBarMgrData& tick) {
    CBarMgrData& b = m_bar.bar;
    const float close = tick.close;
    if (b.high < close) b.high = close;
    if (b.low > close) b.low = close;
    b.close = close;
    ++m_tickCount;
    b.volume = b.volume + tick.volume;
}

// Gives 1 when the tick completed a bar, 0 when it did not and -1 when its time is unusable. A
// completed bar is handed to the manager before StartBar overwrites m_bar.
int CBarBuilder::Place(const CBarMgrData& tick) {
    const int type = m_mgr->m_intervalType;
    int64_t key = 0;
    CKLXDateTime end;
    int phase = m_sessionFlag;
    if (type >= 1 && type <= 4) {
        key =
            GetBarPeriodEnd(&tick.dt, &end, &phase, m_sessionTemplate, type == 1 ? m_mgr->m_interval : -type);
        if (key < 0) return -1;
    } else if (!tick.dt.IsValid()) {
        return -1;
    }
    m_lastTickTime = tick.dt;

    int completed = 0;
    if (type == 0) {
        if (m_slot == -1) {
            m_slot = 1;
            StartBar(tick);
        } else if (++m_slot > m_mgr->m_interval) {
            // With an interval of 3 the slots run 1, 2, 3; the fourth tick completes the bar and
            // becomes the first tick of the next.
            completed = 1;
            m_mgr->AddBuiltBar(&m_bar.bar);
            m_slot = 1;
            StartBar(tick);
        }
        // A tick-count bar carries the time of its latest tick, whereas a period bar gets its
        // period end once, when it starts.
        m_bar.bar.dt = tick.dt;
    } else if (type >= 1 && type <= 4) {
        m_sessionFlag = phase;
        if (type != 1) {
            // A tick outside the session leaves the bar of the day, week or month as it is.
            if (phase == kPhaseOutside) return 0;
            // Drops the last four decimal digits, so keys that differ only there share a bar:
            // 1230900 and 1231600 both become 123.
            key /= 10000;
        }
        // Any change of key ends the bar, not just a larger one.
        if (m_slot == -1 || key != m_slot) {
            completed = m_slot != -1;
            m_slot = key;
            if (completed) m_mgr->AddBuiltBar(&m_bar.bar);
            StartBar(tick);
            m_bar.bar.dt = end;
        }
        Update(tick);
        return completed;
    }
    Update(tick);
    return completed;
}

void CBarBuilder::RecordTick(const CBarMgrData& tick) {
    auto* rec = new CBCMBar;
    rec->bar = m_bar.bar;
    rec->bar.dt = tick.dt;
    const float low = rec->bar.low, high = rec->bar.high;
    if (rec->bar.open < low) rec->bar.open = low;
    if (rec->bar.close <= 0) rec->bar.close = high;
    // The first tick of bar 42 is numbered 42000 and the following ones 2, 3 and so on, so the
    // large number marks where a bar begins.
    rec->bar.barNo = m_tickCount == 1 ? m_bar.bar.barNo * 1000 : m_tickCount;
    const int n = m_bar.values.GetSize();
    for (int i = 0; i < n; ++i) rec->values.SetAt(i, m_bar.values.GetAt(i));
    // The tick's own price goes into the slot just past the track values.
    rec->values.SetAt(n, tick.close);
    m_ticks.Add(rec);
}

// Null can mean either no completed bar or a failure; only a failure sets code, so callers should
// preset it.
CBCMBar* CBCM::AddTick(const CBarMgrData* tick, CTxt* error, int* code) {
    if (!tick) {
        if (code) *code = -1;
        if (error) *error = "No tick";
        return nullptr;
    }
    CBCMBar* completed = nullptr;
    const int before = m_bars.GetSize();
    const int placed = m_builder.Place(*tick);
    if (placed < 0) {
        if (code) *code = -1;
        if (error)
            error->Format("Invalid tick date/time %04d-%02d-%02d %02d:%02d:%02d", tick->dt.GetYear(),
                          tick->dt.month, tick->dt.day, tick->dt.hour, tick->dt.minute, tick->dt.second);
        return nullptr;
    }
    // The bar is reported only if the manager's list really grew during Place.
    if (placed > 0 && m_bars.GetSize() > before) completed = m_bars[m_bars.GetSize() - 1];

    if (completed) {
        // The flag is 0 while listeners hear of the completed bar and 1 again for the new one. A
        // negative answer returns before that, with the tick already placed but no tracks
        // computed.
        m_intrabar = 0;
        if (m_events) {
            const int rc = m_events->OnBarDone(m_dataNo, completed, 1);
            if (rc < 0) {
                if (code) *code = rc;
                if (error) *error = static_cast<const char*>(m_message);
                return nullptr;
            }
        }
    }
    m_intrabar = 1;
    // Without tracks the tick is not recorded either.
    if (m_tracks.GetSize() == 0) return completed;

    CBCMBar* bar = &m_builder.m_bar;
    for (int i = 0; i < m_tracks.GetSize(); ++i) {
        CBarCalc* track = m_tracks[i];
        if (m_cacheValues == 1) {
            // Besides searching, this call stores the key that AddVal files the new outputs under,
            // so both must run on the same track with no other FindVal between them.
            if (const CBarCalcVal* known = track->FindVal(bar)) {
                Trace(6002);
                known->CopyTo(bar, track);
                Trace(6003);
                continue;
            }
        }
        // EMPTY_VALUE lets a track with a slot source read its input from the bar itself.
        CBarCalc* clone = track->CloneToScratch(bar, EMPTY_VALUE, 1);
        Trace(6002);
        SetTrackValues(bar, clone);
        Trace(6003);
        if (m_cacheValues == 1) track->AddVal(clone, &m_builder.m_lastTickTime);
    }
    if (m_recordTicks == 1) m_builder.RecordTick(*tick);
    return completed;
}
