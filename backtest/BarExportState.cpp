/*
 * Keeps the bar exports' single shared state and picks from it the record of the symbol a call is
 * for. The state is made at the first request and dropped at unload. A reference obtained here
 * holds only while the lock is kept, because a later lookup can erase that record.
 */
#include "backtest/BarExportState.h"

#include <memory>

#include "Core/Log.h"
#include "backtest/LibraryMembers.h"

namespace {
std::mutex g_lock;
std::unique_ptr<CBarExportState> g_state;
}  // namespace

std::mutex& BarExportLock() { return g_lock; }

CSymbolExport& CBarExportState::Symbol(const std::string& symbol) {
    ++uses;
    size_t oldest = 0;
    for (size_t i = 0; i < symbols.size(); ++i) {
        CSymbolExport& e = *symbols[i];
        if (CompareNoCase(e.symbol.c_str(), symbol.c_str()) == 0) {
            e.lastUse = uses;
            return e;
        }
        if (e.lastUse < symbols[oldest]->lastUse) oldest = i;
    }
    // Eviction comes before insertion, so the list never exceeds 64: a 65th symbol pushes out the
    // one with the smallest lastUse.
    if (symbols.size() >= kMaxSymbols) {
        LOGTRACE("ExportBM", 1, "Dropped %d Bars of %.100s: %d Symbols exported", symbols[oldest]->bars.GetSize(),
                 symbols[oldest]->symbol.c_str(), static_cast<int>(symbols.size()));
        symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(oldest));
    }
    symbols.push_back(std::make_unique<CSymbolExport>());
    CSymbolExport& e = *symbols.back();
    e.symbol = symbol;
    e.lastUse = uses;
    return e;
}

int CBarExportState::LatestBarCount() const {
    // Symbol() raises the counter at each call, so only the record it returned last matches.
    for (const auto& e : symbols)
        if (e->lastUse == uses) return e->bars.GetSize();
    return 0;
}

CBarExportState& BarExportState() {
    if (!g_state) g_state = std::make_unique<CBarExportState>();
    return *g_state;
}

void BarExportStateDestroy(bool processEnding) {
    if (processEnding) {
        g_state.release();  // a stopped thread may have been using it: left to the system
        return;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    g_state.reset();
}
