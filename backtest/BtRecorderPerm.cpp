/*
 * Records one bar per call into the event file of the permutation that the call's inputs select.
 * BtRecordPerm checks the arguments, settles the identifying inputs, takes the permutation and,
 * while its event file is closed, sends it through StartPermutation before applying the event
 * rules. The permutation carries its files, position state and a failure code from bar to bar, so
 * a failed start silences the rest of its pass. The permutation numbered 1 also owns the
 * definition file with the run's header and bars, and starts the manager. On the last bar
 * MultiCharts permutations are released, while TradeStation 9.5 ones only close their files.
 */
#include "backtest/BtRecorderPerm.h"

#include <cstdio>
#include <string>

#include "Core/FileSys.h"
#include "Core/LogLine.h"

#include "backtest/BTDLLMgr.h"
#include "backtest/BtFreeNames.h"
#include "backtest/BtLibrary.h"
#include "backtest/BtPaths.h"
#include "backtest/BtRecorderCommon.h"

namespace {

// Both runLine formats are fed by one argument list, so they must take the same values in the same
// order: path, version text, build date, build time, position volume, all-bar volume.
struct RecorderTexts {
    const char* cat;  // "BTMC" / "BT95"
    char tag;
    char managerOption;
    const char* runLine;  // "New Run" line with the recorder's build tag
    const char* waiting;
};

const RecorderTexts& Texts(BtPermRecorder which) {
    static const RecorderTexts mc = {"BTMC", 'M', 'M',
                                     BT_64BIT ? "New Run: %s (MC20170413 %s %s %s, Vol=%d/%d)"
                                              : "New Run: %s (MC20160218 %s %s %s, Vol=%d/%d)",
                                     "AutoPilot: waiting for end of MC optimization ..."};
    static const RecorderTexts ts95 = {"BT95", 'T', 'N', "New Run: %s (TS9520160218 %s %s %s, Vol=%d/%d)",
                                       "AutoPilot: waiting for end of TS95 optimization ..."};
    return which == BtPermRecorder::MultiCharts ? mc : ts95;
}

// The result is a temporary: its c_str() may be used only inside the statement that makes it.
std::string Cat(const RecorderTexts& t, const char* suffix) { return std::string(t.cat) + suffix; }

// A permutation held by this thread for one bar, given back (released at the end of its pass) on
// every way out of the call.
struct CBTHeldPerm {
    CBTDLLMgr& mgr;
    CBTDLLPerm* perm;
    // Read only by the destructor, so setting it at any point before the call returns is enough.
    bool release = false;
    CBTHeldPerm(CBTDLLMgr& m, CBTDLLPerm* p) : mgr(m), perm(p) {}
    // Also runs when TakePerm had nothing to give, and then passes on the null pointer.
    ~CBTHeldPerm() { mgr.GivePerm(perm, release); }
    // A copy would give the same permutation back twice.
    CBTHeldPerm(const CBTHeldPerm&) = delete;
    CBTHeldPerm& operator=(const CBTHeldPerm&) = delete;
};

// The name of the run folder: the bar type, marked for flagged runs, replaced by the all-bar forms.
std::string RunName(BtPermRecorder which, const CBTBarCall& call, int barVolume) {
    // Later rules overwrite earlier ones instead of adding to them. For bar type X, a flagged
    // MultiCharts run gives X_P and a flagged TradeStation 9.5 run P_X. A position volume equal to
    // the all-bar volume turns either into AX, and kind 3 turns any of these into A_X.
    const std::string barType = static_cast<const char*>(call.barType);
    std::string name = barType;
    if (call.flagged) name = which == BtPermRecorder::MultiCharts ? barType + "_P" : "P_" + barType;
    if (call.PosVolume() == barVolume) name = "A" + barType;
    if (call.kind3) name = "A_" + barType;
    return name;
}

// A pass whose run files cannot be made records nothing: its later bars would make a run without
// a beginning, and the manager would be started on a file that does not exist.
int FilesFailed(const RecorderTexts& t, CBTDLLPerm& perm, const std::string& path) {
    LOGTRACE(Cat(t, "-B").c_str(), 0, "Perm#%06d: run files cannot be made (%s): pass not recorded",
             perm.number, path.c_str());
    // Only an event file that is open is handled here; a file that was claimed but never opened is
    // removed by the caller. The name is copied before Close, and the removal comes after it
    // because Windows normally refuses to delete an open file.
    if (perm.eventFile.IsOpen()) {
        const std::string eventPath = static_cast<const char*>(perm.eventFile.GetRamFilename());
        perm.eventFile.Close('R');
        std::remove(eventPath.c_str());  // nothing of this pass is left behind
    }
    return BT_ERR_RUN_FILES;
}

// Opens the permutation's files and, for the first, writes the run's header and starts the
// manager. 0, or BT_ERR_RUN_FILES.
int StartPermutation(BtPermRecorder which, const RecorderTexts& t, CBTDLLMgr& mgr, CBTDLLPerm& perm,
                     const CBTBarCall& call) {
    // Read once per start and kept in the permutation, so the folder name and the event rules of
    // later bars use the same value even if the setting changes during the pass.
    perm.barVolume = BtReadAllBarVol();
    const char drive = BtRunDrive();
    const std::string base = BtBaseFolder(drive, call.strategy, call.symbol);
    MakeDirs(base.c_str(), 0);
    if (mgr.verbosity > 0) LOGTRACE(Cat(t, "-A").c_str(), 1, "Base: (%s)", base.c_str());

    const std::string runName = RunName(which, call, perm.barVolume);
    const std::string runFolder = base + "/" + runName;
    mgr.SetCacheFolder(runFolder);
    // MultiCharts permutations are renumbered from what the run folder gives as next. This has to
    // come before the test for number 1 below, which decides who writes the definition file.
    if (which == BtPermRecorder::MultiCharts) mgr.SetPermNumber(&perm, mgr.GetNextPermSeqIn(runFolder));

    // Starts as the run folder and passes through AddPermFolder before it is created; the event
    // file goes wherever that leaves it.
    CTxt group = runFolder.c_str();
    perm.AddPermFolder(group);
    if (perm.number == 1) perm.firstFlag = 1;
    MakeDirs(group, 0);

    CTxt eventPath, msg;
    int opened = 0;
    if (which == BtPermRecorder::MultiCharts) {
        // The first free name, taken by creating it: another thread or process asking at the same
        // moment goes on to the next one. The empty file is then opened for appending.
        std::string path;
        int sysError = 0;
        if (BtCreateNextFile(std::string(static_cast<const char*>(group)) + "/MC", 6, ".vntr2", path, sysError) < 0) {
            eventPath = path.c_str();
            msg.Format("Cannot create %s (%s)", path.c_str(), OsErrorText(sysError).c_str());
            opened = -1;
        } else {
            eventPath = path.c_str();
            opened = perm.OpenPerm(eventPath, msg, 1);
            // The claimed file is still empty and not open, so FilesFailed would leave it behind.
            if (opened < 0) std::remove(path.c_str());
        }
    } else {
        char number[16];
        // Permutation 7 gets TS000007.vntr2. The name follows from the number alone, so unlike the
        // MultiCharts branch there is no search for a free one.
        snprintf(number, sizeof number, "%06d", perm.number);
        eventPath = (std::string(static_cast<const char*>(group)) + "/TS" + number + ".vntr2").c_str();
        opened = perm.OpenPerm(eventPath, msg);
    }
    if (opened < 0) {
        LOGTRACE(Cat(t, "-B").c_str(), 0, "ERROR FN=%s(%d) (%s)", static_cast<const char*>(eventPath), opened,
                 static_cast<const char*>(msg));
        return FilesFailed(t, perm, static_cast<const char*>(eventPath));
    }

    // Stays empty for permutations other than the first, which shows as a blank Def= in the log
    // line below.
    std::string defPath;
    CKLXDateTime created;
    if (perm.firstFlag) {
        const char* ext[] = {".vntr1"};
        const std::string before = runFolder + "/" + runName + "_";
        // A flagged TradeStation 9.5 run carries the mark on both sides of the stamp: P_X_ + stamp
        // + _P.vntr1 for bar type X. MultiCharts has it in the run name only: X_P_ + stamp +
        // .vntr1.
        const std::string after = which == BtPermRecorder::TradeStation95 && call.flagged ? "_P" : "";
        std::string stamp;
        int sysError = 0;
        // Claiming the name also sets created, which the header uses later, so the header's date
        // and time agree with the file name. On failure the path is put together only for the log
        // and the error.
        if (BtClaimRunStamp(before, after, ext, 1, created, stamp, sysError) != 0) {
            defPath = before + stamp + after + ".vntr1";
            LOGTRACE(Cat(t, "-Def").c_str(), 0, "ERROR FN=%s(%d) (%s)", defPath.c_str(), -1,
                     OsErrorText(sysError).c_str());
            return FilesFailed(t, perm, defPath);
        }
        defPath = before + stamp + after + ".vntr1";
    }
    LOGTRACE(Cat(t, "-B").c_str(), 0, "Perm#%06d First=%d Data=%s Def=%s Mgr=%p MaxPerm=%d", perm.number,
             perm.firstFlag, static_cast<const char*>(eventPath), defPath.c_str(), static_cast<void*>(&mgr),
             mgr.PermCount());
    // Other permutations need no more than their open event file: the header and the manager
    // belong to the first.
    if (!perm.firstFlag) return 0;

    CTxt defMsg;
    const int defResult = perm.OpenDef(defPath.c_str(), defMsg, 1);
    if (defResult < 0) {
        LOGTRACE(Cat(t, "-Def").c_str(), 0, "ERROR FN=%s(%d) (%s)", defPath.c_str(), defResult,
                 static_cast<const char*>(defMsg));
        // The claimed definition file is removed here because FilesFailed takes care of the event
        // file only.
        std::remove(defPath.c_str());
        return FilesFailed(t, perm, defPath);
    }
    CBTDefHeader h;
    h.inputNames = call.inputNames;
    h.nInputs = call.nInputs;
    h.symbol = static_cast<const char*>(call.symbol);
    h.strategy = static_cast<const char*>(call.strategy);
    h.createDate = created.GetDate(0);  // the stamp in the file's name
    h.createTime = created.GetTime();
    h.platformNumber = BtToInt(call.rec[BT_PLATFORM_NUMBER]);
    h.value7 = call.rec[BT_VALUE7];
    h.minMove = call.rec[BT_MIN_MOVE];
    h.pointValue = call.rec[BT_POINT_VALUE];
    // Comes after both values are filled in, since the rule works on the pair, and before the
    // header is written.
    BtApplyForexRule(h.pointValue, h.minMove);
    h.barType = BtToInt(call.rec[BT_BAR_TYPE]);
    h.interval = BtToInt(call.rec[BT_BAR_INTERVAL]);
    h.runName = runName;
    h.path = defPath;
    // The second field stays empty unless the run is of kind 3, so the later fields keep their
    // places. MultiCharts gives "1,1,2" for kind 3 and "0,,2" for a plain run; TradeStation 9.5
    // gives "1,1,1,1," and "0,,1,1,".
    char flags[32];
    const int f = call.flagged ? 1 : 0;
    if (which == BtPermRecorder::MultiCharts) {
        if (call.kind3)
            snprintf(flags, sizeof flags, "%d,%d,%d", f, 1, 2);
        else
            snprintf(flags, sizeof flags, "%d,,%d", f, 2);
    } else {
        if (call.kind3)
            snprintf(flags, sizeof flags, "%d,%d,%d,1,", f, 1, 1);
        else
            snprintf(flags, sizeof flags, "%d,,%d,1,", f, 1);
    }
    h.flags = flags;
    BtWriteDefHeader(perm.defFile, h);
    LOGTRACE(Cat(t, "-Def").c_str(), 0, t.runLine, defPath.c_str(), BT_VERSION_TEXT, BtBuildDate(),
             BtBuildTime(), call.PosVolume(), perm.barVolume);
    LOGTRACE(Cat(t, "-Def").c_str(), 0, "New Run: Base (%s) Strat=%s(%s)", base.c_str(),
             static_cast<const char*>(call.strategy), static_cast<const char*>(call.symbol));

    // Comes last, once both files are open and the header is written, so the manager is not given
    // a path whose file could still fail to open.
    CBTManagerStart start;
    start.category = t.cat;
    start.option = t.managerOption;
    start.path = defPath;
    start.flagged = call.flagged;
    start.waitingText = t.waiting;
    BtStartManager(start);
    return 0;
}

}  // namespace

// Besides the results listed in the header file, returns BT_ERR_RUN_FILES on every bar of a pass
// whose files could not be made.
int BtRecordPerm(BtPermRecorder which, const char* symbol, const char* strategy, const char* inputNames,
                 int runKind, int nInputs, const float* inputs, const float* record) {
    const RecorderTexts& t = Texts(which);
    BtSetPlatformTag(t.tag);
    CBTDLLMgr& mgr = BtMgr();
    CBTBarCall call;
    const int prepared =
        BtPrepareCall(call, t.cat, symbol, strategy, inputNames, runKind, nInputs, inputs, record);
    if (prepared != 0) return prepared;

    const int bar = call.BarNumber();
    // A pass of 1200 bars logs bars 1, 500 and 1000.
    if (mgr.verbosity > 1 && (bar == 1 || bar % 500 == 0)) {
        LOGTRACE(t.cat, 2, "Bar#%06d %s %s %s Date=%7d Time=%4d Close=%g", bar,
                 static_cast<const char*>(call.symbol), static_cast<const char*>(call.strategy),
                 static_cast<const char*>(call.barType), BtToInt(call.rec[BT_DATE]),
                 BtToInt(call.rec[BT_TIME]), call.rec[BT_CLOSE]);
    }
    // Has to precede TakePerm: the identifying inputs decide which permutation a set of inputs
    // belongs to.
    if (BtInitIdentifyingInputs(mgr, call, t.cat) != 0) return BT_ERR_ARGUMENT;
    // This thread records the permutation until the end of the bar; other permutations go on.
    CBTHeldPerm held(mgr, mgr.TakePerm(call.inputs));
    CBTDLLPerm* perm = held.perm;
    if (!perm) return BT_ERR_NO_PERM;
    // A null strategy only closes: it names no folder to start a permutation in.
    if (!perm->filesFailed && !perm->eventFile.IsOpen() && call.hasStrategy)
        perm->filesFailed = StartPermutation(which, t, mgr, *perm, call);
    // The code stays in the permutation, so later bars return it at once instead of trying to
    // create the files again.
    if (perm->filesFailed) {
        const int failed = perm->filesFailed;
        // MultiCharts drops the whole permutation and its error with it. TradeStation 9.5 keeps
        // the permutation, so the error has to be cleared by hand.
        if (call.IsLastBar()) {  // the next pass tries again
            if (which == BtPermRecorder::MultiCharts)
                held.release = true;
            else
                perm->filesFailed = 0;
        }
        return failed;
    }

    CBTEventOut out;
    out.file = &perm->eventFile;
    out.write = call.writeRecords;
    out.verbosity = mgr.verbosity;
    out.category = t.cat;
    if (!call.hasStrategy) {
        BtWriteClosingRecord(perm->state, call, call.nInputs, out);
    } else {
        if (mgr.verbosity > 1) {
            // "%08d,%06d,Perm#%05d,nShares0=%5d, nVol=%5d, bFirstRun=%d, nInp=%d, LastBar=%d"
            CLogLine line;
            // An empty bar time is logged as date 0 instead of being asked for its date.
            line.Int(call.bar.IsEmpty() ? 0 : call.bar.GetDate(-2), 8, true).Text(",");
            line.Int(call.bar.GetTime(), 6, true).Text(",Perm#").Int(perm->number, 5, true);
            line.Text(",nShares0=").Int(call.PosVolume(), 5);
            line.Text(", nVol=").Int(BtToInt(call.rec[BT_SECOND_VOLUME]), 5);
            line.Text(", bFirstRun=").Int(perm->firstFlag).Text(", nInp=").Int(call.nInputs);
            line.Text(", LastBar=").Int(BtToInt(call.rec[BT_LAST_BAR])).Trace(Cat(t, "-D").c_str(), 2);
        }
        // Open only in the permutation that wrote the header, so the bars are stored once and not
        // again for each set of inputs.
        if (perm->defFile.IsOpen()) BtWriteBarLine(perm->defFile, call.bar, call.rec);
        BtApplyEventRules(perm->state, call, perm->barVolume, out);
    }

    // Reached by closing calls too, since the last-bar mark is read from the record whether or not
    // a strategy was given.
    if (call.IsLastBar()) {
        if (which == BtPermRecorder::MultiCharts) {
            if (mgr.verbosity > 1) LOGTRACE(Cat(t, "-X4").c_str(), 2, "Closing Perm#%d", perm->number);
            held.release = true;
        } else {
            LOGTRACE(Cat(t, "-X4").c_str(), 0, "Last Bar Perm#%d - Releasing %s", perm->number,
                     static_cast<const char*>(perm->eventFile.GetRamFilename()));
            // The permutation itself stays with the manager. The next call with the same inputs
            // and a strategy finds the event file closed and goes through StartPermutation again.
            perm->eventFile.Close('R');
            if (perm->number == 1) perm->defFile.Close('R');
        }
    }
    return 0;
}
