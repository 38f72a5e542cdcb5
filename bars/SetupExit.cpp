// Exit frames of a trade setup: stops, targets, market exits, trailing stops, partial exits and the
// close of the setup with its money value.
#include "bars/BCM.h"
#include "bars/BGM.h"
#include "bars/BTSession.h"
#include "bars/Setup.h"

// The owner is cleared as well, so the constructor and AddFrame set m_owner after this call; the
// exit checks cannot work without it.
void CSetupExit::Reset() {
    m_stop = m_target = m_exitPrice = m_trailStop = 0;
    m_trailTicks = m_size = m_exitedSize = m_frameId = m_exitBar = 0;
    m_owner = nullptr;
}

// Follows the best price reached since the entry, then lets each frame test its stop and target on
// the latest stored bar. AddSetupBar must have stored the bar first.
int CSetup::CheckExits(float* values) {
    if (m_state <= kSetupPending) return 1;
    const CBCMBar* last = GetLastBar();
    if (!last) return 1;
    const CBarMgrData b = last->bar;
    const int onEntryBar = m_session ? m_session->m_exitsOnEntryBar : 0;
    if (!onEntryBar && BarsSinceEntry() == 0) {
        // The entry bar's high or low may have come before the fill, so the best price starts at
        // the entry price when exits are not checked on that bar.
        m_bestPrice = m_entryPrice;
    } else if (IsLong()) {
        // A best price of 0 means none yet, and the bar's own high starts it.
        const float best = m_bestPrice > 0 ? m_bestPrice : b.high;
        m_bestPrice = b.high > best ? b.high : best;
    } else {
        const float best = m_bestPrice > 0 ? m_bestPrice : b.low;
        m_bestPrice = b.low < best ? b.low : best;
    }
    CTxt msg;
    // Several frames can leave on the same bar. Each exit but the last is logged as partial; the
    // one that leaves no frame open closes the setup.
    m_main.CheckExit(&b, msg, values);
    // A frame's exit may close the setup; the remaining frames are then exited already or skipped.
    for (size_t i = 0; i < m_frames.size(); ++i) m_frames[i].CheckExit(&b, msg, values);
    return 0;
}

int CSetupExit::CheckExit(const CBarMgrData* bar, CTxt& msg, float* values) {
    if (IsExited()) return kAlreadyExited;
    if (m_size < 1) return kNoSize;
    CSetup& s = *m_owner;
    const CBTSession* session = s.m_session;
    const int shouldCross = session ? session->m_exitShouldCross : 0;
    const int onEntryBar = session ? session->m_exitsOnEntryBar : 0;
    const int dec = s.m_decimals;
    const float open = bar->open, high = bar->high, low = bar->low;
    const int64_t half = 50;  // half a tick in hundredths
    // Decides whether touching the target is enough. With a tick of 0.25 a long target of 50.00 is
    // 20000 units: without crossing a high of 19950 units will do, with crossing it takes 20050,
    // so on the tick grid the high must be 50.25.
    const int64_t c = shouldCross ? -half : half;
    msg.MakeEmpty();
    int result = 0;
    // This condition covers only the exits. The trailing stop further down is updated on the entry
    // bar too.
    if (onEntryBar || s.BarsSinceEntry() != 0) {
        if (s.IsLong()) {
            // The stop is tested before the target. A bar that spans both does not tell which came
            // first, and it counts as stopped out.
            if (m_stop > 0 && s.Units(low) <= s.Units(m_stop) + half) {
                // A bar that opens beyond the stop fills at its open: a long stop at 49.00 with an
                // open of 48.50 leaves at 48.50.
                const float fill = open < m_stop ? open : m_stop;
                if (s.Verbose())
                    msg.Format("Stopped out @ %.*f (ShouldCross=%d Low=%g fMinDiffS=%g MinMove=%g Delta=%g Cond=%d)",
                               dec, static_cast<double>(fill), shouldCross, static_cast<double>(low),
                               static_cast<double>(s.Tick() * 0.5f), static_cast<double>(s.Tick()),
                               static_cast<double>(m_stop - low), 1);
                ExitFrame(fill, msg, values);
                result = kStopped;
            } else if (m_target > 0 && s.Units(high) >= s.Units(m_target) - c) {
                if (s.Verbose())
                    msg.Format("Reached Target @ %.*f (ShouldCross=%d)", dec, static_cast<double>(m_target), shouldCross);
                // A target fills at its own price, even when the bar opens beyond it.
                ExitFrame(m_target, msg, values);
                result = kTargetReached;
            }
        } else {
            if (m_stop > 0 && s.Units(high) >= s.Units(m_stop) - half) {
                // The mirror case for a short: a stop at 51.00 with an open of 51.60 leaves at
                // 51.60.
                const float fill = open > m_stop ? open : m_stop;
                if (s.Verbose())
                    msg.Format("Stopped out @ %.*f (ShouldCross=%d)", dec, static_cast<double>(fill), shouldCross);
                ExitFrame(fill, msg, values);
                result = kStopped;
            } else if (m_target > 0 && s.Units(low) <= s.Units(m_target) + c) {
                if (s.Verbose())
                    msg.Format("Reached Target @ %.*f (ShouldCross=%d)", dec, static_cast<double>(m_target), shouldCross);
                ExitFrame(m_target, msg, values);
                result = kTargetReached;
            }
        }
        // A negative target fails the target tests above and is handled here, so a stop hit on the
        // same bar comes first.
        if (result == 0 && m_target < 0) {
            msg.MakeEmpty();
            ExitFrame(open, msg, values);
            result = kMarketExit;
        }
    }
    // Trailing comes after the exit tests, so a level raised by this bar's high can stop the trade
    // on the next bar at the earliest. The order within the bar is unknown. When the stop moved,
    // the bar's slots are written again to show it.
    if (UpdateTrailing(bar) == 2) s.WriteBarState(values);
    return result;
}

int CSetupExit::UpdateTrailing(const CBarMgrData* bar) {
    if (m_trailTicks <= 0) return -1;
    if (IsExited()) return -2;
    CSetup& s = *m_owner;
    if (s.IsClosed()) return -3;
    const int onClose = s.m_session ? s.m_session->m_trailOnClose : 0;
    // In the on-close mode both sides trail from the close, so a spike within the bar does not
    // move the level.
    const float high = onClose ? bar->close : bar->high;
    const float low = onClose ? bar->close : bar->low;
    const float d = static_cast<float>(m_trailTicks) * s.Tick();
    const int dec = s.m_decimals;
    const float old = m_trailStop;
    const bool isLong = s.IsLong() != 0;
    // For a long with a high of 52.00, 8 ticks of 0.25 are 2.00 and the level is 50.00. A short
    // adds the distance to the low.
    const float level = isLong ? high - d : low + d;
    int changed = 0;
    // The level only moves in the trade's favour; a pullback leaves it where it was.
    if (m_trailStop == 0 || (isLong ? level > m_trailStop : level < m_trailStop)) {
        m_trailStop = level;
        changed = 1;
        if (s.Verbose()) {
            CTxt text;
            text.Format("Updated Trailing Stop#%d to %.*f from %.*f (%d Ticks away %c=%.*f))", m_frameId, dec,
                        static_cast<double>(m_trailStop), dec, static_cast<double>(old), m_trailTicks,
                        onClose ? 'C' : isLong ? 'H' : 'L', dec, static_cast<double>(isLong ? high : low));
            s.AddLog(0, text);
        }
    }
    // The stop stays while the level does not improve on it (a short without a stop takes it).
    if (isLong ? m_trailStop <= m_stop : (m_stop > 0 && m_trailStop >= m_stop)) return changed;
    if (s.Verbose()) {
        CTxt text;
        text.Format("Updated Stop to %.*f from %.*f (from trailing stop)", dec, static_cast<double>(m_trailStop), dec,
                    static_cast<double>(m_stop));
        s.AddLog(0, text);
    }
    // Written directly because SetStop changes the main frame's stop, while this may be an extra
    // frame.
    m_stop = m_trailStop;
    return 2;
}

int CSetupExit::ExitFrame(float price, const char* reason, float* values) {
    CSetup& s = *m_owner;
    m_exitPrice = price;
    // Must be set before CountOpenFrames is asked, or this frame would still count as open and the
    // last exit would never close the setup.
    m_exitedSize = m_size;
    m_exitBar = s.m_curBar;
    if (s.CountOpenFrames() == 0) {
        s.AddLog(0, reason);
        CBCMBar* last = s.GetLastBar();
        return last ? s.Exit(&last->bar, reason, values, 1) : 0;
    }
    CTxt text;
    text.Format("Partial Exit @ %.*f (Size=%d, Bar=%d, ID=%d)", s.m_decimals, static_cast<double>(price), m_size,
                s.m_curBar, m_frameId);
    s.AddLog(0, text);
    return 0;
}

float CSetup::GetTradeValue(float price) {
    // Once closed, the trade keeps its stored result whatever price is asked for.
    if (IsClosed()) return m_result;
    if (IsInactive() || m_entryPrice <= 0) return 0;
    const float move = IsLong() ? price - m_entryPrice : m_entryPrice - price;
    // A call on an open trade also stores the move, so m_move belongs to the price asked for last.
    m_move = move;
    const float costA = m_mgr ? m_mgr->m_costA : 0, costB = m_mgr ? m_mgr->m_costB : 0;
    // With costs of 1 and 0.5 this is 3. A move of 1.50 then gives 147 in stock mode with size
    // 100, and 72 with a point value of 50, where the size does not enter.
    const float costs = 2 * (costA + costB);
    if (m_mgr && m_mgr->m_stockMode) return move * static_cast<float>(m_size) - costs;
    const float pointValue = m_mgr ? m_mgr->m_pointValue : 1.0f;
    return pointValue * move - costs;
}

int CSetup::Exit(const CBarMgrData* bar, const char* reason, float* values, int siblings) {
    if (!bar) return 0;
    const CBarMgrData b = *bar;
    // The main frame's price stands for the whole setup, also when an extra frame was the last to
    // leave.
    float price = m_main.m_exitPrice;
    if (price <= 0) {
        // Ended without a fill of its own (a sibling's termination, the strategy's close): it leaves
        // at the close, and the event record and the exit notice see that exit instead of losing it.
        price = b.close;
        m_main.m_exitPrice = price;
        m_main.m_exitBar = b.barNo;
    }
    m_exitPrice = price;
    // Must come before the exit time and the closed state are set: after either of them
    // GetTradeValue returns the stored m_result instead of working out a new one.
    m_result = GetTradeValue(price);
    m_exitTime = b.dt;
    m_exitBar = b.barNo;
    const bool alternate = m_mgr && m_mgr->Settings().m_closedSetupState != 0;
    SetState(alternate ? kSetupClosedAlt : kSetupClosed, reason);
    // Follows SetState so that the slots are written from the closed setup, with its result in
    // place.
    if (values) WriteBarState(values);
    if (IntrabarEvents() && m_session) WriteRunEvent(m_session->m_runCtx);
    // Only a value of 1 ends the session's other setups, as ExitFrame asks; with another value
    // this setup closes alone.
    return siblings == 1 && m_session ? m_session->TerminateSiblings(bar, this) : 0;
}
