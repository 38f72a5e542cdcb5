#pragma once
// The conversions of the Windows time records, written once: included by SystemTimeTypes_win.cpp
// (after windows.h has defined the records) and SystemTimeTypes_posix.cpp (our own definitions).
#include "Core/CivilDays.h"
#include "Core/Clock.h"
#include "Core/SystemTimeTypes.h"

KlxClockTime KlxFromSystemTime(const SYSTEMTIME* s) {
    KlxClockTime t;
    t.year = s->wYear;
    t.month = s->wMonth;
    t.day = s->wDay;
    t.hour = s->wHour;
    t.minute = s->wMinute;
    t.second = s->wSecond;
    t.millisecond = s->wMilliseconds;
    t.weekday = s->wDayOfWeek;
    return t;
}

void KlxToSystemTime(const KlxClockTime& t, SYSTEMTIME* s) {
    s->wYear = static_cast<uint16_t>(t.year);
    s->wMonth = static_cast<uint16_t>(t.month);
    s->wDayOfWeek = static_cast<uint16_t>(t.weekday);
    s->wDay = static_cast<uint16_t>(t.day);
    s->wHour = static_cast<uint16_t>(t.hour);
    s->wMinute = static_cast<uint16_t>(t.minute);
    s->wSecond = static_cast<uint16_t>(t.second);
    s->wMilliseconds = static_cast<uint16_t>(t.millisecond);
}

int64_t KlxFileTimeToUnix(const FILETIME* ft) {
    const int64_t ticks = int64_t((uint64_t(ft->dwHighDateTime) << 32) | ft->dwLowDateTime);
    return KlxFloorDiv(ticks, 10000000) - 11644473600LL;  // 100 ns since 1601
}
