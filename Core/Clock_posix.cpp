#include "Core/ClockSystem.h"
#include <ctime>

namespace {
// The fields of the second this thread asked for last, local and UTC: the logs ask at every line,
// and the C library's conversion takes a process-wide lock each time. A zone set anew (TZ and
// tzset) shows from the next second on.
struct KeptSecond {
    time_t second = -1;
    tm parts{};
};
}  // namespace

static KlxClockTime Broken(bool local) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    thread_local KeptSecond kept[2];
    KeptSecond& k = kept[local ? 0 : 1];
    if (k.second != ts.tv_sec) {
        k.parts = tm{};
        const tm* converted = local ? localtime_r(&ts.tv_sec, &k.parts) : gmtime_r(&ts.tv_sec, &k.parts);
        k.second = converted ? ts.tv_sec : -1;
    }
    const tm& parts = k.parts;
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

// The count of the system timer's ticks, as GetTickCount64 keeps it (a few milliseconds a step):
// read without asking the hardware clock, as the logs ask at every line.
int64_t SystemTickMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
