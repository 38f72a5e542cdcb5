/*
 * Checks the texts that a date-time value produces: its 31 numbered formats, month and weekday
 * names, the current time, durations and a calendar file written to disk. Format tests go through
 * the local Txt helper, while the round-trip test feeds the produced text back into SetDT, SetTime
 * or GetDateAlpha and compares the fields that the format keeps. Expected texts for the current
 * time rest on a fixed clock, which one test sets for itself. The calendar test changes the
 * working directory of the process and puts it back before it checks anything.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include "Core/Txt.h"
#include "TempFolder.h"
#include "DateTimeTestSupport.h"

using DateTimeText = DateTimeTest;

namespace {
// Starts from a new CTxt on each call, so nothing left from an earlier format can hide one that
// wrote no text. The result is copied into a std::string before the local buffer goes away.
std::string Txt(const CKLXDateTime& v, int format) {
    CTxt out;
    v.GetTxt(out, format);
    return static_cast<const char*>(out);
}
}  // namespace

TEST_F(DateTimeText, AllThirtyOneFormats) {
    const CKLXDateTime v = DT(20240305, 140709);
    // The index in the array is the format number, so entries must not be reordered. The value has
    // one-digit month, day, minute and second, which separates padded forms such as 03/05/2024
    // from unpadded ones such as 3/5/2024.
    const char* expected[31] = {
        "20240305 14:07:09",
        "20240305",
        "14:07:09",
        "3/5/24 14:07:09",
        "3/5/24",
        "14:07",
        "3/5/2024",
        "02:07:09PM",
        "02:07PM",
        "3/5/2024 14:07:09",
        "20240305_140709",
        "140709",
        "03/05/2024",
        "03/05/2024 14:07",
        "03/05",
        "03/05/2024 02:07PM",
        "03/05/2024 02:07:09PM",
        "03/05/2024 14:07:09",
        "3/5/2024,14:07:09",
        "03/05/2024|14:07:09",
        "3/2024",
        "2024-Q1",
        "Mar/2024",
        "Mar/24",
        "03/05/2024,14:07:09",
        "03/05/2024,14:07",
        "3/5",
        "3/5/2024 14:07",
        "Mar+5%2C+2024",
        "Mar/5/2024 14:07:09",
        "2024/3/5",
    };
    for (int f = 0; f <= 30; ++f) {
        CTxt out;
        // GetTxt returns the length of the text written; a negative result is reserved for an
        // unknown format.
        EXPECT_EQ(int(strlen(expected[f])), v.GetTxt(out, f)) << f;
        EXPECT_STREQ(expected[f], out) << "format " << f;
    }
    // A second value: another century, single and double digits, morning hours.
    const CKLXDateTime w = DT(19991130, 50);
    // The order is again the format number. Hour 0 tells the 12-hour forms, which write 12 and AM,
    // from the 24-hour forms, which write 00, and November tests the fourth quarter.
    const char* second[31] = {
        "19991130 00:00:50",
        "19991130",
        "00:00:50",
        "11/30/99 00:00:50",
        "11/30/99",
        "00:00",
        "11/30/1999",
        "12:00:50AM",
        "12:00AM",
        "11/30/1999 00:00:50",
        "19991130_000050",
        "000050",
        "11/30/1999",
        "11/30/1999 00:00",
        "11/30",
        "11/30/1999 12:00AM",
        "11/30/1999 12:00:50AM",
        "11/30/1999 00:00:50",
        "11/30/1999,00:00:50",
        "11/30/1999|00:00:50",
        "11/1999",
        "1999-Q4",
        "Nov/1999",
        "Nov/99",
        "11/30/1999,00:00:50",
        "11/30/1999,00:00",
        "11/30",
        "11/30/1999 00:00",
        "Nov+30%2C+1999",
        "Nov/30/1999 00:00:50",
        "1999/11/30",
    };
    for (int f = 0; f <= 30; ++f) EXPECT_EQ(second[f], Txt(w, f)) << "format " << f;
}

TEST_F(DateTimeText, TwelveHourClockIsTheCommonOne) {
    // Midnight is 12 AM, noon 12 PM, so that the readers take the program's own texts back; the end
    // of a day (24:00:00) is written as the midnight it is.
    struct Case {
        uint32_t time;
        const char* f7;
        const char* f8;
    } cases[] = {{500, "12:05:00AM", "12:05AM"},    {123000, "12:30:00PM", "12:30PM"},
                 {130000, "01:00:00PM", "01:00PM"}, {235959, "11:59:59PM", "11:59PM"},
                 {240000, "12:00:00AM", "12:00AM"}, {110000, "11:00:00AM", "11:00AM"},
                 {0, "12:00:00AM", "12:00AM"},      {120000, "12:00:00PM", "12:00PM"},
                 {10000, "01:00:00AM", "01:00AM"}};
    // The times lie on both sides of the two switches: 11:00 and 12:00 around noon, 23:59:59 and
    // 24:00:00 around midnight. 0 and 240000 give the same text, so a reader cannot tell the start
    // of a day from its end.
    for (const Case& c : cases) {
        const CKLXDateTime v = DT(20240305, c.time);
        EXPECT_EQ(c.f7, Txt(v, 7)) << c.time;
        EXPECT_EQ(c.f8, Txt(v, 8)) << c.time;
    }
    EXPECT_EQ("03/05/2024 12:30PM", Txt(DT(20240305, 123000), 15));
    EXPECT_EQ("03/05/2024 12:30:15AM", Txt(DT(20240305, 3015), 16));
    EXPECT_EQ("2024-Q4", Txt(DT(20241115), 21));
    EXPECT_EQ("2024-Q2", Txt(DT(20240630), 21));
}

TEST_F(DateTimeText, UnknownFormatLeavesTheTextAlone) {
    const CKLXDateTime v = DT(20240305, 140709);
    CTxt out("kept");
    // 31 is the first number past the last format and -1 the first below. Callers may keep a
    // default text in the buffer, since it is not cleared on failure.
    EXPECT_EQ(-1, v.GetTxt(out, 31));
    EXPECT_EQ(-1, v.GetTxt(out, -1));
    EXPECT_STREQ("kept", out);
    EXPECT_EQ(8, v.GetStr(out, 1));
    EXPECT_STREQ("20240305", out);
    // The empty value has no month name.
    CKLXDateTime empty;
    // Month 0 falls out of the name table and is written as a question mark with its number. The
    // year byte 0 reads as 1900.
    EXPECT_EQ("?0/1900", Txt(empty, 22));
}

// Every format that a reader of the system takes back gives the value back, to its precision.
TEST_F(DateTimeText, RoundTripsThroughTheReaders) {
    enum Reader { kSetDT, kSetTime, kAlpha };
    // Bit flags, combined with | to tell what a format preserves. Format 13, for example, has
    // date, hour and minute, and its seconds are not compared.
    enum Kept { kDate = 1, kHM = 2, kSec = 4 };
    struct Format {
        int nr;
        Reader reader;
        int kept;
        bool twoDigitYear;  // readable only for the years 1970..2069
        bool thisYear;      // no year: read as the current year
    } formats[] = {
        {0, kSetDT, kDate | kHM | kSec, false, false},
        {1, kSetDT, kDate, false, false},
        {2, kSetTime, kHM | kSec, false, false},
        {3, kSetDT, kDate | kHM | kSec, true, false},
        {4, kSetDT, kDate, true, false},
        {5, kSetTime, kHM, false, false},
        {6, kSetDT, kDate, false, false},
        {7, kSetTime, kHM | kSec, false, false},
        {8, kSetTime, kHM, false, false},
        {9, kSetDT, kDate | kHM | kSec, false, false},
        {11, kSetTime, kHM | kSec, false, false},
        {12, kSetDT, kDate, false, false},
        {13, kSetDT, kDate | kHM, false, false},
        {14, kSetDT, kDate, false, true},
        {15, kSetDT, kDate | kHM, false, false},
        {16, kSetDT, kDate | kHM | kSec, false, false},
        {17, kSetDT, kDate | kHM | kSec, false, false},
        {26, kSetDT, kDate, false, true},
        {27, kSetDT, kDate | kHM, false, false},
        {29, kAlpha, kDate, false, false},
        {30, kAlpha, kDate, false, false},
    };
    const uint32_t dates[] = {20240305, 20240229, 19700101, 20691231, 19991130, 20001001, 21551231, 19000101};
    // Every hour of a day, with minutes and seconds that differ from the hour.
    uint32_t times[24];
    // Gives each hour its own minutes and seconds, so that swapped fields are noticed: for h = 13
    // the minutes are 91 % 60 = 31 and the seconds 169 % 60 = 49, which makes 133149.
    for (uint32_t h = 0; h < 24; ++h) times[h] = h * 10000 + (h * 7 % 60) * 100 + h * 13 % 60;
    int checked = 0;
    for (const Format& f : formats) {
        for (uint32_t date : dates) {
            // 1970 and 2069 are the edges of the window in which a two-digit year is read back,
            // and both are in the list of dates.
            if (f.twoDigitYear && (date < 19700101 || date > 20691231)) continue;
            // A text without a year is completed from the clock, which stands in 2024, so only
            // dates of that year can come back unchanged.
            if (f.thisYear && date / 10000 != 2024) continue;
            for (uint32_t time : times) {
                const CKLXDateTime v = DT(date, time);
                const std::string text = Txt(v, f.nr);
                // Starts from a date that is not in the list. A reader that reports success but
                // stores no date would leave 1 January 2024 behind and fail.
                CKLXDateTime back = DT(20240101, 0);
                int rc = 0;
                if (f.reader == kSetDT)
                    rc = back.SetDT(text.c_str());
                else if (f.reader == kSetTime)
                    rc = back.SetTime(text.c_str());
                else
                    rc = f.nr == 29 ? CKLXDateTime::GetDateAlpha(text.c_str(), 3, 1, 2, '/')
                                    : CKLXDateTime::GetDateAlpha(text.c_str(), 1, 2, 3, '/');
                // The readers report errors as negative numbers, so zero and above is accepted.
                // ASSERT, because fields from a failed reading would only add misleading
                // mismatches.
                ASSERT_GE(rc, 0) << "format " << f.nr << ": " << text;
                // GetDateAlpha is static and returns the date as a number, such as 20240305. It
                // leaves back untouched, so the field checks below must be skipped.
                if (f.reader == kAlpha) {
                    EXPECT_EQ(int(date), rc) << "format " << f.nr << ": " << text;
                    ++checked;
                    continue;
                }
                if (f.kept & kDate) {
                    EXPECT_EQ(v.GetDate(0), back.GetDate(0)) << "format " << f.nr << ": " << text;
                }
                if (f.kept & kHM) {
                    EXPECT_EQ(v.hour, back.hour) << "format " << f.nr << ": " << text;
                    EXPECT_EQ(v.minute, back.minute) << "format " << f.nr << ": " << text;
                }
                if (f.kept & kSec) {
                    EXPECT_EQ(v.second, back.second) << "format " << f.nr << ": " << text;
                }
                ++checked;
            }
        }
    }
    // Guards against filters that skip nearly everything and let the test pass with no work done.
    // The table as it stands gives 3648 checks.
    EXPECT_GT(checked, 900);
}

TEST_F(DateTimeText, MonthAndWeekdayNames) {
    CTxt out;
    CKLXDateTime::GetMonthTxt(3, out, 0);
    EXPECT_STREQ("March", out);
    CKLXDateTime::GetMonthTxt(9, out, 1);
    EXPECT_STREQ("Sep", out);
    CKLXDateTime::GetMonthTxt(13, out, 1);
    EXPECT_STREQ("?13", out);
    struct Day {
        int day, abbreviated, mondayFirst;
        const char* name;
    } days[] = {{5, 0, 1, "Saturday"}, {6, 0, 1, "Sunday"},  {3, 0, 0, "Wednsday"}, {-1, 1, 0, "?-1"},
                {0, 1, 0, "Sun"},      {9, 0, 0, "Tuesday"}, {2, 0, 1, "Wednsday"}, {-8, 0, 0, "?-1"}};
    for (const Day& d : days) {
        // Numbers above 6 wrap round, so 9 is read as 9 % 7 = 2, Tuesday. Negative numbers are not
        // wrapped into the week: -8 % 7 is -1 in C++, so both -8 and -1 give ?-1.
        CKLXDateTime::GetWeekDayTxt(d.day, out, d.abbreviated, d.mondayFirst);
        EXPECT_STREQ(d.name, out) << d.day;
    }
    struct Val {
        const char* name;
        // The lookup ignores case and needs at least three letters, so Su is refused with -1 while
        // sun is found. Further characters do no harm, as in SAT. and Thurs. The number depends on
        // the week start: Saturday is 6 from Sunday and 5 from Monday.
        int mondayFirst, value;
    } vals[] = {{"saturday", 1, 5}, {"Su", 0, -1}, {"sun", 0, 0}, {"Sunday", 1, 6}, {"SAT.", 0, 6},
                {"Wednsday", 0, 3}, {"mon", 1, 0}, {"", 0, -1},   {"Thurs", 0, 4}};
    for (const Val& v : vals)
        EXPECT_EQ(v.value, CKLXDateTime::GetWeekDayVal(v.name, v.mondayFirst)) << v.name;
}

TEST_F(DateTimeText, CurrentTimeTexts) {
    // Replaces the clock for this test. The single digits in month, day, hour, minute and second
    // show which functions pad their output, and the 250 milliseconds appear in the last text
    // alone.
    KlxSetFixedClock(ClockAt(2024, 3, 5, 9, 3, 7, 250), 300);
    CTxt out;
    CKLXDateTime::GetCurrDateCTxt(out);
    EXPECT_STREQ("03/05/2024", out);
    CKLXDateTime::GetCurrDateStr(out);
    EXPECT_STREQ("03/05/2024", out);
    CKLXDateTime::GetCurrDateTimeCTxt(out);
    EXPECT_STREQ("3/5/2024 09:03:07", out);
    CKLXDateTime::GetFileTimeStamp(out);
    EXPECT_STREQ("20240305_090307", out);
    CKLXDateTime::GetCurrDateTimemSecCTxt(out);
    EXPECT_STREQ("240305|09:03:07.250", out);
}

TEST_F(DateTimeText, DurationsInTheLargestFittingUnit) {
    struct Case {
        int seconds;
        int result;
        const char* text;
    } cases[] = {{60, 1, "1 Min"},          {120, 1, "2 Mins"},      {90, 1, "1.50 Mins"},
                 {45, 0, "45 Secs"},        {-5, 0, "-5 Secs"},      {5, 0, "05 Secs"},
                 {0, 0, "00 Secs"},         {3599, 1, "59.98 Mins"}, {3600, 2, "1.00 Hrs"},
                 {7200, 2, "2.00 Hrs"},     {86399, 2, "24.00 Hrs"}, {86400, 3, "1.000 Days"},
                 {-90000, 0, "-90000 Secs"}};
    const CKLXDateTime from = DT(20240101, 0);
    for (const Case& c : cases) {
        CKLXDateTime to = from;
        to.ShiftTime(c.seconds);
        CTxt out;
        EXPECT_EQ(c.result, from.GetDurTxt(out, &to)) << c.seconds;
        EXPECT_STREQ(c.text, out) << c.seconds;
    }
    struct Hms {
        int seconds;
        int result;
        // Below one day the result is 1 and the text is a clock form; from one day on it is 2 with
        // days, 90000 / 86400 = 1.042. Negative spans are split by C++ division, which cuts
        // towards zero: -61 gives 0 hours, -1 minute and -1 second, each with its own sign.
        const char* text;
    } hms[] = {{3661, 1, "01:01:01"},
               {0, 1, "00:00:00"},
               {-61, 1, "00:-1:-1"},
               {86399, 1, "23:59:59"},
               {90000, 2, "1.042 Days"}};
    for (const Hms& c : hms) {
        CKLXDateTime to = from;
        to.ShiftTime(c.seconds);
        CTxt out;
        EXPECT_EQ(c.result, from.GetDurTxtHMS(out, &to)) << c.seconds;
        EXPECT_STREQ(c.text, out) << c.seconds;
    }
    // Null: up to now.
    CTxt out;
    // From 07:30 to the fixed 09:30 of the same day is 7200 seconds, so the unit is hours.
    EXPECT_EQ(2, DT(20240315, 73000).GetDurTxt(out, nullptr));
    EXPECT_STREQ("2.00 Hrs", out);
}

TEST_F(DateTimeText, JulianDiagnosticWritesItsCalendarFile) {
    TempFolder folder;
    const std::filesystem::path dir = folder.Path();
    const std::filesystem::path before = std::filesystem::current_path();
    // TestJulian writes Lunar.csv to the current directory, so the process is moved into the
    // temporary folder for the call. The old directory is restored straight afterwards, before a
    // check can fail.
    std::filesystem::current_path(dir);
    CKLXDateTime v;
    const int errors = v.TestJulian();
    std::filesystem::current_path(before);
    EXPECT_EQ(0, errors);
    EXPECT_EQ("TEST|0|Julian: Error=0", Lines().back());
    // Binary mode, because text mode on Windows would turn the line ends into a single newline and
    // the search for both characters below would find nothing.
    std::ifstream in(dir / "Lunar.csv", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    size_t lines = 0;
    for (size_t at = all.find("\r\n"); at != std::string::npos; at = all.find("\r\n", at + 2)) ++lines;
    // One line per day for 2002, 2003 and the leap year 2004, 1096 in total. The value itself
    // stops one day later, on 1 January 2005, as the last check shows.
    EXPECT_EQ(365u + 365u + 366u, lines);
    // Found at position 0, so the file begins with the first data line and has no heading. Weekend
    // lines carry only the date and the day name.
    EXPECT_EQ(0u, all.find("1/1/2002,Tuesday,Series3,?\r\n1/2/2002,Wednsday,Series4,?\r\n"));
    EXPECT_NE(std::string::npos, all.find("\r\n1/5/2002,Saturday\r\n1/6/2002,Sunday\r\n"));
    EXPECT_EQ(20050101, v.GetDate(0));
}

// Format 9 labels every position of an equity chart and is written digit by digit: the same text
// as its printf form for every field value a date-time can hold, also the ones no date has.
TEST_F(DateTimeText, FormatNineAsItsPrintfFormForEveryFieldValue) {
    struct Case {
        int year, month, day, hour, minute, second;
    } cases[] = {
        {124, 3, 5, 14, 7, 9},   {124, 12, 31, 23, 59, 59},    {0, 1, 1, 0, 0, 0},
        {255, 10, 10, 24, 0, 0}, {124, 0, 0, 0, 0, 0},         {124, 99, 99, 99, 99, 99},
        {124, 100, 7, 7, 7, 7},  {124, 7, 255, 255, 255, 255},
    };
    for (const Case& c : cases) {
        CKLXDateTime v;
        // Written straight into the fields, since the setters refuse some of these values. The
        // year is the stored byte, so 255 stands for 2155.
        v.year = static_cast<uint8_t>(c.year);
        v.month = static_cast<uint8_t>(c.month);
        v.day = static_cast<uint8_t>(c.day);
        v.hour = static_cast<uint8_t>(c.hour);
        v.minute = static_cast<uint8_t>(c.minute);
        v.second = static_cast<uint8_t>(c.second);
        char expected[64];
        // Month and day have no padding, the time fields have at least two digits. A minimum width
        // does not shorten longer numbers, so 255 seconds print in full.
        std::snprintf(expected, sizeof expected, "%d/%d/%04d %02d:%02d:%02d", c.month, c.day, v.GetYear(),
                      c.hour, c.minute, c.second);
        EXPECT_EQ(expected, Txt(v, 9)) << expected;
    }
}
