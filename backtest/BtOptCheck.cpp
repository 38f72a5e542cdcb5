/*
 * Decides for each bar whether an optimisation still runs, from the change between two looks for
 * the Abort button. All memory between calls lies in the manager: last look, window handles, last
 * result and abort date. The first call only sets this up; later calls answer from the stored
 * result or look at the windows again.
 */
#include "backtest/BtOptCheck.h"

#include "backtest/BTDLLMgr.h"
#include "backtest/BtRecorderCommon.h"
#include "backtest/TSWindows.h"

namespace {
constexpr const char* kCat = "VNTR";
}

int IsOpt(CBTDLLMgr* s, int barDate) {
    const TSWindowOps& windows = TSWindowsInUse();
    if (s->verbosity > 1) LOGTRACE(kCat, 2, "IsOptA1");
    // An empty time marks the first call or a restart after -5. The stored result is returned as
    // it stands, unless the check is off, which makes it 0.
    if (s->optLastCheck.IsEmpty()) {
        s->optLastCheck.SetNow();
        s->tsMainWnd = windows.findMain();
        s->tsFoundAtFirst = s->tsMainWnd ? 1 : 0;
        s->verbosity = IniGetInt("SYS", "VNTRVerbose", 0);
        LOGTRACE(kCat, 0, "IsOptInit: (%s %s %s), Verbose=%d, SRC=%d", BT_VERSION_TEXT, BtBuildDate(),
                 BtBuildTime(), s->verbosity.load(), s->tsFoundAtFirst);
        s->optAbortDate = -1;
        s->optCheck = BtReadRegInt("OptCheck", "0");
        if (s->optCheck < 1) s->optResult = 0;
        return s->optResult;
    }
    if (s->optCheck < 1) return s->optResult;

    const int age = s->optLastCheck.GetDiffSec(nullptr);
    if (s->verbosity > 1) {
        LOGTRACE(kCat, 2, "IsOptB Mode=%d", s->optResult);
        LOGTRACE(kCat, 2, "IsOptC Mode=%d, nAgeSecWrite=%d", s->optResult, age);
    }
    if (s->optResult == 1 && s->optAbortDate == -1) s->optResult = 0;
    // Within the same second the last result is repeated. Once the result is 1 the windows are not
    // looked at: only the dates decide. With abort date 1240105, a bar of 1240105 gives 1, while
    // 1240104 gives -5 and clears the state for a new start.
    if (age <= 0 || s->optResult == 1) {
        if (s->optResult != 1) return s->optResult;
        if (s->verbosity > 0) {
            LOGTRACE(kCat, 1, "IsOpt: Tail date check Date=%d (AbortDate=%d)", barDate, s->optAbortDate);
        }
        if (barDate >= s->optAbortDate) return 1;
        LOGTRACE(kCat, 0, "IsOpt: Date reversed Date=%d (AbortDate=%d)", barDate, s->optAbortDate);
        s->optAbortDate = -1;
        s->optResult = -5;
        s->optLastCheck.Reset();
        return -5;
    }

    s->optLastCheck.SetNow();
    if (s->verbosity > 1) LOGTRACE(kCat, 2, "IsOptD Mode=%d, nAgeSecWrite=%d", s->optResult, age);
    // A failed window test leads to one new search. On -4 the time of the look is already stored,
    // so the next search waits until a second has passed.
    if (windows.testMain(s->tsMainWnd) != 0) {
        s->tsMainWnd = windows.findMain();
        if (!s->tsMainWnd) {
            s->optResult = -4;
            return -4;
        }
        LOGTRACE(kCat, 0, "IsOptTSMain: Found TS");
    }
    // Kept before it is overwritten: a button that was there and is gone gives 1, one missing both
    // times gives -6.
    void* previous = s->abortButton;
    s->abortButton = windows.findAbort(s->tsMainWnd);
    if (s->verbosity > 0) LOGTRACE(kCat, 1, "IsOpt: Abort button=%p", s->abortButton);
    if (s->abortButton) {
        if (s->verbosity > 0) LOGTRACE(kCat, 1, "IsOpt: Abort button found W=%p", s->abortButton);
        s->optResult = 0;
    } else if (previous) {
        s->optAbortDate = barDate;
        s->optResult = 1;
        if (s->verbosity > 0) {
            LOGTRACE(kCat, 1, "IsOpt: No Abort button on Date=%d(%d), Prev=%p", barDate, s->optAbortDate,
                     previous);
        }
        LOGTRACE(kCat, 0, "IsOpt: No Abort button on Date=%d(%d), Prev=%p", barDate, s->optAbortDate,
                 previous);
    } else {
        s->optResult = -6;
    }
    return s->optResult;
}
