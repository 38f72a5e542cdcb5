/*
 * Does nothing, so callers can ask for a tone on any platform.
 */
#include "backtest/BtBeep.h"

void BtBeep(int, int) {}
