// The strategy session: platform data in bar, tick and recording modes, the per-bar step of its
// setups with the bar event interface, and its releases.
#include "Core/Ini.h"
#include "bars/BGM.h"
#include "tests/bars/SetupTestSupport.h"

namespace {

// One data stream's block: date YYYMMDD, time HHMM, open, high, low, close, volume, bar number.
std::vector<float> Block(float date, float hhmm, float o, float h, float l, float c, float barNo) {
    // Two trailing zeros bring the block to ten floats, the length the session expects per stream.
    // The date counts years from 1900, so 1240102 is 2 January 2024.
    return {date, hhmm, o, h, l, c, 100, barNo, 0, 0};
}

class SessionFeed : public SessionTest {
protected:
    // The records go through as a bare pointer and length, so a feed of several streams needs its
    // blocks joined beforehand. The argument comes back in the event log, 7 as "done 7", and an
    // accepted feed returns events.feedResult.
    int Feed(const std::vector<float>& records, float value0 = 0, int argument = 7) {
        const float values[] = {value0, 1.5f};
        return session.OnBuildBarData("ES", values, records.data(), argument, 2, static_cast<int>(records.size()),
                                      &error);
    }
    CTxt error;
};

TEST_F(SessionFeed, BarModeAddsUpdatesAndRestartsBars) {
    // A result other than 0 shows that the return value comes from the event interface.
    events.feedResult = 4;
    EXPECT_EQ(4, Feed(Block(1240102, 935, 100, 101, 99, 100.5f, 1)));
    EXPECT_EQ(4, Feed(Block(1240102, 935, 100, 101.5f, 99, 101, 1)));  // the same bar, updated
    EXPECT_EQ(1, mgr.GetSize(0));
    EXPECT_EQ(101, static_cast<float>(mgr.GetBar(0)->bar.close));
    EXPECT_EQ(101.5f, static_cast<float>(mgr.GetBar(0)->bar.high));
    // A higher bar number appends. The time 940 gains seconds on the way in, which gives
    // 20240102094000.
    EXPECT_EQ(4, Feed(Block(1240102, 940, 101, 102, 100.5f, 101.5f, 2)));
    EXPECT_EQ(2, mgr.GetSize(0));
    EXPECT_EQ(20240102094000, mgr.GetBar(1)->bar.dt.GetDT());
    EXPECT_EQ(4, Feed(Block(1240102, 945, 101, 102, 100.5f, 101.5f, 2), 100));  // inside the bar: not reported
    EXPECT_EQ(1, session.m_intraTick);
    // Going from number 2 back to 1 drops the bars held so far, so index 0 is now the bar of the
    // next day.
    EXPECT_EQ(4, Feed(Block(1240103, 935, 99, 100, 98, 99.5f, 1)));  // a lower number starts anew
    EXPECT_EQ(1, mgr.GetSize(0));
    EXPECT_EQ(20240103093500, mgr.GetBar(0)->bar.dt.GetDT());
    // Five feeds give five "done" entries but four bar entries, because the feed inside the bar
    // reports no bar. The last digit is 1 for an added bar and 0 for an update.
    const std::vector<std::string> expected = {"bar 1 #1 new 1", "done 7", "bar 1 #1 new 0", "done 7",
                                               "bar 1 #2 new 1", "done 7", "done 7",
                                               "bar 1 #1 new 1", "done 7"};
    EXPECT_EQ(expected, events.calls);
}

TEST_F(SessionFeed, StreamsAreAddedFromTheLastToTheFirst) {
    CBCM second;
    second.m_dataNo = 2;
    session.m_managers.Add(&second);
    session.m_dataStreams = 2;
    std::vector<float> records = Block(1240102, 935, 100, 101, 99, 100.5f, 1);
    const std::vector<float> other = Block(1240102, 935, 50, 51, 49, 50.5f, 1);
    // Blocks follow each other in stream order: the first ten floats belong to the first manager
    // and the next ten to the second, as the closes 100.5 and 50.5 confirm.
    records.insert(records.end(), other.begin(), other.end());
    EXPECT_EQ(0, Feed(records));
    EXPECT_EQ(100.5f, static_cast<float>(mgr.GetBar(0)->bar.close));
    EXPECT_EQ(50.5f, static_cast<float>(second.GetBar(0)->bar.close));
    // When the bar of stream 1 is reported, stream 2 already holds its own bar of the same time.
    const std::vector<std::string> expected = {"bar 2 #1 new 1", "bar 1 #1 new 1", "done 7"};
    EXPECT_EQ(expected, events.calls);
}

TEST_F(SessionFeed, PlatformDataThatDoesNotFitIsRefused) {
    const std::vector<float> block = Block(1240102, 935, 100, 101, 99, 100.5f, 1);
    const float values[] = {0};
    // Each row spoils one condition. Ten records are enough for one stream but not for two, and a
    // missing event interface has its own code, -2, apart from the -3 for bad data.
    const struct {
        const char* name;
        int streams;
        const float* values;
        int valueCount;
        int recordCount;
        bool events;
        int result;
        const char* message;
    } cases[] = {
        {"no event interface", 1, values, 1, 10, false, -2, "OnProcessDataTracks: Missing IF"},
        {"block cut short", 1, values, 1, 7, true, -3, "OnBuildBarData: Missing data (Values=1, Records=7, DataStreams=1)"},
        {"no values", 1, values, 0, 10, true, -3, "OnBuildBarData: Missing data (Values=0, Records=10, DataStreams=1)"},
        {"values missing", 1, nullptr, 1, 10, true, -3, "OnBuildBarData: Bad counts (Values=1, Records=10)"},
        {"negative count", 1, values, 1, -10, true, -3, "OnBuildBarData: Bad counts (Values=1, Records=-10)"},
        {"second stream's block missing", 2, values, 1, 10, true, -3,
         "OnBuildBarData: Missing data (Values=1, Records=10, DataStreams=2)"},
    };
    for (const auto& c : cases) {
        session.m_dataStreams = c.streams;
        mgr.m_events = c.events ? &events : nullptr;
        // Emptied for each row, so that the message of the row before cannot pass for this one.
        error.MakeEmpty();
        EXPECT_EQ(c.result, session.OnBuildBarData("ES", c.values, block.data(), 0, c.valueCount, c.recordCount, &error))
            << c.name;
        EXPECT_STREQ(c.message, error) << c.name;
        // The rows share one manager, so a count of 0 shows that a refusal comes before anything
        // is stored.
        EXPECT_EQ(0, mgr.GetSize(0)) << c.name;
    }
    // Two streams fed, but only one manager.
    session.m_dataStreams = 2;
    // Twenty records satisfy the count for two streams, which leaves the number of managers as the
    // condition that fails.
    std::vector<float> two = block;
    two.insert(two.end(), block.begin(), block.end());
    EXPECT_EQ(-3, Feed(two));
    EXPECT_STREQ("OnBuildBarData: 2 data streams but 1 BCM", error);
    EXPECT_TRUE(events.calls.empty());
    // Two streams are still set and one block is too short for them, yet the result is -2: the
    // main manager is checked before the counts.
    session.m_mainMgr = nullptr;
    EXPECT_EQ(-2, Feed(block));
}

TEST_F(SessionFeed, TickModeFeedsTheManagersOfTheSymbolAndSkipsWeekends) {
    LogRecorder log;
    session.m_tickMode = 1;
    session.m_skipWeekends = 1;
    // A progress line is due after every second tick, so the first one appears with the tick of
    // 9:32.
    session.m_tickLogInterval = 2;
    mgr.m_intervalType = 1;
    events.feedResult = 3;
    EXPECT_EQ(3, Feed(Block(1240102, 931, 100, 100, 100, 100, 0)));
    EXPECT_EQ(20240102093100, session.m_tick.dt.GetDT());
    EXPECT_EQ(100, static_cast<float>(session.m_tick.close));
    EXPECT_EQ(1, mgr.m_intrabar);  // the bar goes on
    EXPECT_EQ(3, Feed(Block(1240102, 932, 100.5f, 100.5f, 100.5f, 100.5f, 0)));
    EXPECT_TRUE(log.Contains("KLXTRD|3|      2 Ticks processed ("));
    // A weekend tick returns 2 and does not reach the event interface, so it adds no "done" entry.
    EXPECT_EQ(2, Feed(Block(1240106, 1000, 101, 101, 101, 101, 0)));  // Saturday
    EXPECT_EQ(1, session.m_weekend);
    EXPECT_EQ(2, Feed(Block(1240107, 1000, 101, 101, 101, 101, 0)));  // Sunday
    EXPECT_EQ(3, Feed(Block(1240108, 935, 102, 102, 102, 102, 0)));   // Monday: the bar of Tuesday is done
    EXPECT_EQ(0, mgr.m_intrabar);
    EXPECT_EQ(1, mgr.GetSize(0));
    // The two weekend ticks are counted as well: two on Tuesday, two on the weekend and one on
    // Monday.
    EXPECT_EQ(5, session.m_ticksProcessed);
    EXPECT_EQ((std::vector<std::string>{"done 7", "done 7", "bar 1 #1 new 1", "done 7"}), events.calls);

    // No progress lines with an interval of 0 (nothing to divide by).
    session.m_tickLogInterval = 0;
    log.Clear();
    EXPECT_EQ(3, Feed(Block(1240108, 936, 102, 102, 102, 102, 0)));
    EXPECT_FALSE(log.Contains("Ticks processed"));

    // Another symbol's ticks pass this manager by; a session without managers takes no ticks.
    CBarMgrData tick = session.m_tick;
    // A result of 1 means that no manager matched the symbol. Case matters, so "es" is as foreign
    // as "NQ", while a session without managers gives -1.
    EXPECT_EQ(1, session.NewTick("NQ", &tick, &error));
    EXPECT_EQ(1, session.NewTick("es", &tick, &error));
    CBTSession none;
    EXPECT_EQ(-1, none.NewTick("ES", &tick, &error));
}

TEST_F(SessionFeed, RecordingWritesTheParameterFileAnewAndAppendsData) {
    TempFolder folder;
    IniWriteString("KLXTRD", "Base", folder.Path().generic_string().c_str());
    CBGM pool;
    // In this mode the session writes its input to files and builds no bars, which the last two
    // checks confirm.
    pool.m_mode = 2;
    session.m_pool = &pool;
    // Zeros are written as empty fields: 1.5, 0, 2.25 becomes "1.5,,2.25".
    const float values[] = {1.5f, 0, 2.25f};
    const float records[] = {1240102, 935, 100.25f, 0};
    const float later[] = {1240102, 940, 101, 0};
    EXPECT_EQ(0, session.OnBuildBarData("ES:1", values, records, 0, 3, 4, &error));
    EXPECT_EQ(0, session.OnBuildBarData("ES:1", values, later, 0, 3, 4, &error));
    // The setting lives outside the fixture and has to be taken back, or later tests would inherit
    // this test's folder.
    IniWriteString("KLXTRD", "Base", nullptr);
    // The pool is local to the test and the session outlives it, so the pointer must be cleared
    // first.
    session.m_pool = nullptr;
    // The colon of the symbol becomes ~3A, its hexadecimal code, in the file name, while the text
    // inside keeps "ES:1".
    EXPECT_EQ("ES:1,1.5,,2.25,,\r\n", ReadBytes(folder.File("TRD_ES~3A1_Par.txt")));
    EXPECT_EQ("ES:1,1240102,935,100.25,,,\r\nES:1,1240102,940,101,,,\r\n",
              ReadBytes(folder.File("TRD_ES~3A1_Data.txt")));
    EXPECT_TRUE(events.calls.empty());
    EXPECT_EQ(0, mgr.GetSize(0));
}

TEST_F(SessionFeed, SetupStepNewestFirstOrOldestFirstThenRanking) {
    EXPECT_EQ(-1, CBTSession().OnProcessDataTracks(nullptr));
    CBGM pool;
    session.m_pool = &pool;
    CKLXDateTime dt = DT(20240102, 93500);
    mgr.AddBar(&dt, 100, 101, 99.5f, 100, 10, 1, 0);
    SetBar(current, 1, 100, 101, 99.5f, 100);
    session.m_currentBar = &current;
    // A price of 98 lies under the bar's low of 99.5, so this setup stays pending. The next one
    // has a price of 0 and enters at once.
    CSetup* limit = session.Arm(1, 98, 0, 0);
    CSetup* market = session.Arm(1, 0, 0, 0);
    float values[40] = {};
    EXPECT_EQ(10, session.OnProcessDataTracks(values));
    EXPECT_EQ((std::vector<std::string>{"setup 2", "setup 1"}), events.calls);
    EXPECT_EQ(kSetupEntered, market->m_state);
    EXPECT_EQ(kSetupPending, limit->m_state);
    EXPECT_EQ(market, session.m_rankedSetup);
    EXPECT_EQ(2, values[1]);

    // Oldest first; inside a bar the newest-first step only shows the setups.
    events.calls.clear();
    pool.m_setupOrder = 1;
    session.OnProcessDataTracks(values);
    EXPECT_EQ((std::vector<std::string>{"setup 1", "setup 2"}), events.calls);
    pool.m_setupOrder = 0;
    session.m_intraTick = 1;
    // Remembered to show that a step inside the bar does not age the setup.
    const int bars = market->GetBarCount();
    session.OnProcessDataTracks(values);
    EXPECT_EQ(bars, market->GetBarCount());
    session.m_intraTick = 0;

    // A setup closed on bar 1 (here by its strategy, without a fill of its own) is noticed one bar
    // later with a delay of 1.
    market->Exit(&current.bar, nullptr, nullptr, 0);
    pool.m_exitNoticeDelay = 1;
    dt = DT(20240102, 94000);
    mgr.AddBar(&dt, 100, 101, 99.5f, 100, 10, 2, 0);
    SetBar(current, 2, 100, 101, 99.5f, 100);
    events.calls.clear();
    session.OnProcessDataTracks(values);
    // The closed setup gets its exit notice in place of a step, and the one still pending is
    // stepped as before.
    EXPECT_EQ((std::vector<std::string>{"exit 2", "setup 1"}), events.calls);
    session.m_pool = nullptr;
}

TEST_F(SessionFeed, IntrabarSetupsStepOnTheLatestTick) {
    mgr.m_intrabarSetups = 1;
    // No bar has been added, so the entry price, bar number and time can come from nowhere but
    // this tick.
    session.m_tick.dt = DT(20240102, 93212);
    session.m_tick.barNo = 4;
    session.m_tick.open = session.m_tick.high = session.m_tick.low = session.m_tick.close = 99.75f;
    CSetup* s = session.Arm(-1, 0, 0, 0);
    session.OnProcessDataTracks(nullptr);
    EXPECT_EQ(kSetupEntered, s->m_state);
    EXPECT_EQ(99.75f, s->m_entryPrice);
    EXPECT_EQ(4, s->m_entryBar);
    EXPECT_EQ(20240102093212, s->m_entryTime.GetDT());
}

TEST_F(SessionFeed, ReleasesOfTheRunAndOfTheSetups) {
    LogRecorder log;
    session.Arm(1, 0, 0, 0);
    session.Arm(-1, 0, 0, 0);
    session.m_verbose = 1;
    session.m_stratBarNo1 = 12;
    session.m_ticksProcessed = 3;
    // An argument of 0 resets the counters of the run and leaves the setups in place.
    session.ReleaseRun(0);
    EXPECT_EQ(2, session.GetSetupCount());
    EXPECT_EQ(0, session.m_stratBarNo1);
    EXPECT_EQ(0, session.m_ticksProcessed);
    session.ReleaseSetups();
    EXPECT_EQ(0, session.GetSetupCount());
    EXPECT_TRUE(log.Contains("KLXTRD|1|Strat: Released 2 Setups (Bar Calculation Manager (BCMgr) Version 1.5b, "));

    // The full release quiets the session first: its setups go without a line.
    session.Arm(1, 0, 0, 0);
    // Cleared because the log still holds the "Released" line of the first part.
    log.Clear();
    session.m_firstOpenSetup = 1;
    session.ReleaseRun(1);
    EXPECT_EQ(0, session.GetSetupCount());
    EXPECT_EQ(0, session.m_firstOpenSetup);
    EXPECT_EQ(0, session.m_verbose);
    EXPECT_FALSE(log.Contains("Released"));
    EXPECT_EQ(nullptr, session.GetSetup(0));
    EXPECT_EQ(&mgr, session.GetBCM(0));
    EXPECT_EQ(nullptr, session.GetBCM(1));
}

TEST_F(SessionFeed, TickModeFullReleaseEmptiesThePool) {
    auto* pool = new CBGM;
    // Allocated on the heap because the pool takes ownership and deletes it in the full release.
    auto* owned = new CBCM;
    owned->m_id = "NQ";
    pool->Add(owned);
    CBTSession s;
    s.m_tickMode = 1;
    s.m_pool = pool;
    s.m_mainMgr = owned;
    s.m_managers.Add(owned);
    s.ReleaseRun(1);
    EXPECT_EQ(0, pool->GetSize());
    EXPECT_EQ(nullptr, s.m_mainMgr);  // the pool deleted it
    EXPECT_EQ(nullptr, s.GetBCM(0));
    // The session lives until the end of the test, so it must let go of the pool before the pool
    // is deleted.
    s.m_pool = nullptr;
    delete pool;
}

}  // namespace
