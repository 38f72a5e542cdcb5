#pragma once
// What the optimisation check asks of the TradeStation application's windows
// (TSWindows_win.cpp; natively there are no windows and nothing is found).

// The main window: among all windows, taken in ascending order of the low 16 bits of their handles
// (the order in which probing handle values meets them), the first whose class is
// "ORPLAT.EXE TRADESTATION" (any case). Null when none.
void* TSFindMainWindow();
// -1 no window given, -2 its class is shorter than 2 characters or another one, 0 it is the main window.
int TSTestMainWindow(void* window);
// The first descendant of the main window of class "Button" titled "Abort" (any case); null when none.
void* TSFindAbortButton(void* mainWindow);

// Tests put fakes in place of the three; null returns to the system's windows.
struct TSWindowOps {
    void* (*findMain)();
    int (*testMain)(void* window);
    void* (*findAbort)(void* mainWindow);
};
void TSSetWindowOpsForTests(const TSWindowOps* ops);
const TSWindowOps& TSWindowsInUse();
