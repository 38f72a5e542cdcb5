// The position exit manager bar by bar: stop and target ramps, trailing, armed stops, end of day,
// the hit rules, volumes, money results and rounding.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Core/TempFolder.h"
#include "backtest/PosExitMgr.h"
#include "bars/BarMgr.h"

namespace {

struct Bar {
    float open, high, low, close;
    int time = 1000;        // HHMM
    int date = 20240102;    // YYYYMMDD
};

class ExitMgr : public ::testing::Test {
protected:
    void Define(const std::string& text) {
        const std::string path = temp.File("exits.pem");
        std::ofstream(path, std::ios::binary) << text;
        mgr.m_useAmountStart = 0;  // values are ticks, as after [WFO] PEMUseAmt=NO
        CTxt error;
        ASSERT_GE(mgr.LoadDefFile(path.c_str(), error), 1) << static_cast<const char*>(error);
        mgr.SetBarMgr(&bars);
    }
    // Appends a bar numbered after the ones held; its index.
    int Add(const Bar& b) {
        CKLXDateTime dt;
        dt.SetDT(static_cast<uint32_t>(b.date), static_cast<uint32_t>(b.time * 100));
        return bars.AddBar(&dt, b.open, b.high, b.low, b.close, 1000, bars.GetSize() + 1, 0, 0);
    }
    // Starts a position on the bar of index 0 with the first combination.
    void Start(int volume, float entry) {
        CTxt error;
        ASSERT_EQ(mgr.InitPos(0, volume, entry, error), 0) << static_cast<const char*>(error);
        mgr.SetVariation(0);
    }
    int Check(int index) { return mgr.CheckExit(bars.GetBar(index)); }
    CPEMPos& Pos() { return mgr.CurrPos(); }

    TempFolder temp;
    CBarMgr bars;
    CPosExitMgr mgr;
};

TEST_F(ExitMgr, LinearStopRampsTowardsTheEntry) {
    Define("Tick=0.25\r\nStop: 8|1\r\n");
    Add({100, 100.5f, 99.5f, 100});
    Add({100, 100.5f, 99.5f, 100});
    Start(1, 100);
    EXPECT_FLOAT_EQ(mgr.FindDef("Stop")->m_level, 98.0f);  // 8 ticks below
    EXPECT_EQ(Check(0), 0);
    EXPECT_FLOAT_EQ(Pos().m_stop, 98.25f);  // 100 - R(8 - 1) ticks
    EXPECT_EQ(Check(1), 0);
    EXPECT_FLOAT_EQ(Pos().m_stop, 98.5f);
    EXPECT_TRUE(Pos().IsOpen());
}

TEST_F(ExitMgr, TrailKeepsItsDistanceFromTheBestPrice) {
    Define("Tick=1\r\nTrail: 10|0\r\n");
    Add({100, 100, 99, 100});
    Add({100, 106, 101, 105});  // 6 ticks above the entry
    Start(1, 100);
    Check(0);
    EXPECT_FLOAT_EQ(Pos().m_stop, 90.0f);
    Check(1);
    EXPECT_FLOAT_EQ(Pos().m_maxFav, 6.0f);
    EXPECT_FLOAT_EQ(Pos().m_stop, 96.0f);  // entry - 4 ticks: 10 below the best price
}

TEST_F(ExitMgr, HitRulesOfStopsAndTargets) {
    // A bar whose high equals the target leaves a long position open; a low equal to the stop closes.
    Define("Tick=1\r\nTarget: 5|0\r\n");
    Add({100, 101, 99, 100});
    Add({100, 105, 101, 104});
    Start(1, 100);
    Check(0);
    EXPECT_FLOAT_EQ(Pos().m_target, 105.0f);
    Check(1);
    EXPECT_TRUE(Pos().IsOpen());

    Define("Tick=1\r\nStop: 5|0\r\n");
    Add({100, 101, 95, 96});
    Start(1, 100);
    Check(0);
    Check(2);
    ASSERT_TRUE(Pos().IsClosed());
    EXPECT_FLOAT_EQ(Pos().m_exitPrice, 95.0f);  // at the level
    EXPECT_EQ(mgr.CheckExit(bars.GetBar(2)), 1);
}

TEST_F(ExitMgr, ShortPositionsMirrorTheRules) {
    Define("Tick=1\r\nStop: 5|0\r\nTarget: 5|0\r\n");
    Add({100, 101, 99, 100});
    Add({100, 104, 95, 96});   // low touches the target: not below it
    Add({96, 105, 96, 104});   // high reaches the stop
    Start(-1, 100);
    Check(0);
    EXPECT_FLOAT_EQ(Pos().m_stop, 105.0f);
    EXPECT_FLOAT_EQ(Pos().m_target, 95.0f);
    Check(1);
    EXPECT_TRUE(Pos().IsOpen());
    Check(2);
    ASSERT_TRUE(Pos().IsClosed());
    EXPECT_FLOAT_EQ(Pos().m_exitPrice, 105.0f);
    EXPECT_FLOAT_EQ(Pos().m_resultTicks, -5.0f);
}

TEST_F(ExitMgr, ArmedStopsCloseAtTheBarsClose) {
    // StopAge 5|4: armed when age + 1 reaches 5, at the larger of entry - 4 ticks and low - 10 ticks.
    Define("Tick=1\r\nStopAge: 5|4\r\n");
    for (int i = 0; i < 5; ++i) Add({100, 101, 99, 100});
    Add({100, 100, 90, 92});
    Start(1, 100);
    for (int i = 0; i < 4; ++i) {
        Check(i);
        EXPECT_FLOAT_EQ(mgr.FindDef("StopAge")->m_level, 0.0f) << i;
    }
    Check(4);  // age 4: armed, not tested on this bar
    EXPECT_FLOAT_EQ(Pos().m_stop, 96.0f);
    EXPECT_TRUE(Pos().IsOpen());
    Check(5);
    ASSERT_TRUE(Pos().IsClosed());
    EXPECT_FLOAT_EQ(Pos().m_exitPrice, 92.0f);  // the close, not the level
}

TEST_F(ExitMgr, BreakEvenArmsAtTheExcursion) {
    Define("Tick=1\r\nBrkEvenTarget: 6|0\r\n");
    Add({100, 103, 99, 102});
    Add({102, 106, 104, 105});  // 6 ticks favourable; low - 10 ticks = 94 is below the entry
    Add({105, 112, 108, 111});  // low - 10 = 98: still below the armed level, which stays
    Add({105, 106, 99, 99.5f});
    Start(1, 100);
    Check(0);
    EXPECT_FLOAT_EQ(Pos().m_stop, 0.0f);
    Check(1);
    EXPECT_FLOAT_EQ(Pos().m_stop, 100.0f);
    Check(2);
    EXPECT_FLOAT_EQ(Pos().m_stop, 100.0f);
    Check(3);
    ASSERT_TRUE(Pos().IsClosed());
    EXPECT_FLOAT_EQ(Pos().m_exitPrice, 99.5f);
}

TEST_F(ExitMgr, BreakEvenTakesTheBarsLowWhenItIsHigher) {
    Define("Tick=1\r\nBrkEvenTarget: 6|0\r\n");
    Add({100, 101, 99, 100});
    Add({100, 120, 115, 118});  // low - 10 ticks = 105, above the entry
    Start(1, 100);
    Check(0);
    Check(1);
    EXPECT_FLOAT_EQ(Pos().m_stop, 105.0f);
}

TEST_F(ExitMgr, VolumeDividesLongDistancesOnly) {
    Define("Tick=1\r\nStop: 8|0\r\n");
    Add({100, 101, 99, 100});
    Start(2, 100);
    EXPECT_FLOAT_EQ(mgr.FindDef("Stop")->m_level, 96.0f);  // halved
    Start(-2, 100);
    EXPECT_FLOAT_EQ(mgr.FindDef("Stop")->m_level, 108.0f);  // short: undivided
}

TEST_F(ExitMgr, EndOfDay) {
    struct Case {
        const char* def;
        int closesAt;  // index of the closing bar, -1 none
    };
    const Case cases[] = {{"EoDay: 1545\r\n", 2}, {"EoDay: 1\r\n", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def);
        bars.Reset(1);
        Define(std::string("Tick=1\r\n") + c.def);
        Add({100, 101, 99, 100, 1500});
        Add({100, 101, 99, 100, 1540});
        Add({100, 101, 99, 101, 1545});
        Add({100, 101, 99, 102, 930, 20240103});
        Start(1, 100);
        int closed = -1;
        for (int i = 0; i < 4 && closed < 0; ++i) {
            Check(i);
            if (Pos().IsClosed()) closed = i;
        }
        EXPECT_EQ(closed, c.closesAt);
        EXPECT_FLOAT_EQ(Pos().m_exitPrice, c.closesAt == 2 ? 101.0f : 102.0f);
        EXPECT_FLOAT_EQ(Pos().m_stop, Pos().m_exitPrice);  // a closing EoDay offers the close as stop
    }
}

TEST_F(ExitMgr, NoExitKeepsTheLevelsMoving) {
    Define("AllowExit: 0\r\nTick=1\r\nStop: 5|1\r\n");
    Add({100, 101, 99, 100});
    Add({100, 101, 80, 81});
    Add({81, 82, 80, 81});
    Start(1, 100);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Check(i), 0);
    EXPECT_TRUE(Pos().IsOpen());
    EXPECT_FLOAT_EQ(Pos().m_stop, 98.0f);  // 100 - R(5 - 3)
}

TEST_F(ExitMgr, MoneyResult) {
    // A long of 2 contracts closed 4 ticks in profit at 12.50 a tick, commission 2.50 a side.
    Define("Tick=0.25\r\nTickAmount=12.5\r\nComm=2.5\r\nTarget: 4|0\r\n");
    Add({100, 100.25f, 99.75f, 100});
    Add({100, 101, 100, 101});
    Start(2, 100);
    Check(0);
    EXPECT_FLOAT_EQ(Pos().m_target, 100.5f);  // 4 ticks halved by the volume
    mgr.FindDef("Target")->m_level = 101.0f;  // a level 4 ticks away, closed by a high above it
    bars.GetBar(1)->high = 101.25f;
    Check(1);
    ASSERT_TRUE(Pos().IsClosed());
    EXPECT_FLOAT_EQ(Pos().m_resultTicks, 4.0f);
    EXPECT_FLOAT_EQ(Pos().m_resultMoney, 95.0f);
}

TEST_F(ExitMgr, ShortMoneyResultPaysItsCommission) {
    Define("Tick=1\r\nTickAmount=10\r\nComm=2.5\r\nTarget: 3|0\r\n");
    Add({100, 101, 99, 100});
    Add({100, 100, 96, 97});
    Start(-1, 100);
    Check(0);
    Check(1);
    ASSERT_TRUE(Pos().IsClosed());
    EXPECT_FLOAT_EQ(Pos().m_resultMoney, 25.0f);  // 3 x 10 - 2 x 2.50
}

TEST_F(ExitMgr, ClosedOnTheEntryBar) {
    Define("Tick=1\r\nStop: 2|0\r\n");
    Add({100, 101, 97, 98});
    Start(1, 100);
    EXPECT_EQ(Check(0), 0);
    ASSERT_TRUE(Pos().IsClosed());
    EXPECT_FLOAT_EQ(Pos().m_exitPrice, 98.0f);
    EXPECT_EQ(Check(0), 1);
}

TEST_F(ExitMgr, StartRefusals) {
    CTxt error;
    EXPECT_EQ(mgr.InitPos(0, 1, 100, error), CPosExitMgr::kErrNoBars);
    EXPECT_STREQ(error, "BarData Manager not initialized");
    mgr.SetBarMgr(&bars);
    EXPECT_EQ(mgr.InitPos(0, 1, 100, error), CPosExitMgr::kErrNoDefs);
    EXPECT_STREQ(error, "Missing Position Exit Definitions!");
    Define("Stop: 4\r\n");
    EXPECT_EQ(mgr.InitPos(0, 1, 100, error), CPosExitMgr::kErrNoBar);
    EXPECT_STREQ(error, "Bar#1 not found");
    Add({100, 101, 99, 100});
    EXPECT_EQ(mgr.InitPos(0, 1, 102, error), CPosExitMgr::kErrEntryRange);
    EXPECT_STREQ(error, "Bar#1: Entry Price 102.0000 out of Range (99.0000 to 101.0000)");
    EXPECT_EQ(mgr.InitPos(0, 0, 100, error), CPosExitMgr::kErrNoVolume);
    EXPECT_STREQ(error, "Bar#1: Pos Volume is missing");
    EXPECT_EQ(mgr.InitPos(0, 1, 100, error), CPosExitMgr::kErrNoTick);
    EXPECT_STREQ(error, "Bar#1: MinMove is not initialzied");
    EXPECT_EQ(mgr.CheckExit(bars.GetBar(0)), -1);  // never started
}

TEST_F(ExitMgr, DistancesRoundToWholeTicks) {
    // 7.49 ticks count as 8, 7.48 as 7 (RoundScaled adds 0.51 before cutting).
    const std::pair<float, float> cases[] = {{8.49f, 8}, {8.48f, 7}, {1.2f, 0}};
    for (const auto& c : cases) {
        bars.Reset(1);
        Define("Tick=1\r\nTrail: 20|0\r\n");
        Add({1, c.first, 0.5f, 1});
        Start(1, 1);
        Check(0);
        EXPECT_FLOAT_EQ(Pos().m_maxFav, c.second) << c.first;
    }
}

TEST_F(ExitMgr, PositionText) {
    Define("Tick=1\r\nStop: 2|0\r\n");
    Add({100, 101, 97, 98});
    Start(-3, 100);
    CTxt text;
    Pos().GetTxt(text);
    EXPECT_EQ(std::string(text).rfind("-3S, Entry=100.0000 (", 0), 0u) << static_cast<const char*>(text);
    EXPECT_NE(std::string(text).find("Bar0001), Exit=NONE"), std::string::npos);
}

}  // namespace
