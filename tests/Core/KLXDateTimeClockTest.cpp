/*
 * Tests how CKLXDateTime reads the clock, shifts UTC to local time, sets the machine's clock and
 * takes a file's time stamps. Clock and time zone are fixed, starting at 09:30:00 on 2024-03-15 in
 * New York, so the expected values do not depend on the machine. A bias is the number of minutes
 * added to local time to get UTC: 240 for New York in summer, negative east of Greenwich. SyncGMT
 * ends in FakeSetter, which moves the fixed clock instead of the real one.
 */
#include <chrono>
#include <cstdio>
#include <filesystem>
#include "Core/MachineClock.h"
#include "Core/Txt.h"
#include "TempFolder.h"
#include "DateTimeTestSupport.h"

namespace {
// Stands in for the system's clock setter: records the call and moves the fixed clock.
struct FakeSetter {
    // Set is handed over as a plain function address, so its record lives in statics that outlast
    // a test. SetUp clears calls and refuse but not last, which means something only after a call.
    static inline int calls = 0;
    static inline KlxClockTime last;
    static inline int refuse = 0;
    static int Set(const KlxClockTime& t, CTxt& errText) {
        ++calls;
        last = t;
        // A refusal returns before the fixed clock is moved, so a test can check that the time
        // stayed as it was.
        if (refuse) {
            errText = "A required privilege is not held by the client.";
            return refuse;
        }
        // The bias is fixed at New York's summer value, so a test that syncs in another zone would
        // need a different one here.
        KlxSetFixedClock(t, 240);
        return 0;
    }
};

class DateTimeClock : public DateTimeTest {
protected:
    void SetUp() override {
        DateTimeTest::SetUp();
        FakeSetter::calls = 0;
        FakeSetter::refuse = 0;
        KlxReplaceLocalClockSetter(&FakeSetter::Set);
    }
    void TearDown() override {
        // Takes the fake out again, so that it does not stay installed for tests of other
        // fixtures.
        KlxReplaceLocalClockSetter(nullptr);
        DateTimeTest::TearDown();
    }
};
}  // namespace

TEST_F(DateTimeClock, NowInLocalUtcAndEasternTime) {
    CKLXDateTime v;
    v.SetNow();
    EXPECT_EQ("20240315 09:30:00", Show(v));
    v.SetNowGMT();
    EXPECT_EQ("20240315 13:30:00", Show(v));
    v.SetNowEST();
    EXPECT_EQ("20240315 09:30:00", Show(v));
    EXPECT_EQ(0, CKLXDateTime::GetESTOffsetSec());

    // Berlin in winter: Eastern time is 6 hours behind the local clock.
    KlxSetFixedTimeZone(KlxZoneRulesCentralEurope());
    // 18:00 with bias -60 is 17:00 UTC, and five hours less is 12:00 Eastern. The offset is what
    // must be added to local time: -6 * 3600 = -21600 seconds.
    KlxSetFixedClock(ClockAt(2024, 1, 15, 18, 0, 0), -60);
    v.SetNowEST();
    EXPECT_EQ("20240115 12:00:00", Show(v));
    EXPECT_EQ(-21600, CKLXDateTime::GetESTOffsetSec());
    // Chicago: one hour west of New York.
    KlxTimeZoneRules central = KlxZoneRulesUsEastern();
    // 360 minutes against New York's 300 leaves Eastern time one hour ahead, hence the positive
    // offset of 3600.
    central.biasMin = 360;
    KlxSetFixedTimeZone(central);
    KlxSetFixedClock(ClockAt(2024, 1, 15, 8, 0, 0), 360);
    EXPECT_EQ(3600, CKLXDateTime::GetESTOffsetSec());
}

TEST_F(DateTimeClock, AdjustUtcToLocalByTheCurrentBias) {
    CKLXDateTime v = DT(20240315, 133000);
    v.AdjToLocal();
    EXPECT_EQ("20240315 09:30:00", Show(v));
    KlxSetFixedClock(ClockAt(2024, 1, 15, 9, 30, 0), 300);
    // 03:00 less 300 minutes is 22:00 on the day before, which also crosses into the old year.
    v = DT(20240101, 30000);
    v.AdjToLocal();
    EXPECT_EQ("20231231 22:00:00", Show(v));
    KlxTimeZoneRules tokyo = KlxZoneRulesUtc();
    // Tokyo is nine hours ahead, so 20:00 UTC becomes 05:00 on the next day. Changing the zone is
    // enough; the fixed clock is not set again.
    tokyo.biasMin = -540;
    KlxSetFixedTimeZone(tokyo);
    v = DT(20240101, 200000);
    v.AdjToLocal();
    EXPECT_EQ("20240102 05:00:00", Show(v));
}

TEST_F(DateTimeClock, SyncSetsTheClockThroughTheReplaceableSetter) {
    CKLXDateTime utc = DT(20240315, 133005);  // 09:30:05 in New York
    CTxt msg;
    float adjusted = -1;
    EXPECT_EQ(0, utc.SyncGMT(msg, &adjusted));
    ASSERT_EQ(1, FakeSetter::calls);
    EXPECT_EQ(9, FakeSetter::last.hour);
    EXPECT_EQ(30, FakeSetter::last.minute);
    EXPECT_EQ(5, FakeSetter::last.second);
    EXPECT_EQ(0, FakeSetter::last.millisecond);
    EXPECT_EQ(5, FakeSetter::last.weekday);
    EXPECT_FLOAT_EQ(5.0f, adjusted);
    EXPECT_STREQ("Adjusted  5.000 Sec to 3/15/2024 09:30:05.000 (From 3/15/2024 09:30:00.000) DiffNow=5",
                 msg);
    // The adjustment is optional, so a null pointer is accepted. The clock already stands at the
    // wanted time, since the first call moved it.
    EXPECT_EQ(0, utc.SyncGMT(msg, nullptr));
}

TEST_F(DateTimeClock, SyncWaitsForTheNextWholeSecond) {
    KlxSetFixedClock(ClockAt(2024, 3, 15, 9, 30, 0, 980), 240);
    CKLXDateTime utc = DT(20240315, 132959);
    CTxt msg;
    float adjusted = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, utc.SyncGMT(msg, &adjusted));
    // From .980 to the next whole second is 20 ms, spent in real time although the clock is fixed.
    // The bound of 15 ms leaves room for a coarse timer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
    // 09:29:59.000 less 09:30:00.980 is -1.98, so the wait itself is not counted.
    EXPECT_FLOAT_EQ(-1.98f, adjusted);
    EXPECT_STREQ("Adjusted -1.980 Sec to 3/15/2024 09:29:59.000 (From 3/15/2024 09:30:00.980) DiffNow=-1",
                 msg);
}

TEST_F(DateTimeClock, SyncReportsARefusal) {
    FakeSetter::refuse = 1314;
    CKLXDateTime utc = DT(20240315, 133005);
    CTxt msg;
    float adjusted = -1;
    // The caller gets -1, not the setter's code, which appears only in the message. The adjustment
    // becomes 0 instead of keeping its old value.
    EXPECT_EQ(-1, utc.SyncGMT(msg, &adjusted));
    EXPECT_FLOAT_EQ(0.0f, adjusted);
    EXPECT_STREQ(
        "SetLocalTime failed (Error 1314=A required privilege is not held by the client.) "
        "Adjusted  0.000 Sec to 3/15/2024 09:30:05.000 (From 3/15/2024 09:30:00.000) DiffNow=5",
        msg);
    CKLXDateTime now;
    now.SetNow();
    EXPECT_EQ("20240315 09:30:00", Show(now));
}

TEST_F(DateTimeClock, FileTimeStampsInLocalTime) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const fs::path path = folder.Path() / "stamp.txt";
    FILE* f = fopen(path.string().c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs("x", f);
    fclose(f);
    // Last write 2024-03-15 13:30:00 UTC: 09:30:00 in New York.
    const auto written = std::chrono::sys_seconds(std::chrono::seconds(1710509400));
    fs::last_write_time(path, std::chrono::file_clock::from_sys(written));
    const std::string p = path.string();

    CKLXDateTime v;
    EXPECT_EQ(0, v.SetDTFile(p.c_str(), 'M'));
    EXPECT_EQ("20240315 09:30:00", Show(v));
    EXPECT_EQ(0, v.SetDTFile(p.c_str(), 'm'));
    EXPECT_EQ("20240315 09:30:00", Show(v));
    EXPECT_EQ(0, v.SetDTFile(p.c_str(), 'S'));
    EXPECT_EQ("20240315 09:30:00", Show(v));
    // Creation and access times come from the real machine, so only their validity can be checked.
    EXPECT_EQ(0, v.SetDTFile(p.c_str(), 'C'));
    EXPECT_EQ(1, v.IsValid());
    EXPECT_EQ(0, v.SetDTFile(p.c_str(), 'a'));
    EXPECT_EQ(1, v.IsValid());
    // An unknown letter is not reported as an error: the call returns 0 and leaves the value
    // empty.
    EXPECT_EQ(0, v.SetDTFile(p.c_str(), 'X'));
    EXPECT_EQ(1, v.IsEmpty());
    // The stamp is converted with the zone in force at the call, so the same file now shows its
    // UTC time.
    KlxSetFixedTimeZone(KlxZoneRulesUtc());
    EXPECT_EQ(0, v.SetDTFile(p.c_str(), 'M'));
    EXPECT_EQ("20240315 13:30:00", Show(v));
    fs::remove(path);

    // Starts from a filled value to show that a failed call empties it and does not keep the old
    // date.
    v = DT(20240101);
    EXPECT_EQ(-1, v.SetDTFile(p.c_str(), 'M'));
    EXPECT_EQ(1, v.IsEmpty());
    EXPECT_EQ(-1, v.SetDTFile(p.c_str(), 'S'));
}
