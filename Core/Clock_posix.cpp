#include "Core/ClockSystem.h"
#include <ctime>

static KlxClockTime Broken(bool local) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm parts{};
    if (local) localtime_r(&ts.tv_sec, &parts);
    else gmtime_r(&ts.tv_sec, &parts);
    KlxClockTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
    t.weekday = parts.tm_wday;
    return t;
}

KlxClockTime SystemLocalNow() { return Broken(true); }
KlxClockTime SystemUtcNow() { return Broken(false); }

int64_t SystemTickMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
