// The per-bar step of a session's setups: exit notices, the step of every open setup, the ranking
// that picks the setup shown on the bar, and the termination of siblings when a setup closes.
#include "bars/BCM.h"
#include "bars/BGM.h"
#include "bars/BTRunCtx.h"
#include "bars/BTSession.h"
#include "bars/BarEventIF.h"
#include "bars/Setup.h"

namespace {
constexpr int kExitNoticeReach = 100;  // setups looked at for exit notices, newest first

void Trace(CBGM* pool, int marker) {
    if (pool) pool->Trace(marker);
}

// The cursor option bit goes into GetSize, so "newest" means the last bar of the size reported
// under that option. A null manager gives null, which callers must test for.
CBCMBar* NewestBar(CBCM* mgr) {
    return mgr ? mgr->GetBar(mgr->GetSize(mgr->m_options & CBCM::kOptionCursor) - 1) : nullptr;
}
}  // namespace

// With m_intrabarSetups at 1 the setup is fed the session's tick and stepBar is ignored; otherwise
// it gets stepBar. Both ways hand over the same values array.
void CBTSession::StepSetup(CSetup* setup, CBCMBar* stepBar, float* values) {
    Trace(m_pool, 6024);
    if (m_mainMgr->m_intrabarSetups == 1)
        setup->AddFeedBar(&m_tick, values);
    else
        setup->AddSetupBar(stepBar, values);
    Trace(m_pool, 6025);
}

// Gives -1 without a manager, otherwise the value count from RankSetups. The ranking has to come
// last because it compares the setups in the state the steps have just left them in.
int CBTSession::OnProcessDataTracks(float* values) {
    if (!m_mainMgr) return -1;
    CBarEventIF* events = m_mainMgr->m_events;
    const int delay = m_pool ? m_pool->m_exitNoticeDelay : 0;
    if (delay > 0 && events) {
        if (const CBCMBar* newest = NewestBar(m_mainMgr)) {
            const int barNo = newest->bar.barNo;
            const int last = m_setups.GetSize() - 1;
            // With 250 setups this visits indexes 249 down to 150, which bounds the cost per call
            // however long the list grows.
            for (int i = last; i >= 0 && i > last - kExitNoticeReach; --i) {
                CSetup* s = m_setups[i];
                // The test is for equality: with a delay of 3 a setup qualifies while its count is
                // 3 and no longer once it is 4.
                if (s && s->IsClosed() && s->BarsSinceLastExit(barNo) == delay) events->OnSetupExitReached(s);
            }
        }
    }

    Trace(m_pool, 6023);
    CBCMBar* stepBar = m_currentBar;
    if (m_mainMgr->m_intrabarSetups == 1 && m_mainMgr->m_intrabar == 1) stepBar = &m_mainMgr->m_builder.m_bar;
    const int first = m_firstOpenSetup > 0 ? m_firstOpenSetup : 0;
    if (m_pool && m_pool->m_setupOrder > 0) {
        // The size is read again on each pass, so a setup appended during a step is still visited
        // in this loop. The descending loop below fixes its start once and would not reach it.
        for (int i = first; i < m_setups.GetSize(); ++i) {
            CSetup* s = m_setups[i];
            if (!s || s->IsClosed()) continue;
            StepSetup(s, stepBar, values);
            if (events) events->OnSetupBar(s, values);
        }
    } else {
        for (int i = m_setups.GetSize() - 1; i >= first; --i) {
            CSetup* s = m_setups[i];
            if (!s || s->IsClosed()) continue;
            // In this order an m_intraTick of 1 holds back the step, yet the listener is still
            // told about the setup.
            if (m_intraTick != 1) StepSetup(s, stepBar, values);
            if (events) events->OnSetupBar(s, values);
        }
    }
    const int result = RankSetups(values);
    Trace(m_pool, 6036);
    return result;
}

// m_valueCount only grows here, so the result is the widest set of values so far. An empty list
// returns early and leaves m_rankedSetup as it was.
int CBTSession::RankSetups(float* values) {
    Trace(m_pool, 6031);
    if (m_setups.GetSize() == 0) return m_valueCount;
    CBCMBar* b = NewestBar(m_mainMgr);
    // The best candidate by a plain scan: a later one wins only when it compares strictly better.
    CSetup* best = nullptr;
    const int first = m_firstOpenSetup > 0 ? m_firstOpenSetup : 0;
    for (int i = first; i < m_setups.GetSize(); ++i) {
        CSetup* s = m_setups[i];
        if (!s || s->m_mgr != m_mainMgr) continue;
        // A closed setup stays in the ranking only while its exit time equals the time of the bar
        // it is compared with. In tick mode 1 that is its own last bar, and a setup without one is
        // kept.
        if (s->IsClosed()) {
            bool candidate = false;
            if (m_tickMode == 1) {
                CBCMBar* own = s->GetLastBar();
                if (own) b = own;
                candidate = !own || s->m_exitTime.GetDT() == b->bar.dt.GetDT();
            } else {
                candidate = b && s->m_exitTime.GetDT() == b->bar.dt.GetDT();
            }
            if (!candidate) continue;
        }
        // Losers of the ranking are listed on the bar too; only the winner becomes its
        // activeSetup.
        if (b) b->AddSetup(s->m_id);
        if (!best || s->Compare(best) > 0) best = s;
    }
    Trace(m_pool, 6032);
    m_rankedSetup = best;
    if (best) {
        // The states are compared, not the setups: a new winner in the same state as the old one
        // writes no event. The state is remembered even when the inner condition holds the event
        // back.
        if (best->m_state != m_rankedState) {
            if (best->m_state > kSetupPending && (m_tickMode == 1 || (m_mainMgr->m_options & CBCM::kOptionCursor)))
                best->WriteRunEvent(m_runCtx);
            m_rankedState = best->m_state;
        }
        if (values) {
            const int n = best->GetValues(nullptr, values);
            if (n > m_valueCount) m_valueCount = n;
        }
        if (b) {
            Trace(m_pool, 6033);
            b->activeSetup = best->m_id;
            // The setup's own bar is looked up by number. When it exists, its values go into the
            // same array after the first call's, and it gets the active mark as well.
            if (CBCMBar* own = best->FindSetupBar(b->bar.barNo)) {
                const int n = best->GetValues(own, values);
                if (n > m_valueCount) m_valueCount = n;
                own->activeSetup = best->m_id;
            }
            Trace(m_pool, 6034);
        }
    }
    Trace(m_pool, 6035);
    return m_valueCount;
}

// Counts the siblings that qualify and exits them, unless m_noTermination is set, in which case
// they are only counted.
int CBTSession::TerminateSiblings(const CBarMgrData* bar, CSetup* setup) {
    if (!setup) return 0;
    int count = 0;
    int prefix = -1;
    const int64_t endingStart = setup->m_startTime.GetDT();
    for (int i = 0; i < m_setups.GetSize(); ++i) {
        CSetup* p = m_setups[i];
        if (!p || p->m_mgr != setup->m_mgr) continue;
        if (!p->IsClosed() || m_noTermination) {
            // Only setups of the same manager that started with or after the ending one qualify:
            // if it started at 10:00, one from 10:05 goes and one from 09:55 stays. An ending
            // setup with m_size 0 ends nobody.
            if (!p->IsInactive() && endingStart <= p->m_startTime.GetDT() && setup->m_size > 0) {
                ++count;
                if (!m_noTermination) {
                    CTxt reason;
                    if (setup->Verbose()) reason.Format("Sibling Termination from SetupID %d", setup->m_id);
                    p->Exit(bar, reason, nullptr, 1);
                }
            }
        } else if (i == prefix + 1) {
            // Follows the unbroken run of closed setups from index 0. With 0, 1 and 2 closed, 3
            // open and 4 closed it stops at 2. A setup exited in this pass took the other branch,
            // so it can extend the run only in a later call.
            prefix = i;
        }
    }
    // This is the last closed index, not the one after it, so loops starting here must still test
    // IsClosed. Closed setups below it drop out of the ranking too.
    if (prefix > m_firstOpenSetup) m_firstOpenSetup = prefix;
    return count;
}
