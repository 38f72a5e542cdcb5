#pragma once
// Calls on the platform's extension objects as every platform-bound export makes them: each call
// runs under the fault guard, a failure status is thrown as CBtComError, a processor fault as
// CBtPlatformFault; interfaces obtained from a property are released when they go out of use.
// The exports catch both and log them with their crash lines.
#include <cstdint>

#include "backtest/ELPlatform.h"
#include "backtest/FaultGuard.h"

// A failure status of a platform call, raised with the interface it came from.
struct CBtComError {
    KlxHResult status;
    const KlxGuid* iid;
};

// A processor fault inside a call on the platform's objects: a wild object pointer, a null or
// broken function table, or a fault inside the platform's own code.
struct CBtPlatformFault {
    uint32_t code;
};

inline void ELCheck(KlxHResult status, const KlxGuid& iid) {
    if (status < 0) throw CBtComError{status, &iid};
}

// Runs one call on a platform object guarded. The call holds nothing that needs cleaning up; what
// it hands out is owned outside it.
template <class Call>
KlxHResult OnPlatform(Call&& call) {
    KlxHResult status = KLX_E_FAIL;
    uint32_t fault = 0;
    if (!BtGuarded([&] { status = call(); }, &fault)) throw CBtPlatformFault{fault};
    return status;
}

// Releases the interface when it goes out of use (guarded: a wild pointer is logged, not followed).
void ELReleaseGuarded(KlxUnknown* p);

template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() { ELReleaseGuarded(m_p); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** Out() { return &m_p; }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }

private:
    T* m_p = nullptr;
};

class BstrHolder {
public:
    explicit BstrHolder(const char* text) : m_text(KlxBstrAlloc(text)) {}
    ~BstrHolder() { KlxBstrFree(m_text); }
    BstrHolder(const BstrHolder&) = delete;
    BstrHolder& operator=(const BstrHolder&) = delete;
    KlxBstr Get() const { return m_text; }

private:
    KlxBstr m_text;
};

// The value of a variant as a 32-bit float; a value that is no number is a type mismatch.
float ELVariantFloat(KlxVariant& v);
// The platform's array of that name (the caller releases it); null when there is none.
ELArray* ELLookUpArray(ELObject* el, const char* name);
// Element index of a one-dimensional array, read as a float or written as one.
float ELReadElement(ELArray* array, int index);
void ELWriteElement(ELArray* array, int index, float value);

// The error record that an export hands to the platform's run-time error object: the message is
// "<prefix>%d occured" with the code, then " - " and text, then ": " and detail when given.
struct ELErrorTexts {
    const char* product;        // the record's product text
    const char* messagePrefix;  // "KLX_BT.DLL Error#"
};
void ELRaiseError(ELObject* el, int code, const char* text, const char* detail, const ELErrorTexts& texts);

// Checks one platform array: missing, not one dimension, fewer than minSize elements. The error
// code sent through send (6, 7, 8 with "<name> missing", "<name> dimensions wrong",
// "<name> Size wrong"), or 0.
using ELErrorSender = void (*)(ELObject* el, int code, const char* text, const char* detail);
int ELCheckArray(ELObject* el, ELArray* array, const char* name, int minSize, ELErrorSender send);
