#pragma once
// CKLXDateTime: the date and time of the whole system, six unsigned bytes that bar, position and
// event records hold as they stand (years since 1900, month, day, hour, minute, second; all zero
// is the empty value; years 1900..2155; 24:00:00 stands for the end of a day).
//
// Integer results: 0 or a positive value on success, a negative code on failure. "Now" is the
// clock of Core/Clock.h, local time unless said; the time zone is that of Core/TimeZone.h.
// Dates as numbers are YYYYMMDD, the trading platforms' dates YYYMMDD (years since 1900 x 10000
// + month x 100 + day), times HHMMSS. Weekdays count from Sunday 0 unless mondayFirst is 1
// (then Monday 0 .. Sunday 6). Market days are Monday to Friday; there is no holiday calendar.
//
// KLXDateTime.cpp: validity, number forms, calendar; KLXDateTimeShift.cpp: moves and differences;
// KLXDateTimeClock.cpp: now, zones, file stamps, setting the machine's clock;
// KLXDateTimeText.cpp: output formats and names; KLXDateTimeParse.cpp: reading texts.
#include <cstdint>
#include "Core/SystemTimeTypes.h"

class CTxt;
struct KlxClockTime;

class CKLXDateTime {
public:
    // Binary layout: the order and width of these six fields are fixed.
    uint8_t year = 0;    // years since 1900 (124 = 2024)
    uint8_t month = 0;   // 1..12
    uint8_t day = 0;     // 1..31
    uint8_t hour = 0;    // 0..23; 24 with minute and second 0 is the end of the day
    uint8_t minute = 0;  // 0..59
    uint8_t second = 0;  // 0..59

    // --- validity and comparison
    void Reset();
    int IsEmpty() const;   // 1 when all six fields are 0
    int IsFilled() const;  // 1 when any field is not 0
    // 1 for a calendar date with a time 00:00:00..23:59:59 (so not for the empty value or 24:00:00).
    int IsValid() const;
    static int IsDate(uint32_t yyyymmdd);  // range test 19000101..29991231, not a calendar test
    static int IsTime(uint32_t hhmmss);    // hhmmss <= 240000; minutes and seconds are not tested
    // -1, 0 or 1 over the first depth fields (1 year .. 5 minute; 6 or any other: all six);
    // a null other compares with now.
    int Compare(const CKLXDateTime* other, int depth = 6) const;
    int SameDate(const CKLXDateTime* other) const;  // 3 days differ, 2 months, 1 years, 0 same date
    // 0 for a value that is not valid; else 1 when from <= value <= to. A null bound or one
    // with month 0 is open.
    int IsDTRange(const CKLXDateTime* from, const CKLXDateTime* to) const;
    int IsDTRange(int64_t fromYmdHms, int64_t toYmdHms) const;
    int IsHoliday(int, const char*) const { return 0; }  // no holiday calendar is kept
    void Copy(const CKLXDateTime* from);

    // --- number forms
    int GetYear() const;  // four digits
    // mode 0 or >= 2: YYYYMMDD, mode 1: YYYMMDD, both 0 for a value that is not valid;
    // mode -1: YYYMMDD and mode < -1: YYYYMMDD without the validity test.
    int GetDate(int mode = 0) const;
    int GetTime() const;     // HHMMSS
    int GetTimeSec() const;  // seconds since midnight
    int64_t GetDT() const;   // YYYYMMDDHHMMSS (the time alone for a value that is not valid)
    // Years since 1900 x 370 + the day of the year counting February as 29 days: orders like the
    // date, and differences within a year are day counts.
    uint32_t GetSeqNbr() const;
    int GetJulian() const;       // Julian day number (2000-01-01: 2451545)
    float GetDateFloat() const;  // years since 1900 x 1000 + month x 31 + day + day fraction: a sort key
    // (YYMMDD x 10000) + (seconds since midnight + offsetSec) / intervalSec; an interval below
    // 1 second counts as 1.
    uint64_t GetIntervalIdx(int intervalSec, int offsetSec = 0) const;
    void GetSYSTEMTIME(_SYSTEMTIME* out) const;  // weekday Sunday 0, milliseconds 0

    // The central setter: 0; -2 (and nothing changed) for a time above 240000; -1 for a date
    // outside 19000101..29991231 or after the storable 2155 (the time is set already). The calendar
    // is not checked: 20240231 is stored as it stands.
    int SetDT(uint32_t yyyymmdd, uint32_t hhmmss);
    // A year 0..99 is 2000 + year. Stores the date (time kept); 0 when valid, else -1 (nothing is
    // stored for a year outside 1900..2155 or a month or day outside 0..255).
    int SetDate(int year, int month, int day);
    int SetDate(int yyyymmdd);    // SetDT(yyyymmdd, GetTime())
    int SetTimeSec(int seconds);  // unchecked: 86400 gives 24:00:00
    int SetTime(unsigned char hour, unsigned char minute, unsigned char second);  // unchecked
    // Stores the fields, then -1 hour > 24, -2 minute >= 60, -3 second >= 60, -4 24:mm:ss not
    // 24:00:00, else 0.
    int SetTimeHMS(int hhmmss);
    int SetDT(const _SYSTEMTIME* st);  // 0 when valid, else -1
    int SetDT(const _FILETIME* ft);    // a UTC file time to local time in the current zone
    // A file's time stamp in local time: which 'C' creation, 'A' last access, 'M' last write (any
    // case), 'S' last write through seconds since 1970; another letter leaves the value empty.
    // 0; -1 when the path can neither be opened nor found; -2 when its times cannot be read.
    int SetDTFile(const char* path, char which);
    int SetDTUnix(int64_t secondsSince1970);  // UTC to local time; 0
    // Days since 1899-12-30 (the spreadsheet date); 0 when the result is valid, else -1.
    int SetDTFloat(double days);
    // The date of a Julian day number, time 00:00:00; returns jdn minus today's number. A day
    // outside 1900..2155 leaves the value empty.
    int SetDTJul(int jdn);
    int SetDTJul(const char* text);
    int SetDT64(const char* text);   // YYYYMMDDHHMMSS; an empty or zero date: Reset and -1
    int SetDTFromSeq(uint32_t seq);  // inverse of GetSeqNbr, time kept; SetDate's result

    // --- now and the machine's clock
    int SetNow();
    int SetNowGMT();
    int SetNowEST();               // UTC now moved by KlxEasternUtcOffsetSec (Core/TimeZone.h)
    static int GetESTOffsetSec();  // seconds from the local now to the Eastern now
    int AdjToLocal();              // takes the value as UTC and moves it to local time by the current bias
    // Sets the machine's clock to this value taken as UTC (Core/MachineClock.h); 0, or -1 when
    // the system refuses. msg reports the change; adjusted (may be null) the seconds moved.
    int SyncGMT(CTxt& msg, float* adjusted);

    // --- calendar
    static int DayYear(int year);               // 365 or 366
    static int DayMonth(int year, int month);   // 0 for a month outside 1..12
    int Jan1(int year) const;                   // weekday of 1 January, Sunday 0
    int GetWeekDay(int mondayFirst = 0) const;  // day 0 counts as the 1st

    // --- moving (KLXDateTimeShift.cpp)
    int ShiftYear(int n);                          // day not checked: 29 February may become invalid
    int ShiftMonth(int n);                         // a day beyond the new month's end is repaired
    int ShiftDate(int days, int skipWeekend = 0);  // skipWeekend 1: only Monday..Friday count
    int ShiftDate(float days);                     // whole days, then the fraction in seconds
    int ShiftMktDate(int n);                       // n market days
    int ShiftTime(int seconds);                    // carries whole days into the date
    int GetTimeShift(int seconds) const;           // HHMMSS of the time moved and wrapped into one day
    // Rounds the time down to a multiple of step seconds (step <= 0: 1), one step further when up
    // is 1; 24:00:00 of the same day stands for the following midnight.
    int RoundToNearestSec(int step, int up);
    int FixDate();  // forces every field into range; the empty value becomes 1900-01-01

    // --- differences (other: null or empty means now, unless said)
    int32_t GetDiffSec(const CKLXDateTime* other) const;  // positive when other is later
    int64_t GetDiffSecBig(const CKLXDateTime* other) const;
    // Through the local wall times of both values, so a daylight-saving change between them counts.
    int64_t GetDiffSecSpan(const CKLXDateTime* other) const;
    float GetDiffDays(const CKLXDateTime* other) const;
    // Days from fromYmd 00:00:00 to toYmd 23:59:59, rounded: 1 for the same date, 0 for the day
    // before; 0 when either is not a date number.
    static int GetDiffDays(int fromYmd, int toYmd);
    // Like GetDiffSecSpan in days; a date before 1900-01-01 here, or an all-zero date of other,
    // is replaced (in the value itself) by 1900-01-01.
    float GetDiffDaysSpan(CKLXDateTime* other);
    float GetDiffMonth(const CKLXDateTime* other) const;  // positive when this value is later
    static float GetDiffSecsSYS(const _SYSTEMTIME* a, const _SYSTEMTIME* b);  // b null: UTC now
    int GetWeekStart(int mondayFirst = 0) const;                              // YYYYMMDD
    int GetMonthDate() const;            // YYYYMMDD of the first of the month
    int GetQtrDate(int last = 0) const;  // YYYYMMDD of the quarter's first (last 1: last) day
    int GetJulianWeek(int mondayFirst = 0) const;
    // Year x 100 + week; week 1 holds the year's first week-start day and the days before it.
    int GetWeekSeq(int mondayFirst = 0) const;

    // --- texts (KLXDateTimeParse.cpp)
    // Date and time from a text: 0; -1 bad date; -2 bad time; -3 first word not a number.
    // Keywords (whole text, any case): "Today", "Now", "TodayEST", "NowEST", "LIVE".
    int SetDT(const char* text);
    int SetTime(const char* text);     // the time of day (date kept); 0 or -2
    int SetDate(const char* text);     // date, time 00:00:00; -1 when not a date
    int SetDTCheck(const char* text);  // SetDT, and -1 unless the result is valid
    // SetDT of the text "<date> <time>" given as its two parts (date length dateLen, time length
    // timeLen, neither zero-terminated), without building that text, for the plain forms that SetDT
    // reads straight into numbers: date M/D/YYYY or YYYYMMDD, time H:MM[:SS], HHMM, HHMMSS or
    // empty. true with SetDT's result in *result; false (nothing changed) for every other text,
    // which the caller hands to SetDT as a whole.
    bool SetDTPlain(const char* date, int dateLen, const char* time, int timeLen, int* result);
    // The fixed form of the platforms' bar exports, date "MM/DD/YYYY" (10 characters) and time
    // "HHMM" (4), read straight into the fields: true when both hold a valid date-time of that form
    // (set exactly as SetDTPlain and SetDT set it, seconds 0); false, nothing changed, for anything
    // else (other forms, and texts of this form that are no valid date-time), which the caller then
    // reads the general way.
    bool SetDTFixedForm(const char* date10, const char* time4);
    // '-'-separated date, yearField 1 year-month-day, 3 day-month-year; a year below 1900 counts
    // as years since 1900. Time kept. Returns IsValid(): 1 on success.
    int SetDTDash(const char* text, int yearField);
    // Rewrites a text in the user's short-date order as "month/day/year rest"; returns its length.
    static int SetDTConvLocalTxt(const char* text, CTxt& out);
    int SetDTConvLocal(const char* text);
    static void ResetShortDateOrder();  // the next use reads the user's setting again
    // YYYYMMDD; 1 bad or missing year, 2 bad month, 3 bad day. Months may be English names.
    static int GetDateAlpha(const char* text, int yearField, int monthField, int dayField, char delim);
    static int GetTimeAlpha(const char* text);            // HHMMSS (hours may have a fraction); -1, -2, -3
    static int GetDateMDY(int year, int month, int day);  // YYYYMMDD, or 1, 2, 3
    static int GetTimeHMS(int hour, int minute, int second);  // HHMMSS, or 4, 5, 6

    // --- output texts (KLXDateTimeText.cpp)
    // The value in format 0..30; for another number out is left unchanged and -1 returned.
    int GetTxt(CTxt& out, int format) const;
    int GetStr(CTxt& out, int format) const { return GetTxt(out, format); }
    static int GetMonthTxt(int month, CTxt& out, int abbreviated = 0);
    static int GetWeekDayTxt(int day, CTxt& out, int abbreviated = 0, int mondayFirst = 0);
    static int GetWeekDayVal(const char* name, int mondayFirst = 0);  // -1 when no weekday
    static int GetCurrDateCTxt(CTxt& out);                            // now in format 12
    static int GetCurrDateStr(CTxt& out) { return GetCurrDateCTxt(out); }
    static int GetCurrDateTimeCTxt(CTxt& out);  // now in format 9
    static int GetCurrDateTimeStr(CTxt& out) { return GetCurrDateTimeCTxt(out); }
    static int GetFileTimeStamp(CTxt& out);         // now in format 10
    static int GetCurrDateTimemSecCTxt(CTxt& out);  // "YYMMDD|hh:mm:ss.mmm"
    // The span to other in the largest fitting unit: 3 days, 2 hours, 1 minutes, 0 seconds.
    int GetDurTxt(CTxt& out, const CKLXDateTime* other) const;
    int GetDurTxtHMS(CTxt& out, const CKLXDateTime* other) const;  // 1 "hh:mm:ss", 2 days
    // Diagnostics over long ranges, reported to the log; both return the error count.
    static int TestSeqNbr();
    int TestJulian();  // also writes "Lunar.csv" in the current folder

private:
    int64_t CivilSec() const;  // the fields as seconds since 1970 (normalised like mktime)
    void SetCivilSec(int64_t sec);
    int SetFromClock(const KlxClockTime& t);  // 0 when valid, else -1 (nothing stored outside 1900..2155)
    KlxClockTime ToClock() const;             // weekday by GetWeekDay(0), milliseconds 0
    int SetFromUtcSec(int64_t utcSec);        // to local time in the current zone; 0 when valid
    static float DiffSecsClock(const KlxClockTime& a, const KlxClockTime* b);  // b null: UTC now
    void SetUnchecked(int year4, int month, int day, int hour, int minute, int second);
};
static_assert(sizeof(CKLXDateTime) == 6, "CKLXDateTime is stored as six bytes");

// The same six fields as a plain record (the typed value compares date-times through it).
struct CKLXDateTimePlain {
    uint8_t year, month, day, hour, minute, second;
    int Compare(const CKLXDateTimePlain* other, int depth = 6) const;  // a null other: 99
};
static_assert(sizeof(CKLXDateTimePlain) == 6, "CKLXDateTimePlain is stored as six bytes");

// A span between two date-times with a number of the caller's.
struct CKLXDateTimeInterval {
    CKLXDateTime start;
    CKLXDateTime end;
    int32_t value = 0;
};

// Free converters of the utility library.
int DaysInYear(int year);
int DaysInMonth(int year, int month);
// YYYYMMDD from "YYYYMMDD", "yyyy-mm-dd", "m/d/yyyy", "m/d" (this year) or "YYMMDD";
// -1 bad year or not a date, -2 bad month, -3 bad day. Two-digit years: 0..69 are 20xx.
int DateTxtToInt(const char* text);
// HHMMSS from "h", "hh", "hhmm", "hhmmss" or "h:mm[:ss]" with "AM"/"PM"; -1 bad hour,
// -2 bad minute, -3 bad second.
int TimeTxtToInt(const char* text);
// Whether the first word of text (blanks before it skipped) is written as a date can be: false only
// when it starts with a digit and holds anything but digits, '/' and '-' ("124.62"), which SetDT
// would still read by its leading digits as a YYMMDD date. Readers of outside data ask this before
// SetDT, so that two prices are never taken for a date and a time.
bool IsDateWordForm(const char* text);
