/*
 * Drives the speech engine through late-bound COM automation: each operation is looked up by name
 * and invoked on the one IDispatch pointer kept here. FindClass must store the class id before
 * Create uses it, and until Create succeeds the engine calls return E_POINTER. The engine has to
 * be released before COM is uninitialised on its thread.
 */
#include "indicators/VoiceBackend.h"

#include "Core/WinPrelude.h"

#include <objbase.h>
#include <oleauto.h>

#include <string>
#include <vector>

namespace {

// The voice text engine's automation interface: the library calls it by the names of its
// operations through the dispatch entries, which every automation interface has.
const IID kVoiceTextIid = {0xFF2C7A50, 0x78F9, 0x11CE, {0xB7, 0x62, 0x00, 0xAA, 0x00, 0x4C, 0xD6, 0x5C}};

std::wstring Wide(const char* text) {
    if (!text || !*text) return std::wstring();
    // The length -1 makes the count include the terminating zero: "ab" gives 3. The wstring is
    // then built up to that zero.
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::vector<wchar_t> wide(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
    return std::wstring(wide.data());
}

// A text argument for the engine; freed with the argument.
class CBstrArg {
public:
    explicit CBstrArg(const char* text) : m_text(SysAllocString(Wide(text).c_str())) {}
    ~CBstrArg() { SysFreeString(m_text); }
    CBstrArg(const CBstrArg&) = delete;
    CBstrArg& operator=(const CBstrArg&) = delete;
    BSTR Get() const { return m_text; }

private:
    BSTR m_text;
};

class CWinVoiceBackend : public IVoiceBackend {
public:
    // A thread already in this model gives S_FALSE, which counts as success and needs its own
    // CoUninitialize.
    int32_t ComInit() override { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void ComUninit() override { CoUninitialize(); }
    int32_t FindClass(const char* progId) override { return CLSIDFromProgID(Wide(progId).c_str(), &m_class); }
    int32_t Create() override {
        void* engine = nullptr;
        const HRESULT hr = CoCreateInstance(m_class, nullptr, CLSCTX_LOCAL_SERVER, kVoiceTextIid, &engine);
        // The reference belongs to m_engine until ReleaseEngine; a second Create before that would
        // overwrite the pointer and lose it.
        if (SUCCEEDED(hr)) m_engine = static_cast<IDispatch*>(engine);
        return hr;
    }
    int32_t Register(const char* site, const char* application) override {
        CBstrArg a(site), b(application);
        VARIANT args[2];  // in reverse order
        VariantInit(&args[0]);
        VariantInit(&args[1]);
        // Automation takes the last argument first, so site goes in slot 1. The variants only
        // borrow the strings: a VariantClear here would free them, and a and b would free them
        // again.
        args[1].vt = VT_BSTR;
        args[1].bstrVal = a.Get();
        args[0].vt = VT_BSTR;
        args[0].bstrVal = b.Get();
        return Call(L"Register", DISPATCH_METHOD, args, 2, nullptr);
    }
    int32_t Speak(const char* text, uint32_t flags) override {
        CBstrArg t(text);
        VARIANT args[2];
        VariantInit(&args[0]);
        VariantInit(&args[1]);
        args[1].vt = VT_BSTR;
        args[1].bstrVal = t.Get();
        args[0].vt = VT_I4;
        args[0].lVal = static_cast<LONG>(flags);
        return Call(L"Speak", DISPATCH_METHOD, args, 2, nullptr);
    }
    int32_t Stop() override { return Call(L"StopSpeaking", DISPATCH_METHOD, nullptr, 0, nullptr); }
    int32_t IsSpeaking(bool* speaking) override {
        VARIANT result;
        VariantInit(&result);
        const HRESULT hr = Call(L"IsSpeaking", DISPATCH_PROPERTYGET, nullptr, 0, &result);
        *speaking = SUCCEEDED(hr) && result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;
        // The result variant is owned here, so whatever the engine put in it is freed once it has
        // been read.
        VariantClear(&result);
        return hr;
    }
    void ReleaseEngine() override {
        if (m_engine) m_engine->Release();
        m_engine = nullptr;
    }

private:
    HRESULT Call(const wchar_t* name, WORD kind, VARIANT* args, UINT count, VARIANT* result) {
        if (!m_engine) return E_POINTER;
        DISPID id = 0;
        LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
        // The dispatch id is asked for on every call, so an engine without that name fails here,
        // before Invoke.
        HRESULT hr = m_engine->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr)) return hr;
        DISPPARAMS params = {args, nullptr, count, 0};
        return m_engine->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, nullptr, nullptr);
    }

    CLSID m_class = {};
    IDispatch* m_engine = nullptr;
};

}  // namespace

IVoiceBackend* NewVoiceSystemBackend() { return new CWinVoiceBackend; }
