/*
 * Outside Windows nothing is launched: LaunchProgram returns -2 for every command.
 */
#include "backtest/pending/PendingServices.h"

#ifndef _WIN32
int LaunchProgram(const char*, int) { return -2; }
#endif
