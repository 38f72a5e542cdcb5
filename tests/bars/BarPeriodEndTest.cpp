// Bar periods of ticks: every session template with minute bars, then bars of a day, a week and a
// month, and the bars that run across midnight.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "BarTestSupport.h"
#include "bars/BarPeriodEnd.h"

namespace {

struct PeriodCase {
    int session;
    int length;
    uint32_t ymd, hms;  // the tick
    int slot;
    uint32_t keyYmd;    // the period's date
    uint32_t endYmd, endHms;
    int phase;
};

int64_t Key(int slot, uint32_t ymd) { return slot + 10000 * int64_t(ymd % 1000000); }

std::string Describe(const PeriodCase& c) {
    return "template " + std::to_string(c.session) + ", length " + std::to_string(c.length) + ", tick " +
           std::to_string(c.ymd) + " " + std::to_string(c.hms);
}

void Check(const PeriodCase& c) {
    SCOPED_TRACE(Describe(c));
    const CKLXDateTime t = DT(c.ymd, c.hms);
    CKLXDateTime end;
    int phase = -1;
    EXPECT_EQ(Key(c.slot, c.keyYmd), GetBarPeriodEnd(&t, &end, &phase, c.session, c.length));
    EXPECT_EQ(int64_t(c.endYmd) * 1000000 + c.endHms, end.GetDT());
    EXPECT_EQ(c.phase, phase);
}

// 2019-01-02 is a Wednesday.
TEST(BarPeriodEnd, WholeDayGridFromMidnight) {
    const PeriodCase cases[] = {
        {1, 5, 20190102, 100730, 121, 20190102, 20190102, 101000, 1},
        {1, 5, 20190102, 101000, 122, 20190102, 20190102, 101500, 1},  // a boundary opens the next bar
        {1, 0, 20190102, 100730, 10, 20190102, 20190102, 110000, 1},   // 0: an hour
        {1, 60, 20190102, 233000, 23, 20190102, 20190103, 0, 1},        // ends at midnight: the next day 00:00
        {1, 2000, 20190102, 120000, 0, 20190102, 20190103, 0, 1},       // more than a day: one day
        {9, 5, 20190102, 100730, 121, 20190102, 20190102, 101000, 1},   // unknown templates as template 1
    };
    for (const PeriodCase& c : cases) Check(c);
}

TEST(BarPeriodEnd, OvernightAndDaySession) {
    const PeriodCase cases[] = {
        {2, 60, 20190102, 70000, 2001, 20190102, 20190102, 92900, 0},
        {2, 60, 20190102, 180000, 0, 20190103, 20190102, 190000, 2},
        {2, 60, 20190102, 233000, 5, 20190103, 20190103, 0, 2},
        {2, 60, 20190103, 3000, 6, 20190103, 20190103, 10000, 2},      // the same night's grid
        {2, 60, 20190103, 53000, 11, 20190103, 20190103, 60000, 2},
        {2, 60, 20190103, 60000, 12, 20190103, 20190103, 60000, 2},    // 06:00 closes the night
        {2, 420, 20190103, 30000, 1, 20190103, 20190103, 60000, 2},    // 01:00-08:00 ends at 06:00
        {2, 1000, 20190102, 190000, 0, 20190103, 20190103, 60000, 2},  // at most 12 hours overnight
        {2, 60, 20190102, 93000, 1001, 20190102, 20190102, 103000, 1},
        {2, 15, 20190102, 130000, 1015, 20190102, 20190102, 131500, 1},
        {2, 15, 20190102, 131500, 1015, 20190102, 20190102, 131500, 1},  // the close joins the last bar
        {2, 60, 20190102, 131500, 1004, 20190102, 20190102, 131500, 1},
        {2, 300, 20190102, 120000, 1001, 20190102, 20190102, 131500, 1},  // one bar: 09:30 to 13:15
        {2, 60, 20190102, 140000, 2000, 20190103, 20190102, 175900, 0},
    };
    for (const PeriodCase& c : cases) Check(c);
}

TEST(BarPeriodEnd, EveningAndDaySessions) {
    const PeriodCase cases[] = {
        // template 4: overnight from 16:30, session 09:30 to 16:15
        {4, 30, 20190102, 94500, 1001, 20190102, 20190102, 100000, 1},
        {4, 30, 20190102, 162000, 2000, 20190103, 20190102, 163000, 0},
        {4, 30, 20190102, 30000, 25, 20190101, 20190102, 33000, 0},
        {4, 15, 20190102, 161500, 1027, 20190102, 20190102, 161500, 1},
        {4, 60, 20190102, 161500, 1007, 20190102, 20190102, 161500, 1},  // the close in the bar from 15:30
        {4, 60, 20190102, 153000, 1007, 20190102, 20190102, 161500, 1},
        {4, 30, 20190102, 163000, 4, 20190102, 20190102, 170000, 0},      // evening on the morning's grid
        {4, 60, 20190102, 93000, 19, 20190101, 20190102, 93000, 0},       // the open closes the night
        {4, 1425, 20190102, 170000, 0, 20190102, 20190103, 93000, 0},     // a night bar ends at the open
        {4, 5000, 20190102, 100000, 1001, 20190102, 20190102, 161500, 1},  // at most 1425 minutes
        // template 3: overnight from 15:30, session 08:30 to 15:15
        {3, 60, 20190102, 83000, 17, 20190101, 20190102, 83000, 0},
        {3, 60, 20190102, 83100, 1001, 20190102, 20190102, 93000, 1},
        {3, 60, 20190102, 151500, 1007, 20190102, 20190102, 151500, 1},
        {3, 60, 20190102, 152000, 2000, 20190103, 20190102, 153000, 0},
        {3, 60, 20190102, 153000, 0, 20190102, 20190102, 163000, 0},
    };
    for (const PeriodCase& c : cases) Check(c);
}

TEST(BarPeriodEnd, SessionFrom1700) {
    const PeriodCase cases[] = {
        {5, 60, 20190102, 173000, 0, 20190102, 20190102, 180000, 1},
        {5, 60, 20190102, 153000, 22, 20190102, 20190102, 160000, 1},
        {5, 60, 20190102, 160000, 22, 20190102, 20190102, 160000, 1},  // the close joins the bar before
        {5, 120, 20190102, 150000, 11, 20190102, 20190102, 160000, 1},  // the last bar ends at the close
        {5, 60, 20190102, 163000, 23, 20190102, 20190102, 170000, 1},
        {5, 60, 20190102, 233000, 6, 20190102, 20190103, 0, 1},         // ends at midnight: key of the day
        {5, 90, 20190102, 233000, 4, 20190103, 20190103, 3000, 1},      // runs past midnight: the next day
        {5, 90, 20190103, 1500, 4, 20190103, 20190103, 3000, 1},
        {5, 420, 20190102, 100000, 2, 20190102, 20190102, 140000, 1},   // 07:00-14:00 is not the last bar
        {5, 420, 20190102, 150000, 3, 20190102, 20190102, 160000, 1},
    };
    for (const PeriodCase& c : cases) Check(c);
}

TEST(BarPeriodEnd, BarsOfADayEndAtTheSessionClose) {
    const PeriodCase cases[] = {
        {1, kPeriodDaily, 20190102, 100000, 10, 20190102, 20190102, 235900, 1},
        {1, kPeriodDaily, 20190102, 233000, 23, 20190102, 20190102, 235900, 1},
        {2, kPeriodDaily, 20190102, 100000, 1001, 20190102, 20190102, 131500, 1},
        {2, kPeriodDaily, 20190102, 190000, 1, 20190103, 20190103, 131500, 2},  // the night opens the next day
        {3, kPeriodDaily, 20190102, 100000, 1002, 20190102, 20190102, 151500, 1},
        {4, kPeriodDaily, 20190102, 100000, 1001, 20190102, 20190102, 161500, 1},
        {5, kPeriodDaily, 20190102, 100000, 17, 20190102, 20190102, 160000, 1},
        {5, kPeriodDaily, 20190102, 180000, 1, 20190103, 20190103, 160000, 1},  // 17:00 opens the next day
        {7, kPeriodDaily, 20190102, 100700, 10, 20190102, 20190102, 110000, 1},  // keeps the computed end
    };
    for (const PeriodCase& c : cases) Check(c);
}

TEST(BarPeriodEnd, WeeksEndOnFridayAndMonthsOnTheirLastWeekday) {
    const PeriodCase cases[] = {
        {4, kPeriodWeekly, 20190102, 100000, 1001, 20190104, 20190104, 161500, 1},
        {4, kPeriodWeekly, 20190104, 100000, 1001, 20190104, 20190104, 161500, 1},
        {1, kPeriodWeekly, 20191231, 100000, 10, 20200103, 20200103, 235900, 1},  // across the year end
        {1, kPeriodWeekly, 20191229, 100000, 10, 20191227, 20191227, 235900, 1},  // Sunday ends the week
        {1, kPeriodWeekly, 20200104, 100000, 10, 20200103, 20200103, 235900, 1},  // Saturday: its Friday
        {5, kPeriodWeekly, 20191229, 180000, 1, 20200103, 20200103, 160000, 1},   // Sunday night opens Monday
        {1, kPeriodMonthly, 20190810, 100000, 10, 20190830, 20190830, 235900, 1},  // September 1 is a Sunday
        {1, kPeriodMonthly, 20190615, 100000, 10, 20190628, 20190628, 235900, 1},  // July 1 is a Monday
        {1, kPeriodMonthly, 20190515, 100000, 10, 20190531, 20190531, 235900, 1},  // June 1 is a Saturday
        {1, kPeriodMonthly, 20191215, 100000, 10, 20191231, 20191231, 235900, 1},
        {2, kPeriodMonthly, 20201231, 190000, 1, 20210129, 20210129, 131500, 2},  // New Year's Eve night
    };
    for (const PeriodCase& c : cases) Check(c);
}

// A bar that runs across midnight is one bar: the last tick before and the first tick after
// midnight share key and end, unless midnight is a boundary of the bars.
TEST(BarPeriodEnd, NightBarsAcrossMidnightKeepOneKey) {
    const CKLXDateTime before = DT(20190102, 235959), after = DT(20190103, 0);
    for (int session : {2, 3, 4, 5}) {
        for (int length : {7, 45, 60, 90, 100, 240}) {
            SCOPED_TRACE("template " + std::to_string(session) + ", length " + std::to_string(length));
            CKLXDateTime endBefore, endAfter;
            const int64_t a = GetBarPeriodEnd(&before, &endBefore, nullptr, session, length);
            const int64_t b = GetBarPeriodEnd(&after, &endAfter, nullptr, session, length);
            // Seconds from the template's grid origin to midnight.
            const int toMidnight = session == 2 ? 21600 : session == 3 ? 30600 : session == 4 ? 34200 : 25200;
            if (toMidnight % (length * 60) == 0) {
                EXPECT_NE(a, b);
                EXPECT_EQ(after.GetDT(), endBefore.GetDT());
            } else {
                EXPECT_EQ(a, b);
                EXPECT_EQ(endBefore.GetDT(), endAfter.GetDT());
            }
        }
    }
}

TEST(BarPeriodEnd, MidnightAsEndOfDayIsTheNextDay) {
    const CKLXDateTime endOfDay = DT(20190102, 240000), midnight = DT(20190103, 0);
    for (int session : {1, 2, 3, 4, 5}) {
        CKLXDateTime a, b;
        EXPECT_EQ(GetBarPeriodEnd(&midnight, &b, nullptr, session, 30),
                  GetBarPeriodEnd(&endOfDay, &a, nullptr, session, 30));
        EXPECT_EQ(b.GetDT(), a.GetDT());
    }
}

TEST(BarPeriodEnd, NoTickNoPeriod) {
    CKLXDateTime end = DT(20190102, 120000);
    int phase = 7;
    const CKLXDateTime empty, notADate = DT(20190230, 120000);
    EXPECT_EQ(-1, GetBarPeriodEnd(nullptr, &end, &phase, 1, 5));
    EXPECT_EQ(-1, GetBarPeriodEnd(&empty, &end, &phase, 1, 5));
    EXPECT_EQ(-1, GetBarPeriodEnd(&notADate, &end, &phase, 1, 5));
    EXPECT_EQ(20190102120000, end.GetDT());
    EXPECT_EQ(7, phase);
    const CKLXDateTime t = DT(20190102, 100730);
    EXPECT_EQ(Key(121, 20190102), GetBarPeriodEnd(&t, nullptr, nullptr, 1, 5));  // end and phase optional
}

TEST(BarPeriodEnd, KeysOfThisCenturyDoNotOverflow) {
    const CKLXDateTime t = DT(20251231, 100000);
    EXPECT_EQ(int64_t(2512310010), GetBarPeriodEnd(&t, nullptr, nullptr, 1, 60));
}

}  // namespace
