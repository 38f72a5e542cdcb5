// A trade setup's log, its state in the value slots of its bars, its ranking against another setup
// and its entry and exit records in the run's event file.
#include "Core/Log.h"
#include "bars/BCM.h"
#include "bars/BGM.h"
#include "bars/BTRunCtx.h"
#include "bars/BTSession.h"
#include "bars/Setup.h"
#include "bars/WalkForwardFiles.h"

// Stores the text as one line led by the bar number padded to six digits, so bar 42 with "Entered"
// becomes "000042|Entered". A bar of 0 or less stands for m_curBar. Null or empty text adds
// nothing and gives -1; otherwise the result is the line's index in m_log.
int CSetup::AddLog(int bar, const char* text) {
    if (!text || !*text) return -1;
    if (bar <= 0) bar = m_curBar;
    CTxt line;
    line.Format("%06d|%s", bar, text);
    const int index = m_log.Add(line);
    if (m_session) ++m_session->m_logCount;
    if (Verbose() && m_mgr->Settings().m_verbose > 1)
        LOGTRACE("KLXTRD", 9, IsLong() ? "SetupL#%03d Bar#%05d Msg=%s" : "SetupS#%03d Bar#%05d Msg=%s", m_id, bar,
                 text);
    return index;
}

// The state only moves up: a request at or below the present state changes nothing and returns 0.
// The text is logged before that test, so a refused request still leaves its line, under m_curBar
// because bar 0 is passed.
int CSetup::SetState(int state, const char* text) {
    AddLog(0, text);
    if (m_state >= state) return 0;
    const bool alternate = m_mgr && m_mgr->Settings().m_closedSetupState != 0;
    const int highest = alternate ? kSetupClosedAlt : kSetupClosed;
    // A request above the closed state in use is cut to it, so the returned state can be lower
    // than the one asked for.
    m_state = state < highest ? state : highest;
    return m_state;
}

// Puts the setup's state into the value slots of its last bar, then copies the bar's whole value
// list to values when given. No size is passed, so values must have room for the count returned.
// Without a last bar nothing is written and the result is -1.
int CSetup::WriteBarState(float* values) {
    CBCMBar* bar = GetLastBar();
    if (!bar) return -1;
    const bool extra = !m_frames.empty();
    const float close = bar->bar.close;
    const CKLXDateTime dt = bar->bar.dt;
    bar->SetValue(0, static_cast<float>(m_direction));
    // A negative id marks a setup with extra frames: id 7 is stored as -7. Slot 8 then holds the
    // main frame's size in place of m_size.
    bar->SetValue(1, static_cast<float>(extra ? -m_id : m_id));
    bar->SetValue(2, static_cast<float>(m_state));
    bar->SetValue(3, static_cast<float>(MinutesSinceStart(&dt)));
    bar->SetValue(4, GetTradeValue(close));
    // An exited frame shows 0 for its stop and target, here and in the extra frames below, so old
    // levels don't stay on the bar.
    bar->SetValue(5, m_main.IsExited() ? 0 : m_main.m_stop);
    bar->SetValue(6, m_main.IsExited() ? 0 : m_main.m_target);
    bar->SetValue(7, m_wantedPrice);
    bar->SetValue(8, static_cast<float>(extra ? m_main.m_size : m_size));
    bar->SetValue(9, static_cast<float>(GetFrameCount()));
    // Three slots per extra frame from slot 10; slot 20 onwards belongs to the custom values, so
    // only the first three extra frames are shown.
    for (size_t k = 0; k < m_frames.size() && k < 3; ++k) {
        const CSetupExit& f = m_frames[k];
        // Frame 0 takes slots 10 to 12, frame 1 takes 13 to 15 and frame 2 takes 16 to 18, each as
        // size, stop and target.
        const int slot = 10 + 3 * static_cast<int>(k);
        bar->SetValue(slot, f.IsExited() ? 0 : static_cast<float>(f.m_size));
        bar->SetValue(slot + 1, f.IsExited() ? 0 : f.m_stop);
        bar->SetValue(slot + 2, f.IsExited() ? 0 : f.m_target);
    }
    for (int i = 0; i < m_custom.GetSize(); ++i) bar->SetValue(20 + i, m_custom.GetAt(i));
    const int count = bar->values.GetSize();
    if (values)
        for (int i = 0; i < count; ++i) values[i] = bar->values.GetAt(i);
    return count;
}

namespace {
// Distance of a wanted price from the close; a market entry (no wanted price) counts as 0.
float Distance(float wanted, float close) {
    if (wanted == 0) return 0;
    return wanted > close ? wanted - close : close - wanted;
}
}  // namespace

// Ranks this setup against other, which must not be null: a positive result puts this one first, a
// negative one the other. The size of the number tells which rule decided. The rules run in order,
// so a later one applies only when the earlier ones found no difference.
int CSetup::Compare(const CSetup* other) const {
    const bool active = IsActive() && m_size > 0, otherActive = other->IsActive() && other->m_size > 0;
    if (active != otherActive) return active ? 4 : -4;
    const bool closed = IsClosed() && m_size > 0, otherClosed = other->IsClosed() && other->m_size > 0;
    if (closed != otherClosed) return closed ? 5 : -5;

    const int mode = m_session ? m_session->RankingMode() : 0;
    const bool earlier = m_startTime.GetDT() < other->m_startTime.GetDT();
    // Without a current bar the close stays 0, and each distance is then measured from 0.
    float close = 0;
    if (m_session && m_session->m_currentBar) close = m_session->m_currentBar->bar.close;
    const float mine = Distance(m_wantedPrice, close), theirs = Distance(other->m_wantedPrice, close);

    if (other->IsEntered()) {
        if (!IsEntered()) return -1;
        if (mode == 1) return earlier ? 12 : -12;
        if (mine < theirs) return 1;
        return earlier ? 2 : -1;
    }
    if (IsEntered()) return 2;
    if (m_state != other->m_state) return m_state > other->m_state ? 6 : -6;
    // Among pending setups the wanted price nearer the close wins: with a close of 100, a wanted
    // 98 (distance 2) beats 103 (distance 3) and gives 8. A market entry has distance 0 and so
    // beats any setup that has a distance.
    if (m_state == kSetupPending && mine != theirs) return mine < theirs ? 8 : -8;
    // The last rule depends on the mode: mode 1 prefers the earlier start, every other mode the
    // later one.
    if (mode == 1) return earlier ? 7 : -7;
    return earlier ? -7 : 7;
}

// Works in two steps over several calls: an entered setup leaves its entry record in ctx, and the
// call after it has closed writes entry and exit together. Returns 1 when ctx holds no entry of
// this setup, 2 when the exit price is not positive, otherwise 0, also when there was nothing to
// do.
int CSetup::WriteRunEvent(CBTRunCtx* ctx) {
    if (!ctx || !m_session) return 0;
    const bool tickBar = m_mgr && m_mgr->m_intrabarSetups == 1;
    CBarMgrData eventBar;
    if (tickBar)
        eventBar = m_session->m_tick;
    else if (m_session->m_currentBar)
        eventBar = m_session->m_currentBar->bar;
    else if (const CBCMBar* last = GetLastBar())
        eventBar = last->bar;
    const float costA = m_mgr ? m_mgr->m_costA : 0;
    const int mode = m_session->m_eventMode;

    auto fill = [&](CBTEventRec& rec) {
        rec.dt = eventBar.dt;
        rec.checkWord = CBTRunCtx::SetupCheckWord(eventBar.dt);
        rec.cost = costA;
        rec.high = eventBar.high;
        rec.low = eventBar.low;
        // The listed inputs' values first, then those of list 2, as the record layout holds them:
        // runs over several values of an input stay apart.
        return ctx->FillEventInputs(rec, eventBar.barNo);
    };
    // Modes below 10 take entries only, modes above 10 exits only, and mode 10 both. The context
    // holds a single pending entry, so a later one, from this setup or another, replaces it.
    if (mode <= 10 && m_state >= kSetupEntered && m_state < kSetupClosed) {
        CBTEventRec& rec = ctx->m_entryRec;
        rec = CBTEventRec();
        fill(rec);
        rec.volume = IsLong() ? m_size : -m_size;
        rec.entryPrice = m_entryPrice;
        rec.kind = 1.0f;
        ctx->m_pendingSetup = this;
    }
    if (mode >= 10 && m_state >= kSetupClosed) {
        if (ctx->m_pendingSetup != this) return 1;
        // Returning here leaves m_pendingSetup in place, so a later call can still write the pair
        // once an exit price is known.
        if (m_main.m_exitPrice <= 0) return 2;
        CBTEventRec& rec = ctx->m_exitRec;
        rec = CBTEventRec();
        const int n = fill(rec);
        rec.exitPrice = m_main.m_exitPrice;
        rec.profit = m_result;
        rec.kind = ctx->m_entryRec.volume > 0 ? 10.0f : 11.0f;
        rec.result2 = m_result;
        unsigned char bytes[WFO_EVENT_MAX];
        // Both records are encoded with the input count of the exit, which gives them the same
        // length: with 2 inputs each takes 52 + 4 * 2 = 60 bytes.
        ctx->WriteEvent(bytes, WFOEncodeEvent(ctx->m_entryRec, n, bytes));
        ctx->WriteEvent(bytes, WFOEncodeEvent(rec, n, bytes));
        // Clearing the pending setup makes a repeated call for the same closed setup return 1
        // instead of writing the pair again.
        ctx->m_pendingSetup = nullptr;
    }
    return 0;
}
