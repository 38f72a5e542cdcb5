#pragma once
// The TradeStation extension objects as the platform-bound exports call them: automation
// interfaces whose function tables this library reads by position (0 to 6 are the standard
// unknown/dispatch entries). Declared here in the order of the platform's tables; every entry
// returns a status, negative for a failure. Table positions the library never calls are filled by
// Unused entries so that the named ones keep their positions.
//
// No destructor is declared virtual on purpose: it would add table entries.
#include <cstdint>
#include <string>

#if defined(_WIN32) && defined(__i386__)
#define KLX_COMCALL __attribute__((stdcall))
#else
#define KLX_COMCALL
#endif

using KlxHResult = int32_t;
constexpr KlxHResult KLX_S_OK = 0;
constexpr KlxHResult KLX_E_NOTIMPL = static_cast<KlxHResult>(0x80004001u);
constexpr KlxHResult KLX_E_FAIL = static_cast<KlxHResult>(0x80004005u);
constexpr KlxHResult KLX_DISP_E_TYPEMISMATCH = static_cast<KlxHResult>(0x80020005u);

struct KlxGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
bool operator==(const KlxGuid& a, const KlxGuid& b);

// --- automation texts and values, laid out as the system's BSTR and VARIANT

// A length-prefixed UTF-16 text (Bstr_win.cpp: the system's allocator; Bstr_posix.cpp: our own).
using KlxBstr = char16_t*;
KlxBstr KlxBstrAlloc(const char* text);  // bytes 0..255 widened as they are; null for null
void KlxBstrFree(KlxBstr text);
std::string KlxBstrText(const char16_t* text);  // narrowed: characters above 255 become '?'

enum KlxVarType : uint16_t {
    KLX_VT_EMPTY = 0,
    KLX_VT_I2 = 2,
    KLX_VT_I4 = 3,
    KLX_VT_R4 = 4,
    KLX_VT_R8 = 5,
    KLX_VT_BSTR = 8,
    KLX_VT_BOOL = 11,
    KLX_VT_I1 = 16,
    KLX_VT_UI1 = 17,
    KLX_VT_UI2 = 18,
    KLX_VT_UI4 = 19,
    KLX_VT_I8 = 20,
    KLX_VT_UI8 = 21,
    KLX_VT_INT = 22,
    KLX_VT_UINT = 23,
};

struct KlxVariant {
    uint16_t vt = KLX_VT_EMPTY;
    uint16_t reserved1 = 0, reserved2 = 0, reserved3 = 0;
    union {
        int64_t llVal;
        int32_t lVal;
        int16_t iVal;
        int8_t cVal;
        uint8_t bVal;
        float fltVal;
        double dblVal;
        KlxBstr bstrVal;
        struct {
            void* pvRecord;
            void* pRecInfo;
        } record;
    };
    KlxVariant() : record{nullptr, nullptr} {}
};
static_assert(sizeof(KlxVariant) == 8 + 2 * sizeof(void*), "a VARIANT is 16 bytes (32-bit) or 24 (64-bit)");

// --- the interfaces

class KlxUnknown {
public:
    virtual KlxHResult KLX_COMCALL QueryInterface(const KlxGuid& iid, void** out) = 0;  // 0
    virtual uint32_t KLX_COMCALL AddRef() = 0;                                          // 1
    virtual uint32_t KLX_COMCALL Release() = 0;                                         // 2
};

class KlxDispatch : public KlxUnknown {
public:
    virtual KlxHResult KLX_COMCALL GetTypeInfoCount(uint32_t* count) = 0;                          // 3
    virtual KlxHResult KLX_COMCALL GetTypeInfo(uint32_t index, uint32_t locale, void** info) = 0;  // 4
    virtual KlxHResult KLX_COMCALL GetIDsOfNames(const KlxGuid& iid, char16_t** names, uint32_t count,
                                                 uint32_t locale, int32_t* ids) = 0;  // 5
    virtual KlxHResult KLX_COMCALL Invoke(int32_t id, const KlxGuid& iid, uint32_t locale, uint16_t flags,
                                          void* params, KlxVariant* result, void* excepInfo,
                                          uint32_t* argError) = 0;  // 6
};

// The unused entries stand several to a line, in table order.
// clang-format off
#define KLX_EL_UNUSED(n) \
    virtual KlxHResult KLX_COMCALL Unused##n() { return KLX_E_NOTIMPL; }

// The error record handed to the run-time error object: six texts, then two integers.
struct ELErrorRecord {
    KlxBstr source;
    KlxBstr shortDescription;
    KlxBstr product;
    KlxBstr message;
    KlxBstr longDescription;
    KlxBstr message2;
    int32_t zero;  // always 0
    int32_t code;
};

class ELSeries : public KlxDispatch {
public:
    KLX_EL_UNUSED(7) KLX_EL_UNUSED(8) KLX_EL_UNUSED(9) KLX_EL_UNUSED(10) KLX_EL_UNUSED(11)
    KLX_EL_UNUSED(12) KLX_EL_UNUSED(13) KLX_EL_UNUSED(14) KLX_EL_UNUSED(15)
    virtual KlxHResult KLX_COMCALL GetValue(int32_t barsAgo, double* value) = 0;  // 16
};

class ELDateSeries : public KlxDispatch {
public:
    KLX_EL_UNUSED(7) KLX_EL_UNUSED(8) KLX_EL_UNUSED(9)
    virtual KlxHResult KLX_COMCALL GetYear(int32_t barsAgo, int32_t* year) = 0;      // 10, four digits
    virtual KlxHResult KLX_COMCALL GetMonth(int32_t barsAgo, int32_t* month) = 0;    // 11
    virtual KlxHResult KLX_COMCALL GetDay(int32_t barsAgo, int32_t* day) = 0;        // 12
    virtual KlxHResult KLX_COMCALL GetHour(int32_t barsAgo, int32_t* hour) = 0;      // 13
    virtual KlxHResult KLX_COMCALL GetMinute(int32_t barsAgo, int32_t* minute) = 0;  // 14
};

class ELArray : public KlxDispatch {
public:
    KLX_EL_UNUSED(7) KLX_EL_UNUSED(8) KLX_EL_UNUSED(9) KLX_EL_UNUSED(10) KLX_EL_UNUSED(11)
    // The selected element (argument 0).
    virtual KlxHResult KLX_COMCALL GetValue(int32_t argument, KlxVariant* value) = 0;  // 12
    virtual KlxHResult KLX_COMCALL PutValue(int32_t argument, KlxVariant value) = 0;   // 13
    KLX_EL_UNUSED(14) KLX_EL_UNUSED(15) KLX_EL_UNUSED(16) KLX_EL_UNUSED(17) KLX_EL_UNUSED(18)
    KLX_EL_UNUSED(19) KLX_EL_UNUSED(20) KLX_EL_UNUSED(21) KLX_EL_UNUSED(22) KLX_EL_UNUSED(23)
    KLX_EL_UNUSED(24) KLX_EL_UNUSED(25)
    virtual KlxHResult KLX_COMCALL GetDimensions(int32_t* count) = 0;  // 26
    KLX_EL_UNUSED(27)
    virtual KlxHResult KLX_COMCALL SelectElement(int32_t dimension, int32_t index) = 0;  // 28
    virtual KlxHResult KLX_COMCALL GetDimensionSize(int32_t dimension, int32_t* size) = 0;  // 29
};

class ELPlatform : public KlxDispatch {
public:
    KLX_EL_UNUSED(7)
    virtual KlxHResult KLX_COMCALL GetNumber(int32_t* number) = 0;  // 8, the platform-supplied number
};

class ELRunTimeErrors : public KlxDispatch {
public:
    virtual KlxHResult KLX_COMCALL Register(ELErrorRecord* record, int32_t* id) = 0;  // 7
    virtual KlxHResult KLX_COMCALL Raise(int32_t id) = 0;                             // 8
};

class ELObject : public KlxDispatch {
public:
    virtual KlxHResult KLX_COMCALL GetMaxBarsBack(int32_t* bars) = 0;                   // 7
    virtual KlxHResult KLX_COMCALL GetCurrentBar(int32_t dataIndex, int32_t* bar) = 0;  // 8
    virtual KlxHResult KLX_COMCALL GetOpen(int32_t barsAgo, double* value) = 0;         // 9
    virtual KlxHResult KLX_COMCALL GetClose(int32_t barsAgo, double* value) = 0;        // 10
    virtual KlxHResult KLX_COMCALL GetLow(int32_t barsAgo, double* value) = 0;          // 11
    virtual KlxHResult KLX_COMCALL GetHigh(int32_t barsAgo, double* value) = 0;         // 12
    // The array of that name (a BSTR in the variant); null when there is none.
    virtual KlxHResult KLX_COMCALL GetArray(KlxVariant name, ELArray** array) = 0;  // 13
    KLX_EL_UNUSED(14)
    virtual KlxHResult KLX_COMCALL GetVolume(int32_t barsAgo, int32_t* volume) = 0;  // 15
    KLX_EL_UNUSED(16) KLX_EL_UNUSED(17) KLX_EL_UNUSED(18) KLX_EL_UNUSED(19) KLX_EL_UNUSED(20)
    KLX_EL_UNUSED(21) KLX_EL_UNUSED(22)
    // 23 to 25 and 31 give null when the member is missing.
    virtual KlxHResult KLX_COMCALL GetDateSeries(int32_t dataIndex, ELDateSeries** series) = 0;  // 23
    virtual KlxHResult KLX_COMCALL GetUpTicks(int32_t dataIndex, ELSeries** series) = 0;         // 24
    virtual KlxHResult KLX_COMCALL GetDownTicks(int32_t dataIndex, ELSeries** series) = 0;       // 25
    // Days since 30 December 1899, the fraction being the time of day.
    virtual KlxHResult KLX_COMCALL GetDateTime(int32_t barsAgo, double* value) = 0;  // 26
    KLX_EL_UNUSED(27) KLX_EL_UNUSED(28) KLX_EL_UNUSED(29) KLX_EL_UNUSED(30)
    virtual KlxHResult KLX_COMCALL GetPlatform(ELPlatform** platform) = 0;               // 31
    virtual KlxHResult KLX_COMCALL GetRunTimeErrors(ELRunTimeErrors** errors) = 0;       // 32
};

#undef KLX_EL_UNUSED
// clang-format on

// Interface identifiers.
extern const KlxGuid IID_ELObject;
extern const KlxGuid IID_ELArray;
extern const KlxGuid IID_ELSeries;
extern const KlxGuid IID_ELDateSeries;
extern const KlxGuid IID_ELPlatform;
extern const KlxGuid IID_ELRunTimeErrors;

// The data index that the exports pass for the strategy's own data.
constexpr int32_t EL_DATA_INDEX = 255;
