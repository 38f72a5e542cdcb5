/*
 * Hands a launch command to the test hook when one is set, otherwise to LaunchProgram, and returns
 * the result unchanged.
 */
#include "backtest/BtLaunch.h"

#include "backtest/BtServices.h"

namespace {
BtLaunchHook g_hook = nullptr;
}

int LaunchCommand(const char* command, int showError) {
    if (g_hook) return g_hook(command, showError);
    return LaunchProgram(command, showError);
}

void BtSetLaunchHookForTests(BtLaunchHook hook) { g_hook = hook; }
