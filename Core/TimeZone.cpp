/*
 * Converts between UTC and local wall time and reports the zone's state at the current clock.
 * While g_fixed is set, the answers are worked out here from g_fixedRules; otherwise the calls go
 * on to the System functions. The rule arithmetic turns the year's two changes into UTC instants
 * and tests where a time falls between them, and both conversions rest on that test.
 */
#include "Core/TimeZone.h"
#include "Core/CivilDays.h"
#include "Core/Clock.h"
#include "Core/TimeZoneSystem.h"

namespace {
bool g_fixed = false;
KlxTimeZoneRules g_fixedRules;

int64_t UtcNowSec() {
    const KlxClockTime t = KlxUtcNow();
    return KlxDaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// Local wall time (as seconds) of a change in the given year.
int64_t ChangeInYear(const KlxZoneChange& c, int year) {
    int64_t day;
    if (c.day > 0) {
        day = KlxDaysFromCivil(year, c.month, c.day);
    } else {
        const int64_t first = KlxDaysFromCivil(year, c.month, 1);
        const int firstWeekday = KlxCivilFromDays(first).weekday;
        // The bracket is the distance from the 1st to the first wanted weekday. November 2024
        // starts on a Friday (5), so its first Sunday is (0 - 5 + 7) % 7 = 2 days on, the 3rd. In
        // October 2024 week 5 gives 5 + 28 days, past the month, and the loop steps back to the
        // 27th.
        day = first + (c.weekday - firstWeekday + 7) % 7 + 7 * (c.week - 1);
        const int64_t nextMonth = KlxDaysFromCivil(year, c.month + 1, 1);
        while (day >= nextMonth) day -= 7;  // week 5: the last such weekday
    }
    return day * 86400 + c.hour * 3600 + c.minute * 60;
}

bool HasDaylight(const KlxTimeZoneRules& r) { return r.standardDate.month != 0 && r.daylightDate.month != 0; }
}  // namespace

int KlxRulesInDaylight(const KlxTimeZoneRules& r, int64_t utcSec) {
    if (!HasDaylight(r)) return 0;
    const int64_t standardOffset = int64_t(r.biasMin + r.standardBiasMin) * 60;
    const int64_t daylightOffset = int64_t(r.biasMin + r.daylightBiasMin) * 60;
    // The changes belong to a local year: at 02:00 UTC on January 1 New York is still in the old
    // one.
    const int year = KlxCivilFromDays(KlxFloorDiv(utcSec - standardOffset, 86400)).year;
    // The start is given in standard wall time, the end in daylight wall time.
    const int64_t start = ChangeInYear(r.daylightDate, year) + standardOffset;
    // For US Eastern the start is 02:00 + 5 h = 07:00 UTC and the end 02:00 + 4 h = 06:00 UTC.
    const int64_t end = ChangeInYear(r.standardDate, year) + daylightOffset;
    if (start < end) return utcSec >= start && utcSec < end;
    return utcSec >= start || utcSec < end;  // southern hemisphere: daylight saving spans the new year
}

int64_t KlxRulesUtcToLocal(const KlxTimeZoneRules& r, int64_t utcSec) {
    const int bias = r.biasMin + (KlxRulesInDaylight(r, utcSec) ? r.daylightBiasMin
                                  : HasDaylight(r)              ? r.standardBiasMin
                                                                : 0);
    return utcSec - int64_t(bias) * 60;
}

int64_t KlxRulesLocalToUtc(const KlxTimeZoneRules& r, int64_t localSec) {
    const int64_t asStandard = localSec + int64_t(r.biasMin + (HasDaylight(r) ? r.standardBiasMin : 0)) * 60;
    if (!HasDaylight(r)) return asStandard;
    const int64_t asDaylight = localSec + int64_t(r.biasMin + r.daylightBiasMin) * 60;
    // Daylight time is tried first and kept only if the rules confirm it. US Eastern, 01:30 on the
    // November change day: 05:30 UTC is before the end at 06:00, so it stands. A skipped 02:30 in
    // March gives 06:30 UTC, before the start at 07:00, so standard time is used.
    if (KlxRulesInDaylight(r, asDaylight)) return asDaylight;
    return asStandard;
}

KlxTimeZoneNow KlxTimeZoneState() {
    const int64_t now = UtcNowSec();
    if (!g_fixed) return SystemTimeZoneState(now);
    KlxTimeZoneNow z;
    z.valid = 1;
    z.biasMin = g_fixedRules.biasMin;
    z.hasDaylight = HasDaylight(g_fixedRules);
    z.standardBiasMin = g_fixedRules.standardBiasMin;
    z.daylightBiasMin = z.hasDaylight ? g_fixedRules.daylightBiasMin : 0;
    z.inDaylight = KlxRulesInDaylight(g_fixedRules, now);
    return z;
}

int64_t KlxUtcToLocal(int64_t utcSec) {
    return g_fixed ? KlxRulesUtcToLocal(g_fixedRules, utcSec) : SystemUtcToLocal(utcSec);
}

int64_t KlxLocalToUtc(int64_t localSec) {
    return g_fixed ? KlxRulesLocalToUtc(g_fixedRules, localSec) : SystemLocalToUtc(localSec);
}

int KlxEasternUtcOffsetSec() {
    const KlxTimeZoneNow z = KlxTimeZoneState();
    if (!z.valid) return -18000;
    // The zone's own bias cancels out, leaving its daylight shift: Central Europe in summer gives
    // (-60 + 120 - 300) * 60 = -14400.
    return (z.biasMin - z.ActiveBiasMin() - 300) * 60;
}

void KlxSetFixedTimeZone(const KlxTimeZoneRules& rules) {
    g_fixedRules = rules;
    g_fixed = true;
}

void KlxUseSystemTimeZone() { g_fixed = false; }

KlxTimeZoneRules KlxZoneRulesUtc() {
    KlxTimeZoneRules r;
    r.daylightBiasMin = 0;
    return r;
}

KlxTimeZoneRules KlxZoneRulesUsEastern() {
    KlxTimeZoneRules r;
    r.biasMin = 300;
    r.standardDate = {11, 1, 0, 2, 0, 0};  // first Sunday of November, 02:00
    r.daylightDate = {3, 2, 0, 2, 0, 0};   // second Sunday of March, 02:00
    return r;
}

KlxTimeZoneRules KlxZoneRulesCentralEurope() {
    KlxTimeZoneRules r;
    // Negative because local time is ahead of UTC; both changes below then fall at 01:00 UTC.
    r.biasMin = -60;
    r.standardDate = {10, 5, 0, 3, 0, 0};  // last Sunday of October, 03:00
    r.daylightDate = {3, 5, 0, 2, 0, 0};   // last Sunday of March, 02:00
    return r;
}
