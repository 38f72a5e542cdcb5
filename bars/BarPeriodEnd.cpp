// The session templates of the bar builder: slot, end, day shift and phase of a tick, then the
// rules of daily, weekly and monthly bars.
#include "bars/BarPeriodEnd.h"

#include "Core/KLXDateTime.h"

namespace {
constexpr int kDaySec = 86400;

// Where a tick falls: its slot in the period's day, the end of its bar, the move from the tick's
// date to the period's date, and its phase.
struct Period {
    int slot = 0;
    CKLXDateTime end;
    int dayShift = 0;
    int phase = kPhaseSession;
};

// The tick moved forward by seconds (crossing midnight into the next date).
CKLXDateTime MovedBy(const CKLXDateTime& t, int seconds) {
    CKLXDateTime end = t;
    end.ShiftTime(seconds);
    return end;
}

// date's date at the time of day sec (days later).
CKLXDateTime AtTime(const CKLXDateTime& date, int sec, int days = 0) {
    CKLXDateTime at = date;
    at.SetTimeSec(sec);
    at.ShiftDate(days, 0);
    return at;
}

// end, but not later than limit.
void ClampTo(CKLXDateTime& end, const CKLXDateTime& limit) {
    if (end.Compare(&limit, 6) > 0) end = limit;
}

int Capped(int64_t barSec, int cap) { return barSec > cap ? cap : static_cast<int>(barSec); }

// Template 1 (and the unknown templates): a grid of L seconds from midnight.
Period WholeDay(const CKLXDateTime& t, int s, int64_t barSec) {
    const int L = Capped(barSec, kDaySec);
    Period p;
    p.slot = s / L;
    p.end = MovedBy(t, (p.slot + 1) * L - s);
    return p;
}

// Template 2: overnight 18:00 to 06:00 on one grid from 18:00, dated by the morning it ends in;
// regular session 09:30 to 13:15; the hours between are one slot each.
Period OvernightAndDay(const CKLXDateTime& t, int s, int64_t barSec) {
    constexpr int kEvening = 64800, kMorning = 21600, kOpen = 34200, kClose = 47700;
    Period p;
    if (s >= kEvening || s <= kMorning) {
        const int L = Capped(barSec, 43200);
        p.phase = kPhaseOvernight;
        if (s >= kEvening) {
            p.slot = (s - kEvening) / L;
            p.end = MovedBy(t, (p.slot + 1) * L - s + kEvening);
            p.dayShift = 1;
        } else {
            p.slot = (s + kDaySec - kEvening) / L;
            p.end = MovedBy(t, (p.slot + 1) * L - s - (kDaySec - kEvening));
            ClampTo(p.end, AtTime(t, kMorning));
        }
    } else if (s < kOpen) {
        p.slot = 2001;
        p.end = AtTime(t, 9 * 3600 + 29 * 60);
        p.phase = kPhaseOutside;
    } else if (s <= kClose) {
        const int L = Capped(barSec, kClose - kOpen);
        // The closing tick belongs to the last bar of the session, also when the close is a bar
        // boundary (else it would make a bar of its own with the same end).
        const int since = s == kClose ? s - kOpen - 1 : s - kOpen;
        p.slot = 1001 + since / L;
        p.end = MovedBy(t, (p.slot - 1000) * L - s + kOpen);
        ClampTo(p.end, AtTime(t, kClose));
    } else {
        p.slot = 2000;
        p.end = AtTime(t, 17 * 3600 + 59 * 60);
        p.dayShift = 1;
        p.phase = kPhaseOutside;
    }
    return p;
}

// Templates 3 and 4: the overnight from `evening` to `open` of the next day, the regular session
// from `open` to `close`, and the gap between close and evening as one slot.
//
// The morning hours count their slots from `open` seconds before midnight and are dated by the
// evening before. The evening hours use the same grid and date, so that a bar running across
// midnight is one bar: ticks before and after midnight get the same key and the same end.
Period EveningAndDay(const CKLXDateTime& t, int s, int64_t barSec, int evening, int open, int close) {
    const int L = Capped(barSec, 85500);
    Period p;
    if (s >= evening) {
        const int x = s + open - kDaySec;  // seconds on the morning's grid
        p.slot = x / L;
        p.end = MovedBy(t, (p.slot + 1) * L - x);
        ClampTo(p.end, AtTime(t, open, 1));
        p.phase = kPhaseOutside;
    } else if (s <= open) {
        p.slot = (s + open) / L;
        p.end = MovedBy(t, (p.slot + 1) * L - s - open);
        ClampTo(p.end, AtTime(t, open));
        p.dayShift = -1;
        p.phase = kPhaseOutside;
    } else if (s <= close) {
        // The closing tick belongs to the last bar of the session.
        const int since = s == close ? s - open - 1 : s - open;
        p.slot = 1001 + since / L;
        p.end = MovedBy(t, (p.slot - 1000) * L - s + open);
        ClampTo(p.end, AtTime(t, close));
    } else {
        p.slot = 2000;
        p.end = AtTime(t, evening);
        p.dayShift = 1;
        p.phase = kPhaseOutside;
    }
    return p;
}

// Template 5: one grid of L seconds from 17:00; the bar that holds the 16:00 close ends at it.
// wholeDays: bars of a day, whose evening hours open the next day's session.
Period From1700(const CKLXDateTime& tick, int s, int64_t barSec, bool wholeDays) {
    constexpr int kStart = 61200, kClose = 57600;
    const int L = Capped(barSec, kDaySec);
    CKLXDateTime t = tick;
    if (s == kClose) {  // the closing tick belongs to the bar before the close
        s = kClose - 1;
        t.SetTimeSec(s);
    }
    int x = s - kStart;  // seconds since 17:00
    if (x < 0) x += kDaySec;
    Period p;
    p.slot = x / L;
    const int barEnd = (p.slot + 1) * L;  // seconds since 17:00
    if (s < kClose && barEnd > kClose - kStart + kDaySec) {
        p.end = AtTime(t, kClose);
    } else {
        p.end = MovedBy(t, barEnd - x);
        // A bar that runs past midnight takes the date of its end, for the ticks before midnight
        // as for those after it.
        if (s >= kStart && barEnd + kStart > kDaySec) p.dayShift = 1;
    }
    if (wholeDays && s >= kStart) p.dayShift = 1;
    return p;
}

int SessionClose(int session) {
    switch (session) {
        case kSessionWholeDay: return 23 * 3600 + 59 * 60;
        case kSessionOvernightAndDay: return 47700;
        case kSessionFrom0830: return 54900;
        case kSessionFrom0930: return 58500;
        case kSessionFrom1700: return 57600;
        default: return -1;
    }
}

// The Friday of date's week (Monday-first weeks: a Saturday or Sunday looks back to its Friday).
CKLXDateTime FridayOfWeek(const CKLXDateTime& date) {
    CKLXDateTime d = date;
    d.ShiftDate(4 - d.GetWeekDay(1), 0);
    return d;
}

// The last Monday-to-Friday day of date's month.
CKLXDateTime LastWeekdayOfMonth(const CKLXDateTime& date) {
    CKLXDateTime d = date;
    d.day = static_cast<uint8_t>(CKLXDateTime::DayMonth(d.GetYear(), d.month));
    const int weekday = d.GetWeekDay(0);
    if (weekday == 6) d.ShiftDate(-1, 0);
    if (weekday == 0) d.ShiftDate(-2, 0);
    return d;
}
}  // namespace

int64_t GetBarPeriodEnd(const CKLXDateTime* t, CKLXDateTime* end, int* phase, int session, int length) {
    if (!t) return -1;
    CKLXDateTime tick = *t;
    if (tick.hour == 24 && tick.minute == 0 && tick.second == 0) tick.ShiftTime(0);
    if (!tick.IsValid()) return -1;

    const bool wholeDays = length < 0;
    const int64_t barSec = length > 0 ? int64_t(length) * 60 : 3600;
    const int s = tick.GetTimeSec();
    Period p;
    switch (session) {
        case kSessionOvernightAndDay: p = OvernightAndDay(tick, s, barSec); break;
        case kSessionFrom0830: p = EveningAndDay(tick, s, barSec, 55800, 30600, 54900); break;
        case kSessionFrom0930: p = EveningAndDay(tick, s, barSec, 59400, 34200, 58500); break;
        case kSessionFrom1700: p = From1700(tick, s, barSec, wholeDays); break;
        default: p = WholeDay(tick, s, barSec); break;
    }

    CKLXDateTime keyDate = tick;
    keyDate.ShiftDate(p.dayShift, 0);
    if (wholeDays) {
        // A bar of a day ends at the session close of the day it is dated by.
        const int close = SessionClose(session);
        if (close >= 0) p.end = AtTime(keyDate, close);
        if (length == kPeriodWeekly || length == kPeriodMonthly) {
            const CKLXDateTime last =
                length == kPeriodWeekly ? FridayOfWeek(p.end) : LastWeekdayOfMonth(p.end);
            keyDate = last;
            p.end = AtTime(last, p.end.GetTimeSec());
        }
    }
    if (end) *end = p.end;
    if (phase) *phase = p.phase;
    const int64_t yymmdd = int64_t(keyDate.GetYear() % 100) * 10000 + keyDate.month * 100 + keyDate.day;
    return p.slot + 10000 * yymmdd;
}
