#pragma once
// Progress output of the bar loaders and the smoothing, sent to the progress window unless the
// manager's flag 0x04 is set or the bar manager runs in a library build (no progress there).
class CBarMgr;

int BarProgressOn(const CBarMgr& mgr);
void BarProgress(const CBarMgr& mgr, const char* text, int step, int steps);
void BarProgressClose(const CBarMgr& mgr);

// Tests: a recorder instead of the progress window (null: the progress window again).
using BarProgressSink = void (*)(const char* text, int step, int steps);
void SetBarProgressSink(BarProgressSink sink);
