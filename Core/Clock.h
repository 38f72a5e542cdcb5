#pragma once
// The wall clock of the whole system, replaceable so that tests never depend on today's date.
#include <cstdint>

struct KlxClockTime {
    int year = 0;    // four digits
    int month = 0;   // 1 .. 12
    int day = 0;     // 1 .. 31
    int hour = 0;    // 0 .. 23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 0;  // 0 Sunday .. 6 Saturday
};

KlxClockTime KlxLocalNow();  // local time of the machine, or the fixed clock
KlxClockTime KlxUtcNow();    // UTC, or the fixed clock shifted by its UTC offset

// Fixes the clock for tests: local time t, and UTC = local + utcMinusLocalMinutes.
// Every later KlxLocalNow answers t until KlxUseSystemClock is called.
void KlxSetFixedClock(const KlxClockTime& t, int utcMinusLocalMinutes = 0);
void KlxUseSystemClock();
// Moves a fixed clock on (tests of flush intervals and the like).
void KlxAdvanceFixedClock(int milliseconds);

// Monotonic milliseconds for intervals (follows the fixed clock while one is set).
int64_t KlxTickMs();
