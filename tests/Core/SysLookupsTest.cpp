/*
 * Checks the Eastern UTC offset and the message for an unknown folder type. Each offset case
 * replaces the process-wide zone and clock before asking, so the answer does not hang on the day
 * of the run. The first test then hands both back to the system, so that later tests do not run on
 * a frozen date.
 */
#include <gtest/gtest.h>
#include "Core/Clock.h"
#include "Core/SysLookups.h"
#include "Core/TimeZone.h"
#include "Core/Txt.h"
#include <string>

namespace {
KlxClockTime Noon(int y, int m, int d) {
    KlxClockTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    t.hour = 12;
    return t;
}
}  // namespace

TEST(SysLookups, EasternOffsetFollowsTheMachinesDaylightSavingState) {
    struct ZoneCase {
        KlxTimeZoneRules zone;
        KlxClockTime when;
        int offset;
    } cases[] = {
        {KlxZoneRulesUsEastern(), Noon(2026, 7, 1), -14400},
        {KlxZoneRulesUsEastern(), Noon(2026, 1, 15), -18000},
        // the machine's own state counts, whatever its zone
        {KlxZoneRulesCentralEurope(), Noon(2026, 7, 1), -14400},
        {KlxZoneRulesCentralEurope(), Noon(2026, 3, 20), -18000},  // New York keeps summer time already
        {KlxZoneRulesUtc(), Noon(2026, 7, 1), -18000},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.zone.biasMin) + " " + std::to_string(c.when.month));
        KlxSetFixedTimeZone(c.zone);
        KlxSetFixedClock(c.when);
        EXPECT_EQ(GetEasternUtcOffset(), c.offset);
    }
    KlxUseSystemTimeZone();
    KlxUseSystemClock();
    // With the real clock and zone the answer depends on day and machine, so five or four hours
    // behind UTC will both do.
    int now = GetEasternUtcOffset();
    EXPECT_TRUE(now == -18000 || now == -14400) << now;
}

TEST(SysLookups, UnknownFolderGivesTheMessage) {
    CTxt out;
    EXPECT_EQ(GetSystemPath(0x7E, out), -3);
    // The type is printed as a pointer-wide hex number: 8-byte pointers give 2 * 8 - 2 = 14 zeros
    // before 7E, 4-byte pointers give 6.
    std::string expected =
        "GetSystemPath: Could not find path type " + std::string(2 * sizeof(void*) - 2, '0') + "7E";
    EXPECT_EQ(std::string(out), expected);
}
