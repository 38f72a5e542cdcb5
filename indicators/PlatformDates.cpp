/*
 * Turns platform dates and times into a date-time, replacing numbers out of range before the
 * unsigned casts could wrap them.
 */
#include "indicators/PlatformDates.h"

#include "Core/KLXDateTime.h"

int FnSetPlatformDT(CKLXDateTime& dt, int date, int time) {
    const int64_t ymd = FnYmd(date);
    const int64_t hms = FnHms(time);
    const uint32_t badDate = 0, badTime = 999999;
    return dt.SetDT(ymd >= 0 && ymd <= 99999999 ? static_cast<uint32_t>(ymd) : badDate,
                    hms >= 0 && hms <= 240000 ? static_cast<uint32_t>(hms) : badTime);
}
