/*
 * Answers local time, UTC and interval ticks either from the system or from a fixed clock held in
 * the globals below, with g_fixed choosing for all three. Calendar arithmetic goes through
 * milliseconds since 1970: fields become a count, the shift is added, and the count is split
 * again, so carries over midnight or year ends need no special case.
 */
#include "Core/Clock.h"
#include "Core/ClockSystem.h"
#include "Core/CivilDays.h"

namespace {
bool g_fixed = false;
KlxClockTime g_fixedLocal;
int g_fixedUtcOffsetMin = 0;
int64_t g_fixedTickMs = 0;

KlxClockTime FromEpochMs(int64_t ms) {
    KlxClockTime t;
    // Floored, so -1 ms becomes second -1 and millisecond 999, never a negative field.
    const int64_t secs = KlxFloorDiv(ms, 1000);
    t.millisecond = static_cast<int>(ms - secs * 1000);
    const int64_t days = KlxFloorDiv(secs, 86400);
    const int64_t rem = secs - days * 86400;
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    const KlxCivilDate d = KlxCivilFromDays(days);
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    t.weekday = d.weekday;
    return t;
}

int64_t ToEpochMs(const KlxClockTime& t) {
    const int64_t days = KlxDaysFromCivil(t.year, t.month, t.day);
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
    // Ticks restart at 0 with each fixing and then move only through KlxAdvanceFixedClock.
    g_fixedTickMs = 0;
}

void KlxUseSystemClock() { g_fixed = false; }

void KlxAdvanceFixedClock(int milliseconds) {
    if (!g_fixed) return;
    g_fixedLocal = FromEpochMs(ToEpochMs(g_fixedLocal) + milliseconds);
    g_fixedTickMs += milliseconds;
}

int64_t KlxTickMs() { return g_fixed ? g_fixedTickMs : SystemTickMs(); }
