/*
 * Runs steps directly: faults are not caught, exceptions pass through.
 */
#include "backtest/FaultGuard.h"

bool BtRunGuarded(void (*step)(void* context), void* context, uint32_t* faultCode) {
    if (faultCode) *faultCode = 0;
    step(context);
    return true;
}

void BtFaultGuardInstall() {}
void BtFaultGuardRemove() {}
