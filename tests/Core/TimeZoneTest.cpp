#include <cstdlib>
#include <string>
#include "Core/CivilDays.h"
#include "DateTimeTestSupport.h"

namespace {
int64_t Sec(int y, int mo, int d, int h, int mi, int s = 0) {
    return KlxDaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

void SetProcessZone(const char* tz) {
#ifdef _WIN32
    _putenv_s("TZ", tz ? tz : "");
#else
    if (tz)
        setenv("TZ", tz, 1);
    else
        unsetenv("TZ");
#endif
}

// Restores the process's TZ after a test that selects the system's zone.
class SystemZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = getenv("TZ");
        had_ = tz != nullptr;
        if (tz) saved_ = tz;
        KlxUseSystemTimeZone();
    }
    void TearDown() override {
        SetProcessZone(had_ ? saved_.c_str() : nullptr);
        KlxUseSystemClock();
    }
    bool had_ = false;
    std::string saved_;
};
}  // namespace

TEST(TimeZoneRules, UsEasternChangesAtTheRightInstants) {
    const KlxTimeZoneRules r = KlxZoneRulesUsEastern();
    struct Case {
        int64_t utc;
        int daylight;
        int64_t local;
    } cases[] = {
        {Sec(2024, 3, 10, 6, 59, 59), 0, Sec(2024, 3, 10, 1, 59, 59)},
        {Sec(2024, 3, 10, 7, 0, 0), 1, Sec(2024, 3, 10, 3, 0, 0)},
        {Sec(2024, 11, 3, 5, 59, 59), 1, Sec(2024, 11, 3, 1, 59, 59)},
        {Sec(2024, 11, 3, 6, 0, 0), 0, Sec(2024, 11, 3, 1, 0, 0)},
        {Sec(2025, 1, 1, 0, 0, 0), 0, Sec(2024, 12, 31, 19, 0, 0)},
        {Sec(2026, 3, 8, 7, 0, 0), 1, Sec(2026, 3, 8, 3, 0, 0)},  // second Sunday of March 2026
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.daylight, KlxRulesInDaylight(r, c.utc)) << c.utc;
        EXPECT_EQ(c.local, KlxRulesUtcToLocal(r, c.utc)) << c.utc;
    }
    // A skipped wall time is read as standard time, a repeated one as daylight time (as mktime does).
    EXPECT_EQ(Sec(2024, 3, 10, 7, 30), KlxRulesLocalToUtc(r, Sec(2024, 3, 10, 2, 30)));
    EXPECT_EQ(Sec(2024, 11, 3, 5, 30), KlxRulesLocalToUtc(r, Sec(2024, 11, 3, 1, 30)));
    EXPECT_EQ(Sec(2024, 7, 1, 16, 0), KlxRulesLocalToUtc(r, Sec(2024, 7, 1, 12, 0)));
    EXPECT_EQ(Sec(2024, 1, 1, 17, 0), KlxRulesLocalToUtc(r, Sec(2024, 1, 1, 12, 0)));
}

TEST(TimeZoneRules, CentralEuropeAndTheSouthernHemisphere) {
    const KlxTimeZoneRules eu = KlxZoneRulesCentralEurope();
    EXPECT_EQ(0, KlxRulesInDaylight(eu, Sec(2024, 3, 31, 0, 59, 59)));
    EXPECT_EQ(1, KlxRulesInDaylight(eu, Sec(2024, 3, 31, 1, 0, 0)));
    EXPECT_EQ(1, KlxRulesInDaylight(eu, Sec(2024, 10, 27, 0, 59, 59)));
    EXPECT_EQ(0, KlxRulesInDaylight(eu, Sec(2024, 10, 27, 1, 0, 0)));
    EXPECT_EQ(Sec(2024, 7, 1, 14, 0), KlxRulesUtcToLocal(eu, Sec(2024, 7, 1, 12, 0)));

    KlxTimeZoneRules sydney;
    sydney.biasMin = -600;
    sydney.standardDate = {4, 1, 0, 3, 0, 0};   // first Sunday of April, 03:00
    sydney.daylightDate = {10, 1, 0, 2, 0, 0};  // first Sunday of October, 02:00
    EXPECT_EQ(1, KlxRulesInDaylight(sydney, Sec(2024, 1, 15, 0, 0)));
    EXPECT_EQ(1, KlxRulesInDaylight(sydney, Sec(2024, 4, 6, 15, 59, 59)));
    EXPECT_EQ(0, KlxRulesInDaylight(sydney, Sec(2024, 4, 6, 16, 0, 0)));
    EXPECT_EQ(0, KlxRulesInDaylight(sydney, Sec(2024, 10, 5, 15, 59, 59)));
    EXPECT_EQ(1, KlxRulesInDaylight(sydney, Sec(2024, 10, 5, 16, 0, 0)));
    EXPECT_EQ(Sec(2024, 1, 15, 11, 0), KlxRulesUtcToLocal(sydney, Sec(2024, 1, 15, 0, 0)));

    const KlxTimeZoneRules utc = KlxZoneRulesUtc();
    EXPECT_EQ(0, KlxRulesInDaylight(utc, Sec(2024, 7, 1, 0, 0)));
    EXPECT_EQ(Sec(2024, 7, 1, 0, 0), KlxRulesLocalToUtc(utc, Sec(2024, 7, 1, 0, 0)));
}

TEST(TimeZoneRules, StateAndEasternOffsetFollowTheFixedClock) {
    KlxSetFixedTimeZone(KlxZoneRulesUsEastern());
    KlxSetFixedClock(ClockAt(2024, 3, 15, 9, 30, 0), 240);
    KlxTimeZoneNow z = KlxTimeZoneState();
    EXPECT_EQ(1, z.valid);
    EXPECT_EQ(300, z.biasMin);
    EXPECT_EQ(1, z.hasDaylight);
    EXPECT_EQ(1, z.inDaylight);
    EXPECT_EQ(240, z.ActiveBiasMin());
    EXPECT_EQ(-14400, KlxEasternUtcOffsetSec());
    KlxSetFixedClock(ClockAt(2024, 1, 15, 9, 30, 0), 300);
    EXPECT_EQ(0, KlxTimeZoneState().inDaylight);
    EXPECT_EQ(-18000, KlxEasternUtcOffsetSec());
    // The machine's own daylight saving decides, whatever its zone.
    KlxSetFixedTimeZone(KlxZoneRulesCentralEurope());
    KlxSetFixedClock(ClockAt(2024, 7, 1, 12, 0, 0), -120);
    EXPECT_EQ(-14400, KlxEasternUtcOffsetSec());
    KlxSetFixedTimeZone(KlxZoneRulesUtc());
    EXPECT_EQ(0, KlxTimeZoneState().hasDaylight);
    EXPECT_EQ(-18000, KlxEasternUtcOffsetSec());
    KlxUseSystemTimeZone();
    KlxUseSystemClock();
}

namespace {
// The rules of the zones the tests select through TZ; null for another name.
const KlxTimeZoneRules* RulesOf(const char* tz) {
    static const KlxTimeZoneRules eastern = KlxZoneRulesUsEastern(), utc = KlxZoneRulesUtc();
    if (!tz) return nullptr;
    if (std::string(tz) == "America/New_York") return &eastern;
    if (std::string(tz) == "UTC") return &utc;
    return nullptr;
}

void ExpectSystemZoneFollows(const char* tz, const KlxTimeZoneRules& rules) {
    for (int64_t utc = Sec(2024, 1, 1, 0, 0); utc < Sec(2025, 1, 1, 0, 0); utc += 3 * 3600 + 17) {
        ASSERT_EQ(KlxRulesUtcToLocal(rules, utc), KlxUtcToLocal(utc)) << tz << " " << utc;
        const int64_t local = KlxRulesUtcToLocal(rules, utc);
        ASSERT_EQ(KlxRulesLocalToUtc(rules, local), KlxLocalToUtc(local)) << tz << " " << local;
    }
    KlxSetFixedClock(ClockAt(2024, 7, 1, 12, 0, 0), 0);
    const KlxTimeZoneNow z = KlxTimeZoneState();
    EXPECT_EQ(1, z.valid) << tz;
    EXPECT_EQ(rules.biasMin, z.biasMin) << tz;
    EXPECT_EQ(rules.standardDate.month != 0, z.hasDaylight != 0) << tz;
    if (z.hasDaylight) {
        EXPECT_EQ(1, z.inDaylight) << tz;
        EXPECT_EQ(-60, z.daylightBiasMin) << tz;
    }
    KlxUseSystemClock();
}
}  // namespace

// The machine's zone as the platform reports it (the tz database natively, the zone record under
// Windows) agrees with the fixed rules of the zone that TZ names.
TEST_F(SystemZone, FollowsTheProcessZone) {
#ifdef _WIN32
    // Windows (and wine) take the zone when the process starts: the tests run once per zone with
    // TZ set beforehand (see tests/CMakeLists.txt).
    const char* tz = getenv("TZ");
    const KlxTimeZoneRules* rules = RulesOf(tz);
    if (!rules) GTEST_SKIP() << "the process was started without a known TZ";
    ExpectSystemZoneFollows(tz, *rules);
#else
    for (const char* tz : {"America/New_York", "UTC"}) {
        SetProcessZone(tz);
        ExpectSystemZoneFollows(tz, *RulesOf(tz));
    }
#endif
}
