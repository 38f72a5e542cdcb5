// KLX_BSP: binds a study to its instance and to the platform's array and tick series.
#include <exception>
#include <string>

#include "Core/Log.h"
#include "backtest/ELVariant.h"
#include "backtest/FaultGuard.h"
#include "indicators/BSPMgr.h"
#include "indicators/CallerMemory.h"
#include "indicators/FnLibrary.h"
#include "indicators/KLX_FUNC1.h"

namespace {

constexpr const char* kVersion = "1.2b";
constexpr const char* kArrayName = "arrBSP";
constexpr int kArrayMinSize = 10;
constexpr int kHandleElement = 9;  // where the study finds its instance handle

// A platform call that failed (status) or faulted (fault code): an internal error of KLX_BSP.
struct CPlatformFailure {
    KlxHResult status;
    uint32_t fault;
};

// Runs one call on a platform object guarded; a failure status or a fault is thrown.
template <class Call>
void OnPlatform(Call&& call) {
    KlxHResult status = KLX_E_FAIL;
    uint32_t fault = 0;
    if (!BtGuarded([&] { status = call(); }, &fault)) throw CPlatformFailure{KLX_E_FAIL, fault};
    if (status < 0) throw CPlatformFailure{status, 0};
}

// "KLX_UT64 Error#<code> occured[ - msg][: id]", logged, for the caller's buffer.
std::string SendError(int code, const char* msg, const char* id) {
    char head[64];
    snprintf(head, sizeof head, "KLX_UT64 Error#%d occured", code);
    std::string text = head;
    if (msg) text += std::string(" - ") + msg;
    if (id) text += std::string(": ") + id;
    LOGTRACE("BRX", 3, "sendError: %.1000s", text.c_str());
    return text;
}

struct BarNumbers {
    int maxBarsBack = 0;
    int current = 0;
    int Absolute() const { return static_cast<int>(static_cast<int64_t>(maxBarsBack) + current - 1); }
};

BarNumbers ReadBarNumbers(ELObject* el) {
    BarNumbers n;
    OnPlatform([&] { return el->GetMaxBarsBack(&n.maxBarsBack); });
    OnPlatform([&] { return el->GetCurrentBar(EL_DATA_INDEX, &n.current); });
    return n;
}

float ReadElement(ELArray* array, int index) {
    OnPlatform([&] { return array->SelectElement(0, index); });
    KlxVariant v;
    OnPlatform([&] { return array->GetValue(0, &v); });
    float value = 0;
    OnPlatform([&] { return ELVariantToFloat(v, &value); });
    return value;
}

void WriteElement(ELArray* array, int index, float value) {
    OnPlatform([&] { return array->SelectElement(0, index); });
    KlxVariant v;
    v.vt = KLX_VT_R4;
    v.fltVal = value;
    OnPlatform([&] { return array->PutValue(0, v); });
}

// Steps 3 to 8 of a bind, on the instance of handle. error receives the caller's text.
int Bind(CBSP* bsp, int handle, ELObject* el, std::string& error) {
    if (!el) throw CPlatformFailure{KLX_E_FAIL, 0};
    const BarNumbers numbers = ReadBarNumbers(el);
    const int bar = numbers.Absolute();
    // Bindings are the object's: a re-created study, or a new pass over the bars, binds again.
    if (bsp->IsBound() && (bsp->boundTo != el || (bsp->lastBar != -1 && bsp->lastBar > bar)))
        bsp->DropBindings();
    if (!bsp->array) {
        ELArray* array = nullptr;
        KlxVariant name;
        name.vt = KLX_VT_BSTR;
        name.bstrVal = KlxBstrAlloc(kArrayName);
        uint32_t fault = 0;
        KlxHResult status = KLX_E_FAIL;
        const bool ran = BtGuarded([&] { status = el->GetArray(name, &array); }, &fault);
        KlxBstrFree(name.bstrVal);
        if (!ran) throw CPlatformFailure{KLX_E_FAIL, fault};
        if (status < 0) throw CPlatformFailure{status, 0};
        LOGTRACE("BSPMgr", 1, "pELVal=%p (ID=%.1000s)", static_cast<void*>(array), bsp->id.GetData());
        if (!array) {
            error = SendError(6, "arrBSP missing", nullptr);
            return -6;
        }
        bsp->array = array;  // held from here: a failure below gives it back with the bindings
        bsp->boundTo = el;
        int32_t dims = 0, size = 0;
        OnPlatform([&] { return array->GetDimensions(&dims); });
        if (dims != 1) {
            bsp->DropBindings();
            error = SendError(7, "arrBSP dimensions wrong", nullptr);
            return -7;
        }
        OnPlatform([&] { return array->GetDimensionSize(0, &size); });
        if (size < kArrayMinSize) {
            bsp->DropBindings();
            error = SendError(8, "arrBSP Size wrong", nullptr);
            return -8;
        }
    }
    if (!bsp->upTicks) {
        OnPlatform([&] { return el->GetUpTicks(EL_DATA_INDEX, &bsp->upTicks); });
        if (!bsp->upTicks) {
            error = SendError(3, "UpTicks missing", nullptr);
            return -3;
        }
        bsp->boundTo = el;
    }
    if (!bsp->downTicks) {
        OnPlatform([&] { return el->GetDownTicks(EL_DATA_INDEX, &bsp->downTicks); });
        if (!bsp->downTicks) {
            error = SendError(4, "DownTicks missing", nullptr);
            return -4;
        }
        bsp->boundTo = el;
    }
    double up = 0, down = 0;  // read as the platform expects, not used
    OnPlatform([&] { return bsp->upTicks->GetValue(0, &up); });
    OnPlatform([&] { return bsp->downTicks->GetValue(0, &down); });
    float element[5];
    for (int i = 0; i < 5; ++i) element[i] = ReadElement(bsp->array, i);
    const int avgLen = FnSlotInt(element[2]);
    const int volLen = FnSlotInt(element[3]);
    const int style = FnSlotInt(element[4]);
    if (bsp->lastBar == -1 || bsp->lastBar > bar) {  // a new pass over the bars
        LOGTRACE("BSPMgr", 1,
                 "Starting BSP Manager (Ver=%s %s %s) for ID=%.1000s, Bar=%d -> %d, AvgLen=%d, VolLen=%d, Style=%d",
                 kVersion, FN_BUILD_DATE, FN_BUILD_TIME, bsp->id.GetData(), bsp->lastBar, bar, avgLen, volLen, style);
        bsp->Reset(avgLen, volLen);
    }
    bsp->lastBar = bar;
    LOGTRACE("BSPMgr", 1, "KLX_BSPCalc1 pBSP=%p ELVal=%p", static_cast<void*>(bsp), static_cast<void*>(bsp->array));
    WriteElement(bsp->array, kHandleElement, static_cast<float>(handle));
    return 0;
}

// After an internal error: the text, the bar numbers read once more, -9.
int InternalError(const char* text, ELObject* el) {
    LOGTRACE("BSPMgr", 1, "%.1000s", text);
    BarNumbers numbers;
    if (el) {
        try {
            numbers = ReadBarNumbers(el);
        } catch (...) {  // the numbers stay 0
        }
    }
    LOGTRACE("BSPMgr", 1, "TEST: MaxBarsBack=%d, MnBarNbr=%d", numbers.maxBarsBack, numbers.Absolute());
    return -9;
}

}  // namespace

int KLX_FN_CC KLX_BSP(const char* name, int key1, int key2, char* prefixAndError, ELObject* el, int) {
    std::string nameText, prefix;
    if (!FnReadName(name, nameText)) return -2;
    // The prefix is the id's first part; a buffer holds no longer one.
    if (FnReadText(prefixAndError, prefix) && CBtText::TooLong(prefix)) return -2;
    const std::string id = prefix + "/" + nameText + "/" + std::to_string(key1) + "/" + std::to_string(key2);

    CBSPMgr& mgr = FnObjects().bspMgr;
    std::string error;
    int rc;
    {
        std::lock_guard<std::mutex> hold(mgr.Lock());
        const int index = mgr.FindOrAdd(id.c_str());
        CBSP* bsp = index < 0 ? nullptr : mgr.GetAt(index);
        if (index < 0) {
            error = SendError(1, "BSP Initialization Error", id.c_str());
            rc = -1;
        } else if (!bsp) {
            error = SendError(1, "BSP Get Instance Error", id.c_str());
            rc = -1;
        } else {
            try {
                rc = Bind(bsp, index + 1, el, error);
            } catch (const std::exception& e) {
                rc = InternalError(std::string(e.what()).substr(0, 1000).c_str(), el);
            } catch (...) {
                char text[128];
                snprintf(text, sizeof text, "Internal Error occured (g_BSPMgr=%p, pBSP=%p)", static_cast<void*>(&mgr),
                         static_cast<void*>(bsp));
                bsp->DropBindings();
                rc = InternalError(text, el);
            }
        }
    }
    if (!error.empty()) FnWriteErrorText(prefixAndError, error.c_str());
    return rc;
}
