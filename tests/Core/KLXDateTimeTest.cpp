/*
 * Pins down a date-time value that packs year, month, day, hour, minute and second into six bytes,
 * the year as an offset from 1900. The tests build a value with DT, call a setter, shift or
 * comparison, and read the result back as a number or, through Show, as text, so that fields
 * forming no real date stay visible. Messages about refused input are read from Lines. Calls that
 * put the current time in place of a missing value rest on 2024-03-15 09:30:00. One test walks day
 * by day from 1900 to 2155 and checks each against a separate calendar computation.
 */
#include <cstring>
#include "Core/CivilDays.h"
#include "DateTimeTestSupport.h"

using DateTimeValue = DateTimeTest;

TEST_F(DateTimeValue, SixBytesInFieldOrder) {
    const CKLXDateTime v = DT(20240315, 93000);
    unsigned char bytes[6];
    // The raw object is copied out, so the order and the one-byte width of the fields are
    // themselves under test. The year byte is 2024 - 1900 = 124; a field moved or put in front
    // would break the comparison.
    memcpy(bytes, &v, sizeof bytes);
    const unsigned char expected[6] = {124, 3, 15, 9, 30, 0};
    EXPECT_EQ(0, memcmp(bytes, expected, 6));
    CKLXDateTime empty;
    // A fresh value is empty, and an empty value is neither filled nor valid. Reset must bring a
    // used value back to this same state.
    EXPECT_EQ(1, empty.IsEmpty());
    EXPECT_EQ(0, empty.IsFilled());
    EXPECT_EQ(0, empty.IsValid());
    CKLXDateTime copy;
    copy.Copy(&v);
    EXPECT_EQ(0, copy.Compare(&v));
    copy.Reset();
    EXPECT_EQ(1, copy.IsEmpty());
}

TEST_F(DateTimeValue, NumberFormsOfOneValue) {
    const CKLXDateTime v = DT(20240315, 93000);
    EXPECT_EQ(2024, v.GetYear());
    EXPECT_EQ(20240315, v.GetDate(0));
    // With 1 the year stays an offset from 1900: 124 * 10000 + 315 = 1240315. With 0 and 2 the
    // full year is used.
    EXPECT_EQ(1240315, v.GetDate(1));
    EXPECT_EQ(20240315, v.GetDate(2));
    EXPECT_EQ(93000, v.GetTime());
    EXPECT_EQ(34200, v.GetTimeSec());
    EXPECT_EQ(20240315093000LL, v.GetDT());
    // A sequence number gives each year 370 slots and adds the day of the year: 124 * 370 = 45880,
    // and 15 March 2024 is day 31 + 29 + 15 = 75, which makes 45955. SetDTFromSeq below undoes
    // this.
    EXPECT_EQ(45955u, v.GetSeqNbr());
    EXPECT_EQ(2460385, v.GetJulian());
    // Each month counts as 31 units whatever its length, so the whole part is 124000 + 93 + 15 =
    // 124108. The fraction is the share of the day that has passed. Such numbers keep the order of
    // dates, but their differences are not real day counts.
    EXPECT_FLOAT_EQ(124000.0f + 3 * 31 + 15 + 34200.0f / 86400.0f, v.GetDateFloat());
    // The index is the six-digit date times 10000 plus the number of the interval in the day:
    // 34200 / 300 = 114. The 300 passed as second argument in the next check moves it one interval
    // on, to 115.
    EXPECT_EQ(2403150114ull, v.GetIntervalIdx(300, 0));
    EXPECT_EQ(2403150115ull, v.GetIntervalIdx(300, 300));
    // A zero interval counts as one second instead of dividing by zero.
    EXPECT_EQ(2403150000ull + 34200, v.GetIntervalIdx(0, 0));
    // Years 1970..1999 no longer overflow 32 bits.
    EXPECT_EQ(9912310000ull + 1, DT(19991231, 500).GetIntervalIdx(300, 0));

    CKLXDateTime back;
    EXPECT_EQ(0, back.SetDTFromSeq(45955));
    EXPECT_EQ(20240315, back.GetDate(0));
}

TEST_F(DateTimeValue, CentralSetterRefusesBadTimesAndDates) {
    CKLXDateTime v = DT(20240315, 93000);
    // The return value tells which half was refused, -2 for the time and -1 for the date. A bad
    // time leaves the whole value untouched, as the next check shows.
    EXPECT_EQ(-2, v.SetDT(20240315, 240001));
    EXPECT_EQ("20240315 09:30:00", Show(v));
    EXPECT_EQ(-1, v.SetDT(18991231, 120000));
    EXPECT_EQ("20240315 12:00:00", Show(v));  // the time is set before the date is refused
    // An ASSERT, because the two index accesses that follow need both entries. One message per
    // refused call is expected, in call order.
    ASSERT_EQ(2u, Lines().size());
    EXPECT_EQ("DateTime|0|Invalid Time: 240001", Lines()[0]);
    EXPECT_EQ("DateTime|0|Invalid Date: 18991231", Lines()[1]);

    // The calendar is not checked, only IsValid shows it.
    EXPECT_EQ(0, v.SetDT(20240231, 0));
    EXPECT_EQ(0, v.IsValid());
    // For a value that is not valid, GetDate(0) answers 0. The negative modes skip that test and
    // give the stored fields, -2 with the full year and -1 with the offset year, so 31 February
    // can still be read.
    EXPECT_EQ(0, v.GetDate(0));
    EXPECT_EQ(20240231, v.GetDate(-2));
    EXPECT_EQ(1240231, v.GetDate(-1));

    // The year field ends with 2155: later dates are refused rather than wrapped.
    EXPECT_EQ(0, v.SetDT(21551231, 0));
    // The year is one byte, so 1900 + 255 = 2155 is the last that fits; 2156 would need 256. The
    // refusal also leaves the earlier date in place, which the following line relies on.
    EXPECT_EQ(-1, v.SetDT(21560101, 0));
    EXPECT_EQ("21551231 00:00:00", Show(v));
}

TEST_F(DateTimeValue, EndOfDayIsStoredButNotValid) {
    // 24:00:00 is a storable end-of-day mark that IsValid rejects. Callers who use GetDate(0) on
    // such a value therefore get 0 although the date fields are filled.
    CKLXDateTime v = DT(20240101, 240000);
    EXPECT_EQ("20240101 24:00:00", Show(v));
    EXPECT_EQ(0, v.IsValid());
    EXPECT_EQ(0, v.GetDate(0));
    EXPECT_EQ(240000, v.GetDT());  // the time alone for a value that is not valid
    // 86400 seconds map to hour 24 of the same day and not to 00:00:00 of the next one; SetTimeSec
    // has no effect on the date.
    EXPECT_EQ(0, v.SetTimeSec(86400));
    EXPECT_EQ(240000, v.GetTime());
}

TEST_F(DateTimeValue, SetDateWidensTwoDigitYearsTo2000s) {
    CKLXDateTime v = DT(20240315, 93000);
    EXPECT_EQ(0, v.SetDate(24, 2, 29));
    EXPECT_EQ("20240229 09:30:00", Show(v));
    // A result of -1 has two meanings here. For a day that the calendar lacks, the fields are
    // stored all the same; for a year outside 1900 to 2155 nothing changes, so the year is still
    // 2085 after the three refused calls below. The result alone does not tell which of the two
    // happened.
    EXPECT_EQ(-1, v.SetDate(2023, 2, 29));
    EXPECT_EQ("20230229 09:30:00", Show(v));  // stored, but not valid
    EXPECT_EQ(0, v.SetDate(85, 1, 1));        // this member's own rule: below 100 is 2000 + year
    EXPECT_EQ(2085, v.GetYear());
    // Nothing the year field cannot hold is stored.
    EXPECT_EQ(-1, v.SetDate(-5, 1, 1));
    EXPECT_EQ(-1, v.SetDate(2200, 1, 1));
    EXPECT_EQ(-1, v.SetDate(1899, 12, 31));
    EXPECT_EQ(2085, v.GetYear());
    EXPECT_EQ(0, v.SetDate(20240704));
    EXPECT_EQ("20240704 09:30:00", Show(v));
}

// SetTimeHMS stores the fields in every case and only reports on them, so GetTime must return the
// input even after a negative result. The code names the first field out of range: -1 hour, -2
// minute, -3 second. Hour 24 is allowed with zero minutes and seconds alone, otherwise the result
// is -4. For example 236000 splits into 23, 60 and 0 and gives -2.
TEST_F(DateTimeValue, SetTimeHmsKeepsFieldsAndReportsTheFirstBadOne) {
    struct Case {
        int hhmmss;
        int result;
    } cases[] = {{93000, 0},   {240000, 0},  {250000, -1}, {236000, -2},
                 {235960, -3}, {240100, -4}, {240001, -4}};
    for (const Case& c : cases) {
        CKLXDateTime v = DT(20240315);
        EXPECT_EQ(c.result, v.SetTimeHMS(c.hhmmss)) << c.hhmmss;
        EXPECT_EQ(c.hhmmss, v.GetTime()) << c.hhmmss;
    }
}

TEST_F(DateTimeValue, CompareByDepthAndAgainstNow) {
    const CKLXDateTime a = DT(20240315, 100000), b = DT(20240315, 230000);
    // The depth is the number of leading fields compared, from the year on. Depth 3 stops after
    // the day, so 10:00 and 23:00 are equal; depth 5 reaches the hour and sees the difference.
    EXPECT_EQ(0, a.Compare(&b, 3));
    EXPECT_EQ(-1, a.Compare(&b, 6));
    EXPECT_EQ(1, b.Compare(&a, 5));
    EXPECT_EQ(-1, a.Compare(&b, 0));  // any other depth compares all six fields
    // At depth 1 the years 2024 and 2024 are equal; at depth 2 January comes before March, hence
    // -1.
    EXPECT_EQ(0, DT(20240101).Compare(&b, 1));
    EXPECT_EQ(-1, DT(20240101).Compare(&b, 2));
    const CKLXDateTime now = DT(20240315, 93000);
    // A null argument stands for the current time. The fixed clock gives exactly 09:30:00, so the
    // first value equals it and the 10:00 value lies after it.
    EXPECT_EQ(0, now.Compare(nullptr));
    EXPECT_EQ(1, a.Compare(nullptr));

    // The result is 0 for the same date, otherwise the position of the first differing field: 1
    // year, 2 month, 3 day. The time is ignored, as a and b are thirteen hours apart.
    EXPECT_EQ(0, a.SameDate(&b));
    EXPECT_EQ(1, a.SameDate(P(DT(20230315))));
    EXPECT_EQ(2, a.SameDate(P(DT(20240415))));
    EXPECT_EQ(3, a.SameDate(P(DT(20240316))));

    CKLXDateTimePlain p{124, 3, 15, 10, 0, 0}, q{124, 3, 15, 23, 0, 0};
    EXPECT_EQ(0, p.Compare(&q, 3));
    EXPECT_EQ(-1, p.Compare(&q, 6));
    // Unlike the full class, the plain struct does not fall back on the current time for null. It
    // returns 99, a value outside the usual -1, 0 and 1.
    EXPECT_EQ(99, p.Compare(nullptr));
    CKLXDateTimeInterval span;
    EXPECT_EQ(1, span.start.IsEmpty());
    EXPECT_EQ(1, span.end.IsEmpty());
    EXPECT_EQ(0, span.value);
}

TEST_F(DateTimeValue, RangeTests) {
    const CKLXDateTime v = DT(20240315, 93000);
    CKLXDateTime empty;
    // A null or empty bound leaves that side open, and both bounds belong to the range. A value
    // one second outside either end is rejected.
    EXPECT_EQ(1, v.IsDTRange(nullptr, &empty));
    EXPECT_EQ(1, v.IsDTRange(P(DT(20240315, 93000)), P(DT(20240315, 93000))));
    EXPECT_EQ(0, v.IsDTRange(P(DT(20240315, 93001)), nullptr));
    EXPECT_EQ(0, v.IsDTRange(nullptr, P(DT(20240315, 92959))));
    // A value that is no real date lies in no range, even when both sides are open.
    EXPECT_EQ(0, DT(20240231).IsDTRange(nullptr, nullptr));
    EXPECT_EQ(1, v.IsDTRange(20240315093000LL, 20240315093000LL));
    EXPECT_EQ(0, v.IsDTRange(20240315093001LL, 20991231000000LL));
    EXPECT_EQ(1, CKLXDateTime::IsDate(19000101));
    EXPECT_EQ(0, CKLXDateTime::IsDate(18991231));
    // IsDate looks at a wider span, 1900 to 2999, than the year byte can hold. A number that
    // passes may therefore still be refused by SetDT, as 21560101 is above.
    EXPECT_EQ(1, CKLXDateTime::IsDate(29991231));
    EXPECT_EQ(0, CKLXDateTime::IsDate(30000101));
    EXPECT_EQ(1, CKLXDateTime::IsTime(240000));
    EXPECT_EQ(1, CKLXDateTime::IsTime(9999));  // minutes and seconds are not tested
    EXPECT_EQ(0, CKLXDateTime::IsTime(240001));
    EXPECT_EQ(0, v.IsHoliday(0, "US"));
}

// Weekdays, Julian day numbers and sequence numbers against an independent calendar, every day
// of the storable years.
TEST_F(DateTimeValue, CalendarAgreesWithCivilDaysOverTheStorableYears) {
    CKLXDateTime v = DT(19000101);
    const int64_t first = KlxDaysFromCivil(1900, 1, 1);
    uint32_t lastSeq = 0;
    // The loop counter and v move in step: v is advanced by ShiftDate alone and never set anew, so
    // one wrong step would show on each later day. ASSERT ends the walk at the first mismatch
    // instead of reporting thousands.
    for (int64_t days = first; days <= KlxDaysFromCivil(2155, 12, 31); ++days) {
        const KlxCivilDate c = KlxCivilFromDays(days);
        ASSERT_EQ(c.year * 10000 + c.month * 100 + c.day, v.GetDate(0));
        ASSERT_EQ(c.weekday, v.GetWeekDay(0)) << v.GetDate(0);
        // Turns a week that starts with Sunday as 0 into one that starts with Monday as 0: Sunday
        // 0 becomes 6 and Monday 1 becomes 0.
        ASSERT_EQ((c.weekday + 6) % 7, v.GetWeekDay(1)) << v.GetDate(0);
        // 2440588 is the Julian day number of 1970-01-01, the day from which the civil day count
        // starts.
        ASSERT_EQ(days + 2440588, v.GetJulian()) << v.GetDate(0);
        const uint32_t seq = v.GetSeqNbr();
        // Sequence numbers must rise, but not by one: a year has 370 slots and 365 or 366 days, so
        // there is a gap at each year's end. They serve for ordering and for the way back, not for
        // counting days.
        ASSERT_GT(seq, lastSeq);
        lastSeq = seq;
        CKLXDateTime back;
        back.SetDTFromSeq(seq);
        ASSERT_EQ(v.GetDate(0), back.GetDate(0));
        v.ShiftDate(1, 0);
    }
    EXPECT_EQ(0, CKLXDateTime::TestSeqNbr());
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ("TEST|0|SeqNbr: Last=21230601 Errors=0", Lines().back());
}

TEST_F(DateTimeValue, CalendarFunctions) {
    // Century years show the full leap rule: 1900 and 2100 are ordinary years, while 2000 is
    // divisible by 400 and has 366 days.
    EXPECT_EQ(365, CKLXDateTime::DayYear(1900));
    EXPECT_EQ(366, CKLXDateTime::DayYear(2000));
    EXPECT_EQ(366, CKLXDateTime::DayYear(2024));
    EXPECT_EQ(365, CKLXDateTime::DayYear(2100));
    EXPECT_EQ(28, CKLXDateTime::DayMonth(2023, 2));
    EXPECT_EQ(29, CKLXDateTime::DayMonth(2024, 2));
    EXPECT_EQ(30, CKLXDateTime::DayMonth(2024, 4));
    // A month outside 1 to 12 has no days and yields 0, so a caller must not divide by the result
    // unchecked.
    EXPECT_EQ(0, CKLXDateTime::DayMonth(2024, 13));
    EXPECT_EQ(0, CKLXDateTime::DayMonth(2024, 0));
    EXPECT_EQ(366, DaysInYear(2024));
    EXPECT_EQ(31, DaysInMonth(2024, 12));
    const CKLXDateTime v;
    EXPECT_EQ(1, v.Jan1(2024));  // a Monday
    EXPECT_EQ(4, v.Jan1(1970));  // a Thursday
    EXPECT_EQ(5, DT(20240315).GetWeekDay(0));
    EXPECT_EQ(4, DT(20240315).GetWeekDay(1));
    EXPECT_EQ(6, DT(20240317).GetWeekDay(1));
    CKLXDateTime dayZero = DT(20240301);
    // The fields are open to direct writing, which gets round the checks of the setters. Day 0 is
    // also what SetDTFromSeq can leave behind.
    dayZero.day = 0;
    EXPECT_EQ(DT(20240301).GetWeekDay(0), dayZero.GetWeekDay(0));  // day 0 counts as the 1st
}

TEST_F(DateTimeValue, WeekMonthAndQuarterNumbers) {
    const CKLXDateTime v = DT(20240315, 93000);
    // 15 March 2024 is a Friday. With 0 the week starts on Sunday the 10th, with 1 on Monday the
    // 11th.
    EXPECT_EQ(20240310, v.GetWeekStart(0));
    EXPECT_EQ(20240311, v.GetWeekStart(1));
    EXPECT_EQ(20240301, v.GetMonthDate());
    EXPECT_EQ(20240101, v.GetQtrDate(0));
    EXPECT_EQ(20240331, v.GetQtrDate(1));
    EXPECT_EQ(20241001, DT(20241115).GetQtrDate(0));
    EXPECT_EQ(20241231, DT(20241115).GetQtrDate(1));
    EXPECT_EQ(20240630, DT(20240401).GetQtrDate(1));
    // Integer division drops the rest: 2460380 / 7 gives 351482.
    EXPECT_EQ((2460385 - 5) / 7, v.GetJulianWeek(0));
    // 2 January 2025 lies before the year's first Sunday, the 5th, and still counts as week 1.
    // Week 2 begins with the second Sunday, the 12th. With 1 the same count runs on Mondays, the
    // 6th and the 13th.
    EXPECT_EQ(202501, DT(20250102).GetWeekSeq(0));
    EXPECT_EQ(202501, DT(20250106).GetWeekSeq(0));
    EXPECT_EQ(202502, DT(20250112).GetWeekSeq(0));
    EXPECT_EQ(202501, DT(20250106).GetWeekSeq(1));  // the first Monday of 2025
    EXPECT_EQ(202502, DT(20250113).GetWeekSeq(1));
}

TEST_F(DateTimeValue, ShiftByDaysAndMarketDays) {
    struct Case {
        uint32_t from;
        int days;
        int skipWeekend;
        int expected;
    } cases[] = {
        {20240315, 1, 1, 20240318},   // Friday + 1 market day: Monday
        {20240701, -1, 1, 20240628},  // Monday - 1: Friday
        {20240316, 1, 1, 20240318},   // Saturday + 1: Monday
        {20240314, 3, 1, 20240319},  {20240301, -1, 0, 20240229},  {20231231, 1, 0, 20240101},
        {20240101, -1, 0, 20231231}, {20240228, 366, 0, 20250228}, {20240315, 0, 1, 20240315},
        {21551230, 1, 0, 21551231},
    };
    for (const Case& c : cases) {
        CKLXDateTime v = DT(c.from, 93000);
        // With skipWeekend set, only weekdays use up a step: from Thursday 14 March, 3 steps are
        // Friday, Monday and Tuesday the 19th. The time of day must survive the shift, also where
        // the date crosses a month or a year.
        v.ShiftDate(c.days, c.skipWeekend);
        EXPECT_EQ(c.expected, v.GetDate(0)) << c.from << " " << c.days << " " << c.skipWeekend;
        EXPECT_EQ(93000, v.GetTime());
    }
    // A day beyond the month's end steps on from where it stands.
    CKLXDateTime odd = DT(20240231);
    odd.ShiftDate(1, 0);
    EXPECT_EQ(20240301, odd.GetDate(0));

    struct Mkt {
        uint32_t from;
        int n;
        int expected;
    } market[] = {
        {20240315, 1, 20240318}, {20240316, -1, 20240315}, {20240313, 5, 20240320}, {20240318, -1, 20240315}};
    for (const Mkt& c : market) {
        CKLXDateTime v = DT(c.from);
        // Always counts weekdays, without a flag. Five steps from Wednesday the 13th pass one
        // weekend and end on Wednesday the 20th.
        v.ShiftMktDate(c.n);
        EXPECT_EQ(c.expected, v.GetDate(0)) << c.from << " " << c.n;
    }
    CKLXDateTime frac = DT(20240315, 120000);
    // The float overload also moves the time: 1.25 days from noon is one day and six hours, so
    // 18:00 on the 16th. Passing 1 instead of 1.0f with a second argument picks the whole-day
    // form.
    frac.ShiftDate(1.25f);
    EXPECT_EQ("20240316 18:00:00", Show(frac));
    frac.ShiftDate(-0.5f);
    EXPECT_EQ("20240316 06:00:00", Show(frac));
}

TEST_F(DateTimeValue, ShiftMonthRepairsTheDay) {
    struct Case {
        uint32_t from;
        uint32_t time;
        int months;
        const char* expected;
    } cases[] = {
        {20230131, 0, 1, "20230301 00:00:00"},  // 31 February runs over into March
        {20240131, 0, 1, "20240301 00:00:00"},
        {20240331, 0, -1, "20240229 00:00:00"},
        {20240331, 0, -2, "20240129 00:00:00"},  // each step back is repaired on its own
        {20240115, 0, -1, "20231215 00:00:00"},
        {20241115, 0, 2, "20250115 00:00:00"},
        // The end-of-day time plays no part in the repair (it used to add ten days).
        {20240131, 240000, 1, "20240301 24:00:00"},
        {20240215, 240000, 1, "20240315 24:00:00"},
    };
    for (const Case& c : cases) {
        CKLXDateTime v = DT(c.from, c.time);
        // Repair depends on the direction. Going forward, a missing day becomes the 1st of the
        // following month; going back, it becomes the last day of the month reached. That is why
        // 31 March less two months ends on 29 January: the first step has already cut the day to
        // 29.
        v.ShiftMonth(c.months);
        EXPECT_EQ(c.expected, Show(v)) << c.from << " " << c.months;
    }
    CKLXDateTime leap = DT(20240229);
    // ShiftYear changes the year and does no repair, so 29 February lands on a day that 2025
    // lacks. A caller has to test IsValid or call FixDate afterwards.
    leap.ShiftYear(1);
    EXPECT_EQ("20250229 00:00:00", Show(leap));
    EXPECT_EQ(0, leap.IsValid());
}

TEST_F(DateTimeValue, ShiftTimeCarriesDays) {
    struct Case {
        uint32_t date, time;
        int seconds;
        const char* expected;
    } cases[] = {
        {20240101, 0, -1, "20231231 23:59:59"},
        {20240228, 100000, 86400, "20240229 10:00:00"},
        {20240301, 100000, -86401 - 36000, "20240228 23:59:59"},
        {20241231, 235959, 1, "20250101 00:00:00"},
        {20240315, 93000, 3600, "20240315 10:30:00"},
        {20240315, 93000, 2 * 86400 + 60, "20240317 09:31:00"},
    };
    for (const Case& c : cases) {
        CKLXDateTime v = DT(c.date, c.time);
        v.ShiftTime(c.seconds);
        EXPECT_EQ(c.expected, Show(v)) << c.seconds;
    }
    const CKLXDateTime v = DT(20240315, 230000);
    // GetTimeShift returns a time of day and leaves the value alone. 23:00 plus two hours is 25
    // hours, of which one day is dropped, giving 10000. Only a sum of exactly one day stays as
    // 240000.
    EXPECT_EQ(10000, v.GetTimeShift(7200));
    EXPECT_EQ(240000, v.GetTimeShift(3600));  // exactly a day is 24:00:00
    EXPECT_EQ(235959, DT(20240315, 0).GetTimeShift(-1));
    EXPECT_EQ(230000, v.GetTimeShift(3 * 86400));
    EXPECT_EQ("20240315 23:00:00", Show(v));
}

TEST_F(DateTimeValue, RoundToNearestSecond) {
    struct Case {
        uint32_t time;
        int step, up;
        const char* expected;
    } cases[] = {
        {235800, 300, 1, "20240315 24:00:00"},
        {235500, 300, 1, "20240315 24:00:00"},  // up adds a step even on a multiple
        {235800, 300, 0, "20240315 23:55:00"},
        {93012, 0, 0, "20240315 09:30:12"},  // a step of 0 counts as 1
        {93012, 60, 0, "20240315 09:30:00"},
        {230000, 50000, 1, "20240316 03:46:40"},  // beyond the day: the date moves on
    };
    for (const Case& c : cases) {
        CKLXDateTime v = DT(20240315, c.time);
        // The time is cut down to a multiple of the step, then one step is added if up is set. For
        // 23:58:00, 86280 / 300 = 287, so 86100 seconds or 23:55:00, and up leads to 86400. In the
        // last case 50000 + 50000 = 100000 seconds, which is one day and 13600 seconds, 03:46:40.
        v.RoundToNearestSec(c.step, c.up);
        EXPECT_EQ(c.expected, Show(v)) << c.time << " " << c.step;
    }
}

TEST_F(DateTimeValue, FixDateForcesFieldsIntoRange) {
    CKLXDateTime v;
    v.FixDate();
    EXPECT_EQ("19000101 00:00:00", Show(v));
    v = DT(20230231, 0);
    v.month = 13;
    v.day = 40;
    v.FixDate();
    EXPECT_EQ("20231231 00:00:00", Show(v));
    v = DT(20230231);
    v.FixDate();
    EXPECT_EQ("20230228 00:00:00", Show(v));
    v = DT(20230101);
    // An hour above 24 turns the whole time into the last second of the day, including minutes and
    // seconds that were in range. With hour 24 the minutes and seconds are limited one by one.
    v.hour = 25;
    v.FixDate();
    EXPECT_EQ("20230101 23:59:59", Show(v));
    v.SetTime(24, 61, 75);
    v.FixDate();
    EXPECT_EQ("20230101 24:59:59", Show(v));  // hour 24 is kept
}

TEST_F(DateTimeValue, DifferencesInSecondsDaysAndMonths) {
    const CKLXDateTime a = DT(20240309, 80000), b = DT(20240310, 80000);
    // The sign is the argument minus this value, so a later argument gives a positive result. The
    // clock change of 10 March 2024 has no influence here, in contrast to GetDiffSecSpan.
    EXPECT_EQ(86400, a.GetDiffSec(&b));
    EXPECT_EQ(-86400, b.GetDiffSec(&a));
    EXPECT_EQ(86400, a.GetDiffSecBig(&b));
    EXPECT_EQ(0, a.GetDiffSec(&a));
    // Null or empty: now (2024-03-15 09:30:00).
    CKLXDateTime empty;
    EXPECT_EQ(5400, DT(20240315, 80000).GetDiffSec(nullptr));
    EXPECT_EQ(5400, DT(20240315, 80000).GetDiffSec(&empty));
    // From 1924 to 2024 there are 100 * 365 + 25 leap days, or 3155760000 seconds. That is more
    // than a 32-bit int holds, so the expected value starts with an int64_t factor.
    EXPECT_EQ(int64_t(100) * 365 * 86400 + 25 * 86400, DT(19240315, 93000).GetDiffSecBig(nullptr));
    EXPECT_FLOAT_EQ(1.0f, a.GetDiffDays(&b));
    EXPECT_FLOAT_EQ(-0.5f, DT(20240315, 120000).GetDiffDays(P(DT(20240315))));

    // The static form takes date numbers and counts both end days, so equal dates give 1 and an
    // end one day before the start gives 0. A zero date also gives 0.
    EXPECT_EQ(1, CKLXDateTime::GetDiffDays(20240301, 20240301));
    EXPECT_EQ(10, CKLXDateTime::GetDiffDays(20240301, 20240310));
    EXPECT_EQ(0, CKLXDateTime::GetDiffDays(20240302, 20240301));
    EXPECT_EQ(366, CKLXDateTime::GetDiffDays(20240101, 20241231));
    EXPECT_EQ(0, CKLXDateTime::GetDiffDays(0, 20240301));

    // The sign is the reverse of GetDiffSec: this value minus the argument. Days count as 1/31 of
    // a month, so 15 January against 1 March is -2 + 14/31, the same as -1 - 17/31. The time plays
    // no part.
    EXPECT_FLOAT_EQ(2.0f + 9.0f / 31, DT(20240310).GetDiffMonth(P(DT(20240101))));
    EXPECT_FLOAT_EQ(-1.0f - 17.0f / 31, DT(20240115).GetDiffMonth(P(DT(20240301))));
    EXPECT_FLOAT_EQ(3.0f, DT(20240515).GetDiffMonth(P(DT(20240215))));
    EXPECT_FLOAT_EQ(-3.0f, DT(20240215).GetDiffMonth(P(DT(20240515))));
    EXPECT_FLOAT_EQ(0.0f, DT(20240315, 10000).GetDiffMonth(P(DT(20240315, 200000))));
    EXPECT_FLOAT_EQ(-1.0f, DT(20240215, 93000).GetDiffMonth(nullptr));
}

// Local wall times: a daylight-saving change between the two values counts.
TEST_F(DateTimeValue, SpansThroughLocalTime) {
    const CKLXDateTime a = DT(20240309, 80000), b = DT(20240310, 80000);
    // In US Eastern time the clocks go forward on 10 March 2024, so the day between the two values
    // has 23 hours, 82800 seconds. In November the extra hour makes it 90000.
    EXPECT_EQ(82800, a.GetDiffSecSpan(&b));
    EXPECT_EQ(90000, DT(20241102, 80000).GetDiffSecSpan(P(DT(20241103, 80000))));
    KlxSetFixedTimeZone(KlxZoneRulesUtc());
    EXPECT_EQ(86400, a.GetDiffSecSpan(&b));
    KlxSetFixedTimeZone(KlxZoneRulesCentralEurope());
    EXPECT_EQ(86400, a.GetDiffSecSpan(&b));
    EXPECT_EQ(82800, DT(20240330, 120000).GetDiffSecSpan(P(DT(20240331, 120000))));
    // The zone is shared state, and the 82800 expected just below depends on the US Eastern rules
    // being back in force.
    KlxSetFixedTimeZone(KlxZoneRulesUsEastern());

    // Copies that can be changed, because GetDiffDaysSpan may write to both the object and its
    // argument.
    CKLXDateTime c = a, d = b;
    EXPECT_FLOAT_EQ(82800.0f / 86400, c.GetDiffDaysSpan(&d));
    EXPECT_FLOAT_EQ(5400.0f / 86400, DT(20240315, 80000).GetDiffDaysSpan(nullptr));

    // An all-zero date counts from 1900-01-01, and is written back.
    CKLXDateTime zero;
    zero.SetTime(12, 0, 0);
    CKLXDateTime day2 = DT(19000102, 120000);
    EXPECT_FLOAT_EQ(1.0f, zero.GetDiffDaysSpan(&day2));
    EXPECT_EQ("19000101 12:00:00", Show(zero));
    CKLXDateTime zeroOther;
    CKLXDateTime start = DT(19000101, 0);
    EXPECT_FLOAT_EQ(0.0f, start.GetDiffDaysSpan(&zeroOther));
    EXPECT_EQ("19000101 00:00:00", Show(zeroOther));
    // The end of a day keeps its date (it used to become 1900-01-01 for not being valid).
    CKLXDateTime endOfDay = DT(20240314, 240000);
    CKLXDateTime next = DT(20240315, 0);
    EXPECT_FLOAT_EQ(0.0f, endOfDay.GetDiffDaysSpan(&next));
    EXPECT_EQ("20240314 24:00:00", Show(endOfDay));
}

TEST_F(DateTimeValue, NumberSetters) {
    CKLXDateTime v;
    // The number counts days from 1899-12-30, with the time as the fraction, so 45000.5 is noon.
    EXPECT_EQ(0, v.SetDTFloat(45000.5));
    EXPECT_EQ("20230315 12:00:00", Show(v));
    EXPECT_EQ(0, v.SetDTFloat(45000.0));
    EXPECT_EQ("20230315 00:00:00", Show(v));
    // A fraction that rounds to a whole day is the next midnight, not an invalid 24:00:00.
    EXPECT_EQ(0, v.SetDTFloat(45000.999999));
    EXPECT_EQ("20230316 00:00:00", Show(v));
    EXPECT_EQ(-1, v.SetDTFloat(1.0));  // 1899-12-31 cannot be stored
    EXPECT_EQ(1, v.IsEmpty());

    // The result is the distance in days from the current date, here -8840. It cannot be the old
    // content of v, which the refused call above left empty.
    EXPECT_EQ(2451545 - 2460385, v.SetDTJul(2451545));
    EXPECT_EQ("20000101 00:00:00", Show(v));
    EXPECT_EQ(0, v.SetDTJul("2460385"));
    EXPECT_EQ("20240315 00:00:00", Show(v));

    EXPECT_EQ(0, v.SetDT64("20240315093000"));
    EXPECT_EQ("20240315 09:30:00", Show(v));
    // Text without a date part is refused, and v is emptied rather than left with the previous
    // value.
    EXPECT_EQ(-1, v.SetDT64("93000"));
    EXPECT_EQ(1, v.IsEmpty());
    EXPECT_EQ(-2, v.SetDT64("20240315253000"));

    EXPECT_EQ(-1, v.SetDTFromSeq(124 * 370));  // remainder 0: day 0 of January
    EXPECT_EQ("20240100 00:00:00", Show(v));
    // 2024 has 366 days, so a remainder of 368 falls into the unused slots: 368 - 366 = 2 gives 2
    // December and still returns 0. Remainder 366 is the real last day.
    EXPECT_EQ(0, v.SetDTFromSeq(124 * 370 + 368));  // beyond the year: December, day r - 366
    EXPECT_EQ("20241202 00:00:00", Show(v));
    EXPECT_EQ(0, v.SetDTFromSeq(124 * 370 + 366));
    EXPECT_EQ("20241231 00:00:00", Show(v));
}
