#pragma once
// The machine's own zone (TimeZone_win.cpp / TimeZone_posix.cpp); everything else asks Core/TimeZone.h.
#include "Core/TimeZone.h"

KlxTimeZoneNow SystemTimeZoneState(int64_t utcNow);
int64_t SystemUtcToLocal(int64_t utcSec);
int64_t SystemLocalToUtc(int64_t localSec);
