#pragma once
// The state of the bar exports: the export bar list, the current symbol with its call and added
// counts, the newest bar, the save timer and the last save message; and apart from it the symbol
// and call count of KLX_BarVolatility, so that another symbol's volatility between two bars of an
// export never discards the bars being exported. Guarded by BarExportLock().
#include <mutex>
#include <string>

#include "Core/KLXDateTime.h"
#include "Core/Txt.h"
#include "bars/BarMgr.h"

struct CBarExportState {
    CBarMgr bars;
    std::string symbol;  // as the caller wrote it, of any length
    int calls = 0;
    int added = 0;
    CKLXDateTime newest;       // newest bar appended for the symbol
    CKLXDateTime saveTimer;    // time of the last save; survives symbol changes
    CKLXDateTime lastSaveBar;  // newest bar at the last save step
    CTxt lastMsg;
    std::string volatilitySymbol;  // KLX_BarVolatility's current symbol, as the caller wrote it
    int volatilityCalls = 0;       // its calls for that symbol (the first empties the symbol's file)

    // A new symbol starts from nothing: the previous symbol's bars are released, so that they are
    // never saved into the new symbol's file.
    void NewSymbol(const std::string& name) {
        symbol = name;
        calls = added = 0;
        newest.Reset();
        lastSaveBar.Reset();
        bars.Reset(1);
    }
    // The first call of a symbol names the bar list.
    void Name(const std::string& name, int barType, int interval) {
        bars.SetFlag(CBarMgr::kFlagNoProgress, 1);
        bars.SetSymbol(name.c_str());
        bars.SetBarTypeValue(barType);
        bars.SetInterval(interval);
    }
};

std::mutex& BarExportLock();
CBarExportState& BarExportState();  // call with the lock held
// The library's unload; processEnding: the state is left to the system (BtLibraryUnload).
void BarExportStateDestroy(bool processEnding = false);
