// The NinjaTrader entry and the value-passing round trips (64-bit build only).
#include "backtest/KLX_BT.h"

#if !(defined(_WIN32) && defined(__i386__))

#include <cstring>
#include <string>

#include "backtest/BTDLLMgr.h"
#include "backtest/BtLibrary.h"
#include "backtest/BtPaths.h"
#include "backtest/BtRecorderCommon.h"

namespace {

int NinjaPermutations(const char* inputNames, int mode, int nInputs, const float* inputs) {
    BtSetPlatformTag('N');
    if (mode != -1 && mode != -2) return 0;
    if (nInputs < 0 || nInputs > BT_MAX_INPUTS) {
        LOGTRACE("BTNT-A", 0, "Input count %d outside 0..%d", nInputs, BT_MAX_INPUTS);
        return BT_ERR_ARGUMENT;
    }
    if (nInputs > 0 && !inputs) throw CBtFault{"inputs missing"};
    float values[BT_MAX_INPUTS] = {};
    if (nInputs > 0) memcpy(values, inputs, sizeof(float) * static_cast<size_t>(nInputs));
    CBTDLLMgr& mgr = BtMgr();
    if (mode == -1 && mgr.inputBytes == 0) {
        const int context = BtContextInputCount(inputNames);
        if (context > nInputs) {
            LOGTRACE("BTNT-A", 0, "%d context inputs but only %d inputs", context, nInputs);
            return BT_ERR_ARGUMENT;
        }
        mgr.cacheFolder = (BtVntrRoot('C') + "/KLX_RSISample/SeqTest").c_str();
        const int seq = mgr.GetNextPermSeq();
        mgr.inputCount = nInputs - context;
        mgr.inputBytes = 4 * mgr.inputCount;
        LOGTRACE("BTNT-A", 0, "PermInit %d Inputs(Context=%d) Seq=%d Inp1+2=%g,%g/%g Mgr=%p", mgr.inputCount, context,
                 seq, values[0], values[1], values[2], static_cast<void*>(&mgr));
    }
    CBTDLLPerm* perm = mgr.FindMCPerm(values);
    if (!perm) return -1;
    if (mode == -2) return perm->firstFlag;
    if (perm->number == 1) perm->firstFlag = 1;
    return perm->number;
}

std::string Cleaned(const char* text) {
    std::string out;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '/' || *c == '\\') continue;
        out.push_back(*c == ':' ? '_' : *c);
    }
    return out;
}

// Steps shared by the two round trips: fixed values out, a line echoing what came in.
void RoundTrip(const char* received, const float* vals, float* out, char* errText) {
    if (!vals || !out || !errText) throw CBtFault{"value pointer missing"};
    out[0] = 20.01f;
    out[1] = 22.2f;
    CTxt line;
    line.Format("NTHdr: Received: %s Val1=%f/%f Out:%f/%f", received ? received : "(null)", vals[0], vals[1],
                20.01f, 22.2f);
    CTxt error;
    error.Format("ERROR: %s", static_cast<const char*>(line));
    memcpy(errText, static_cast<const char*>(error), static_cast<size_t>(error.GetLength()) + 1);
}

int InteropCrash(const char* name, const char* what) {
    LOGTRACE("KLX_BT", 0, "CRASH ERROR %s: %s", name, what ? what : "unknown exception");
    LOGTRACE("*FLUSH", 0, "Saving Logfile...");
    return -1;
}

}  // namespace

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

extern "C" int KLX_EXPORT_CC KLX_NT(const char* received, const char* data, const char* names, const float* vals,
                                    float* out, char* errText) {
    try {
        const std::string cleanReceived = Cleaned(received), cleanData = Cleaned(data);
        RoundTrip(received, vals, out, errText);
        KLX_BTNT(cleanReceived.c_str(), cleanData.c_str(), names, 2, 6, vals, out);
        return 0;
    } catch (const CBtFault& fault) {
        return InteropCrash("KLX_NT", fault.what);
    } catch (...) {
        return InteropCrash("KLX_NT", nullptr);
    }
}

extern "C" int KLX_EXPORT_CC KLX_CSTest(const char* received, const char*, const float* vals, float* out,
                                        char* errText) {
    try {
        RoundTrip(received, vals, out, errText);
        return 0;
    } catch (const CBtFault& fault) {
        return InteropCrash("KLX_CSTest", fault.what);
    } catch (...) {
        return InteropCrash("KLX_CSTest", nullptr);
    }
}

#endif
