// The per-bar recorders of the backtest library with untrusted values, as a strategy on a trading
// platform may hand them over: KLX_BTEvtTS, KLX_BTEvtMC and the TradeStation 9.5 recorder, with
// fuzzed symbols, strategies, input names, run kinds, input counts, inputs and bar records (every
// float bit pattern: NaN, infinities, values far outside the int range). Whatever the values, a
// call ends with one of the documented results, and no overflow or bad access happens (UBSan stops
// the run at the first report).
//
// Input: a mode byte (bit 0: the optimisation check on), three texts (a length byte and its bytes
// each: symbol, strategy, input names), then calls of one control byte, one run-kind byte, one
// input-count byte, 26 record floats and the inputs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "Core/Clock.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/ProgramFolder.h"
#include "Core/SysValues.h"
#include "backtest/BTDLLMgr.h"
#include "backtest/BtFreeNames.h"
#include "backtest/BtLaunch.h"
#include "backtest/BtLibrary.h"
#include "backtest/BtPaths.h"
#include "backtest/BtRecorderCommon.h"
#include "backtest/BtRecorderPerm.h"
#include "backtest/KLX_BT.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

constexpr int kMaxCalls = 8;
constexpr size_t kMaxText = 24;

int DropLine(const char*, char*, int) { return 0; }
int NoLaunch(const char*, int) { return 1; }

struct Folder {
    std::string path, root;
    Folder() {
        // In memory where the system offers it: every run opens and commits files.
        char pattern[] = "/dev/shm/klx-bt-fuzz-XXXXXX";
        char fallback[] = "/tmp/klx-bt-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) made = mkdtemp(fallback);
        if (!made) std::abort();
        path = made;
        root = path + "/VNTRMgr";
        KlxSetProgramPath((path + "/platform.exe").c_str());
        KlxSetMachineValueStore((path + "/machine").c_str());
        IniWriteString("RELEASE", "WriteLog", "NO");
        SetGlobalAppValue("DRIVE", "C", "VNTRMgr");
        SetGlobalAppValue("AUTOSTART", "1", "VNTRMgr");
        BtSetLaunchHookForTests(NoLaunch);
        BtSetSeqWaitMs(0);
        // A run stamp taken already waits for the next second: the fixed clock moves on instead of
        // the fuzzer sleeping through seconds of every input.
        BtSetSleepForTests([](int ms) { KlxAdvanceFixedClock(ms); });
        KlxClockTime t;
        t.year = 2024, t.month = 1, t.day = 2, t.hour = 10, t.minute = 30;
        KlxSetFixedClock(t);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool Has(size_t n) const { return size - at >= n; }
    uint8_t Byte() { return Has(1) ? data[at++] : 0; }
    std::string Text() {
        size_t n = Byte() % (kMaxText + 1);
        if (!Has(n)) n = size - at;
        std::string text(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return text;
    }
    float Float() {
        float f = 0;
        if (Has(4)) std::memcpy(&f, data + at, 4);
        at += Has(4) ? 4 : size - at;
        return f;
    }
};

bool Documented(int result) {
    switch (result) {
        case 0:
        case BT_ERR_FAULT:
        case BT_ERR_ARGUMENT:
        case BT_ERR_NO_PERM:
        case BT_ERR_RUN_FILES:
        case 103:  // 100 minus a rejection of the optimisation check
        case 104:
        case 105:
        case 106:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    // A fresh library per input, and a fresh run folder: runs of one input never meet another's.
    BtSetVntrRootForTests(folder.root.c_str());
    BtLibraryLoad();
    LogSetLineWriter(DropLine);
    Reader in{data, size};
    SetGlobalAppValue("OptCheck", (in.Byte() & 1) ? "1" : "0", "VNTRMgr");
    const std::string symbol = in.Text(), strategy = in.Text(), names = in.Text();
    for (int call = 0; call < kMaxCalls && in.Has(3); ++call) {
        const uint8_t control = in.Byte();
        const int runKind = static_cast<int8_t>(in.Byte());
        const int nInputs = static_cast<int>(in.Byte() % 104) - 2;  // -2 .. 101: out of range both ways
        float record[BT_RECORD_SIZE];
        for (float& v : record) v = in.Float();
        float inputs[BT_MAX_INPUTS + 2] = {};
        for (int i = 0; i < nInputs && i < BT_MAX_INPUTS + 2; ++i) inputs[i] = in.Float();
        const char* s = (control & 0x08) ? nullptr : symbol.c_str();
        const char* st = (control & 0x10) ? nullptr : strategy.c_str();
        const char* n = (control & 0x20) ? nullptr : names.c_str();
        if (control & 0x40) KLX_BTSetExit(record[BT_EXIT_PRICE]);
        int result = 0;
        switch (control % 3) {
            case 0:
                result = KLX_BTEvtTS(s, st, n, runKind, nInputs, inputs, record);
                break;
            case 1:
                result = KLX_BTEvtMC(s, st, n, runKind, nInputs, inputs, record);
                break;
            default:
                // The 9.5 recorder takes what KLX_BT collected: a checked count and cleaned symbol.
                if (nInputs >= 0 && nInputs <= BT_MAX_INPUTS && s)
                    result = BtRecordPerm(BtPermRecorder::TradeStation95, s, st, n, runKind, nInputs, inputs,
                                          record);
                break;
        }
        if (!Documented(result)) __builtin_trap();
    }
    BtLibraryUnload();
    BtSetVntrRootForTests(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder.root, ignored);
    return 0;
}
