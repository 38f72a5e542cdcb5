#include "Core/TimeZoneSystem.h"
#include <ctime>

// The tz database through the C library; TZ selects the zone (tzset is called on every use so
// that a changed TZ takes effect at once).

namespace {
int64_t CivilSeconds(tm t) { return static_cast<int64_t>(timegm(&t)); }

bool Local(int64_t utcSec, tm* out) {
    const time_t t = static_cast<time_t>(utcSec);
    return localtime_r(&t, out) != nullptr;
}
}  // namespace

KlxTimeZoneNow SystemTimeZoneState(int64_t utcNow) {
    tzset();
    KlxTimeZoneNow z;
    tm now{};
    if (!Local(utcNow, &now)) return z;
    z.valid = 1;
    z.biasMin = static_cast<int>(timezone / 60);
    z.hasDaylight = daylight != 0;
    z.inDaylight = now.tm_isdst > 0;
    if (z.hasDaylight) {
        // The daylight offset: from now, or from the first month ahead that keeps daylight time.
        int64_t offset = z.inDaylight ? now.tm_gmtoff : 0;
        for (int month = 1; month <= 12 && !z.inDaylight; ++month) {
            tm probe{};
            if (Local(utcNow + int64_t(month) * 30 * 86400, &probe) && probe.tm_isdst > 0) {
                offset = probe.tm_gmtoff;
                break;
            }
        }
        z.daylightBiasMin = offset ? static_cast<int>(-offset / 60) - z.biasMin : -60;
    }
    return z;
}

int64_t SystemUtcToLocal(int64_t utcSec) {
    tzset();
    tm t{};
    if (!Local(utcSec, &t)) return utcSec;
    return CivilSeconds(t);
}

int64_t SystemLocalToUtc(int64_t localSec) {
    tzset();
    const time_t civil = static_cast<time_t>(localSec);
    tm t{};
    gmtime_r(&civil, &t);
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}
