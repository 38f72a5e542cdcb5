/*
 * Wraps the platform's array and error objects so that callers see plain floats, codes and two
 * exception types. Each call goes through OnPlatform, which turns a processor fault into
 * CBtPlatformFault, and its status is then checked and thrown as CBtComError; only releasing an
 * object swallows the fault. Array elements are reached by selecting an index and then reading or
 * writing, so the two steps must stay together.
 */
#include "backtest/ELCalls.h"

#include <string>

#include "Core/Log.h"
#include "Core/Txt.h"
#include "backtest/ELVariant.h"

namespace {
constexpr const char* kVendor = "KLX Software";
}

// Runs from ComRef's destructor, where an exception would end the process, so a fault is logged
// instead of thrown.
void ELReleaseGuarded(KlxUnknown* p) {
    if (!p) return;
    uint32_t fault = 0;
    if (!BtGuarded([&] { p->Release(); }, &fault))
        LOGTRACE("KLX_BT", 0, "Release of a platform object %p: processor fault 0x%08X", static_cast<void*>(p),
                 static_cast<unsigned>(fault));
}

float ELVariantFloat(KlxVariant& v) {
    float result = 0;
    // Stricter than ELCheck: a status other than KLX_S_OK, even a positive one, counts as a
    // mismatch.
    if (OnPlatform([&] { return ELVariantToFloat(v, &result); }) != KLX_S_OK)
        throw CBtComError{KLX_DISP_E_TYPEMISMATCH, &IID_ELArray};
    return result;
}

ELArray* ELLookUpArray(ELObject* el, const char* name) {
    BstrHolder text(name);
    KlxVariant v;
    v.vt = KLX_VT_BSTR;
    // The variant only borrows the text; BstrHolder frees it, also when ELCheck throws.
    v.bstrVal = text.Get();
    ELArray* array = nullptr;
    ELCheck(OnPlatform([&] { return el->GetArray(v, &array); }), IID_ELObject);
    return array;
}

float ELReadElement(ELArray* array, int index) {
    // The selection is kept in the array object, and GetValue reads whichever element was selected
    // last.
    ELCheck(OnPlatform([&] { return array->SelectElement(0, index); }), IID_ELArray);
    KlxVariant v;
    ELCheck(OnPlatform([&] { return array->GetValue(0, &v); }), IID_ELArray);
    return ELVariantFloat(v);
}

void ELWriteElement(ELArray* array, int index, float value) {
    ELCheck(OnPlatform([&] { return array->SelectElement(0, index); }), IID_ELArray);
    KlxVariant v;
    v.vt = KLX_VT_R4;
    v.fltVal = value;
    ELCheck(OnPlatform([&] { return array->PutValue(0, v); }), IID_ELArray);
}

// Code 6 with the text "X missing" and the prefix "KLX_BT.DLL Error#" gives "KLX_BT.DLL Error#6
// occured - X missing". Without an object or an error interface nothing is reported.
void ELRaiseError(ELObject* el, int code, const char* text, const char* detail, const ELErrorTexts& texts) {
    CTxt message;
    message.Format("%s%d occured", texts.messagePrefix, code);
    if (text) {
        message += " - ";
        message += text;
    }
    if (detail) {
        message += ": ";
        message += detail;
    }
    if (!el) return;
    ComRef<ELRunTimeErrors> errors;
    ELCheck(OnPlatform([&] { return el->GetRunTimeErrors(errors.Out()); }), IID_ELObject);
    if (!errors.Get()) return;
    // The record holds bare pointers into these holders, so they must live until Register and
    // Raise have returned.
    BstrHolder source(kVendor), shortText("DLL Error"), product(texts.product), msg(message),
        longText("Long DLL Error"), msg2(message);
    ELErrorRecord record = {
        source.Get(), shortText.Get(), product.Get(), msg.Get(), longText.Get(), msg2.Get(), 0, code};
    int32_t id = 0;
    ELCheck(OnPlatform([&] { return errors->Register(&record, &id); }), IID_ELRunTimeErrors);
    ELCheck(OnPlatform([&] { return errors->Raise(id); }), IID_ELRunTimeErrors);
}

// The order matters: a null array must not be called, and the size is asked of dimension 0 alone,
// which describes the whole array only once there is known to be one dimension.
int ELCheckArray(ELObject* el, ELArray* array, const char* name, int minSize, ELErrorSender send) {
    const std::string n(name);
    if (!array) {
        send(el, 6, (n + " missing").c_str(), nullptr);
        return 6;
    }
    int32_t dims = 0;
    ELCheck(OnPlatform([&] { return array->GetDimensions(&dims); }), IID_ELArray);
    if (dims != 1) {
        send(el, 7, (n + " dimensions wrong").c_str(), nullptr);
        return 7;
    }
    int32_t size = 0;
    ELCheck(OnPlatform([&] { return array->GetDimensionSize(0, &size); }), IID_ELArray);
    if (size < minSize) {
        send(el, 8, (n + " Size wrong").c_str(), nullptr);
        return 8;
    }
    return 0;
}
