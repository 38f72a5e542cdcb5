#pragma once
// Temporary stand-ins for foundation services that are being delivered on other branches: program
// launching and little-endian records. The declarations are those of the coming Core headers; this
// folder goes when they are merged.
#include "backtest/pending/ByteOrder.h"  // Core/ByteOrder.h

// Core/Launch.h
int LaunchProgram(const char* command, int showError);
