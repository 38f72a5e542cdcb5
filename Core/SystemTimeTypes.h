#pragma once
// The Windows records SYSTEMTIME and FILETIME for portable declarations: the Windows builds take
// the system's own records (only named here, defined by windows.h), the native build defines them
// with the same fields.
#include <cstdint>

#ifdef _WIN32
struct _SYSTEMTIME;
struct _FILETIME;
#else
struct _SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;  // 0 Sunday
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};
using SYSTEMTIME = _SYSTEMTIME;

struct _FILETIME {  // 100-nanosecond intervals since 1601-01-01 UTC
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};
using FILETIME = _FILETIME;
#endif

struct KlxClockTime;

// Conversions of the records (SystemTimeTypes_win.cpp / SystemTimeTypes_posix.cpp).
KlxClockTime KlxFromSystemTime(const _SYSTEMTIME* st);
void KlxToSystemTime(const KlxClockTime& t, _SYSTEMTIME* st);
int64_t KlxFileTimeToUnix(const _FILETIME* ft);  // seconds since 1970-01-01 UTC, rounded down
