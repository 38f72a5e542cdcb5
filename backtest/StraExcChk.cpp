// The strategy exception manager: a strategy keeps its own copy of its bars, one call per bar.
#include <mutex>

#include "Core/Log.h"
#include "Core/Txt.h"
#include "backtest/ELCalls.h"
#include "backtest/KLX_BT.h"
#include "backtest/WFOBarStore.h"

namespace {

std::mutex g_storeLock;  // the store follows one strategy's calls; platforms may call from several threads

// Built on the first call and kept for the life of the process, so bars added by one call are
// there for the next. Use it only with g_storeLock held.
CWFOBarStore& Store() {
    static CWFOBarStore store;
    return store;
}

// A run starts with 101, sends 102 for each further bar and ends with 103. Each of the three adds
// the current bar. Other values only read and log the bar and still return 0.
enum StoreCommand : int { kLoadAndAdd = 101, kAdd = 102, kAddAndSave = 103 };

}  // namespace

// Returns -1 for a fault, a null el or an exception, and -2 for a missing or overlong symbol. What
// Load and Save report goes to the log only and does not change the 0.
extern "C" int KLX_EXPORT_CC KLX_StraExcChk(ELObject* el, int command, int barType, int interval, int notUsed,
                                            const char* symbolArg) {
    try {
        CBtText symbolText;
        uint32_t fault = 0;
        if (!BtGuarded([&] { symbolText.CopyFrom(symbolArg); }, &fault)) return -1;
        const char* symbol = symbolText.Get();
        if (!symbol || symbolText.TooLong()) return -2;
        if (!el) return -1;
        double open = 0, high = 0, low = 0, close = 0, when = 0;
        int32_t volume = 0;
        ELCheck(OnPlatform([&] { return el->GetOpen(0, &open); }), IID_ELObject);
        ELCheck(OnPlatform([&] { return el->GetHigh(0, &high); }), IID_ELObject);
        ELCheck(OnPlatform([&] { return el->GetLow(0, &low); }), IID_ELObject);
        ELCheck(OnPlatform([&] { return el->GetClose(0, &close); }), IID_ELObject);
        ELCheck(OnPlatform([&] { return el->GetVolume(0, &volume); }), IID_ELObject);
        ELCheck(OnPlatform([&] { return el->GetDateTime(0, &when); }), IID_ELObject);
        // An automation date; a time that rounds to midnight belongs to the next day. Whole minutes.
        CKLXDateTime dt;
        dt.SetDTFloat(when);
        // AddBar recognises a bar by its date-time, so times that differ only in their seconds
        // become the same bar, and the later one replaces the values of the earlier.
        dt.second = 0;
        CTxt whenText;
        dt.GetTxt(whenText, 17);
        LOGTRACE("ExcMgr", 1, "Cmd=%d, O=%.4f, H=%.4f, L=%.4f, C=%.4f, V=%d, DT=%s, NotUsed=%d, Sym=%s, Bar=%d/%d",
                 command, open, high, low, close, static_cast<int>(volume), static_cast<const char*>(whenText), notUsed,
                 symbol, barType, interval);
        // Taken after the platform has delivered the bar, so the lock is held for the store's work
        // alone.
        std::lock_guard<std::mutex> hold(g_storeLock);
        CWFOBarStore& store = Store();
        auto add = [&] {
            store.AddBar(dt, static_cast<float>(open), static_cast<float>(high), static_cast<float>(low),
                         static_cast<float>(close), static_cast<float>(volume));
        };
        CTxt msg;
        switch (command) {
            case kLoadAndAdd: {
                // Load empties the store first, so bars of an earlier run that were not saved are
                // dropped. When no file exists yet, the bar added next is the first one.
                const int n = store.Load(symbol, barType, interval, 0, msg);
                LOGTRACE("ExcMgr", 1, "Loaded ret=%d Sym=%s, Bar=%d/%d (%s)", n, symbol, barType, interval,
                         static_cast<const char*>(msg));
                add();
                break;
            }
            case kAdd:
                add();
                break;
            case kAddAndSave: {
                add();
                // The file is the one chosen by the last Load; the symbol and bar type of this
                // call are only logged. Without an earlier Load the path is empty and nothing is
                // written.
                const int n = store.Save(msg);
                LOGTRACE("ExcMgr", 1, "Saved  ret=%d Sym=%s, Bar=%d/%d (%s)", n, symbol, barType, interval,
                         static_cast<const char*>(msg));
                break;
            }
            default:
                break;
        }
        return 0;
    } catch (...) {
        LOGTRACE("ExcMgr", 1, "CRASH ERROR KLX_StraExcChk");
        LOGTRACE("*FLUSH", 0, "Saving Logfile...");
        return -1;
    }
}
