/*
 * Sets the real-time clock from a local time by way of local seconds and then UTC seconds, with
 * the milliseconds as nanoseconds.
 */
#include "Core/MachineClock.h"
#include "Core/CivilDays.h"
#include "Core/TimeZone.h"
#include "Core/Txt.h"
#include <cerrno>
#include <cstring>
#include <ctime>

int SystemSetLocalClock(const KlxClockTime& t, CTxt& errText) {
    const int64_t local =
        KlxDaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(KlxLocalToUtc(local));
    ts.tv_nsec = long(t.millisecond) * 1000000;
    if (clock_settime(CLOCK_REALTIME, &ts) == 0) return 0;
    // Saved at once, since strerror may change errno.
    const int error = errno;
    errText = strerror(error);
    return error ? error : -1;
}
