// Moving a date-time and the differences between two.
#include "Core/CivilDays.h"
#include "Core/KLXDateTime.h"
#include "Core/StrUtil.h"
#include "Core/TimeZone.h"

namespace {
bool IsWeekend(const CKLXDateTime& v) {
    const int wd = v.GetWeekDay(0);
    return wd == 0 || wd == 6;
}

// The value itself, or now for a null or empty one.
CKLXDateTime OrNow(const CKLXDateTime* other) {
    CKLXDateTime v;
    if (other && other->IsFilled())
        v = *other;
    else
        v.SetNow();
    return v;
}
}  // namespace

// ---------------------------------------------------------------- moving

int CKLXDateTime::ShiftYear(int n) {
    // Only the year byte changes: 29 February 2024 moved by 1 holds 29 February 2025 until
    // something such as FixDate repairs the day.
    year = static_cast<uint8_t>(year + n);
    return 0;
}

// The two directions treat month ends differently. Forward, all months are counted first and a
// missing day then rolls on: 31 January 2025 plus 1 becomes 1 March. Backward, the day is cut
// after each month and stays cut: 31 March 2025 minus 2 passes 28 February and ends on 28 January.
int CKLXDateTime::ShiftMonth(int n) {
    // The day is repaired while the date does not exist; the time of day plays no part (a value at
    // 24:00:00 is never valid and must not be moved on by days).
    auto dateExists = [this] {
        return month >= 1 && month <= 12 && day >= 1 && day <= DayMonth(GetYear(), month);
    };
    if (n > 0) {
        for (int i = 0; i < n; ++i) {
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        for (int i = 0; i < 10 && !dateExists(); ++i) ShiftDate(1, 0);
    } else {
        for (int i = 0; i < -n; ++i) {
            if (month <= 1) {
                month = 12;
                --year;
            } else {
                --month;
            }
            // Going from the 31st to 28 February takes three steps; the limit of ten ends the loop
            // for a day byte far out of range.
            for (int k = 0; k < 10 && !dateExists(); ++k) ShiftDate(-1, 0);
        }
    }
    return 0;
}

// With skipWeekend equal to 1 only weekdays are counted, which needs day-by-day stepping; other
// shifts of an existing date take the direct path. Stepping also serves dates that do not exist,
// such as 31 February, which one step forward turns into 1 March.
int CKLXDateTime::ShiftDate(int days, int skipWeekend) {
    if (days == 0) return 0;
    const int y = GetYear();
    const bool exists = month >= 1 && month <= 12 && day >= 1 && day <= DayMonth(y, month);
    if (skipWeekend != 1 && exists) {
        // A real date moves by day count directly; stepping gives the same within the storable years.
        const KlxCivilDate d = KlxCivilFromDays(KlxDaysFromCivil(y, month, day) + days);
        // A result outside the storable years falls through to the stepping, where the year byte
        // wraps from 2155 to 1900.
        if (d.year >= 1900 && d.year <= 2155) {
            year = static_cast<uint8_t>(d.year - 1900);
            month = static_cast<uint8_t>(d.month);
            day = static_cast<uint8_t>(d.day);
            return 0;
        }
    }
    const int step = days > 0 ? 1 : -1;
    for (int counted = 0; counted < days * step;) {
        if (step > 0) {
            if (day + 1 > DayMonth(GetYear(), month)) {
                day = 1;
                if (++month > 12) {
                    month = 1;
                    ++year;
                }
            } else {
                ++day;
            }
        } else if (day <= 1) {
            if (month <= 1) {
                month = 12;
                --year;
            } else {
                --month;
            }
            // Month and year must be moved before this, since the length needed is that of the
            // month just entered: 1 March 2024 steps back to the 29th.
            day = static_cast<uint8_t>(DayMonth(GetYear(), month));
        } else {
            --day;
        }
        // A weekend day is passed through without being counted, so Friday plus 1 ends on Monday.
        if (skipWeekend != 1 || !IsWeekend(*this)) ++counted;
    }
    return 0;
}

// The cast cuts toward zero, so both parts keep the sign: -1.25 moves back one day and then 21600
// seconds.
int CKLXDateTime::ShiftDate(float days) {
    const int whole = static_cast<int>(days);
    ShiftDate(whole, 0);
    return ShiftTime(RoundToInt((days - float(whole)) * 86400.0f, 1));
}

// Counts Monday to Friday only and knows no holidays. With n of 0 the date stays, even on a
// weekend.
int CKLXDateTime::ShiftMktDate(int n) {
    const int step = n > 0 ? 1 : -1;
    for (int counted = 0; counted < n * step;) {
        ShiftDate(step, 0);
        const int wd = GetWeekDay(0);
        if (wd >= 1 && wd <= 5) ++counted;
    }
    return 0;
}

// The sum is 64-bit so that a large shift cannot overflow. Negative sums are mirrored around 86399
// to get a remainder within the day: 00:00:10 minus 20 gives t = -10, then 86399 - 9 = 86390,
// which is 23:59:50, one day back.
int CKLXDateTime::ShiftTime(int seconds) {
    const int64_t t = int64_t(GetTimeSec()) + seconds;
    if (t < 0) {
        SetTimeSec(static_cast<int>(86399 - (86399 - t) % 86400));
        ShiftDate(-static_cast<int>((86399 - t) / 86400), 0);
    } else if (t >= 86400) {
        SetTimeSec(static_cast<int>(t % 86400));
        ShiftDate(static_cast<int>(t / 86400), 0);
    } else {
        SetTimeSec(static_cast<int>(t));
    }
    return 0;
}

// Works on the time alone and drops the days. Unlike in ShiftTime, a sum of exactly 86400 is kept
// as the end of the day instead of becoming 0; 90000 becomes 3600.
int CKLXDateTime::GetTimeShift(int seconds) const {
    int64_t t = int64_t(GetTimeSec()) + seconds;
    if (t < 0) t = 86399 - (86399 - t) % 86400;
    if (t > 86400) t -= (t - 1) / 86400 * 86400;  // whole days off until at most 86400
    CKLXDateTime v;
    v.SetTimeSec(static_cast<int>(t));
    return v.GetTime();
}

// Cuts down to a multiple of step; with up equal to 1 it takes the next multiple, even from a
// value already on one. With step 300, 10:07:30 gives 10:05:00, or 10:10:00 with up.
int CKLXDateTime::RoundToNearestSec(int step, int up) {
    if (step <= 0) step = 1;
    int64_t t = int64_t(step) * (GetTimeSec() / step + (up == 1 ? 1 : 0));
    // Exactly 86400 stays on the same day, which is why 1 is taken off before dividing and added
    // back after: 91000 becomes 4600 on the next day.
    if (t > 86400) {
        ShiftDate(static_cast<int>((t - 1) / 86400), 0);
        t = (t - 1) % 86400 + 1;
    }
    return SetTimeSec(static_cast<int>(t));
}

// The month is brought into range before the day, because the last day depends on it. Hour 24 is
// left alone; a later hour replaces the whole time with 23:59:59.
int CKLXDateTime::FixDate() {
    if (IsEmpty()) SetDT(19000101, 0);
    if (month == 0) month = 1;
    if (month > 12) month = 12;
    if (day == 0) day = 1;
    const int last = DayMonth(GetYear(), month);
    if (day > last) day = static_cast<uint8_t>(last);
    if (hour > 24) SetTime(23, 59, 59);
    if (minute >= 60) minute = 59;
    if (second >= 60) second = 59;
    return 0;
}

// ---------------------------------------------------------------- differences

int32_t CKLXDateTime::GetDiffSec(const CKLXDateTime* other) const {
    // A span beyond about 68 years does not fit 32 bits; use GetDiffSecBig for those.
    return static_cast<int32_t>(GetDiffSecBig(other));
}

// Other minus this, positive when other is later. Each day counts 86400 seconds, with no regard to
// daylight changes: 23:59:50 to 00:00:10 next day is 86400 + 10 - 86390 = 20.
int64_t CKLXDateTime::GetDiffSecBig(const CKLXDateTime* other) const {
    const CKLXDateTime o = OrNow(other);
    if (Compare(&o, 6) == 0) return 0;
    return int64_t(o.GetJulian() - GetJulian()) * 86400 + o.GetTimeSec() - GetTimeSec();
}

// Reads both values as local time and compares them in UTC, so the day on which clocks go forward
// an hour measures 82800 seconds.
int64_t CKLXDateTime::GetDiffSecSpan(const CKLXDateTime* other) const {
    const CKLXDateTime o = OrNow(other);
    return KlxLocalToUtc(o.CivilSec()) - KlxLocalToUtc(CivilSec());
}

float CKLXDateTime::GetDiffDays(const CKLXDateTime* other) const {
    return static_cast<float>(double(GetDiffSecBig(other)) / 86400.0);
}

// The end is set to 23:59:59 so that the last day counts as well: the same date twice gives 1. A
// refused date gives 0.
int CKLXDateTime::GetDiffDays(int fromYmd, int toYmd) {
    CKLXDateTime from, to;
    if (from.SetDate(fromYmd) < 0 || to.SetDate(toYmd) < 0) return 0;
    to.SetTime(23, 59, 59);
    return RoundToInt(from.GetDiffDays(&to), 1);
}

// Not const, because an all-zero date is replaced in the caller's own objects, both this one and
// other.
float CKLXDateTime::GetDiffDaysSpan(CKLXDateTime* other) {
    CKLXDateTime now;
    if (!other) {
        now.SetNow();
        other = &now;
    }
    // An all-zero date counts from 1900-01-01. The date alone is tested: a value at 24:00:00 is not
    // valid but its date is real and must be kept.
    if (GetDate(-2) < 19000101) SetUnchecked(1900, 1, 1, hour, minute, second);
    if (!other->year && !other->month && !other->day)
        other->SetUnchecked(1900, 1, 1, other->hour, other->minute, other->second);
    return static_cast<float>(double(GetDiffSecSpan(other)) / 86400.0);
}

// Positive when this value is the later one, the reverse of GetDiffSec. Whole months are counted
// by moving a copy until it passes this value, then stepping back once; the remaining days are
// divided by a month's length. From 1 January to 16 March 2025 that is 2 + 15/31, about 2.48. Only
// a null other means now; an empty one is used as it is.
float CKLXDateTime::GetDiffMonth(const CKLXDateTime* other) const {
    CKLXDateTime c;
    if (other)
        c = *other;
    else
        c.SetNow();
    const int order = Compare(&c, 3);
    if (order == 0) return 0;
    int r;
    float g;
    int length;
    if (order > 0) {
        c.ShiftMonth(1);
        r = 1;
        while (Compare(&c, 3) > 0) {
            ++r;
            c.ShiftMonth(1);
        }
        if (Compare(&c, 3) == 0) return float(r);
        c.ShiftMonth(-1);
        --r;
        g = GetDiffDays(&c);
        length = DayMonth(c.GetYear(), c.month);
    } else {
        c.ShiftMonth(-1);
        r = -1;
        while (Compare(&c, 3) < 0) {
            --r;
            c.ShiftMonth(-1);
        }
        if (Compare(&c, 3) == 0) return float(r);
        // The length is read before stepping forward again, as the remaining days reach back into
        // this earlier month.
        length = DayMonth(c.GetYear(), c.month);
        c.ShiftMonth(1);
        ++r;
        g = GetDiffDays(&c);
    }
    if (g == 0 || length == 0) return float(r);
    return float(r) - g / float(length);
}

int CKLXDateTime::GetWeekStart(int mondayFirst) const {
    CKLXDateTime c = *this;
    c.ShiftDate(-GetWeekDay(mondayFirst), 0);
    return c.GetDate(0);
}

int CKLXDateTime::GetMonthDate() const { return GetYear() * 10000 + month * 100 + 1; }

// Integer division finds the quarter's first month: for May, (5 - 1) / 3 * 3 + 1 = 4, so 1 April,
// or 30 June with last equal to 1. Month 0 counts as the first quarter.
int CKLXDateTime::GetQtrDate(int last) const {
    const int first = (month >= 1 ? (month - 1) / 3 * 3 : 0) + 1;
    if (last != 1) return GetYear() * 10000 + first * 100 + 1;
    return GetYear() * 10000 + (first + 2) * 100 + DayMonth(GetYear(), first + 2);
}

// Taking off the weekday puts all days of a week on the same number before the division.
int CKLXDateTime::GetJulianWeek(int mondayFirst) const { return (GetJulian() - GetWeekDay(mondayFirst)) / 7; }

// Counts the steps of seven days back from the week's start that stay in this year. Wednesday 15
// January 2025 with Sunday first starts at the 12th; the 5th still counts and 29 December does
// not, giving 202502.
int CKLXDateTime::GetWeekSeq(int mondayFirst) const {
    CKLXDateTime c = *this;
    c.ShiftDate(-GetWeekDay(mondayFirst), 0);
    int week = 1;
    for (int i = 0; i < 366; ++i) {
        c.ShiftDate(-7, 0);
        if (c.year != year) break;
        ++week;
    }
    return GetYear() * 100 + week;
}
