#pragma once
// Dates and times as the platforms pass them: YYYMMDD (years since 1900 x 10000 + month x 100 +
// day) and HHMM. Formed in 64 bits, so that any integer a caller passes stays what it is.
#include <cstdint>

class CKLXDateTime;

inline int64_t FnYmd(int date) { return static_cast<int64_t>(date) + 19000000; }  // YYYYMMDD
inline int64_t FnHms(int time) { return static_cast<int64_t>(time) * 100; }       // HHMMSS

// CKLXDateTime::SetDT of FnYmd(date) and FnHms(time); numbers beyond what a date-time takes are
// refused like any other invalid date or time. Returns SetDT's result.
int FnSetPlatformDT(CKLXDateTime& dt, int date, int time);
