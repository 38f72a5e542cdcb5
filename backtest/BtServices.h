#pragma once
// The foundation services the library code calls besides texts, dates and the buffered file:
// INI settings, machine-wide values, logging, folders and program launching.
#include "Core/Log.h"
#include "backtest/pending/PendingServices.h"
