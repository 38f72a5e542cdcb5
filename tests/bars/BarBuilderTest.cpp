// Bars built from ticks: tick, minute and daily bars across session and midnight boundaries, the
// event interface, the data tracks of the bar in progress and the tick records.
#include "Core/Ini.h"
#include "Core/KlxDefs.h"
#include "bars/BarEventIF.h"
#include "bars/BarTestSupport.h"
#include "tests/bars/BarCalcTestSupport.h"

namespace {

// One price fills all four fields. Times are HHMMSS without leading zeros, so 500 is 00:05:00 and
// 0 is midnight.
CBarMgrData Tick(uint32_t ymd, uint32_t hms, float price, float volume = 10) {
    CBarMgrData t;
    t.dt = DT(ymd, hms);
    t.open = t.high = t.low = t.close = price;
    t.volume = volume;
    return t;
}

struct Expected {
    uint32_t ymd, hms;
    float open, high, low, close, volume;
};

void ExpectBar(const Expected& e, const CBCMBar* b, int number) {
    // A failed ASSERT leaves this helper and not the calling test, so a missing bar is reported
    // and the caller goes on.
    ASSERT_NE(nullptr, b) << number;
    // The unary plus hands the macro a plain copy of the field's value instead of a reference into
    // the bar.
    EXPECT_EQ(number, +b->bar.barNo);
    EXPECT_EQ(static_cast<int>(e.ymd), b->bar.dt.GetDate()) << number;
    EXPECT_EQ(static_cast<int>(e.hms), b->bar.dt.GetTime()) << number;
    EXPECT_EQ(e.open, +b->bar.open) << number;
    EXPECT_EQ(e.high, +b->bar.high) << number;
    EXPECT_EQ(e.low, +b->bar.low) << number;
    EXPECT_EQ(e.close, +b->bar.close) << number;
    EXPECT_EQ(e.volume, +b->bar.volume) << number;
}

TEST(BarBuilder, TenTickBars) {
    CBCM mgr;
    mgr.m_intervalType = 0;
    mgr.m_interval = 10;
    CTxt err;
    int code = 0;
    // Price and volume both equal the tick's number, so the bar must open at 1, close at 10 and
    // add up to a volume of 1 + 2 + ... + 10 = 55.
    for (int i = 1; i <= 10; ++i) {
        const CBarMgrData t =
            Tick(20240102, 100000 + static_cast<uint32_t>(i), static_cast<float>(i), static_cast<float>(i));
        // The tenth tick fills the bar but does not complete it. That takes the next tick, so a
        // full bar still counts as in progress.
        EXPECT_EQ(nullptr, mgr.AddTick(&t, &err, &code)) << i;
        EXPECT_EQ(1, mgr.m_intrabar);
    }
    EXPECT_EQ(0, mgr.GetSize(0));
    const CBarMgrData eleventh = Tick(20240102, 100011, 11, 11);
    CBCMBar* done = mgr.AddTick(&eleventh, &err, &code);
    // A tick bar carries the time of its own last tick, 10:00:10, and not that of the tick which
    // completed it.
    ExpectBar({20240102, 100010, 1, 10, 1, 10, 55}, done, 1);
    EXPECT_EQ(mgr.GetBar(0), done);
    EXPECT_EQ(2, +mgr.m_builder.m_bar.bar.barNo);
    EXPECT_EQ(11, +mgr.m_builder.m_bar.bar.open);
    EXPECT_EQ(11, +mgr.m_builder.m_bar.bar.volume);
    // The eleventh tick is already counted in the new bar, so the count restarts at 1 and not at
    // 0.
    EXPECT_EQ(1, mgr.m_builder.m_tickCount);
    EXPECT_EQ(1, mgr.m_builder.m_slot);
}

TEST(BarBuilder, FiveMinuteBarsAcrossMidnightKeepTheirKeys) {
    CBCM mgr;
    mgr.m_interval = 5;
    // Bars are named by their end and a tick exactly on the boundary opens the next one: 23:54:59
    // belongs to the bar of 23:55, while 23:55:00 starts the bar that ends at midnight.
    const struct {
        uint32_t ymd, hms;
        float price;
        bool completes;
    } ticks[] = {
        {20250304, 235200, 100, false}, {20250304, 235459, 101, false}, {20250304, 235500, 102, true},
        {20250304, 235959, 99, false},  {20250305, 0, 98, true},        {20250305, 400, 97, false},
        {20250305, 500, 96, true},
    };
    CTxt err;
    int code = 0;
    int completed = 0;
    for (const auto& t : ticks) {
        const CBarMgrData tick = Tick(t.ymd, t.hms, t.price);
        const bool done = mgr.AddTick(&tick, &err, &code) != nullptr;
        EXPECT_EQ(t.completes, done) << t.hms;
        completed += done;
        // This can hold only while m_slot is wider than 32 bits; narrowing it would break the
        // keys.
        EXPECT_GT(mgr.m_builder.m_slot, INT32_MAX);  // 2025 keys leave the 32-bit range
    }
    EXPECT_EQ(3, completed);
    ExpectBar({20250304, 235500, 100, 101, 100, 101, 20}, mgr.GetBar(0), 1);
    // Both ticks came on 4 March, but the bar ends at midnight and so takes the date of 5 March
    // with time 0.
    ExpectBar({20250305, 0, 102, 102, 99, 99, 20}, mgr.GetBar(1), 2);
    ExpectBar({20250305, 500, 98, 98, 97, 97, 20}, mgr.GetBar(2), 3);
    // A minute bar in progress already bears its end time, 00:10, although its one tick came at
    // 00:05.
    ExpectBar({20250305, 1000, 96, 96, 96, 96, 10}, &mgr.m_builder.m_bar, 4);
    EXPECT_EQ(0, CompareBarTime(DT(20250305, 500), mgr.m_builder.m_lastTickTime));
}

TEST(BarBuilder, DailyBarsTakeTheNightIntoTheNextDayAndSkipTicksOutsideTheSession) {
    CBCM mgr;
    mgr.m_intervalType = 2;
    mgr.m_builder.m_sessionTemplate = 2;  // night 18:00-06:00, day 09:30-13:15
    // The flag tells where the tick fell: 1 in the day session, 2 in the night session, 0 in
    // neither. The ignored tick has the price 90, which would show up as the high of the first bar
    // if it were taken.
    const struct {
        uint32_t ymd, hms;
        float price;
        bool completes;
        int flag;
    } ticks[] = {
        {20250304, 100000, 50, false, 1}, {20250304, 170000, 90, false, 0},  // between the sessions: ignored
        {20250304, 235900, 52, true, 2},  // the night opens the next day's bar
        {20250305, 10000, 49, false, 2},  {20250305, 100000, 51, false, 1}, {20250306, 100000, 60, true, 1},
    };
    CTxt err;
    int code = 0;
    for (const auto& t : ticks) {
        const CBarMgrData tick = Tick(t.ymd, t.hms, t.price);
        EXPECT_EQ(t.completes, mgr.AddTick(&tick, &err, &code) != nullptr) << t.hms;
        EXPECT_EQ(t.flag, mgr.m_builder.m_sessionFlag) << t.hms;
    }
    ASSERT_EQ(2, mgr.GetSize(0));
    // A daily bar is stamped with the end of the day session, 13:15, whatever the time of its last
    // tick.
    ExpectBar({20250304, 131500, 50, 50, 50, 50, 10}, mgr.GetBar(0), 1);
    // The three ticks are 52 on the evening before, 49 in the night and 51 by day, which gives
    // open 52, low 49, close 51 and three times the volume of 10.
    ExpectBar({20250305, 131500, 52, 52, 49, 51, 30}, mgr.GetBar(1), 2);
    EXPECT_EQ(250306, mgr.m_builder.m_slot);  // the date part of the period key
}

TEST(BarBuilder, WeeklyAndMonthlyBarsCloseOnTheFirstTickOfTheNextPeriod) {
    // Type 3 is weekly and 8 January 2024 is the Monday after the three ticks; type 4 is monthly
    // and needs the first of February.
    const struct {
        int type;
        uint32_t next;
    } cases[] = {{3, 20240108}, {4, 20240201}};
    for (const auto& c : cases) {
        CBCM mgr;
        mgr.m_intervalType = c.type;
        CTxt err;
        int code = 0;
        for (uint32_t ymd : {20240102u, 20240103u, 20240105u}) {
            // The price is the day of the month, so 2, 3 and 5 give open 2 and both high and close
            // 5.
            const CBarMgrData t = Tick(ymd, 120000, static_cast<float>(ymd % 100));
            EXPECT_EQ(nullptr, mgr.AddTick(&t, &err, &code));
        }
        // The price 9 is above the others, so a high of 5 shows that the completing tick stayed
        // out of the old bar.
        const CBarMgrData t = Tick(c.next, 120000, 9);
        CBCMBar* done = mgr.AddTick(&t, &err, &code);
        ASSERT_NE(nullptr, done) << c.type;
        EXPECT_EQ(2, +done->bar.open);
        EXPECT_EQ(5, +done->bar.high);
        EXPECT_EQ(5, +done->bar.close);
    }
}

TEST(BarBuilder, InvalidTicksChangeNothing) {
    CBCM mgr;
    CTxt err;
    int code = 0;
    EXPECT_EQ(nullptr, mgr.AddTick(nullptr, &err, &code));
    EXPECT_EQ(-1, code);
    // This tick has a price but no date, which the tick, minute and daily paths must each refuse.
    CBarMgrData empty;
    empty.close = 5;
    code = 0;
    for (int type : {0, 1, 2}) {
        mgr.m_intervalType = type;
        EXPECT_EQ(nullptr, mgr.AddTick(&empty, &err, &code));
        EXPECT_EQ(-1, code);
        EXPECT_NE(-1, err.FindTextA("Invalid tick date/time"));
        // The key keeps its starting value of -1, so the next valid tick still finds an untouched
        // builder.
        EXPECT_EQ(-1, mgr.m_builder.m_slot);
        EXPECT_EQ(0, mgr.m_builder.m_tickCount);
    }
}

// An event interface that hears only completed bars.
class BarDoneEvents : public CBarEventIF {
public:
    // OnBarDone is left to the derived classes; the other events do nothing here.
    void OnSetupBar(CSetup*, float*) override {}
    void OnUnused() override {}
    void OnSetupExitReached(CSetup*) override {}
    int OnBarFeedDone(int) override { return 0; }
};

class StopOnSecondBar : public BarDoneEvents {
public:
    explicit StopOnSecondBar(CBCM* mgr) : m_mgr(mgr) {}
    int OnBarDone(int dataNo, CBCMBar* bar, int isNew) override {
        calls.push_back({dataNo, bar->bar.barNo, isNew});
        // the bar in progress still holds the outputs of the completed bar's latest tick
        slotsSeen.push_back(m_mgr->m_builder.m_bar.GetValue(0));
        // A negative result stops the tick. The text goes into the manager's m_message, from where
        // AddTick hands it to the caller's error text.
        if (bar->bar.barNo == 2) {
            m_mgr->m_message = "Stopped at bar 2";
            return -7;
        }
        return 0;
    }

    std::vector<std::array<int, 3>> calls;
    std::vector<float> slotsSeen;

private:
    // Borrowed, not owned: the test declares its manager first, so it outlives this object.
    CBCM* m_mgr;
};

TEST(BarBuilder, EventInterfaceHearsCompletedBarsAndCanStopTheTick) {
    CBCM mgr;
    mgr.m_intervalType = 0;
    // With two ticks to a bar, bar 1 is completed by tick 3 and bar 2 by tick 5, the tick that
    // gets stopped.
    mgr.m_interval = 2;
    mgr.m_dataNo = 3;
    AddTrack(mgr, kCalcJurJMA, {}, {}, 1);
    StopOnSecondBar events(&mgr);
    mgr.m_events = &events;
    CTxt err;
    int code = 0;
    CBCMBar* last = nullptr;
    for (int i = 1; i <= 5; ++i) {
        const CBarMgrData t = Tick(20240102, 100000 + static_cast<uint32_t>(i), static_cast<float>(i));
        last = mgr.AddTick(&t, &err, &code);
        if (i == 3) {
            ASSERT_NE(nullptr, last);
        }
    }
    // The stopped tick returns null although it did complete a bar, so the caller has to look at
    // the code to tell this from an ordinary tick.
    EXPECT_EQ(nullptr, last);
    EXPECT_EQ(-7, code);
    EXPECT_STREQ("Stopped at bar 2", err);
    ASSERT_EQ(2u, events.calls.size());
    EXPECT_EQ((std::array<int, 3>{3, 1, 1}), events.calls[0]);
    EXPECT_EQ((std::array<int, 3>{3, 2, 1}), events.calls[1]);
    // During the event of tick 3 the slot still holds the output for tick 2, and during that of
    // tick 5 the output for tick 4.
    EXPECT_EQ(2.0f, events.slotsSeen[0]);
    EXPECT_EQ(4.0f, events.slotsSeen[1]);
    EXPECT_EQ(2, mgr.GetSize(0));                  // the completed bar stays
    EXPECT_EQ(3, +mgr.m_builder.m_bar.bar.barNo);  // and the new bar has started
    EXPECT_EQ(0, mgr.m_intrabar);
    EXPECT_EQ(4.0f, mgr.m_builder.m_bar.GetValue(0));  // the tracks did not run for the stopped tick
}

// The supplier's side: advances every track on each completed bar, as a session does.
class AdvanceTracks : public BarDoneEvents {
public:
    explicit AdvanceTracks(CBCM* mgr) : m_mgr(mgr) {}
    int OnBarDone(int, CBCMBar* bar, int) override {
        // Read before the tracks run, to show that the bar arrives with an empty slot.
        slotBefore.push_back(bar->GetValue(0));
        for (int i = 0; i < m_mgr->GetTrackCount(); ++i) m_mgr->GetTrack(i)->CalcBar(bar, nullptr, nullptr);
        return 0;
    }
    std::vector<float> slotBefore;

private:
    CBCM* m_mgr;
};

TEST(BarBuilder, TracksComputeClonesForTheBarInProgressAndCacheBySource) {
    CBCM mgr;
    mgr.m_intervalType = 0;
    mgr.m_interval = 4;
    CBarCalc* ma = AddTrack(mgr, kCalcMovAvg, {2}, {}, 1, 0);
    CBarCalc* ema = AddTrack(mgr, kCalcExpAvg, {3}, {}, 1, 1);
    AdvanceTracks events(&mgr);
    mgr.m_events = &events;
    CTxt err;
    int code = 0;
    // The price 12 comes twice in a row, so that one tick can be answered from the cache.
    const float prices[] = {10, 12, 12, 14};
    for (int i = 0; i < 4; ++i) {
        const CBarMgrData t = Tick(20240102, 100000 + static_cast<uint32_t>(i), prices[i]);
        mgr.AddTick(&t, &err, &code);
        // Each tick is computed from the track as it stood before the bar, here empty, so an
        // average of one value is the price and earlier ticks of the bar do not pile up in it.
        EXPECT_EQ(prices[i], mgr.m_builder.m_bar.GetValue(0)) << i;  // one value: the price itself
        EXPECT_EQ(prices[i], mgr.m_builder.m_bar.GetValue(1)) << i;
    }
    EXPECT_EQ(3, ma->GetValCount());           // 12 came twice
    EXPECT_EQ(0, ma->GetPack(0)->GetCount());  // the track itself has not moved
    EXPECT_EQ(0, ma->m_lastBarNo);
    EXPECT_EQ(0, ema->m_lastBarNo);

    // The order inside this call matters: the event first moves the tracks on with the close of
    // 14, and then the new bar is computed from 14 and 16. The other way round, slot 0 would show
    // 16.
    const CBarMgrData next = Tick(20240102, 100010, 16);
    CBCMBar* done = mgr.AddTick(&next, &err, &code);
    ASSERT_NE(nullptr, done);
    ASSERT_EQ(1u, events.slotBefore.size());
    EXPECT_EQ(EMPTY_VALUE, events.slotBefore[0]);    // completed bars carry the bar data only
    EXPECT_EQ(14, done->GetValue(0));                // until the supplier advances its tracks
    EXPECT_EQ(15, mgr.m_builder.m_bar.GetValue(0));  // mean of 14 and 16
    EXPECT_EQ(15, mgr.m_builder.m_bar.GetValue(1));  // 14 + 0.5 * (16 - 14)
    // The old records were computed without the 14 in the track, so they would be wrong for the
    // new bar and are dropped.
    EXPECT_EQ(1, ma->GetValCount());                 // records of the new bar only
    EXPECT_EQ(1, ma->GetPack(0)->GetCount());
}

TEST(BarBuilder, WithoutTheCacheEveryTickIsComputed) {
    CBCM mgr;
    mgr.m_intervalType = 0;
    mgr.m_interval = 4;
    mgr.m_cacheValues = 0;
    CBarCalc* ma = AddTrack(mgr, kCalcMovAvg, {2}, {}, 1, 0);
    CTxt err;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        // The same price three times would leave one record if the cache were on.
        const CBarMgrData t = Tick(20240102, 100000 + static_cast<uint32_t>(i), 10);
        mgr.AddTick(&t, &err, &code);
    }
    EXPECT_EQ(0, ma->GetValCount());
    EXPECT_EQ(10, mgr.m_builder.m_bar.GetValue(0));
}

// A price that comes again within the bar, with a new high, a new time or a new value in a slot the
// type reads: the remembered outputs are those of the same inputs, as if every tick were computed.
TEST(BarBuilder, TheCacheKeepsEveryInputTheTypeReads) {
    // Both managers get the same tracks and ticks and differ in the cache alone, so any difference
    // in a slot comes from the cache.
    CBCM cached, computed;
    computed.m_cacheValues = 0;
    for (CBCM* mgr : {&cached, &computed}) {
        mgr->m_intervalType = 0;
        mgr->m_interval = 5;
        AddTrack(*mgr, kCalcATR, {1}, {}, 1, 0);                                   // high and low
        // This track reads slot 0, so it has to be added after the track that fills it. Its two
        // outputs take slots 1 and 2.
        AddTrack(*mgr, kCalcMMBox, {2, 2, 2, 2}, {0, 1, 0, 0, 0, 0, 0}, 2, 1);  // slot 0 (the ATR)
        AddTrack(*mgr, kCalcShowTime, {}, {}, 1, 3);                               // the tick's time
    }
    CTxt err;
    int code = 0;
    // The third tick has the price of the first, but the high is now 105, so its range is 5 and
    // not 0. A cache that looked at the price alone would return the outputs of the first tick.
    const float prices[] = {100, 105, 100, 100};
    for (int i = 0; i < 4; ++i) {
        // The ticks are a minute apart, so the last one differs from the one before in its time
        // and nothing else.
        const CBarMgrData t = Tick(20240102, 100000 + 100 * static_cast<uint32_t>(i), prices[i]);
        cached.AddTick(&t, &err, &code);
        computed.AddTick(&t, &err, &code);
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(cached.m_builder.m_bar.GetValue(slot), computed.m_builder.m_bar.GetValue(slot))
                << "tick " << i << ", slot " << slot;
    }
    EXPECT_EQ(5, cached.m_builder.m_bar.GetValue(0));
    EXPECT_EQ(3, cached.GetTrack(0)->GetValCount());  // the last tick repeats all the ATR reads
}

class TickRecords : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(base);
        IniWriteString("KLXTRD", "Base", base.c_str());
    }
    void TearDown() override { IniWriteString("KLXTRD", "Base", nullptr); }
    // Must stay ahead of base, whose initializer uses it: members are initialized in the order of
    // their declaration.
    TempFolder folder;
    std::string base = folder.File("QVD");
};

TEST_F(TickRecords, EachTickKeepsTheBarSoFarWithItsPrice) {
    CBCM mgr;
    mgr.m_intervalType = 0;
    mgr.m_interval = 3;
    mgr.m_recordTicks = 1;
    AddTrack(mgr, kCalcMovAvg, {2}, {}, 1, 0);
    CTxt err;
    int code = 0;
    const float prices[] = {10, 11, 9};
    for (int i = 0; i < 3; ++i) {
        CBarMgrData t = Tick(20240102, 100000 + static_cast<uint32_t>(i), prices[i]);
        // The tick's high stays at 10, so the third record below has an open of 12 above its high
        // of 11.
        if (i == 0) t.open = 12;  // above the tick's close: the record keeps it
        mgr.AddTick(&t, &err, &code);
    }
    const CBCMBarList& recs = mgr.m_builder.m_ticks;
    ASSERT_EQ(3, recs.GetSize());
    // The first record carries 1000 where a 1 might be expected; the next two carry their place in
    // the bar.
    EXPECT_EQ(1000, +recs[0]->bar.barNo);
    EXPECT_EQ(2, +recs[1]->bar.barNo);
    EXPECT_EQ(3, +recs[2]->bar.barNo);
    EXPECT_EQ(100002, recs[2]->bar.dt.GetTime());
    EXPECT_EQ(12, +recs[2]->bar.open);
    EXPECT_EQ(11, +recs[2]->bar.high);
    EXPECT_EQ(9, +recs[2]->bar.low);
    EXPECT_EQ(9, +recs[2]->bar.close);
    EXPECT_EQ(30, +recs[2]->bar.volume);
    // One track fills one slot, and the tick's price is added behind it. Both are 11 because the
    // average over an unfinished first bar is the price itself.
    ASSERT_EQ(2, recs[1]->values.GetSize());
    EXPECT_EQ(11, recs[1]->GetValue(0));
    EXPECT_EQ(11, recs[1]->GetValue(1));

    // The next bar writes them to the tick dump and starts afresh.
    const CBarMgrData t = Tick(20240102, 100003, 8);
    mgr.AddTick(&t, &err, &code);
    // The one record left belongs to the tick that opened the new bar.
    EXPECT_EQ(1, mgr.m_builder.m_ticks.GetSize());
    EXPECT_TRUE(std::filesystem::exists(base + "/Bars__3TickTicks.txt"));
}

}  // namespace
