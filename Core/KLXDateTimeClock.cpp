// The current time, time zones, file time stamps and setting the machine's clock.
#include <cctype>
#include <chrono>
#include <thread>
#include "Core/CivilDays.h"
#include "Core/Clock.h"
#include "Core/FileStamps.h"
#include "Core/KLXDateTime.h"
#include "Core/MachineClock.h"
#include "Core/TimeZone.h"
#include "Core/Txt.h"

namespace {
// Counts seconds by the calendar date and time of day alone, with no zone applied. Milliseconds
// are left out, so a caller that needs them adds them itself.
int64_t ClockCivilSec(const KlxClockTime& t) {
    return KlxDaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}
}  // namespace

// The weekday is worked out from the date, and millisecond keeps the default of KlxClockTime
// because the value holds whole seconds.
KlxClockTime CKLXDateTime::ToClock() const {
    KlxClockTime t;
    t.year = GetYear();
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.weekday = GetWeekDay(0);
    return t;
}

// The fields are overwritten before the validity test, so after -1 the previous value is gone.
int CKLXDateTime::SetFromUtcSec(int64_t utcSec) {
    SetCivilSec(KlxUtcToLocal(utcSec));
    return IsValid() ? 0 : -1;
}

float CKLXDateTime::DiffSecsClock(const KlxClockTime& a, const KlxClockTime* b) {
    const KlxClockTime other = b ? *b : KlxUtcNow();
    CKLXDateTime from, to;
    from.SetFromClock(a);
    to.SetFromClock(other);
    return float(from.GetDiffSec(&to)) - float(a.millisecond - other.millisecond) / 1000.0f;
}

int CKLXDateTime::SetNow() {
    SetFromClock(KlxLocalNow());
    return 0;
}

int CKLXDateTime::SetNowGMT() {
    SetFromClock(KlxUtcNow());
    return 0;
}

// Starts from UTC, so the machine's own zone plays no part; ShiftTime carries the date over
// midnight.
int CKLXDateTime::SetNowEST() {
    SetNowGMT();
    return ShiftTime(KlxEasternUtcOffsetSec());
}

// Eastern minus local: a machine three hours behind Eastern gets 10800.
int CKLXDateTime::GetESTOffsetSec() {
    CKLXDateTime local, eastern;
    local.SetNow();
    eastern.SetNowEST();
    return local.GetDiffSec(&eastern);
}

// The bias is what local time lacks to UTC, hence the minus sign. With a bias of 300 and a
// daylight bias of -60 in force, the shift is -14400 seconds and 12:00 becomes 08:00. The zone
// state of the present moment applies, whatever date the value holds.
int CKLXDateTime::AdjToLocal() {
    const KlxTimeZoneNow z = KlxTimeZoneState();
    int bias = z.biasMin;
    if (z.hasDaylight) bias += z.inDaylight ? z.daylightBiasMin : z.standardBiasMin;
    return ShiftTime(-bias * 60);
}

// Expects this value in UTC and leaves it unchanged, working on a local copy. Both msg and
// adjusted are filled on failure as well.
int CKLXDateTime::SyncGMT(CTxt& msg, float* adjusted) {
    if (adjusted) *adjusted = 0;
    CKLXDateTime target = *this;
    target.AdjToLocal();
    CKLXDateTime now;
    now.SetNow();
    const int diffNow = now.GetDiffSec(&target);

    // Set the clock close to a whole second of the old one.
    KlxClockTime before = KlxLocalNow();
    // A reading at .350 sleeps 650 ms, one at .080 goes on at once. The clock is read again after
    // the sleep because the move is measured from that reading.
    if (before.millisecond > 100) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 - before.millisecond));
        before = KlxLocalNow();
    }
    const KlxClockTime set = target.ToClock();
    CTxt error;
    const int sysError = KlxSetMachineLocalClock(set, error);
    const KlxClockTime after = KlxLocalNow();

    // Both readings go through UTC so that a change of daylight offset between them does not count
    // as movement. From 10:00:00.040 to 10:00:02.015 this gives 2000 + 15 - 40 = 1975 ms.
    const int64_t movedMs =
        (KlxLocalToUtc(ClockCivilSec(after)) - KlxLocalToUtc(ClockCivilSec(before))) * 1000 +
        after.millisecond - before.millisecond;
    const float moved = float(double(movedMs) / 1000.0);
    if (adjusted) *adjusted = moved;
    CTxt report;
    report.Format(
        "Adjusted %6.3f Sec to %d/%d/%d %02d:%02d:%02d.%03d (From %d/%d/%d %02d:%02d:%02d.%03d) DiffNow=%d",
        double(moved), set.month, set.day, set.year, set.hour, set.minute, set.second, set.millisecond,
        before.month, before.day, before.year, before.hour, before.minute, before.second, before.millisecond,
        diffNow);
    if (sysError == 0) {
        msg = report;
        return 0;
    }
    // The refusal first, the report of what the clock did after it.
    msg.Format("SetLocalTime failed (Error %d=%s) ", sysError, static_cast<const char*>(error));
    msg += report;
    return -1;
}

int CKLXDateTime::SetDTUnix(int64_t secondsSince1970) {
    SetFromUtcSec(secondsSince1970);
    return 0;
}

// The value is cleared first, so an unknown letter returns 0 with an empty value and a failed
// lookup leaves it empty too. 'S' and 'M' both take the write time, but 'S' turns each failure
// into -1 while the others pass the code on.
int CKLXDateTime::SetDTFile(const char* path, char which) {
    Reset();
    const char w = static_cast<char>(toupper(static_cast<unsigned char>(which)));
    if (w != 'C' && w != 'A' && w != 'M' && w != 'S') return 0;
    KlxFileStamps stamps;
    const int rc = KlxGetFileStamps(path, &stamps);
    if (w == 'S') {
        if (rc < 0) return -1;
        return SetDTUnix(stamps.written);
    }
    if (rc < 0) return rc;
    SetFromUtcSec(w == 'C' ? stamps.created : w == 'A' ? stamps.accessed : stamps.written);
    return 0;
}

// ---------------------------------------------------------------- the Windows time records

void CKLXDateTime::GetSYSTEMTIME(_SYSTEMTIME* out) const { KlxToSystemTime(ToClock(), out); }

int CKLXDateTime::SetDT(const _SYSTEMTIME* st) { return SetFromClock(KlxFromSystemTime(st)); }

// A file time is converted from UTC to local, whereas the _SYSTEMTIME overload takes its fields as
// they stand.
int CKLXDateTime::SetDT(const _FILETIME* ft) { return SetFromUtcSec(KlxFileTimeToUnix(ft)); }

// A null b is handed on as null, so that DiffSecsClock puts the current UTC time in its place.
float CKLXDateTime::GetDiffSecsSYS(const _SYSTEMTIME* a, const _SYSTEMTIME* b) {
    const KlxClockTime to = b ? KlxFromSystemTime(b) : KlxClockTime();
    return DiffSecsClock(KlxFromSystemTime(a), b ? &to : nullptr);
}
