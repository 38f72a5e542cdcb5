/*
 * Converts a variant to a float by its type tag, reading the union member that matches and
 * widening or narrowing it. Every path ends by marking the variant empty, so a failed conversion
 * consumes it too.
 */
#include "backtest/ELVariant.h"

#include <cstdlib>
#include <string>

KlxHResult ELVariantToFloat(KlxVariant& v, float* out) {
    float result = 0;
    bool ok = true;
    switch (v.vt) {
        case KLX_VT_EMPTY:
            break;
        case KLX_VT_R4:
            result = v.fltVal;
            break;
        case KLX_VT_R8:
            result = static_cast<float>(v.dblVal);
            break;
        case KLX_VT_I1:
            result = v.cVal;
            break;
        case KLX_VT_UI1:
            result = v.bVal;
            break;
        case KLX_VT_I2:
            result = v.iVal;
            break;
        case KLX_VT_UI2:
            // The union has no unsigned 16-bit member: 65535 reads as -1 through iVal, and the
            // cast restores it.
            result = static_cast<uint16_t>(v.iVal);
            break;
        case KLX_VT_BOOL:
            result = v.iVal ? -1.0f : 0.0f;
            break;
        case KLX_VT_I4:
        case KLX_VT_INT:
            // A float holds 24 significant bits, so large integers are rounded: 16777217 becomes
            // 16777216.
            result = static_cast<float>(v.lVal);
            break;
        case KLX_VT_UI4:
        case KLX_VT_UINT:
            result = static_cast<float>(static_cast<uint32_t>(v.lVal));
            break;
        case KLX_VT_I8:
            result = static_cast<float>(v.llVal);
            break;
        case KLX_VT_UI8:
            result = static_cast<float>(static_cast<uint64_t>(v.llVal));
            break;
        case KLX_VT_BSTR: {
            const std::string text = KlxBstrText(v.bstrVal);
            // Freed only after the copy above, and cleared so that no dangling pointer stays in
            // the variant.
            KlxBstrFree(v.bstrVal);
            v.bstrVal = nullptr;
            char* end = nullptr;
            result = strtof(text.c_str(), &end);
            // The parse must stop at the terminator: "12.5x" fails. An empty text would also stop
            // there, hence its own test.
            ok = !text.empty() && end && *end == 0;
            break;
        }
        default:
            ok = false;
            break;
    }
    v.vt = KLX_VT_EMPTY;
    *out = ok ? result : 0.0f;
    return ok ? KLX_S_OK : KLX_DISP_E_TYPEMISMATCH;
}
