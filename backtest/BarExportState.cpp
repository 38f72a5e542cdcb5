#include "backtest/BarExportState.h"

#include <memory>

namespace {
std::mutex g_lock;
std::unique_ptr<CBarExportState> g_state;
}  // namespace

std::mutex& BarExportLock() { return g_lock; }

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
