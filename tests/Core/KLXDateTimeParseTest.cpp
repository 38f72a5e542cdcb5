/*
 * Tests how texts become dates and times, from the plain converters up to the CKLXDateTime members
 * that store the result. Dates are integers in the form YYYYMMDD and times in the form HHMMSS, so
 * 93000 is 09:30:00. The converters report a bad field by a small code in place of a value, and
 * the setters are then checked for what they return, what they leave stored and what they log. The
 * clock is fixed because a missing year and words such as "now" or "LIVE" are filled from it.
 */
#include "Core/ShortDatePattern.h"
#include "Core/Txt.h"
#include "DateTimeTestSupport.h"

// Now is Friday 2024-03-15 09:30:00 in New York (13:30:00 UTC).
using DateTimeParse = DateTimeTest;

TEST_F(DateTimeParse, DateTextsToNumbers) {
    // A negative result tells what was refused: -1 the year or an unreadable text, -2 the month,
    // -3 the day. Years run from 1900 to 2999. Two-digit years from 70 on belong to the 1900s and
    // lower ones to the 2000s, so "3/15/70" is 1970 and "3/15/69" is 2069. A missing year is the
    // current one, and a time after the date is ignored.
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"20240315", 20240315},
        {"2024-03-15", 20240315},
        {"24-03-15", 20240315},
        {"240315", 20240315},
        {"700101", 19700101},
        {"691231", 20691231},
        {"1899-12-31", -1},
        {"2/29/2023", -3},
        {"2/29/2024", 20240229},
        {"3/15/2024", 20240315},
        {"03/15/24", 20240315},
        {"3/15", 20240315},
        {"12/31", 20241231},
        {"3/15/69", 20690315},
        {"3/15/70", 19700315},
        {"3/15/1999", 19990315},
        {"", -2},
        {"13/1/2024", -2},
        {"0/1/2024", -2},
        {"4/31/2024", -3},
        {"abc", -1},
        {"2024-13-01", -2},
        {"2024-02-30", -3},
        {"2024-00-10", -2},
        {"3/15/3000", -1},
        {"3/15/1899", -1},
        {"29991231", 29991231},
        {"3/15/2024 10:30", 20240315},
        // A negative year is not a date (it used to be widened to 1995).
        {"3/15/-5", -1},
        {"-5-03-15", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, DateTxtToInt(c.text)) << '"' << c.text << '"';
}

TEST_F(DateTimeParse, TimeTextsToNumbers) {
    // PM adds 12 to hours below 12, so 10:30 PM is 223000 while 12:30 PM stays 123000. With a
    // colon, -1, -2 and -3 refuse the hour, minute and second. Plain digits are less strict:
    // "2400" gives 240000, but "24:00" is refused.
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"9", 90000},
        {"23", 230000},
        {"24", 2400},
        {"930", 93000},
        {"1600", 160000},
        {"93000", 93000},
        {"160000", 160000},
        {"", 0},
        // Leading zeros count: three or four digits are HHMM, five or six HHMMSS.
        {"0015", 1500},
        {"015", 1500},
        {"0000", 0},
        {"0930", 93000},
        {"2400", 240000},
        {"000709", 709},
        {"001530", 1530},
        {"00015", 15},
        {"9:30", 93000},
        {"09:30:15", 93015},
        {"0:05", 500},
        {"23:59:60", -3},
        {"24:00", -1},
        {"9:60", -2},
        {"-1:00", -1},
        {"10:30 PM", 223000},
        {"10:30:00 PM", 223000},
        {"1:05pm", 130500},
        {"12:30 PM", 123000},
        {"11:59 AM", 115900},
        // "AM" is looked for: 12:xx AM is just after midnight.
        {"12:30 AM", 3000},
        {"12:30:15am", 3015},
        {"12:00AM", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, TimeTxtToInt(c.text)) << '"' << c.text << '"';
}

TEST_F(DateTimeParse, SetDTFromTexts) {
    // A date without a time means midnight, and an empty text succeeds and empties the value,
    // which shows as 19000000. A failed call may still change part of the value: "10:30:00" sets
    // the time before its date is refused, and "18500101" resets the time to midnight but keeps
    // the old date.
    struct Case {
        const char* text;
        int result;
        const char* value;  // from the start value 2023-07-04 08:00:00
    } cases[] = {
        {"03/15/2024 10:30:00 PM", 0, "20240315 22:30:00"},
        {"2024-03-15 9:30", 0, "20240315 09:30:00"},
        {"20240315", 0, "20240315 00:00:00"},
        {"20240315 0015", 0, "20240315 00:15:00"},
        {"03/15/2024 12:30 AM", 0, "20240315 00:30:00"},
        {"03/15/2024 12:30 PM", 0, "20240315 12:30:00"},
        {"3/15/24  14:07:09", 0, "20240315 14:07:09"},
        {"  today ", 0, "20240315 00:00:00"},
        {"NOW", 0, "20240315 09:30:00"},
        {"NowEST", 0, "20240315 09:30:00"},
        {"LIVE", 0, "20240315 00:00:00"},
        {"TodayEST", 0, "20240315 00:00:00"},
        {"", 0, "19000000 00:00:00"},
        {"10:30:00", -1, "20230704 10:30:00"},  // a time alone: the time is set, the date refused
        {"Mar 15 2024", -3, "20230704 08:00:00"},
        {"00:30", -3, "20230704 08:00:00"},
        {"13/15/2024 10:00", -1, "20230704 08:00:00"},
        {"03/15/2024 25:00", -2, "20230704 08:00:00"},
        {"03/15/2024 2500", -2, "20230704 08:00:00"},
        {"18500101", -1, "20230704 00:00:00"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh start value, because what a failed call leaves behind is part of
        // the expectation.
        CKLXDateTime v = DT(20230704, 80000);
        EXPECT_EQ(c.result, v.SetDT(c.text)) << '"' << c.text << '"';
        EXPECT_EQ(c.value, Show(v)) << '"' << c.text << '"';
    }
}

// SetDT reads the leading digits of any first word, so "124.62 125.19" (two prices) sets 2000-01-24
// 01:25:00; readers of outside data ask whether the first word is written as a date at all.
TEST_F(DateTimeParse, FirstWordsWrittenAsDates) {
    // Only the form of the first word counts, and a tab ends it as a space does. An empty text
    // passes, in line with SetDT, which accepts it. One foreign character is enough to refuse, as
    // in "20240315x".
    const struct {
        const char* text;
        bool date;
    } cases[] = {
        {"20240315 10:30", true},  {"240315", true},         {"3/15/2024 9:30:00 AM", true},
        {"2024-03-15", true},      {"  3/15 ", true},        {"Today", true},
        {"", true},                {"124.62 125.19", false}, {"124.62", false},
        {" 1,234 10:00", false},   {"20240315x 10:30", false}, {"3/15/2024\t10:30", true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.date, IsDateWordForm(c.text)) << '"' << c.text << '"';
}

TEST_F(DateTimeParse, SetDTLogsOnlyWhatTheCentralSetterRefuses) {
    CKLXDateTime v = DT(20230704, 80000);
    EXPECT_EQ(-1, v.SetDT("10:30:00"));
    EXPECT_EQ(-3, v.SetDT("Mar 15 2024"));
    EXPECT_EQ(-2, v.SetDT("03/15/2024 2500"));
    // Three calls fail but two lines appear: "Mar 15 2024" is turned down before the setter is
    // reached. A lone time arrives there with date 0, and "2500" arrives as 250000.
    ASSERT_EQ(2u, Lines().size());
    EXPECT_EQ("DateTime|0|Invalid Date: 0", Lines()[0]);
    EXPECT_EQ("DateTime|0|Invalid Time: 250000", Lines()[1]);
}

TEST_F(DateTimeParse, EasternKeywordsFollowTheMachinesDaylightSaving) {
    // In Berlin on 2024-03-20 the machine keeps standard time, so "LIVE" takes UTC - 5 hours.
    KlxSetFixedTimeZone(KlxZoneRulesCentralEurope());
    KlxSetFixedClock(ClockAt(2024, 3, 20, 3, 0, 0), -60);  // 02:00 UTC
    CKLXDateTime v;
    // 02:00 UTC less five hours is 21:00 on the day before. New York itself is already on summer
    // time by then and would show 22:00.
    EXPECT_EQ(0, v.SetDT("NowEST"));
    EXPECT_EQ("20240319 21:00:00", Show(v));
    // The day is taken from Eastern time, so it is the 19th although the local clock already shows
    // the 20th.
    EXPECT_EQ(0, v.SetDT("LIVE"));
    EXPECT_EQ("20240319 00:00:00", Show(v));
}

TEST_F(DateTimeParse, SetTimeFromTexts) {
    // The date stays as it was in each case. Words that name a day give the current time here, so
    // "Today" sets 09:30:00, where SetDT makes it midnight. "2400" is stored as 24:00:00, the end
    // of the day, while anything later is refused with -2 and leaves the old time. AM and PM also
    // work on an hour alone, as in "1PM".
    struct Case {
        const char* text;
        int result;
        const char* value;  // from 2023-07-04 08:00:00
    } cases[] = {
        {"11 PM", 0, "20230704 23:00:00"},   {"12:30PM", 0, "20230704 12:30:00"},
        {"1PM", 0, "20230704 13:00:00"},     {"1 pm", 0, "20230704 13:00:00"},
        {"1:30 PM", 0, "20230704 13:30:00"}, {"12:15PM", 0, "20230704 12:15:00"},
        {"12 AM", 0, "20230704 00:00:00"},   {"12:30 AM", 0, "20230704 00:30:00"},
        {"9:30 am", 0, "20230704 09:30:00"}, {"0015", 0, "20230704 00:15:00"},
        {"140709", 0, "20230704 14:07:09"},  {"2400", 0, "20230704 24:00:00"},
        {"", 0, "20230704 00:00:00"},        {"LIVE", 0, "20230704 09:30:00"},
        {"now", 0, "20230704 09:30:00"},     {"Today", 0, "20230704 09:30:00"},
        {"25:00", -2, "20230704 08:00:00"},  {"2500", -2, "20230704 08:00:00"},
    };
    for (const Case& c : cases) {
        CKLXDateTime v = DT(20230704, 80000);
        EXPECT_EQ(c.result, v.SetTime(c.text)) << '"' << c.text << '"';
        EXPECT_EQ(c.value, Show(v)) << '"' << c.text << '"';
    }
    CKLXDateTime v = DT(20230704, 80000);
    // A null text is treated like an empty one: it succeeds and sets midnight.
    EXPECT_EQ(0, v.SetTime(static_cast<const char*>(nullptr)));
    EXPECT_EQ(0, v.GetTime());
    // The refused cases above have logged too, so the lines are cleared before one is counted.
    CapturedDateTimeLines().clear();
    EXPECT_EQ(-2, v.SetTime("9:61"));
    ASSERT_EQ(1u, Lines().size());
    // The colon form fails in the converter, and its code -2 is what reaches the setter and the
    // log, not the time that was typed.
    EXPECT_EQ("DateTime|0|Invalid Time: -2", Lines()[0]);
}

TEST_F(DateTimeParse, DateOnlyCheckedAndDashSetters) {
    CKLXDateTime v = DT(20230704, 80000);
    EXPECT_EQ(0, v.SetDate("3/15/2024"));
    // SetDate also clears the time, which was 08:00:00 before.
    EXPECT_EQ("20240315 00:00:00", Show(v));
    EXPECT_EQ(-1, v.SetDate("2/30/2024"));
    EXPECT_EQ("20240315 00:00:00", Show(v));

    EXPECT_EQ(0, v.SetDTCheck("3/15/2024 10:00"));
    EXPECT_EQ(-1, v.SetDTCheck(""));                 // empty is no valid value
    EXPECT_EQ(-1, v.SetDTCheck("20240231"));         // stored, but not valid
    EXPECT_EQ(-1, v.SetDTCheck("3/15/2024 24:00"));  // the end of a day is not valid either
    EXPECT_EQ(-1, v.SetDTCheck("junk"));

    // SetDTDash returns 1 for success and 0 for failure, unlike the 0 and negative codes of the
    // other setters. yearField is the position of the year, counted from 1. The year is added to
    // 1900 when it is short, so 124 gives 2024 and 24 gives 1924. A failure does not mean an
    // unchanged value: 2024-02-30 is stored although the result is 0, while the year 2200 is not.
    struct Dash {
        const char* text;
        int yearField;
        int result;
        const char* value;  // from 2023-07-04 08:00:00, time kept
    } cases[] = {
        {"2024-03-15", 1, 1, "20240315 08:00:00"}, {"15-03-2024", 3, 1, "20240315 08:00:00"},
        {"124-03-15", 1, 1, "20240315 08:00:00"},  {"1900-01-01", 1, 1, "19000101 08:00:00"},
        {"24-03-15", 1, 1, "19240315 08:00:00"},  // this member's own rule: years since 1900
        {"2024-02-30", 1, 0, "20240230 08:00:00"}, {"2200-01-01", 1, 0, "20230704 08:00:00"},
    };
    for (const Dash& c : cases) {
        CKLXDateTime d = DT(20230704, 80000);
        EXPECT_EQ(c.result, d.SetDTDash(c.text, c.yearField)) << c.text;
        EXPECT_EQ(c.value, Show(d)) << c.text;
    }
}

TEST_F(DateTimeParse, DatesWithMonthNames) {
    // The field numbers are positions counted from 1, and -1 says that the text has no such field.
    // A year that is absent or empty is the current one, so "5.3." is 5 March 2024. Failures are
    // the positive codes 1, 2 and 3 for year, month and day, far below any real date, so a test
    // for a negative result would miss them. Month names may be shortened and written in either
    // case; "Ju" fits two months and gives July. A space separates fields as well as delim does.
    struct Case {
        const char* text;
        int yearField, monthField, dayField;
        char delim;
        int expected;
    } cases[] = {
        {"15-Mar-24", 3, 2, 1, '-', 20240315},
        {"31-Feb-2024", 3, 2, 1, '-', 3},
        {"15-03-2024", 3, 2, 1, '-', 20240315},
        {"5-september-99", 3, 2, 1, '-', 19990905},
        {"Dec 25", -1, 2, 3, '/', 20241225},
        {"march 5", -1, 2, 3, '/', 20240305},
        {"Xyz 5", -1, 2, 3, '/', 2},
        {"", -1, 2, 3, '/', 1},
        {"20240315", 1, 2, 3, '/', 20240315},
        {"2024/March/5", 1, 2, 3, '/', 20240305},
        {"Ju/5/2024", 3, 1, 2, '/', 20240705},
        {"Mar/5/2024 14:07:09", 3, 1, 2, '/', 20240305},
        {"5.3.", 3, 2, 1, '.', 20240305},
        {"5/3/1899", 3, 2, 1, '/', 1},
        {"2024/13/5", 1, 2, 3, '/', 2},
        {"2024/2/30", 1, 2, 3, '/', 3},
        // An empty month field names no month (every abbreviation starts with the empty text).
        {"2024//5", 1, 2, 3, '/', 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected,
                  CKLXDateTime::GetDateAlpha(c.text, c.yearField, c.monthField, c.dayField, c.delim))
            << '"' << c.text << '"';
}

TEST_F(DateTimeParse, TimesWithFractionsAndFieldCodes) {
    // A decimal point makes the text a number of hours: 9.75 is 9 hours and 0.75 * 60 = 45
    // minutes, or 94500. Without a point or colon the digits follow the same rule as in
    // TimeTxtToInt, so "0015" is 1500. The last case does not fit in an int and must still be
    // refused.
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"9.75", 94500}, {"9", 90000},    {"9.1", 90600}, {"9:30", 93000},      {"9:61", -2},
                 {"24:00", -1},   {"9:30:60", -3}, {"0015", 1500}, {"12:30 PM", 123000}, {"0.5", 3000},
                 // Hours with a fraction lie within a day.
                 {"23.5", 233000}, {"24.5", -1},   {"-1.5", -1},   {"300000.5", -1},
                 {"-5", -1},       {"-6999999999", -1}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, CKLXDateTime::GetTimeAlpha(c.text)) << c.text;

    // The year comes first in the arguments, whatever the order in the name. Two-digit years are
    // widened, 24 to 2024 and 99 to 1999.
    EXPECT_EQ(20240315, CKLXDateTime::GetDateMDY(24, 3, 15));
    EXPECT_EQ(19990315, CKLXDateTime::GetDateMDY(99, 3, 15));
    EXPECT_EQ(1, CKLXDateTime::GetDateMDY(1899, 3, 15));
    EXPECT_EQ(1, CKLXDateTime::GetDateMDY(-1, 3, 15));
    EXPECT_EQ(2, CKLXDateTime::GetDateMDY(2024, 13, 15));
    EXPECT_EQ(3, CKLXDateTime::GetDateMDY(2024, 3, 32));
    EXPECT_EQ(20240231, CKLXDateTime::GetDateMDY(2024, 2, 31));  // the month's length is not checked
    EXPECT_EQ(235959, CKLXDateTime::GetTimeHMS(23, 59, 59));
    // The codes continue those of the date: 4 for the hour, 5 for the minute and 6 for the second.
    EXPECT_EQ(4, CKLXDateTime::GetTimeHMS(24, 0, 0));
    EXPECT_EQ(5, CKLXDateTime::GetTimeHMS(1, 60, 0));
    EXPECT_EQ(6, CKLXDateTime::GetTimeHMS(1, 0, -1));
}

// The order of day, month and year is remembered in the class, not in an object, so it would carry
// over from test to test. It is dropped before each test and again afterwards.
class DateTimeLocalOrder : public DateTimeTest {
protected:
    void SetUp() override {
        DateTimeTest::SetUp();
        CKLXDateTime::ResetShortDateOrder();
    }
    void TearDown() override {
        // The pattern goes together with the order learned from it; leaving either would let later
        // tests read dates day first.
        KlxSetShortDatePattern(nullptr);
        CKLXDateTime::ResetShortDateOrder();
        DateTimeTest::TearDown();
    }
};

TEST_F(DateTimeLocalOrder, DayFirstPatternIsRewrittenAndReadOnce) {
    KlxSetShortDatePattern("dd/MM/yyyy");
    CTxt out;
    // The result is the length of the rewritten text, here 18. The fields are written as numbers,
    // so "03" becomes "3", and the time is copied as it stands.
    EXPECT_EQ(int(strlen("3/15/2024 10:30 PM")), CKLXDateTime::SetDTConvLocalTxt("15/03/2024 10:30 PM", out));
    EXPECT_STREQ("3/15/2024 10:30 PM", out);
    ASSERT_EQ(1u, Lines().size());
    EXPECT_EQ("BT-AB|2|Detecetd DateFormat: DD/MM/YYYY (Day=1, Month=2, Year=3)", Lines()[0]);
    CKLXDateTime v;
    EXPECT_EQ(0, v.SetDTConvLocal("15/03/2024 10:30 PM"));
    EXPECT_EQ("20240315 22:30:00", Show(v));

    // Read once per process: a changed setting takes effect only after a reset.
    KlxSetShortDatePattern("yyyy/M/d");
    CKLXDateTime::SetDTConvLocalTxt("2024/3/15", out);
    // The old order still holds: 2024 is taken as the day, 3 as the month and 15 as the year. The
    // space before the time is written even when no time follows.
    EXPECT_STREQ("3/2024/15 ", out);
    // The line is logged when the order is detected, so an unchanged count shows that the pattern
    // was not read again.
    EXPECT_EQ(1u, Lines().size());
    CKLXDateTime::ResetShortDateOrder();
    CKLXDateTime::SetDTConvLocalTxt("2024/3/15", out);
    EXPECT_STREQ("3/15/2024 ", out);
}

TEST_F(DateTimeLocalOrder, WithoutAPatternMonthDayYearStands) {
    KlxSetShortDatePattern("");
    CTxt out;
    CKLXDateTime::SetDTConvLocalTxt("3/15/2024 10:30:00", out);
    EXPECT_STREQ("3/15/2024 10:30:00", out);
    // An empty pattern detects nothing, so no line is logged and the text passes through in its
    // own order.
    EXPECT_TRUE(Lines().empty());
    // A pattern without '/' leaves the whole date as one field.
    CKLXDateTime::ResetShortDateOrder();
    KlxSetShortDatePattern("dd.MM.yyyy");
    CKLXDateTime::SetDTConvLocalTxt("15.03.2024 10:30", out);
    // Day and month are both read from that one field, whose leading digits give 15, and the year
    // comes out as 0.
    EXPECT_STREQ("15/15/0 10:30", out);
    CKLXDateTime v = DT(20230704);
    // The rewritten text has month 15, which is refused when it is read as a date.
    EXPECT_EQ(-1, v.SetDTConvLocal("15.03.2024 10:30"));
}
