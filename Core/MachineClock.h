#pragma once
// Setting the machine's local clock, behind a replaceable function so that no test ever sets
// the real clock.
#include "Core/Clock.h"

class CTxt;

// Sets the local clock to t (milliseconds included). Returns 0, or the system's error code (> 0)
// with the system's text for it in errText.
using KlxLocalClockSetter = int (*)(const KlxClockTime& t, CTxt& errText);

int KlxSetMachineLocalClock(const KlxClockTime& t, CTxt& errText);
void KlxReplaceLocalClockSetter(KlxLocalClockSetter setter);  // null: the system's own again

// The system's own setter (MachineClock_win.cpp / MachineClock_posix.cpp).
int SystemSetLocalClock(const KlxClockTime& t, CTxt& errText);
