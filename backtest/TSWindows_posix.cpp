/*
 * Finds no window or button, and calls any given window a different one.
 */
#include "backtest/TSWindows.h"

void* TSFindMainWindow() { return nullptr; }
int TSTestMainWindow(void* window) { return window ? -2 : -1; }
void* TSFindAbortButton(void*) { return nullptr; }
