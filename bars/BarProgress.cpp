/*
 * Forwards progress to one process-wide sink or, when none is set, to the progress window; both
 * output calls first check that the manager's flags and the build variant allow it.
 */
#include "bars/BarProgress.h"

#include "Core/ProgressFeed.h"
#include "bars/BarMgr.h"
#include "bars/BarVariant.h"

namespace {
BarProgressSink g_sink = nullptr;
}

void SetBarProgressSink(BarProgressSink sink) { g_sink = sink; }

int BarProgressOn(const CBarMgr& mgr) {
    return (mgr.GetFlags() & CBarMgr::kFlagNoProgress) == 0 && GetBarVariant() == kBarVariantProgram ? 1 : 0;
}

void BarProgress(const CBarMgr& mgr, const char* text, int step, int steps) {
    if (!BarProgressOn(mgr)) return;
    if (g_sink)
        g_sink(text, step, steps);
    else
        TirvaloUpdate(text, step, steps);
}

void BarProgressClose(const CBarMgr& mgr) {
    if (!BarProgressOn(mgr)) return;
    // Null text with both numbers -1 marks the close for a sink.
    if (g_sink)
        g_sink(nullptr, -1, -1);
    else
        TirvaloClose();
}
