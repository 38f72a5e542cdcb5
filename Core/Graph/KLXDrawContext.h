#pragma once
// What the chart hands its data interface as drawing context in the Windows builds: the device
// context the chart is painting into (its off-screen buffer during a paint). Only for Windows code.
#include "Core/WinPrelude.h"

struct KlxDrawContext {
    HDC dc = nullptr;
};
