#pragma once
// The bar period of a tick: which bar a tick belongs to, when that bar ends and whether the tick
// lies in the regular trading session. The bar builder starts a new bar whenever the period key of
// a tick differs from the key of the bar in progress.
//
// Session templates (times are the local times of the ticks):
//   1 the whole day: bars on a grid from midnight
//   2 overnight 18:00 to 06:00 (phase 2), regular session 09:30 to 13:15
//   3 overnight from 15:30, regular session 08:30 to 15:15
//   4 overnight from 16:30, regular session 09:30 to 16:15
//   5 one session from 17:00 to 16:00 of the next day, bars on a grid from 17:00
//   any other number: as template 1, and daily, weekly and monthly bars keep the computed end.
#include <cstdint>

class CKLXDateTime;

enum BarSessionTemplate : int {
    kSessionWholeDay = 1,
    kSessionOvernightAndDay = 2,
    kSessionFrom0830 = 3,
    kSessionFrom0930 = 4,
    kSessionFrom1700 = 5,
};

// Lengths the bar builder passes for bars of a day, a week and a month.
constexpr int kPeriodDaily = -2;
constexpr int kPeriodWeekly = -3;
constexpr int kPeriodMonthly = -4;

// Phases of a tick.
constexpr int kPhaseOutside = 0;    // outside the regular session
constexpr int kPhaseSession = 1;    // inside the regular session
constexpr int kPhaseOvernight = 2;  // the overnight part of template 2

// t: the tick (not changed); 24:00:00 is taken as 00:00:00 of the next day.
// end: receives the end of the tick's bar (never 24:00:00: a bar ending at midnight ends at 00:00:00
// of the next day); may be null. phase: receives the tick's phase; may be null.
// session: the template. length: the bar length in minutes; 0 or below is 60 minutes, and a
// negative length asks for a bar of a day (kPeriodWeekly a week, kPeriodMonthly a month), whose end
// is the session close of the key's date. Lengths above a template's limit are taken as that limit
// (templates 1 and 5: one day; 2: 12 hours overnight and 225 minutes in the session; 3 and 4:
// 1425 minutes).
// Result: the period key slot + 10000 x YYMMDD of the period's date (64-bit: the product leaves the
// 32-bit range from 2022 on). Keys are compared for equality only; the date part key / 10000 is
// the same for every tick of one daily, weekly or monthly bar. -1 for a null t or a t that is
// not a valid date-time (end and phase then stay as they were).
int64_t GetBarPeriodEnd(const CKLXDateTime* t, CKLXDateTime* end, int* phase, int session, int length);
