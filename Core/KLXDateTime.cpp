/*
 * Checks, compares, converts and sets a date-time held as six bytes. Several setters store values
 * the calendar rejects, so number forms such as GetDate and GetDT ask IsValid first. Three pairs
 * convert out and back: CivilSec and SetCivilSec for seconds since 1970, GetJulian and SetDTJul
 * for day numbers, GetSeqNbr and SetDTFromSeq for ordering numbers. SetDTFloat builds on SetDTJul
 * and then moves the time.
 */
#include "Core/KLXDateTime.h"
#include "Core/CivilDays.h"
#include "Core/Clock.h"
#include "Core/DateTimeTrace.h"
#include <cstdlib>

namespace {
// Days of the months with February at 29: the sequence numbers give every year 370 numbers.
constexpr int kSeqMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The year is one byte, so setters test a four-digit year before narrowing it; 2156 would wrap to
// 1900.
constexpr int kFirstStorableYear = 1900;
constexpr int kLastStorableYear = 1900 + 255;

int Cmp(unsigned a, unsigned b) { return a < b ? -1 : a > b ? 1 : 0; }

// The first differing field decides, year first; depth 3 therefore makes 09:00 and 17:00 of one
// day equal.
template <class T>
int CompareFields(const T& a, const T& b, int depth) {
    const unsigned fa[6] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const unsigned fb[6] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    if (depth < 1 || depth > 6) depth = 6;
    for (int i = 0; i < depth; ++i)
        if (const int c = Cmp(fa[i], fb[i])) return c;
    return 0;
}
}  // namespace

// ---------------------------------------------------------------- validity and comparison

void CKLXDateTime::Reset() { year = month = day = hour = minute = second = 0; }

int CKLXDateTime::IsEmpty() const { return !(year | month | day | hour | minute | second); }

int CKLXDateTime::IsFilled() const { return !IsEmpty(); }

// A day at 24:00:00 fails here, so GetDate() gives 0 for it and GetDT() only 240000.
int CKLXDateTime::IsValid() const {
    return month >= 1 && month <= 12 && day >= 1 && day <= DayMonth(GetYear(), month) && hour <= 23 &&
           minute < 60 && second < 60;
}

int CKLXDateTime::IsDate(uint32_t yyyymmdd) { return yyyymmdd >= 19000101 && yyyymmdd <= 29991231; }

int CKLXDateTime::IsTime(uint32_t hhmmss) { return hhmmss <= 240000; }

int CKLXDateTime::Compare(const CKLXDateTime* other, int depth) const {
    CKLXDateTime now;
    if (!other) {
        now.SetNow();
        other = &now;
    }
    return CompareFields(*this, *other, depth);
}

int CKLXDateTimePlain::Compare(const CKLXDateTimePlain* other, int depth) const {
    return other ? CompareFields(*this, *other, depth) : 99;
}

// other must not be null. The day is tested first: 2024-03-05 against 2023-04-05 gives 2, although
// the year differs too.
int CKLXDateTime::SameDate(const CKLXDateTime* other) const {
    if (day != other->day) return 3;
    if (month != other->month) return 2;
    if (year != other->year) return 1;
    return 0;
}

int CKLXDateTime::IsDTRange(const CKLXDateTime* from, const CKLXDateTime* to) const {
    if (!IsValid()) return 0;
    if (from && from->month != 0 && Compare(from, 6) < 0) return 0;
    if (to && to->month != 0 && Compare(to, 6) > 0) return 0;
    return 1;
}

int CKLXDateTime::IsDTRange(int64_t fromYmdHms, int64_t toYmdHms) const {
    // GetDT drops the date of a value that is not valid, leaving a bare time to compare.
    if (!IsValid()) return 0;
    const int64_t v = GetDT();
    return fromYmdHms <= v && v <= toYmdHms;
}

void CKLXDateTime::Copy(const CKLXDateTime* from) { *this = *from; }

// ---------------------------------------------------------------- number forms

int CKLXDateTime::GetYear() const { return year + 1900; }

int CKLXDateTime::GetDate(int mode) const {
    if (mode >= 0 && !IsValid()) return 0;
    if (mode == 1 || mode == -1) return year * 10000 + month * 100 + day;
    return GetYear() * 10000 + month * 100 + day;
}

int CKLXDateTime::GetTime() const { return hour * 10000 + minute * 100 + second; }

int CKLXDateTime::GetTimeSec() const { return hour * 3600 + minute * 60 + second; }

int64_t CKLXDateTime::GetDT() const { return int64_t(GetDate(0)) * 1000000 + GetTime(); }

// 2024-03-01 gives 124 * 370 + 31 + 29 + 1 = 45941; 1 March has the same offset in every year.
uint32_t CKLXDateTime::GetSeqNbr() const {
    uint32_t n = uint32_t(year) * 370 + day;
    for (int m = 1; m < month && m <= 12; ++m) n += kSeqMonthDays[m - 1];
    return n;
}

int CKLXDateTime::GetJulian() const {
    int y = GetYear(), m = month;
    // January and February count as months 13 and 14 of the year before, so the leap day ends the
    // counted year. 2000-01-01 gives 730134 + 428 + 1 + 1720997 - 19 + 4 = 2451545.
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    // floor(365.25 y) + floor(30.6001 (m + 1)) in integers, then the Gregorian correction.
    return (1461 * y) / 4 + (306001 * (m + 1)) / 10000 + day + 1720995 + 2 - y / 100 + y / 400;
}

float CKLXDateTime::GetDateFloat() const {
    return float(year * 1000 + month * 31 + day) + float(GetTimeSec()) / 86400.0f;
}

// 2024-03-05 09:30:00 in 300-second intervals gives 240305 * 10000 + 34200 / 300 = 2403050114.
uint64_t CKLXDateTime::GetIntervalIdx(int intervalSec, int offsetSec) const {
    if (intervalSec < 1) intervalSec = 1;  // a zero interval would divide by zero
    const int64_t ymd = (year % 100) * 10000 + month * 100 + day;
    return static_cast<uint64_t>(ymd * 10000 + (int64_t(GetTimeSec()) + offsetSec) / intervalSec);
}

// ---------------------------------------------------------------- setters

int CKLXDateTime::SetDT(uint32_t yyyymmdd, uint32_t hhmmss) {
    if (!IsTime(hhmmss)) {
        KlxDateTimeTrace("DateTime", 0, "Invalid Time: %d", static_cast<int>(hhmmss));
        return -2;
    }
    // The range test lets 126199 through, stored as 12:61:99; each part fits its byte, and only
    // IsValid rejects it.
    hour = static_cast<uint8_t>(hhmmss / 10000);
    minute = static_cast<uint8_t>(hhmmss % 10000 / 100);
    second = static_cast<uint8_t>(hhmmss % 100);
    // The year field ends with 2155: a later date is refused rather than wrapped.
    if (!IsDate(yyyymmdd) || yyyymmdd / 10000 > kLastStorableYear) {
        KlxDateTimeTrace("DateTime", 0, "Invalid Date: %d", static_cast<int>(yyyymmdd));
        return -1;
    }
    year = static_cast<uint8_t>(yyyymmdd / 10000 - 1900);
    month = static_cast<uint8_t>(yyyymmdd % 10000 / 100);
    day = static_cast<uint8_t>(yyyymmdd % 100);
    return 0;
}

int CKLXDateTime::SetDate(int y, int m, int d) {
    if (y >= 0 && y < 100) y += 2000;
    // The casts below would wrap larger numbers. What fits is stored even when no such day exists:
    // 2023, 2, 29 is kept and returns -1.
    if (y < kFirstStorableYear || y > kLastStorableYear || m < 0 || m > 255 || d < 0 || d > 255) return -1;
    year = static_cast<uint8_t>(y - 1900);
    month = static_cast<uint8_t>(m);
    day = static_cast<uint8_t>(d);
    return IsValid() ? 0 : -1;
}

// A negative number turns into a huge unsigned one, which the date range refuses. A stored time
// above 240000 gives -2 and keeps the old date.
int CKLXDateTime::SetDate(int yyyymmdd) { return SetDT(static_cast<uint32_t>(yyyymmdd), GetTime()); }

int CKLXDateTime::SetTimeSec(int s) {
    hour = static_cast<uint8_t>(s / 3600);
    minute = static_cast<uint8_t>(s % 3600 / 60);
    second = static_cast<uint8_t>(s % 60);
    return 0;
}

int CKLXDateTime::SetTime(unsigned char h, unsigned char m, unsigned char s) {
    hour = h;
    minute = m;
    second = s;
    return 0;
}

int CKLXDateTime::SetTimeHMS(int hhmmss) {
    const int h = hhmmss / 10000, m = hhmmss % 10000 / 100, s = hhmmss % 100;
    SetTime(static_cast<unsigned char>(h), static_cast<unsigned char>(m), static_cast<unsigned char>(s));
    // The checks read the ints, not the stored bytes: 2560000 stores hour 0 but still gives -1.
    if (h > 24) return -1;
    if (m >= 60) return -2;
    if (s >= 60) return -3;
    if (h == 24 && (m || s)) return -4;
    return 0;
}

// The year must lie in 1900..2155; SetFromClock, SetCivilSec and SetDTJul test it before they
// call.
void CKLXDateTime::SetUnchecked(int y, int mo, int d, int h, int mi, int s) {
    year = static_cast<uint8_t>(y - 1900);
    month = static_cast<uint8_t>(mo);
    day = static_cast<uint8_t>(d);
    hour = static_cast<uint8_t>(h);
    minute = static_cast<uint8_t>(mi);
    second = static_cast<uint8_t>(s);
}

int CKLXDateTime::SetFromClock(const KlxClockTime& t) {
    if (t.year < kFirstStorableYear || t.year > kLastStorableYear) return -1;
    SetUnchecked(t.year, t.month, t.day, t.hour, t.minute, t.second);
    return IsValid() ? 0 : -1;
}

// 24:00:00 counts as 86400 seconds, so SetCivilSec turns it into 00:00:00 of the next day.
int64_t CKLXDateTime::CivilSec() const {
    return KlxDaysFromCivil(GetYear(), month, day) * 86400 + GetTimeSec();
}

void CKLXDateTime::SetCivilSec(int64_t sec) {
    // Floor division keeps the time at 0..86399 before 1970 too: -1 gives day -1 and 86399
    // seconds, 1969-12-31 23:59:59.
    const int64_t days = KlxFloorDiv(sec, 86400);
    const KlxCivilDate d = KlxCivilFromDays(days);
    if (d.year < kFirstStorableYear || d.year > kLastStorableYear) {
        Reset();
        return;
    }
    const int t = static_cast<int>(sec - days * 86400);
    SetUnchecked(d.year, d.month, d.day, t / 3600, t % 3600 / 60, t % 60);
}

int CKLXDateTime::SetDTFloat(double days) {
    // The whole part is the date; the fraction is the time of day, also for negative days.
    const int whole = static_cast<int>(days);
    double fraction = days - whole;
    if (fraction < 0) fraction = -fraction;
    // Whole days below 2 fall before 1900 and leave the value empty, which must be caught before
    // the time is moved. 45292.75 gives Julian day 2460311, 2024-01-01, then 64800 seconds,
    // 18:00:00.
    SetDTJul(whole + 2415019);
    if (IsEmpty()) return -1;
    ShiftTime(static_cast<int>(fraction * 86400 +
                               0.5));  // a fraction that rounds to a whole day is midnight of the next day
    return IsValid() ? 0 : -1;
}

int CKLXDateTime::SetDTJul(int jdn) {
    CKLXDateTime today;
    today.SetNow();
    // Julian day 2440588 is 1970-01-01.
    const KlxCivilDate d = KlxCivilFromDays(int64_t(jdn) - 2440588);
    if (d.year < kFirstStorableYear || d.year > kLastStorableYear)
        Reset();
    else
        SetUnchecked(d.year, d.month, d.day, 0, 0, 0);
    // This is a distance in days, not an error code: a refused day returns one too, so callers
    // must test IsEmpty.
    return jdn - today.GetJulian();
}

int CKLXDateTime::SetDTJul(const char* text) { return SetDTJul(atoi(text)); }

int CKLXDateTime::SetDT64(const char* text) {
    const long long n = atoll(text);
    const long long date = n / 1000000;
    if (date <= 0) {
        Reset();
        return -1;
    }
    // A date beyond 32 bits is pinned to the largest number, which SetDT refuses; a plain cast
    // could wrap it into a believable date.
    return SetDT(date > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(date),
                 static_cast<uint32_t>(n % 1000000));
}

// 45941 gives year 2024 and r = 61; January and February take 60, leaving 1 March. r = 0 stores
// day 0 and returns -1.
int CKLXDateTime::SetDTFromSeq(uint32_t seq) {
    const int y = static_cast<int>(seq / 370) + 1900;
    const int r = static_cast<int>(seq % 370);
    int m = 1, before = 0;
    while (m <= 12 && before + kSeqMonthDays[m - 1] < r) before += kSeqMonthDays[m++ - 1];
    if (m > 12) return SetDate(y, 12, r - 366);  // numbers no date gives
    return SetDate(y, m, r - before);
}

// ---------------------------------------------------------------- calendar

int CKLXDateTime::DayYear(int y) { return (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365; }

int CKLXDateTime::DayMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && DayYear(y) == 366 ? 29 : kDays[m - 1];
}

int CKLXDateTime::Jan1(int y) const {
    int d = 4 + y + (y + 3) / 4;
    // Takes out the century years that are not leap years but keeps every 400th. For 2024 the sum
    // ends at 2535, and 2535 % 7 = 1, Monday.
    if (y > 1800) d += (y - 1601) / 400 - (y - 1701) / 100;
    if (y > 1752) d += 3;
    return d % 7;
}

int CKLXDateTime::GetWeekDay(int mondayFirst) const {
    const int y = GetYear();
    const int jan1 = Jan1(y);
    // The weekday of 1 January moves on by 2 after a leap year, otherwise by 1; adding 7 keeps the
    // difference from going negative.
    const int february = (Jan1(y + 1) - jan1 + 7) % 7 == 2 ? 29 : 28;
    int d = jan1 + (day > 0 ? day - 1 : 0);
    for (int m = 1; m < month && m <= 12; ++m) d += m == 2 ? february : DayMonth(y, m);
    d %= 7;
    // 2024-03-05 sums to 1 + 4 + 31 + 29 = 65, so d is 2, Tuesday; counted from Monday it becomes
    // 1.
    return mondayFirst == 1 ? (d + 6) % 7 : d;
}

int DaysInYear(int year) { return CKLXDateTime::DayYear(year); }

int DaysInMonth(int year, int month) { return CKLXDateTime::DayMonth(year, month); }
