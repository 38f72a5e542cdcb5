#pragma once
// A scripted strategy session for the setup and session tests: a manager with a quarter-point tick
// and a point value of 50, a fake bar event interface that records what the engine tells it, and
// helpers that arm setups and feed them bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bars/BCM.h"
#include "bars/BTSession.h"
#include "bars/BarEventIF.h"
#include "bars/BarTestSupport.h"
#include "bars/Setup.h"

class FakeEvents : public CBarEventIF {
public:
    int OnBarDone(int dataNo, CBCMBar* bar, int isNew) override {
        calls.push_back("bar " + std::to_string(dataNo) + " #" + std::to_string(bar->bar.barNo) + " new " +
                        std::to_string(isNew));
        return 0;
    }
    // As a strategy shows its setups: each stepped setup writes its state into its bar.
    void OnSetupBar(CSetup* setup, float* values) override {
        calls.push_back("setup " + std::to_string(setup->m_id));
        setup->WriteBarState(values);
    }
    void OnUnused() override {}
    void OnSetupExitReached(CSetup* setup) override { calls.push_back("exit " + std::to_string(setup->m_id)); }
    int OnBarFeedDone(int argument) override {
        calls.push_back("done " + std::to_string(argument));
        return feedResult;
    }
    std::vector<std::string> calls;
    int feedResult = 0;
};

// A concrete strategy as a driver supplies one: it arms setups on its main manager.
class ScriptedSession : public CBTSession {
public:
    CSetup* Arm(int direction, float wanted, float stopDistance, float targetDistance, int size = 1,
                int stopEntry = 0, uint32_t startHms = 93000) {
        auto* s = new CSetup(m_mainMgr, this, GetSetupCount() + 1);
        EXPECT_EQ(kSetupPending,
                  s->Arm(direction, wanted, stopDistance, targetDistance, size, stopEntry, DT(20240102, startHms)));
        AddSetup(s);
        return s;
    }
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        mgr.m_id = "ES";
        mgr.m_minMove = 0.25f;
        mgr.m_pointValue = 50;
        mgr.m_interval = 5;
        mgr.m_events = &events;
        session.m_mainMgr = &mgr;
        session.m_managers.Add(&mgr);
    }
    // A five-minute bar numbered barNo, ending at 9:30 + 5 barNo minutes.
    static void SetBar(CBCMBar& b, int barNo, float o, float h, float l, float c) {
        b.bar.dt = DT(20240102, 93000);
        b.bar.dt.ShiftTime(barNo * 300);
        b.bar.barNo = barNo;
        b.bar.open = o;
        b.bar.high = h;
        b.bar.low = l;
        b.bar.close = c;
    }
    // The bar given to the setup as the session's current bar; AddSetupBar's result.
    int Step(CSetup* s, int barNo, float o, float h, float l, float c) {
        SetBar(current, barNo, o, h, l, c);
        session.m_currentBar = &current;
        return s->AddSetupBar(&current, nullptr);
    }

    CBCM mgr;
    FakeEvents events;
    ScriptedSession session;
    CBCMBar current;
};
