#pragma once
// The state of the bar exports, kept per symbol so that two charts exporting different symbols in
// one platform process never reset each other: each symbol has its bar list, call and added counts,
// newest bar, save timer and last save message. Apart from it the symbol and call count of
// KLX_BarVolatility, so that another symbol's volatility between two bars of an export never
// discards the bars being exported. Guarded by BarExportLock().
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/KLXDateTime.h"
#include "Core/Txt.h"
#include "bars/BarMgr.h"

// The export of one symbol.
struct CSymbolExport {
    CBarMgr bars;
    std::string symbol;  // as the caller first wrote it, of any length
    int calls = 0;
    int added = 0;
    CKLXDateTime newest;       // newest bar appended for the symbol
    CKLXDateTime saveTimer;    // time of the symbol's last save; survives a reload
    CKLXDateTime lastSaveBar;  // newest bar at the last save step
    CTxt lastMsg;
    uint64_t lastUse = 0;  // when a call last came for it (the state's use counter)

    // A reload from its first bar starts from nothing: the bars held are released.
    void Restart() {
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

struct CBarExportState {
    // Symbols exported at once; beyond them the one longest without a call gives its bars up.
    static constexpr size_t kMaxSymbols = 64;

    // The export of symbol (ignoring case), made when new.
    CSymbolExport& Symbol(const std::string& symbol);
    // The bars held for the symbol of the latest call (0 before any): the result of a call that
    // could not be read.
    int LatestBarCount() const;

    std::vector<std::unique_ptr<CSymbolExport>> symbols;
    uint64_t uses = 0;
    std::string volatilitySymbol;  // KLX_BarVolatility's current symbol, as the caller wrote it
    int volatilityCalls = 0;       // its calls for that symbol (the first empties the symbol's file)
};

std::mutex& BarExportLock();
CBarExportState& BarExportState();  // call with the lock held
// The library's unload; processEnding: the state is left to the system (BtLibraryUnload).
void BarExportStateDestroy(bool processEnding = false);
