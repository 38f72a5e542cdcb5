// The NinjaTrader entry and the value-passing round trips (64-bit build only).
#include "backtest/KLX_BT.h"

#if !(defined(_WIN32) && defined(__i386__))

#include <cstring>
#include <string>

#include "backtest/BTDLLMgr.h"
#include "backtest/BtLibrary.h"
#include "backtest/BtPaths.h"
#include "backtest/BtRecorderCommon.h"
#include "backtest/FaultGuard.h"

namespace {

int FaultCrash(const char* name, uint32_t code);

// Mode -1 answers with the number of the permutation that belongs to the inputs, mode -2 with its
// first flag, and other modes with 0 before the inputs are looked at. The platform tag is set in
// every case. The caller's memory is read once, inside the guarded step, and the rest works on the
// copies.
int NinjaPermutations(const char* inputNames, int mode, int nInputs, const float* inputs) {
    BtSetPlatformTag('N');
    if (mode != -1 && mode != -2) return 0;
    if (nInputs < 0 || nInputs > BT_MAX_INPUTS) {
        LOGTRACE("BTNT-A", 0, "Input count %d outside 0..%d", nInputs, BT_MAX_INPUTS);
        return BT_ERR_ARGUMENT;
    }
    // Caught in KLX_BTNT, which logs the text and returns -1.
    if (nInputs > 0 && !inputs) throw CBtFault{"inputs missing"};
    float values[BT_MAX_INPUTS] = {};
    CBtText names;
    uint32_t fault = 0;
    if (!BtGuarded(
            [&] {
                names.CopyFrom(inputNames);
                if (nInputs > 0) memcpy(values, inputs, sizeof(float) * static_cast<size_t>(nInputs));
            },
            &fault)) {
        return FaultCrash("KLX_BTNT", fault);
    }
    CBTDLLMgr& mgr = BtMgr();
    if (mode == -1) {
        std::lock_guard<CReadMostlyLock> hold(mgr.tableLock);
        // Zero means that the identifying inputs are not counted yet; BtInitIdentifyingInputs does
        // the same work under the same lock, so whichever comes first decides. With 6 inputs of
        // which the last 4 are context, inputCount becomes 2 and inputBytes 8.
        if (mgr.inputBytes == 0) {
            const int context = BtContextInputCount(names.Get());
            if (context > nInputs) {
                LOGTRACE("BTNT-A", 0, "%d context inputs but only %d inputs", context, nInputs);
                return BT_ERR_ARGUMENT;
            }
            const std::string folder = BtVntrRoot('C') + "/KLX_RSISample/SeqTest";
            mgr.cacheFolder = folder.c_str();
            const int seq = mgr.GetNextPermSeqIn(folder);  // only logged; once per process
            mgr.inputCount = nInputs - context;
            mgr.inputBytes = 4 * mgr.inputCount;
            // Stored last, with release: a thread that reads true with acquire also sees the count
            // and the byte size set above.
            mgr.inputsKnown.store(mgr.inputBytes != 0, std::memory_order_release);
            LOGTRACE("BTNT-A", 0, "PermInit %d Inputs(Context=%d) Seq=%d Inp1+2=%g,%g/%g Mgr=%p",
                     mgr.inputCount, context, seq, values[0], values[1], values[2], static_cast<void*>(&mgr));
        }
    }
    CBTDLLPerm* perm = mgr.TakePerm(values);
    if (!perm) return -1;
    int result = 0;
    if (mode == -2) {
        result = perm->firstFlag;
    } else {
        // Only the permutation numbered 1 gets the flag, and only in mode -1; mode -2 just reads
        // it.
        if (perm->number == 1) perm->firstFlag = 1;
        result = perm->number;
    }
    // The result is read before the permutation is given back, and no path between TakePerm and
    // here returns early.
    mgr.GivePerm(perm, false);
    return result;
}

// Makes a path-like text into plain characters: slashes of both kinds are dropped and a colon
// becomes an underscore, so "C:\a/b" becomes "C_ab". Null gives an empty text.
std::string Cleaned(const char* text) {
    std::string out;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '/' || *c == '\\') continue;
        out.push_back(*c == ':' ? '_' : *c);
    }
    return out;
}

// Common end of every failed entry: logs the reason, then a "*FLUSH" line, and returns the -1 that
// the platform receives. A null reason stands for an exception of unknown type.
int InteropCrash(const char* name, const char* what) {
    LOGTRACE("KLX_BT", 0, "CRASH ERROR %s: %s", name, what ? what : "unknown exception");
    LOGTRACE("*FLUSH", 0, "Saving Logfile...");
    return -1;
}

int FaultCrash(const char* name, uint32_t code) {
    char text[80];
    snprintf(text, sizeof text, "processor fault 0x%08X at the caller's values", static_cast<unsigned>(code));
    return InteropCrash(name, text);
}

// The round trips' steps: fixed values out, a line echoing what came in. The caller's memory is read
// and written inside guarded steps only.
int RoundTrip(const char* name, const char* received, const char* data, const char* names, const float* vals,
              float* out, char* errText, bool callNinja) {
    // Tested before any guarded step; the exported function around this call turns the throw into
    // -1.
    if (!vals || !out || !errText) throw CBtFault{"value pointer missing"};
    CBtText receivedText, dataText, namesText;
    float v[2] = {};
    uint32_t fault = 0;
    // Texts and both values are copied here, so the formatting below never touches the caller's
    // memory. The copy also remembers a null text, which the line then shows as "(null)".
    if (!BtGuarded(
            [&] {
                receivedText.CopyFrom(received);
                dataText.CopyFrom(data);
                namesText.CopyFrom(names);
                v[0] = vals[0];
                v[1] = vals[1];
            },
            &fault)) {
        return FaultCrash(name, fault);
    }
    CTxt line;
    line.Format("NTHdr: Received: %s Val1=%f/%f Out:%f/%f",
                receivedText.isNull ? "(null)" : receivedText.Get(), v[0], v[1], 20.01f, 22.2f);
    CTxt error;
    error.Format("ERROR: %s", static_cast<const char*>(line));
    // Writing back is guarded apart from reading: a fault here also ends in -1, after the line has
    // been built but before the nested call.
    if (!BtGuarded(
            [&] {
                out[0] = 20.01f;
                out[1] = 22.2f;
                memcpy(errText, static_cast<const char*>(error), static_cast<size_t>(error.GetLength()) + 1);
            },
            &fault)) {
        return FaultCrash(name, fault);
    }
    // Mode 2 is neither -1 nor -2, so this call sets the platform tag to 'N' and returns 0 without
    // using the count or the values. Its result is ignored, and the round trip still returns 0.
    if (callNinja) {
        const std::string cleanReceived = Cleaned(receivedText.Get()), cleanData = Cleaned(dataText.Get());
        KLX_BTNT(cleanReceived.c_str(), cleanData.c_str(), namesText.Get(), 2, 6, v, v);
    }
    return 0;
}

}  // namespace

// The C boundary: no C++ exception may pass into the host, so each one ends here as a log line and
// -1. The first two texts and the first float pointer are accepted for the signature and not used.
extern "C" int KLX_EXPORT_CC KLX_BTNT(const char*, const char*, const char* inputNames, int mode, int nInputs,
                                      const float*, const float* inputs) {
    try {
        return NinjaPermutations(inputNames, mode, nInputs, inputs);
    } catch (const CBtFault& fault) {
        return InteropCrash("KLX_BTNT", fault.what);
    } catch (...) {
        return InteropCrash("KLX_BTNT", nullptr);
    }
}

// The round trip with all three texts, followed by the nested KLX_BTNT call.
extern "C" int KLX_EXPORT_CC KLX_NT(const char* received, const char* data, const char* names,
                                    const float* vals, float* out, char* errText) {
    try {
        return RoundTrip("KLX_NT", received, data, names, vals, out, errText, true);
    } catch (const CBtFault& fault) {
        return InteropCrash("KLX_NT", fault.what);
    } catch (...) {
        return InteropCrash("KLX_NT", nullptr);
    }
}

// The shorter round trip: the second text is ignored, data and names go in as null, and no nested
// call is made, so the platform tag stays as it was.
extern "C" int KLX_EXPORT_CC KLX_CSTest(const char* received, const char*, const float* vals, float* out,
                                        char* errText) {
    try {
        return RoundTrip("KLX_CSTest", received, nullptr, nullptr, vals, out, errText, false);
    } catch (const CBtFault& fault) {
        return InteropCrash("KLX_CSTest", fault.what);
    } catch (...) {
        return InteropCrash("KLX_CSTest", nullptr);
    }
}

#endif
