// Date-times written as texts: the numbered formats, names, durations and two diagnostics.
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include "Core/Clock.h"
#include "Core/DateTimeTrace.h"
#include "Core/KLXDateTime.h"
#include "Core/KLXDateTimeNames.h"
#include "Core/Txt.h"

// Turns a date-time, or the present moment, into text, and maps month and weekday names to and
// from numbers. GetTxt is the centre: it picks a layout by number, and the helpers for the current
// time set a fresh object to now and pass it a fixed layout. The name tables are indexed from
// zero, so months are shifted by one, while weekdays run from Sunday and are rotated when the week
// is to start on Monday. The duration texts work on a difference in seconds and return a code for
// the unit they chose. The two tests at the end walk through the calendar day by day, trace each
// mismatch and return the number of errors.
const char* const kKlxMonthAbbr[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kKlxMonthName[12] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// Sunday is entry 0. The rotations in GetWeekDayTxt and GetWeekDayVal, and the weekday check in
// TestJulian, depend on this order.
const char* const kKlxWeekDayAbbr[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// "Wednsday" is how every text of the system spells it; files and reports rely on it.
const char* const kKlxWeekDayName[7] = {"Sunday",   "Monday", "Tuesday", "Wednsday",
                                        "Thursday", "Friday", "Saturday"};

namespace {
// The common 12-hour clock, which the readers take back: midnight is 12:xxAM, 1..11 AM as they
// stand, noon 12:xxPM, 13..23 less 12 with PM. The end of a day (24:00:00) is midnight, 12:00AM.
int Hour12(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }
const char* AmPm(int hour) { return hour >= 12 && hour < 24 ? "PM" : "AM"; }

// Appends v with at least two digits (v from 0 to 99) or four (0 to 9999), as "%02d" and "%04d".
char* Put2(char* at, int v) {
    *at++ = static_cast<char>('0' + v / 10);
    *at++ = static_cast<char>('0' + v % 10);
    return at;
}
// The comma expression stores the digit, moves the pointer on and then yields it, so both branches
// return the place for the next character.
char* Put1or2(char* at, int v) { return v < 10 ? (*at++ = static_cast<char>('0' + v), at) : Put2(at, v); }
// Splits the number into two pairs of digits: 2024 gives 20 and 24, and 805 gives 08 and 05.
char* Put4(char* at, int v) { return Put2(Put2(at, v / 100), v % 100); }
bool Within(int v, int high) { return v >= 0 && v <= high; }
}  // namespace

int CKLXDateTime::GetTxt(CTxt& out, int format) const {
    // Y is the full year for the four-digit layouts, y its last two digits for the short ones
    // (2024 gives 24, 2005 gives 05).
    const int Y = GetYear(), y = year % 100, M = month, D = day, h = hour, m = minute, s = second;
    // An equity chart labels each of a million positions with format 9: written digit by digit,
    // the same text as the format gives.
    if (format == 9 && Within(M, 99) && Within(D, 99) && Within(Y, 9999) && Within(h, 99) && Within(m, 99) &&
        Within(s, 99)) {
        // The longest text, "12/31/2024 23:59:59", takes 19 characters and the closing zero. The
        // range test above keeps it within that size and keeps Put2 to real digits; a value
        // outside the ranges falls through to case 9 of the switch, which formats it at any width.
        char text[24];
        char* at = Put1or2(text, M);
        *at++ = '/';
        at = Put1or2(at, D);
        *at++ = '/';
        at = Put4(at, Y);
        *at++ = ' ';
        at = Put2(at, h);
        *at++ = ':';
        at = Put2(at, m);
        *at++ = ':';
        at = Put2(at, s);
        *at = 0;
        out = text;
        return out.GetLength();
    }
    // Declared out here because n may point into its buffer until the switch has formatted the
    // text. A month of 13 reads "?13", the same mark that GetMonthTxt gives.
    CTxt badMonth;  // only the texts with a month name use it
    const char* n =
        M >= 1 && M <= 12 ? kKlxMonthAbbr[M - 1] : (badMonth.Format("?%d", M), badMonth.GetData());
    // Each case returns what Format returns. An unknown format number gives -1 and leaves out
    // untouched.
    switch (format) {
        case 0:
            return out.Format("%04d%02d%02d %02d:%02d:%02d", Y, M, D, h, m, s);
        case 1:
            return out.Format("%04d%02d%02d", Y, M, D);
        case 2:
            return out.Format("%02d:%02d:%02d", h, m, s);
        case 3:
            return out.Format("%d/%d/%02d %02d:%02d:%02d", M, D, y, h, m, s);
        case 4:
            return out.Format("%d/%d/%02d", M, D, y);
        case 5:
            return out.Format("%02d:%02d", h, m);
        case 6:
            return out.Format("%d/%d/%04d", M, D, Y);
        case 7:
            // 13:05:09 becomes "01:05:09PM" and 00:05:09 becomes "12:05:09AM"; the hour keeps two
            // digits.
            return out.Format("%02d:%02d:%02d%s", Hour12(h), m, s, AmPm(h));
        case 8:
            return out.Format("%02d:%02d%s", Hour12(h), m, AmPm(h));
        case 9:
            return out.Format("%d/%d/%04d %02d:%02d:%02d", M, D, Y, h, m, s);
        case 10:
            // Has no slash, colon or blank, so it can be part of a file name; GetFileTimeStamp
            // uses it.
            return out.Format("%04d%02d%02d_%02d%02d%02d", Y, M, D, h, m, s);
        case 11:
            return out.Format("%02d%02d%02d", h, m, s);
        case 12:
            return out.Format("%02d/%02d/%04d", M, D, Y);
        case 13:
            return out.Format("%02d/%02d/%04d %02d:%02d", M, D, Y, h, m);
        case 14:
            return out.Format("%02d/%02d", M, D);
        case 15:
            return out.Format("%02d/%02d/%04d %02d:%02d%s", M, D, Y, Hour12(h), m, AmPm(h));
        case 16:
            return out.Format("%02d/%02d/%04d %02d:%02d:%02d%s", M, D, Y, Hour12(h), m, s, AmPm(h));
        case 17:
            return out.Format("%02d/%02d/%04d %02d:%02d:%02d", M, D, Y, h, m, s);
        case 18:
            return out.Format("%d/%d/%04d,%02d:%02d:%02d", M, D, Y, h, m, s);
        case 19:
            return out.Format("%02d/%02d/%04d|%02d:%02d:%02d", M, D, Y, h, m, s);
        case 20:
            return out.Format("%d/%04d", M, Y);
        case 21:
            // The integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2, so
            // "2024-Q2", and December gives 11 / 3 + 1 = 4.
            return out.Format("%04d-Q%d", Y, (M - 1) / 3 + 1);
        case 22:
            return out.Format("%s/%04d", n, Y);
        case 23:
            return out.Format("%s/%02d", n, y);
        case 24:
            return out.Format("%02d/%02d/%04d,%02d:%02d:%02d", M, D, Y, h, m, s);
        case 25:
            return out.Format("%02d/%02d/%04d,%02d:%02d", M, D, Y, h, m);
        case 26:
            return out.Format("%d/%d", M, D);
        case 27:
            return out.Format("%d/%d/%d %02d:%02d", M, D, Y, h, m);
        case 28:
            // The doubled percent sign prints one, so the output holds the comma in its
            // URL-encoded form: "Mar+5%2C+2024". The plus signs stand for blanks.
            return out.Format("%s+%d%%2C+%04d", n, D, Y);  // a web query value: "Mar+5,+2024"
        case 29:
            return out.Format("%s/%d/%04d %02d:%02d:%02d", n, D, Y, h, m, s);
        case 30:
            return out.Format("%d/%d/%d", Y, M, D);
        default:
            return -1;
    }
}

int CKLXDateTime::GetMonthTxt(int month, CTxt& out, int abbreviated) {
    if (month < 1 || month > 12) return out.Format("?%d", month);
    out = abbreviated ? kKlxMonthAbbr[month - 1] : kKlxMonthName[month - 1];
    return out.GetLength();
}

int CKLXDateTime::GetWeekDayTxt(int day, CTxt& out, int abbreviated, int mondayFirst) {
    // Day numbers past one week wrap round, so 7 is the same day as 0. The remainder keeps the
    // sign of day in C++, and a negative one is written with a question mark because it cannot
    // index the tables.
    int d = day % 7;
    if (d < 0) return out.Format("?%d", d);
    // With Monday as day 0, the index moves on by one to fit the Sunday-first tables: 0 gives 1
    // (Monday) and 6 gives 7 % 7 = 0 (Sunday).
    if (mondayFirst == 1) d = (d + 1) % 7;
    out = abbreviated ? kKlxWeekDayAbbr[d] : kKlxWeekDayName[d];
    return out.GetLength();
}

// Compares just the first three letters, ignoring case, so "wed", "Wednsday" and "Wednesday" all
// give 3. A null, shorter or unknown name gives -1.
int CKLXDateTime::GetWeekDayVal(const char* name, int mondayFirst) {
    if (!name) return -1;
    for (int d = 0; d < 7; ++d) {
        const char* abbr = kKlxWeekDayAbbr[d];
        int i = 0;
        // The test of name[i] ends the comparison at the end of a short name. The casts are needed
        // because tolower is undefined for negative char values.
        while (i < 3 && name[i] &&
               tolower(static_cast<unsigned char>(name[i])) == tolower(static_cast<unsigned char>(abbr[i])))
            ++i;
        // Undoes the rotation of GetWeekDayTxt: with Monday first, Sunday goes from 0 to 6 and
        // Monday from 1 to 7 % 7 = 0.
        if (i == 3) return mondayFirst == 1 ? (d + 6) % 7 : d;
    }
    return -1;
}

int CKLXDateTime::GetCurrDateCTxt(CTxt& out) {
    CKLXDateTime now;
    now.SetNow();
    return now.GetTxt(out, 12);
}

int CKLXDateTime::GetCurrDateTimeCTxt(CTxt& out) {
    CKLXDateTime now;
    now.SetNow();
    return now.GetTxt(out, 9);
}

int CKLXDateTime::GetFileTimeStamp(CTxt& out) {
    CKLXDateTime now;
    now.SetNow();
    return now.GetTxt(out, 10);
}

int CKLXDateTime::GetCurrDateTimemSecCTxt(CTxt& out) {
    // One reading of the clock supplies all the fields, so the date, the seconds and the
    // milliseconds belong to the same instant.
    const KlxClockTime t = KlxLocalNow();
    return out.Format("%02d%02d%02d|%02d:%02d:%02d.%03d", t.year % 100, t.month, t.day, t.hour, t.minute,
                      t.second, t.millisecond);
}

int CKLXDateTime::GetDurTxt(CTxt& out, const CKLXDateTime* other) const {
    const int64_t d = GetDiffSecBig(other);
    // The largest unit is tested first, and the limits are whole seconds: 86399 still counts as
    // hours and 86400 gives "1.000 Days". The result tells the unit: 3 days, 2 hours, 1 minutes, 0
    // seconds.
    if (d > 86399) {
        out.Format("%.3f Days", double(d) / 86400.0);
        return 3;
    }
    if (d > 3599) {
        out.Format("%.2f Hrs", double(d) / 3600.0);
        return 2;
    }
    // Exactly one minute is taken out before the general case so that it reads in the singular.
    if (d == 60) {
        out = "1 Min";
        return 1;
    }
    // Negative differences also end here and are written as seconds, whatever their size.
    if (d < 60) {
        out.Format("%02" PRId64 " Secs", d);
        return 0;
    }
    // Whole minutes drop the decimals: 120 seconds give "2 Mins", 90 give "1.50 Mins".
    out.Format(d % 60 == 0 ? "%.0f Mins" : "%.2f Mins", double(d) / 60.0);
    return 1;
}

int CKLXDateTime::GetDurTxtHMS(CTxt& out, const CKLXDateTime* other) const {
    const int64_t d = GetDiffSecBig(other);
    if (d < 86400) {
        // Splits the seconds by division and remainder: 3725 gives 3725 / 3600 = 1, 125 / 60 = 2
        // and 5, so "01:02:05".
        out.Format("%02d:%02d:%02d", int(d / 3600), int(d % 3600 / 60), int(d % 60));
        return 1;
    }
    out.Format("%.3f Days", double(d) / 86400.0);
    return 2;
}

int CKLXDateTime::TestSeqNbr() {
    CKLXDateTime v, back;
    v.SetDT(19000101, 0);
    int errors = 0;
    // Takes one day per pass, from the start of 1900 into the year 2123, and checks that a date
    // turned into a sequence number and back is the same date.
    for (int i = 0; i < 81600; ++i) {
        const uint32_t seq = v.GetSeqNbr();
        back.SetDTFromSeq(seq);
        if (back.GetDate(-2) != v.GetDate(-2)) {
            KlxDateTimeTrace("TEST", 0, "SeqNbr: %d (Seq=%d)", v.GetDate(-2), static_cast<int>(seq));
            ++errors;
        }
        v.ShiftDate(1, 0);
    }
    // v has already been moved on after the last pass, so the date traced here is the one after
    // the last date tested.
    KlxDateTimeTrace("TEST", 0, "SeqNbr: Last=%d Errors=%d", v.GetDate(-2), errors);
    return errors;
}

int CKLXDateTime::TestJulian() {
    // The walk uses this object itself, so the caller's date-time is overwritten and ends up past
    // 2004.
    SetDT(20020101, 0);
    // Binary mode keeps the "\r\n" of the lines as written; text mode on Windows would add another
    // carriage return. If the file cannot be opened, the checks still run without it.
    FILE* f = fopen("Lunar.csv", "wb");
    int errors = 0;
    // Starts one below the first day's number so that the first pass also sees a step of exactly
    // one.
    int lastJulian = GetJulian() - 1;
    // The year ends the loop after the 1096 days of 2002 to 2004. The count of 20000 is a backstop
    // in case the date stops advancing.
    for (int i = 0; i < 20000 && GetYear() <= 2004; ++i) {
        const int julian = GetJulian();
        const int weekday = GetWeekDay(0);
        CTxt name;
        GetWeekDayTxt(weekday, name, 0, 0);
        if (f) {
            if (weekday >= 1 && weekday <= 5)
                fprintf(f, "%d/%d/%d,%s,Series%d,?\r\n", month, day, GetYear(),
                        static_cast<const char*>(name), (julian + 2) % 4 + 1);
            else
                fprintf(f, "%d/%d/%d,%s\r\n", month, day, GetYear(), static_cast<const char*>(name));
        }
        if (julian - lastJulian != 1) {
            KlxDateTimeTrace("TEST", 0, "Julian: Diff=%d/%d", julian, lastJulian);
            ++errors;
        }
        // The weekday follows from the day number alone: a number divisible by 7 must be a Monday,
        // which is 1 when Sunday is 0.
        if ((julian + 1) % 7 != weekday) {
            KlxDateTimeTrace("TEST", 0, "Julian: WeekDay=%d/%d", (julian + 1) % 7, weekday);
            ++errors;
        }
        lastJulian = julian;
        ShiftDate(1, 0);
    }
    if (f) fclose(f);
    KlxDateTimeTrace("TEST", 0, "Julian: Error=%d", errors);
    return errors;
}
