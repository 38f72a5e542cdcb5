#pragma once
// Behaviour of the build that holds the bar manager, chosen once per process (the backtest library
// sets it when it loads; the desktop program keeps the default).
enum BarVariant : int {
    kBarVariantProgram = 0,    // the desktop program
    kBarVariantLibrary = 1,    // the 64-bit backtest library: no progress output
    kBarVariantLibrary32 = 2,  // the 32-bit backtest library: also CBarMgrData::GetTxt knows only
                               // modes 2 and 3, and the first text layout's header ends in a comma
};

void SetBarVariant(int variant);
int GetBarVariant();
