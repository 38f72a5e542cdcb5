/*
 * Answers the zone questions from the Windows zone record. Each call reads the record afresh,
 * turns it into KlxTimeZoneRules and leaves the arithmetic to the KlxRules functions, so system
 * and fixed zones follow the same rules. The current record is applied to whatever year is asked
 * about.
 */
#include "Core/TimeZoneSystem.h"
#include "Core/WinPrelude.h"

// The system's zone record, read on every use so that a changed zone takes effect at once.

namespace {
KlxZoneChange FromSystem(const SYSTEMTIME& s) {
    KlxZoneChange c;
    c.month = s.wMonth;
    c.hour = s.wHour;
    c.minute = s.wMinute;
    // A zero year marks a yearly recurring change, where wDay holds the week of the month (1 to 5)
    // instead of a date.
    if (s.wYear != 0) {
        c.day = s.wDay;  // a change on a fixed date
    } else {
        c.week = s.wDay;
        c.weekday = s.wDayOfWeek;
    }
    return c;
}

bool SystemRules(KlxTimeZoneRules* rules) {
    TIME_ZONE_INFORMATION tzi{};
    if (GetTimeZoneInformation(&tzi) == TIME_ZONE_ID_INVALID) return false;
    rules->biasMin = tzi.Bias;
    rules->standardBiasMin = tzi.StandardBias;
    rules->daylightBiasMin = tzi.DaylightBias;
    rules->standardDate = FromSystem(tzi.StandardDate);
    rules->daylightDate = FromSystem(tzi.DaylightDate);
    return true;
}
}  // namespace

KlxTimeZoneNow SystemTimeZoneState(int64_t utcNow) {
    KlxTimeZoneNow z;
    KlxTimeZoneRules r;
    // The untouched defaults have valid 0, which tells the caller the zone could not be read.
    if (!SystemRules(&r)) return z;
    z.valid = 1;
    z.biasMin = r.biasMin;
    z.hasDaylight = r.standardDate.month != 0 && r.daylightDate.month != 0;
    z.standardBiasMin = r.standardBiasMin;
    z.daylightBiasMin = z.hasDaylight ? r.daylightBiasMin : 0;
    z.inDaylight = KlxRulesInDaylight(r, utcNow);
    return z;
}

int64_t SystemUtcToLocal(int64_t utcSec) {
    KlxTimeZoneRules r;
    // With no readable zone the time comes back unchanged, as if local time were UTC.
    return SystemRules(&r) ? KlxRulesUtcToLocal(r, utcSec) : utcSec;
}

int64_t SystemLocalToUtc(int64_t localSec) {
    KlxTimeZoneRules r;
    return SystemRules(&r) ? KlxRulesLocalToUtc(r, localSec) : localSec;
}
