// KLX_IfRealtime: bars processed at load pass quickly; the first bar that arrives later than the
// given time after the first call latches its value for good.
#include "indicators/FnLibrary.h"
#include "indicators/KLX_FUNC1.h"

int KLX_FN_CC KLX_IfRealtime(int value, int seconds) {
    CRealtimeLatch& latch = FnObjects().realtime;
    std::lock_guard<std::mutex> hold(latch.lock);
    if (latch.latched > 0) return latch.latched;
    if (latch.start.IsEmpty()) latch.start.SetNow();
    if (latch.start.GetDiffSec(nullptr) > seconds && value > 0) latch.latched = value;
    return latch.latched;
}
