#pragma once
// A clock reading of the tests' own choosing.
#include "Core/Clock.h"

inline KlxClockTime ClockAt(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    KlxClockTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    t.millisecond = ms;
    return t;
}
