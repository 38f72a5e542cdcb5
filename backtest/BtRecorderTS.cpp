/*
 * Records the bars of a single run shared by the whole process, kept in g_run and guarded by
 * g_runLock. BtRecordTS first lets the optimisation check reject a bar, then decides from the
 * symbol, the bar type and the time since the last accepted call whether StartRun must open new
 * files. Bars go to the definition file until their time first steps back, while event records of
 * all later passes keep going to the same event file. An empty event file name means that no run
 * exists, and several paths clear it to force a new start.
 */
#include "backtest/BtRecorderTS.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "Core/FileSys.h"
#include "Core/RamFile.h"
#include "Core/StrUtil.h"
#include "backtest/BTDLLMgr.h"
#include "backtest/BtFreeNames.h"
#include "backtest/BtLibrary.h"
#include "backtest/BtOptCheck.h"
#include "backtest/BtPaths.h"
#include "backtest/BtRecorderCommon.h"

namespace {

constexpr const char* kCat = "VNTR";
// A gap of exactly 60 seconds still continues the run; only a longer one starts another.
constexpr int kPauseSec = 60;

struct CBTTSRun {
    CRamFile defFile;
    CRamFile eventFile;
    CTxt eventFileName;  // empty: no run
    std::string stem;
    CTxt lastKey;
    CKLXDateTime lastCall;  // empty: none accepted yet
    int barVolume = SYSTEM_MARKER;
    CBTPosState state;
    // Input count of the last call that wrote event records; the closing record is written with
    // this many inputs.
    int lastInputCount = 0;
    // 1 while bars still go to the definition file, 0 once a bar has gone back in time.
    int barWrite = 0;
    // Time of the last bar written to the definition file.
    CKLXDateTime barData;
    // Bar of the first event record of the run. It does not move afterwards, so an event on an
    // earlier bar shows that another pass is under way.
    CKLXDateTime firstEvent;
    // Counts calls that wrote events on bars before firstEvent, not the flushes themselves.
    int flushCount = 0;
    int filesFailed = 0;  // the error of a run whose files could not be made: it records nothing
};

// One run for the process: the lock keeps its state, its files and the optimisation check whole
// while platform threads call at the same time.
std::mutex g_runLock;
std::unique_ptr<CBTTSRun> g_run;

// Call with g_runLock held: creating the run on demand has no protection of its own.
CBTTSRun& Run() {
    if (!g_run) g_run = std::make_unique<CBTTSRun>();
    return *g_run;
}

void CloseRunFiles(CBTTSRun& run, bool events) {
    run.defFile.Close('F');
    if (events) run.eventFile.Close('F');
}

// Closes and removes what a run whose files cannot all be made has opened.
int RunFilesFailed(CBTTSRun& run, const std::string& path) {
    LOGTRACE("VNTR-B", 0, "Run files cannot be made (%s): run not recorded", path.c_str());
    // Handles open files only. The name is copied before Close and the file removed after it, as
    // an open file normally cannot be deleted on Windows.
    for (CRamFile* file : {&run.defFile, &run.eventFile}) {
        if (!file->IsOpen()) continue;
        const std::string opened = static_cast<const char*>(file->GetRamFilename());
        file->Close('R');
        std::remove(opened.c_str());
    }
    return BT_ERR_RUN_FILES;
}

// The empty files a run had claimed before their opening failed.
int RemoveClaimed(const CBTTSRun& run, const std::string& defPath) {
    // Results are ignored on purpose: RunFilesFailed may already have removed the definition file,
    // and a second removal simply fails.
    std::remove(defPath.c_str());
    std::remove(run.eventFileName);
    return BT_ERR_RUN_FILES;
}

// Opens the run's files, writes the header and starts the manager. 0, or BT_ERR_RUN_FILES (the
// event file name is kept, so that the run is not tried again on every bar).
int StartRun(CBTTSRun& run, CBTDLLMgr& mgr, const CBTBarCall& call, int checkResult) {
    run.barVolume = BtReadAllBarVol();
    const char drive = BtRunDrive();
    const std::string base = BtBaseFolder(drive, call.strategy, call.symbol);
    MakeDirs(base.c_str(), 0);
    LOGTRACE("VNTR-A", 0, "Dir: (%s)", base.c_str());
    // The run object outlives its files, so the position, pending exit and event count of the
    // previous run must be cleared before the new one records.
    run.state.pendingExit = 0;
    run.state.ResetPosition();
    run.state.eventCount = 0;

    // Unlike the permutation recorder's names, the marks add up. For bar type X, a flagged kind 3
    // run gives P_A_X_, a flagged run at the all-bar volume P_AX_, and a plain run X_. Kind 3 wins
    // over the volume test.
    std::string prefix = call.flagged ? "P_" : "";
    if (call.kind3)
        prefix += "A_";
    else if (call.PosVolume() == run.barVolume)
        prefix += "A";
    const std::string before = base + "/" + prefix + static_cast<const char*>(call.barType) + "_";
    CloseRunFiles(run, true);
    // The run's own new files: a run never appends to another one.
    const char* ext[] = {".vntr1", ".vntr2"};
    CKLXDateTime start;
    std::string stamp;
    int sysError = 0;
    // Both names must be free under one stamp when events are recorded; otherwise only the
    // definition file is claimed and the event file is never opened.
    const int claimed = BtClaimRunStamp(before, "", ext, call.writeRecords ? 2 : 1, start, stamp, sysError);
    run.stem = before + stamp;
    const std::string defPath = run.stem + ".vntr1";
    // Set before the claim is checked, so it is filled in even on failure. Another attempt then
    // needs a changed symbol or bar type, a pause above the limit, or the last bar of a kind 3
    // run.
    run.eventFileName = (run.stem + ".vntr2").c_str();
    if (claimed != 0) {
        LOGTRACE("VNTR-B", 0, "ERROR FN=%s (%s)", defPath.c_str(), OsErrorText(sysError).c_str());
        return RunFilesFailed(run, defPath);
    }

    CTxt msg;
    if (run.defFile.OpenRF(defPath.c_str(), msg, CBTDLLPerm::kFileBuffer, 1) < 0) {
        LOGTRACE("VNTR-B", 0, "ERROR FN=%s (%s)", defPath.c_str(), static_cast<const char*>(msg));
        // Closes whatever is open first; RemoveClaimed then deletes the claimed files that never
        // got opened.
        RunFilesFailed(run, defPath);
        return RemoveClaimed(run, defPath);
    }
    if (call.writeRecords && run.eventFile.OpenRF(run.eventFileName, msg, CBTDLLPerm::kFileBuffer, 1) < 0) {
        LOGTRACE("VNTR-B", 0, "ERROR FN=%s (%s)", static_cast<const char*>(run.eventFileName),
                 static_cast<const char*>(msg));
        RunFilesFailed(run, static_cast<const char*>(run.eventFileName));
        return RemoveClaimed(run, defPath);
    }

    CBTDefHeader h;
    h.inputNames = call.inputNames;
    h.nInputs = call.nInputs;
    h.symbol = static_cast<const char*>(call.symbol);
    h.strategy = static_cast<const char*>(call.strategy);
    h.createDate = start.GetDate(0);
    h.createTime = start.GetTime();
    h.platformNumber = BtToInt(call.rec[BT_PLATFORM_NUMBER]);
    h.value7 = call.rec[BT_VALUE7];
    h.minMove = call.rec[BT_MIN_MOVE];
    h.pointValue = call.rec[BT_POINT_VALUE];
    BtApplyForexRule(h.pointValue, h.minMove);
    h.barType = BtToInt(call.rec[BT_BAR_TYPE]);
    h.interval = BtToInt(call.rec[BT_BAR_INTERVAL]);
    h.runName = BtNamePart(run.stem);
    h.path = run.stem;
    // The last field is the manager's tsFoundAtFirst. With 0 there, a kind 3 run gives "1,1,0" and
    // a plain one "0,,0"; the empty middle field keeps the positions fixed.
    char flags[32];
    const int f = call.flagged ? 1 : 0;
    if (call.kind3)
        snprintf(flags, sizeof flags, "%d,%d,%d", f, 1, mgr.tsFoundAtFirst);
    else
        snprintf(flags, sizeof flags, "%d,,%d", f, mgr.tsFoundAtFirst);
    h.flags = flags;
    BtWriteDefHeader(run.defFile, h);
    LOGTRACE("VNTR-Def", 0, "New Run: %s (Ver %s %s %s, Vol=%d/%d)",
             static_cast<const char*>(run.eventFileName), BT_VERSION_TEXT, BtBuildDate(), BtBuildTime(),
             call.PosVolume(), run.barVolume);
    LOGTRACE("VNTR-Def", 0, "New Run: Base (%s) Strat=%s(%s)", base.c_str(),
             static_cast<const char*>(call.strategy), static_cast<const char*>(call.symbol));

    // Bar writing is switched on only now that the definition file is open and begins with its
    // header. The emptied times make the first bar acceptable whatever its date.
    run.barWrite = 1;
    run.barData.Reset();
    run.state.prevBar.Reset();
    run.firstEvent.Reset();
    run.flushCount = 0;

    CBTManagerStart startMgr;
    startMgr.category = kCat;
    startMgr.option = 'W';
    // This manager option takes the event file, not the definition file, and is the only one that
    // also gets the check result.
    startMgr.path = static_cast<const char*>(run.eventFileName);
    startMgr.flagged = call.flagged;
    startMgr.checkResult = checkResult;
    startMgr.waitingText = "AutoPilot: waiting for end of optimization ...";
    BtStartManager(startMgr);
    return 0;
}

// Stores each bar of the run once. An optimisation replays the same bars, so the first bar earlier
// than the last one written ends the list: after 1, 2, 3 a new 1 closes the file, and later calls
// return at once. Bars with equal times are still written.
void WriteBarLine(CBTTSRun& run, CBTDLLMgr& mgr, const CBTBarCall& call) {
    if (run.barWrite != 1) return;
    // The first bar is compared with itself and therefore always passes.
    if (run.barData.IsEmpty()) run.barData = call.bar;
    if (call.bar.Compare(&run.barData, 6) < 0) {
        LOGTRACE("VNTR-G", 0, "Ending Bardata Bar=%08d+%06d (Last=%08d+%06d)", call.bar.GetDate(-2),
                 call.bar.GetTime(), run.barData.GetDate(-2), run.barData.GetTime());
        run.barWrite = 0;
        if (mgr.verbosity > 1) LOGTRACE("VNTR-G", 2, "FM0 CLose");
        run.defFile.Close('F');
        return;
    }
    BtWriteBarLine(run.defFile, call.bar, call.rec);
    run.barData = call.bar;
}

}  // namespace

void BtTSRunCreate() {
    std::lock_guard<std::mutex> hold(g_runLock);
    g_run = std::make_unique<CBTTSRun>();
}
void BtTSRunDestroy(bool processEnding) {
    // When the process ends, the system may have stopped a thread that held the lock, and waiting
    // for it would hang the exit. The lock is therefore only tried, and the files stay untouched
    // if it is taken.
    if (processEnding) {
        if (g_runLock.try_lock()) {  // no thread was inside the run: its files are whole
            if (g_run) CloseRunFiles(*g_run, true);
            g_runLock.unlock();
        }
        g_run.release();  // left to the system, as the state a stopped thread may have been using
        return;
    }
    std::lock_guard<std::mutex> hold(g_runLock);
    g_run.reset();
}

void BtSetPendingExitTS(float exitPrice) {
    std::lock_guard<std::mutex> hold(g_runLock);
    // Kept in the run's state until the event rules read it; StartRun sets it back to 0.
    Run().state.pendingExit = exitPrice;
}

// Returns 0, a BT_ERR code, or a value above 100 for a bar that the optimisation check rejected.
int BtRecordTS(const char* symbol, const char* strategy, const char* inputNames, int runKind, int nInputs,
               const float* inputs, const float* record) {
    CBTDLLMgr& mgr = BtMgr();
    CBTBarCall call;
    const int prepared =
        BtPrepareCall(call, kCat, symbol, strategy, inputNames, runKind, nInputs, inputs, record);
    // A refused call returns before the lock and leaves the run as it was, including the time of
    // the last call.
    if (prepared != 0) return prepared;
    std::lock_guard<std::mutex> hold(g_runLock);
    CBTTSRun& run = Run();
    const int date = BtToInt(call.rec[BT_DATE]);
    const int time = BtToInt(call.rec[BT_TIME]);

    const int check = IsOpt(&mgr, date);
    if (check < 0) {
        if (mgr.verbosity > 0) {
            LOGTRACE("VNTR1", 1, "Bar rejected by the optimisation check (%d): Bar#%d Date=%7d Time=%4d",
                     check, call.BarNumber(), date, time);
        }
        // A check of -3 comes back as 103, which keeps rejections apart from the negative error
        // codes. Rejected bars do not renew lastCall, so rejections lasting over a minute make the
        // next accepted bar start a new run.
        return 100 - check;
    }
    if (mgr.verbosity > 1) {
        LOGTRACE(kCat, 2, "ABORT=%3d, Date=%d", check, date);
        LOGTRACE(kCat, 2, "Bar#%06d %s %s Date=%7d Time=%4d Vol=%d Close=%g", call.BarNumber(),
                 static_cast<const char*>(call.symbol), static_cast<const char*>(call.barType), date, time,
                 call.PosVolume(), call.rec[BT_CLOSE]);
    }

    // Must be read before lastCall is renewed below. Without an earlier call it is 0, and the
    // empty event file name is what starts the run.
    const int age = run.lastCall.IsEmpty() ? 0 : run.lastCall.GetDiffSec(nullptr);
    CTxt key = call.symbol;
    key += "_";
    key += call.barType;
    // The first call of the process also gets here, since lastKey is still empty, and the log then
    // shows a change from nothing.
    if (StrCmpNoCase(key, run.lastKey, 1) != 0) {
        LOGTRACE("VNTR-A", 0,
                 "Symbol/Timeframe changed: %s -> %s - starting new backtest run (Date=%7d, Time=%6d)",
                 static_cast<const char*>(run.lastKey), static_cast<const char*>(key), date, time);
        run.eventFileName.Empty();
        run.filesFailed = 0;
        CloseRunFiles(run, call.writeRecords);
    }
    run.lastKey = key;

    // A null strategy names no folder, so a closing call never starts a run.
    if ((run.eventFileName.IsEmpty() || age > kPauseSec) && call.hasStrategy)
        run.filesFailed = StartRun(run, mgr, call, check);
    // Renewed after StartRun, so the time spent creating files does not count as a pause, and
    // renewed for failed runs too.
    run.lastCall.SetNow();
    if (run.filesFailed) {
        if (call.IsLastBar() && call.kind3) {  // the run ends: the next call tries a new one
            run.lastCall.Reset();
            run.eventFileName.Empty();
        }
        return run.filesFailed;
    }

    CBTEventOut out;
    out.file = &run.eventFile;
    out.write = call.writeRecords;
    out.verbosity = mgr.verbosity;
    out.category = kCat;
    if (!call.hasStrategy) {
        // Uses the count remembered from the last written events instead of the closing call's
        // own.
        BtWriteClosingRecord(run.state, call, run.lastInputCount, out);
    } else {
        // A bar before the previous one means that the platform has begun another pass. The old
        // position is dropped before the event rules run, as they would otherwise see a false
        // change from the last pass. The files stay open for the new pass.
        if (run.state.prevBar.IsFilled() && run.state.prevBar.Compare(&call.bar, 6) > 0) {
            if (mgr.verbosity > 1) {
                LOGTRACE("VNTR-D", 2, "Reset for new Run Bar=%08d+%06d (Last=%08d+%06d)",
                         call.bar.GetDate(-2), call.bar.GetTime(), run.state.prevBar.GetDate(-2),
                         run.state.prevBar.GetTime());
            }
            run.state.ResetPosition();
        }
        WriteBarLine(run, mgr, call);
        BtApplyEventRules(run.state, call, run.barVolume, out);
        if (out.written > 0) {
            run.lastInputCount = call.nInputs;
            if (run.firstEvent.IsEmpty()) run.firstEvent = call.bar;
            // The counter grows only when the first test holds. With the first event at 10:00,
            // calls that write events on bars before 10:00 are counted, and the 100th, 200th and
            // so on flush the event file.
            if (run.firstEvent.Compare(&call.bar, 6) > 0 && ++run.flushCount % 100 == 0) {
                if (mgr.verbosity > 0) {
                    CTxt barText, eventText;
                    call.bar.GetTxt(barText, 0);
                    run.firstEvent.GetTxt(eventText, 0);
                    LOGTRACE("VNTR-D2", 1, "FlushNewPerm: Cnt=%d, DTBar=%s, DTEvt=%s", run.flushCount,
                             static_cast<const char*>(barText), static_cast<const char*>(eventText));
                }
                run.eventFile.Flush(1);
            }
        }
    }

    // Kind 3 also forgets the run, so the next call with a strategy starts a new one without
    // waiting for the pause. Other kinds keep the event file name and continue as the same run
    // unless the key changes or the pause is exceeded.
    if (call.IsLastBar()) {
        run.defFile.Close('F');
        run.eventFile.Close('F');
        if (call.kind3) {
            if (mgr.verbosity == 1) LOGTRACE("VNTR-D3", 1, "Flush");
            run.lastCall.Reset();
            run.eventFileName.Empty();
        }
    }
    return 0;
}
