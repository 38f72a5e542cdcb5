#pragma once
// Temporary stand-in for a foundation header being delivered on another branch (little-endian
// records); this folder goes when it is merged.
#include "backtest/pending/ByteOrder.h"  // Core/ByteOrder.h
