// Calendar keys, time-of-day slots, duration buckets and the texts of the group types.
#include "positions/PosGroupKeys.h"

#include "Core/AsciiChar.h"
#include "Core/CivilDays.h"
#include "Core/KLXDateTime.h"
#include "Core/Txt.h"
#include "positions/PosRec.h"

namespace {

// Turns a position's dates, entry time, duration and names into the keys and numbers by which the
// set groups it, and group numbers back into display texts. Dates travel as YYYYMMDD integers;
// steps of days or weeks go through a day count (DaysOf) and back (YmdOfDays). GetPosDateKeys
// fills the date lists, GetPosCalendarKey finds a position's place in them and GetPeriodKey fills
// their gaps, so the three must give equal keys for equal dates.
constexpr int kMinutesPerDay = 1440;

// Indexed by type - 1, so the order must follow PosGroupType.
const char* const kTypeNames[] = {"Long/Short", "Symbol", "Label", "TimeOfDay", "WeekDay",
                                  "Duration",   "Month",  "Year",  "Quarterly", "Monthly",
                                  "Weekly",     "Daily",  "DaySeq"};

const char* const kDurationNames[POS_DURATION_BUCKETS] = {
    "<15 Min", "15 Min+", "30 Min+", "1 Hour+", "2 Hours+", "4 Hours+", "1 Day+", "2 Days+", "Week+"};
// Minutes a duration must reach to be in bucket i + 1.
const float kDurationThresholds[POS_DURATION_BUCKETS - 1] = {15, 30, 60, 120, 240, 1440, 2880, 10080};

// Seconds per minute as the duration groups take it: a 32-bit float slightly above 1/60.
constexpr float kMinutesPerSecond = 0.016666668f;

int Ymd(int y, int m, int d) { return y * 10000 + m * 100 + d; }

int64_t DaysOf(int yyyymmdd) {
    return KlxDaysFromCivil(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
}

int YmdOfDays(int64_t days) {
    const KlxCivilDate c = KlxCivilFromDays(days);
    return Ymd(c.year, c.month, c.day);
}

int QuarterLastDay(int year, int month) {
    // Month 5 gives 4 / 3 * 3 + 3 = 6, the last month of its quarter.
    const int last = (month - 1) / 3 * 3 + 3;
    return Ymd(year, last, CKLXDateTime::DayMonth(year, last));
}

}  // namespace

PosDateKeys GetPosDateKeys(const CKLXDateTime& dt) {
    PosDateKeys k;
    if (!dt.IsValid()) return k;
    const int y = dt.GetYear();
    const int64_t days = KlxDaysFromCivil(y, dt.month, dt.day);
    // Adding 3 makes Thursday 3 counting from Monday 0, and 7 more keeps the sum positive for days
    // before 1970: day -1 gives 9 % 7 = 2, a Wednesday.
    const int mondayWeekDay = static_cast<int>((days % 7 + 10) % 7);  // 1970-01-01 was a Thursday
    k.day = Ymd(y, dt.month, dt.day);
    k.weekDay = mondayWeekDay;
    // The Monday may lie in the month or year before: Wednesday 20250101 gives 20241230.
    k.week = YmdOfDays(days - mondayWeekDay);
    k.month = Ymd(y, dt.month, 1);
    k.quarter = QuarterLastDay(y, dt.month);
    k.year = Ymd(y, 1, 1);
    return k;
}

int GetPosCalendarKey(const CKLXDateTime& dt, int type) {
    if (!dt.IsValid()) return 0;
    const int y = dt.GetYear();
    switch (type) {
        case PosGroupType::kYear: return Ymd(y, 1, 1);
        case PosGroupType::kQuarterly: return QuarterLastDay(y, dt.month);
        case PosGroupType::kMonthly: return Ymd(y, dt.month, 1);
        case PosGroupType::kDaily: return Ymd(y, dt.month, dt.day);
        default: return GetPosDateKeys(dt).week;
    }
}

int GetMondayWeekDay(int yyyymmdd) { return (KlxCivilFromDays(DaysOf(yyyymmdd)).weekday + 6) % 7; }

int GetPeriodKey(char type, int yyyymmdd) {
    const int y = yyyymmdd / 10000, m = yyyymmdd / 100 % 100;
    switch (type) {
        case 'D':
            return yyyymmdd;
        case 'W':
            return YmdOfDays(DaysOf(yyyymmdd) - GetMondayWeekDay(yyyymmdd));
        case 'M':
            return Ymd(y, m, 1);
        case 'Q':
            return QuarterLastDay(y, m);
        case 'Y':
            return Ymd(y, 1, 1);
        default:
            return 0;
    }
}

// FillDateGaps walks with these steps and stops when one is not later than the date before, so the
// 0 for an unknown letter ends the walk.
int NextPeriodStep(char type, int yyyymmdd) {
    const int y = yyyymmdd / 10000, m = yyyymmdd / 100 % 100, d = yyyymmdd % 100;
    switch (type) {
        case 'D': {
            int64_t days = DaysOf(yyyymmdd) + 1;
            while (GetMondayWeekDay(YmdOfDays(days)) >= 5) ++days;  // Saturdays and Sundays are passed over
            return YmdOfDays(days);
        }
        case 'W':
            return YmdOfDays(DaysOf(yyyymmdd) + 7);
        case 'M': {
            CKLXDateTime t;
            t.SetDT(static_cast<uint32_t>(yyyymmdd), 0);
            t.ShiftMonth(1);
            return t.GetDate(-2);
        }
        case 'Q': {
            // Month 11 gives 13, so the quarter is that of month 1 next year, ending on 31 March.
            const int next = (m - 1) / 3 * 3 + 4;  // first month of the next quarter
            return next > 12 ? QuarterLastDay(y + 1, next - 12) : QuarterLastDay(y, next);
        }
        case 'Y':
            return Ymd(y + 1, m, d);
        default:
            return 0;
    }
}

int PosTimeOfDayIncrement(int setting) {
    return setting >= 1 && setting <= kMinutesPerDay ? setting : POS_TOD_INCR_DEFAULT;
}

int PosTimeOfDayBlocks(int setting) {
    if (setting <= 0) return 0;
    return setting < POS_TOD_BLOCKS_MAX ? setting : POS_TOD_BLOCKS_MAX;
}

int GetTimeOfDaySlot(const CKLXDateTime& entry, int increment) {
    increment = PosTimeOfDayIncrement(increment);
    const int slot = (entry.hour * 60 + entry.minute) / increment;
    // With increment 50 the day has 28 whole slots; an entry at 23:30 gives 1410 / 50 = 28 and so
    // -1.
    return slot < kMinutesPerDay / increment ? slot : -1;
}

// The factor slightly above 1/60 keeps whole minutes from falling short: 900 seconds come to no
// less than 15 and reach the "15 Min+" bucket.
float GetPosDurationMinutes(const CPosRec& p) {
    return static_cast<float>(p.entry.GetDiffSec(&p.exit)) * kMinutesPerSecond;
}

// Counts the thresholds reached, stopping before the table ends: 45 minutes reach 15 and 30 but
// not 60, so bucket 2.
int GetDurationBucket(float minutes) {
    int bucket = 0;
    while (bucket < POS_DURATION_BUCKETS - 1 && minutes >= kDurationThresholds[bucket]) ++bucket;
    return bucket;
}

int GetGroupTypeName(int type, CTxt& out) {
    out = (type >= PosGroupType::kFirst && type <= PosGroupType::kLast) ? kTypeNames[type - 1] : "New";
    return out.GetLength();
}

int GetGroupValueText(int type, int j, int key, int blocks, int increment, CTxt& out) {
    const int y = key / 10000, m = key / 100 % 100, d = key % 100;
    switch (type) {
        case PosGroupType::kLongShort:
            out = j == 0 ? "Long" : "Short";
            break;
        case PosGroupType::kTimeOfDay: {
            increment = PosTimeOfDayIncrement(increment);
            const int slots = kMinutesPerDay / increment;
            // Numbers run through the blocks one after another: with 96 slots of 15 minutes, j 230
            // is slot 38, 09:30, in block 2, the "A" one.
            const int start = (j % slots) * increment;
            out.Format("%02d:%02d", start / 60, start % 60);
            if (blocks >= 2) out.Add("LSA"[(j / slots) % 3]);
            break;
        }
        case PosGroupType::kWeekDay:
            CKLXDateTime::GetWeekDayTxt(j, out, 0, 1);
            break;
        case PosGroupType::kDuration:
            out = (j >= 0 && j < POS_DURATION_BUCKETS) ? kDurationNames[j] : "";
            break;
        case PosGroupType::kMonth:
            CKLXDateTime::GetMonthTxt(j + 1, out, 0);
            break;
        case PosGroupType::kYear:
            out.Format("%d", y);
            break;
        case PosGroupType::kQuarterly:
            // The key is the quarter's last day, so 20240630 gives 5 / 3 + 1 = 2, "2024-Q2".
            out.Format("%04d-Q%d", y, (m - 1) / 3 + 1);
            break;
        case PosGroupType::kMonthly:
            out.Format("%d/%04d", m, y);
            break;
        case PosGroupType::kWeekly:
        case PosGroupType::kDaily:
            out.Format("%d/%d/%02d", m, d, y % 100);
            break;
        case PosGroupType::kDaySeq:
            if (j < POS_DAYSEQ_GROUPS - 1)
                out.Format("%d", j + 1);
            else
                out.Format("%d+", POS_DAYSEQ_GROUPS);
            break;
        default:
            // Symbols and labels would end here too; BuildTypeGroups takes their texts from the
            // name lists instead.
            out.Empty();
            break;
    }
    return out.GetLength();
}

std::string PosLowerKey(const char* field, size_t width) {
    std::string key;
    // Stops at the width or at a terminator, whichever comes first, so fields of full width work
    // and IndexByName can pass npos for ordinary strings.
    for (size_t i = 0; i < width && field[i]; ++i) key += AsciiLower(field[i]);
    return key;
}
