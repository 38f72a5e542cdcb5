#pragma once
// The machine's own clock (Clock_win.cpp / Clock_posix.cpp); everything else asks Core/Clock.h.
#include "Core/Clock.h"

KlxClockTime SystemLocalNow();
KlxClockTime SystemUtcNow();
int64_t SystemTickMs();
