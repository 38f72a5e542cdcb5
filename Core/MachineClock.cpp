/*
 * Passes a clock setting to the replacement setter, or to the system's own while none is set.
 */
#include "Core/MachineClock.h"

static KlxLocalClockSetter g_setter = nullptr;

int KlxSetMachineLocalClock(const KlxClockTime& t, CTxt& errText) {
    return g_setter ? g_setter(t, errText) : SystemSetLocalClock(t, errText);
}

void KlxReplaceLocalClockSetter(KlxLocalClockSetter setter) { g_setter = setter; }
