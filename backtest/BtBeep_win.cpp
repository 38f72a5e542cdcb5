/*
 * Sounds the tone through Win32 Beep, which returns after the duration.
 */
#include "backtest/BtBeep.h"

#include "Core/WinPrelude.h"

void BtBeep(int frequencyHz, int durationMs) {
    Beep(static_cast<DWORD>(frequencyHz), static_cast<DWORD>(durationMs));
}
