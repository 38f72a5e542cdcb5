#include "Core/ClockSystem.h"
#include "Core/WinPrelude.h"

static KlxClockTime FromSystemTime(const SYSTEMTIME& s) {
    KlxClockTime t;
    t.year = s.wYear;
    t.month = s.wMonth;
    t.day = s.wDay;
    t.hour = s.wHour;
    t.minute = s.wMinute;
    t.second = s.wSecond;
    t.millisecond = s.wMilliseconds;
    t.weekday = s.wDayOfWeek;
    return t;
}

KlxClockTime SystemLocalNow() {
    SYSTEMTIME s;
    GetLocalTime(&s);
    return FromSystemTime(s);
}

KlxClockTime SystemUtcNow() {
    SYSTEMTIME s;
    GetSystemTime(&s);
    return FromSystemTime(s);
}

int64_t SystemTickMs() { return static_cast<int64_t>(GetTickCount64()); }
