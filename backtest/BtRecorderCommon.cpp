/*
 * Turns the raw arguments of a bar call into a checked copy, derives trade events from it and
 * starts the manager program. BtPrepareCall comes first: the later steps rely on its copied
 * record, its bounded input count and its cleaned names. BtApplyEventRules then compares the bar
 * with the state left by the bar before and passes records to CBTEventOut, which encodes and
 * writes them. BtWriteClosingRecord ends the sequence. The settings come from the machine-wide
 * VNTRMgr values, each with a default.
 */
#include "backtest/BtRecorderCommon.h"

#include <cstdlib>
#include <cstring>

#include "Core/LogLine.h"
#include "Core/RamFile.h"
#include "backtest/BtLaunch.h"
#include "backtest/BtPaths.h"
#include "backtest/FaultGuard.h"

namespace {
constexpr int kMaxFolderName = static_cast<int>(CBtText::kMaxName);
}  // namespace

const char* BtBuildDate() { return __DATE__; }
const char* BtBuildTime() { return __TIME__; }

// Copies and checks one call. Bad counts and names are logged and return BT_ERR_ARGUMENT, while a
// missing record or missing inputs throw CBtFault, so the caller must be ready for both. On an
// early return call is only partly filled and must not be used.
int BtPrepareCall(CBTBarCall& call, const char* category, const char* symbol, const char* strategy,
                  const char* inputNames, int runKind, int nInputs, const float* inputs,
                  const float* record) {
    call.category = category;
    if (!record) throw CBtFault{"bar record missing"};
    if (nInputs < 0 || nInputs > BT_MAX_INPUTS) {
        LOGTRACE(category, 0, "Input count %d outside 0..%d: bar not recorded", nInputs, BT_MAX_INPUTS);
        return BT_ERR_ARGUMENT;
    }
    if (nInputs > 0 && !inputs) throw CBtFault{"inputs missing"};
    // The size is that of the whole array in call, so the platform's record must hold that many
    // values.
    memcpy(call.rec, record, sizeof call.rec);
    if (nInputs > 0) memcpy(call.inputs, inputs, sizeof(float) * static_cast<size_t>(nInputs));
    call.nInputs = nInputs;
    if (BtCleanSymbol(symbol, call.symbol) != 0) {
        LOGTRACE(category, 0, "Symbol '%s' names no folder: bar not recorded", symbol ? symbol : "(null)");
        return BT_ERR_ARGUMENT;
    }
    // Remembered apart from the name, because a null strategy and an empty one both give an empty
    // folder name.
    call.hasStrategy = strategy != nullptr;
    BtStrategyFolder(strategy, call.strategy);
    // Longer names no file system takes as a folder name: refused before any path is built of them.
    if (call.symbol.GetLength() > kMaxFolderName || call.strategy.GetLength() > kMaxFolderName) {
        LOGTRACE(category, 0, "Symbol '%.40s' (%d characters) or strategy '%.40s' (%d) longer than a folder name "
                 "(%d): bar not recorded", static_cast<const char*>(call.symbol), call.symbol.GetLength(),
                 static_cast<const char*>(call.strategy), call.strategy.GetLength(), kMaxFolderName);
        return BT_ERR_ARGUMENT;
    }
    call.inputNames = inputNames ? inputNames : "";
    call.runKind = runKind;
    // Run kinds 1 and 3 are flagged; kind 3 also makes BtApplyEventRules start from event 99 on
    // every bar.
    call.flagged = runKind == 1 || runKind == 3;
    call.kind3 = runKind == 3;
    call.writeRecords = nInputs != 0 && !call.inputNames.empty();
    // Must come before the check word below, which is computed from this time.
    BtSetBarDateTime(call.bar, BtToInt(call.rec[BT_DATE]), BtToInt(call.rec[BT_TIME]));
    BtBarTypeText(BtToInt(call.rec[BT_BAR_TYPE]), BtToInt(call.rec[BT_BAR_INTERVAL]), call.barType);
    call.checkWord = BtCheckWord(BtToInt(call.rec[BT_PLATFORM_NUMBER]), call.bar.GetTime());
    return 0;
}

int BtContextInputCount(const char* inputNames) {
    if (!inputNames || !*inputNames) return 0;
    int names = 0, firstContext = -1;
    const char* at = inputNames;
    for (;;) {
        const char* end = strchr(at, '/');
        const char* begin = at;
        while (*begin == ' ' && begin != end && *begin) ++begin;
        // Leading spaces were skipped, so " *Sym" counts as starred; a star further inside a name
        // does not.
        if (firstContext < 0 && *begin == '*' && (!end || begin < end)) firstContext = names;
        ++names;
        if (!end) break;
        at = end + 1;
    }
    return firstContext < 0 ? 0 : names - firstContext;
}

int BtInitIdentifyingInputs(CBTDLLMgr& mgr, const CBTBarCall& call, const char* category) {
    if (mgr.inputsKnown.load(std::memory_order_acquire)) return 0;  // every bar after the first
    std::lock_guard<CReadMostlyLock> hold(mgr.tableLock);  // the first calls of several threads race here
    // Looked at again under the lock: another thread may have finished the set-up between the
    // first test and here.
    if (mgr.inputBytes != 0) return 0;
    const int context = BtContextInputCount(call.inputNames.c_str());
    if (context > call.nInputs) {
        LOGTRACE(category, 0, "%d context inputs but only %d inputs: bar not recorded", context,
                 call.nInputs);
        return BT_ERR_ARGUMENT;
    }
    // Context inputs stand at the end, so the identifying ones are the first inputCount values. If
    // all 5 of 5 are context, inputBytes stays 0, inputsKnown stays false, and each later call
    // takes the lock and counts again.
    mgr.inputCount = call.nInputs - context;
    mgr.inputBytes = 4 * mgr.inputCount;
    mgr.inputsKnown.store(mgr.inputBytes != 0, std::memory_order_release);
    LOGTRACE(category, 0, "Bar#%06d Date=%7d, Time=%6d, init %d Inputs(Context=%d) Inp1+2=%g,%g Mgr=%p",
             call.BarNumber(), BtToInt(call.rec[BT_DATE]), BtToInt(call.rec[BT_TIME]), mgr.inputCount,
             context, call.inputs[0], call.inputs[1], static_cast<void*>(&mgr));
    return 0;
}

// Does nothing, and counts nothing, when writing is off or no file is open. The buffer is sized
// for BT_MAX_INPUTS values, so nInputs must lie in 0 to that limit; BtPrepareCall checks this for
// events and the closing record clamps it.
void CBTEventOut::Put(const CBTEventRec& rec, const CBTBarCall& call, int nInputs, const float* values) {
    if (!write || !file) return;
    unsigned char bytes[BT_EVENT_HEAD + 4 * BT_MAX_INPUTS];
    const int length = BtEncodeEvent(rec, nInputs, values, bytes);
    const int result = file->Write(bytes, length);
    ++written;
    if (verbosity > 1) {  // "nWr=%5d, nBy=%5d"
        CLogLine line;
        line.Text("nWr=").Int(result, 5).Text(", nBy=").Int(length, 5).Trace((category + "-E").c_str(), 2);
    }
    (void)call;
}

namespace {

// Fills what every event of a bar shares. Volume, entry price and exit price keep their defaults
// until the rule for the event sets them.
CBTEventRec RecordBase(const CBTBarCall& call, float kind) {
    CBTEventRec r;
    r.dt = call.bar;
    r.kind = kind;
    r.profit = call.rec[BT_VALUE6];
    r.cost = call.rec[BT_VALUE7];
    r.high = call.rec[BT_HIGH];
    r.low = call.rec[BT_LOW];
    r.checkWord = call.checkWord;
    r.barField = BtInputField(call.nInputs, call.BarNumber());
    return r;
}

}  // namespace

// Must run once per bar and in bar order, because each rule compares the bar with the values
// stored by the one before. The event number k is settled in steps, where a later step may replace
// an earlier choice, and 0 at the end means no event.
void BtApplyEventRules(CBTPosState& st, const CBTBarCall& call, int barVolume, CBTEventOut& out) {
    const float* r = call.rec;
    const int S = call.PosVolume();
    const int V = BtToInt(r[BT_SECOND_VOLUME]);
    const int X = BtToInt(r[BT_X1]);
    const int signed23 = BtToInt(r[BT_SIGNED23]);
    const float avg = r[BT_AVG_ENTRY];
    const float exitPrice = r[BT_EXIT_PRICE];

    int k = call.kind3 || S == barVolume ? 99 : 0;
    // A second volume that appears without an average entry price raises the flag for this bar
    // alone, so the next test fires at once; the end of the function replaces the flag with X.
    if (avg <= 0 && st.lastSecondVol == 0 && V != 0 && X == 0) st.x1Flag = 1;
    st.lastSecondVol = V;
    if (st.x1Flag > 0 && X == 0) {
        k = BtToInt(r[BT_VALUE22]) == 0 && avg <= 0 && r[BT_ENTRY_PRICE3] > 0 && exitPrice > 0 ? 3 : 2;
    }
    bool changeRules = true;
    const int C = st.lastSigned23;
    // A change without passing zero or switching sides gives 6 above zero and 7 below. From 3 to 1
    // it is event 6 with volume 2, from -3 to -1 event 7 with volume -2.
    if (C != signed23 && C != 0 && signed23 != 0) {
        if (C > 0 && signed23 > 0) {
            k = 6;
        } else if (C < 0 && signed23 < 0) {
            k = 7;
            changeRules = false;
        }
    }
    const int P = st.lastPosVolume;
    // A changed position may replace only events 0 and 2. From 2 to -1 gives 5, from -2 to 1 gives
    // 4, from 2 to 0 gives 10. From 2 to 3 gives nothing here, and with k at 0 the stored position
    // stays 2.
    if (changeRules && (k == 0 || k == 2) && P != S) {
        if (P == 0) {
            k = 1;
        } else if (P < 0 && 0 < S) {
            k = 4;
        } else if (S < 0 && 0 < P) {
            k = 5;
        } else if (S == 0) {
            k = P > 0 ? 10 : 11;
        }
    }

    if (k > 0) {
        // Counts events, not records: events 3, 4 and 5 can write two records and still add one.
        ++st.eventCount;
        st.lastPosVolume = S;
        CBTEventRec rec = RecordBase(call, static_cast<float>(k));
        switch (k) {
            case 1:
                rec.volume = S;
                rec.entryPrice = avg;
                break;
            case 2:
            case 4:
            case 5:
                rec.exitPrice = exitPrice;
                break;
            case 3:
                // With an earlier nonzero signed value, a record of kind 2 at the reversal exit
                // price goes out ahead of the record of kind 3.
                if (C != 0) {
                    CBTEventRec first = RecordBase(call, 2.0f);
                    first.exitPrice = r[BT_REVERSAL_EXIT];
                    out.Put(first, call, call.nInputs, call.inputs);
                }
                rec.volume = V;
                rec.entryPrice = r[BT_ENTRY_PRICE3];
                rec.exitPrice = exitPrice;
                break;
            case 6:
            case 7:
                rec.volume = C - signed23;
                // A pending exit price is used once and then cleared; without one the close of the
                // bar serves.
                rec.exitPrice = st.pendingExit > 0 ? st.pendingExit : r[BT_CLOSE];
                st.pendingExit = 0;
                break;
            case 10:
            case 11:
                rec.exitPrice = exitPrice;
                // The exit is dated to the bar before, although its price comes from this one.
                // That is why prevBar is not updated until the end.
                rec.dt = st.prevBar;
                break;
            case 99:
                rec.entryPrice = r[BT_OPEN];
                // Overrides the position stored above, so that if the next bar follows the change
                // rules with a position, it counts as a new entry.
                st.lastPosVolume = 0;
                break;
            default:
                break;
        }
        out.Put(rec, call, call.nInputs, call.inputs);
        // A reversal writes the exit first and then the new position: 4 is followed by 8, 5 by 9.
        // The entry price falls back to the exit price when there is no positive average.
        if (k == 4 || k == 5) {
            CBTEventRec second = RecordBase(call, k == 4 ? 8.0f : 9.0f);
            second.volume = S;
            second.entryPrice = avg > 0 ? avg : exitPrice;
            out.Put(second, call, call.nInputs, call.inputs);
        }
    }
    st.x1Flag = X;
    st.lastSigned23 = signed23;
    st.prevBar = call.bar;
}

// Ends the sequence with a record of kind 0 and bar field -1. It takes a pending exit price if
// there is one, else the close, and passes no input values, only their clamped count.
void BtWriteClosingRecord(CBTPosState& st, const CBTBarCall& call, int n, CBTEventOut& out) {
    ++st.eventCount;
    CBTEventRec rec;
    rec.dt = call.bar;
    rec.exitPrice = st.pendingExit > 0 ? st.pendingExit : call.rec[BT_CLOSE];
    st.pendingExit = 0;
    rec.kind = 0;
    rec.barField = -1;
    rec.checkWord = call.checkWord;
    if (n < 0) n = 0;
    if (n > BT_MAX_INPUTS) n = BT_MAX_INPUTS;
    out.Put(rec, call, n, nullptr);
}

// A text that does not begin with a number reads as 0, whatever the default; the default is only
// what the lookup receives.
int BtReadRegInt(const char* name, const char* def) {
    CTxt value;
    GetGlobalAppValue(name, value, def, "VNTRMgr", 1);
    return atoi(value);
}

// Values below 1 count as not set and give SYSTEM_MARKER, the same as the default.
int BtReadAllBarVol() {
    char def[16];
    snprintf(def, sizeof def, "%d", static_cast<int>(SYSTEM_MARKER));
    const int v = BtReadRegInt("AllBarVol", def);
    return v < 1 ? SYSTEM_MARKER : v;
}

void BtStartManager(const CBTManagerStart& s) {
    CTxt autostart;
    GetGlobalAppValue("AUTOSTART", autostart, "1", "VNTRMgr", 1);
    if (atoi(autostart) <= 0) {
        LOGTRACE(s.category, 0, "AutoPilot: Disabled (Registry=%s)", static_cast<const char*>(autostart));
        return;
    }
    CTxt driveValue;
    GetGlobalAppValue("DRIVE", driveValue, "C", "VNTRMgr", 1);
    // Only the first character counts: "d:" gives D, while an empty value or one that starts with
    // no letter gives C.
    char drive = driveValue.IsFilled() ? driveValue.GetAt(0) : 'C';
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
    if (drive < 'A' || drive > 'Z') drive = 'C';
    const bool autoExit = BtReadRegInt("AUTOEXIT", "0") > 0;
    if (s.path.find('"') !=
        std::string::npos) {  // cannot happen with cleaned names; never split the argument
        LOGTRACE(s.category, 0, "AutoPilot: not started, quote in path %s", s.path.c_str());
        return;
    }
    // '@' asks for a normal start and '!' passes the rest on as a command line. Drive D, option W
    // and AUTOEXIT above 0 give D:\VNTRMgr\VNTRMgr.exe with -X -W and the quoted path, which may
    // therefore contain spaces.
    std::string command = "@!";
    command += drive;
    command += ":\\VNTRMgr\\VNTRMgr.exe ";
    command += autoExit ? " -X " : "";
    command += "-";
    command += s.option;
    command += " \"" + s.path + "\"";
    if (s.option == 'W') {
        LOGTRACE(s.category, 0, "AutoPilot: Cmd=%s (ret=%d), bExc=%d", command.c_str(), s.checkResult,
                 s.flagged ? 1 : 0);
    } else {
        LOGTRACE(s.category, 0, "AutoPilot: Cmd=%s, bPot=%d", command.c_str(), s.flagged ? 1 : 0);
    }
    // A failed start is only logged and the caller is not told; the waiting text follows in both
    // cases.
    const int result = LaunchCommand(command.c_str(), 1);
    if (result < 0) LOGTRACE(s.category, 0, "AutoPilot: start failed (%d)", result);
    LOGTRACE(s.category, 0, "%s", s.waitingText);
}
