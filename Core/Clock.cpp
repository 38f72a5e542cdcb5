#include "Core/Clock.h"
#include "Core/ClockSystem.h"

namespace {
bool g_fixed = false;
KlxClockTime g_fixedLocal;
int g_fixedUtcOffsetMin = 0;
int64_t g_fixedTickMs = 0;

int DaysFromCivil(int y, int m, int d) {  // days since 1970-01-01 (proleptic Gregorian)
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

KlxClockTime FromEpochMs(int64_t ms) {
    KlxClockTime t;
    int64_t secs = ms / 1000;
    t.millisecond = static_cast<int>(ms % 1000);
    int64_t days = secs / 86400;
    int64_t rem = secs % 86400;
    if (rem < 0) { rem += 86400; --days; }
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    return t;
}

int64_t ToEpochMs(const KlxClockTime& t) {
    const int64_t days = DaysFromCivil(t.year, t.month, t.day);
    return ((days * 24 + t.hour) * 60 + t.minute) * 60000 + t.second * 1000 + t.millisecond;
}
}  // namespace

KlxClockTime KlxLocalNow() { return g_fixed ? g_fixedLocal : SystemLocalNow(); }

KlxClockTime KlxUtcNow() {
    if (!g_fixed) return SystemUtcNow();
    return FromEpochMs(ToEpochMs(g_fixedLocal) + int64_t(g_fixedUtcOffsetMin) * 60000);
}

void KlxSetFixedClock(const KlxClockTime& t, int utcMinusLocalMinutes) {
    g_fixed = true;
    g_fixedLocal = FromEpochMs(ToEpochMs(t));  // normalises and fills the weekday
    g_fixedUtcOffsetMin = utcMinusLocalMinutes;
    g_fixedTickMs = 0;
}

void KlxUseSystemClock() { g_fixed = false; }

void KlxAdvanceFixedClock(int milliseconds) {
    if (!g_fixed) return;
    g_fixedLocal = FromEpochMs(ToEpochMs(g_fixedLocal) + milliseconds);
    g_fixedTickMs += milliseconds;
}

int64_t KlxTickMs() { return g_fixed ? g_fixedTickMs : SystemTickMs(); }
