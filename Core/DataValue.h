#pragma once
// CDataValue: the 12-byte tagged value (8-byte payload, 16-bit kind flags, 16-bit text length).
//
// It holds one of: a float, an integer, a 64-bit integer, a double, an integer or float range,
// a date-time, a short text inline (up to 8 characters), a longer owned text on the heap,
// a caller's pointer, or an RGB colour. It is the cell of value sets and tables
// (Core/DataValueSet.h, Core/DataValueTable.h).
//
// Ownership: a heap text belongs to its value unless the bulk bit is set. Copies are deep (the copy
// owns a text of its own); moves hand the text over. Every setter makes the value the kind it
// writes; a heap text is released when the value stops holding it.
// Reads of the wrong kind answer a neutral result (0, null, 1e9, 2147483646, "" or "Empty").
#include <cstdint>

#include "Core/KlxDefs.h"

class CTxt;
class CKLXDateTime;

// 1 when v lies within 200 of EMPTY_VALUE (1e9), the marker of a missing value; else 0.
int IsEmptyValue(float v);

#pragma pack(push, 1)
class CDataValue {
public:
    // Kind flags.
    enum : uint16_t {
        kFilled = 0x0001,    // holds something; without it every getter gives its neutral answer
        kInt = 0x0002,       // signed 32-bit integer
        kTextIn = 0x0004,    // up to 8 characters in the payload itself (8 without terminator)
        kTextRam = 0x0008,   // pointer to a zero-terminated heap copy
        kPtr = 0x0010,       // a caller's pointer, not owned
        kDate = 0x0020,      // the six bytes of a CKLXDateTime
        kIntRange = 0x0040,  // signed 32-bit minimum and maximum
        kFltRange = 0x0080,  // 32-bit float minimum and maximum
        kBulk = 0x0100,      // the heap text is owned elsewhere: never freed by this value
        kDouble = 0x0200,
        kInt64 = 0x0400,
        kColor = 0x0800,  // RGB colour, 0x00BBGGRR
    };
    // Kinds that make a filled value something other than a plain float.
    static constexpr uint16_t kNotFloat =
        kInt | kTextIn | kTextRam | kPtr | kDate | kIntRange | kDouble | kInt64 | kColor;
    static constexpr int kMaxTextLen = 65535;
    static constexpr int kInlineLen = 8;
    static constexpr int kRangeNone = 2147483646;  // bound answered for a value that is no integer range

    CDataValue() = default;
    CDataValue(const CDataValue& other);
    CDataValue(CDataValue&& other) noexcept;
    CDataValue& operator=(const CDataValue& other);
    CDataValue& operator=(CDataValue&& other) noexcept;
    ~CDataValue();

    // --- setters: each makes the value the kind it writes (filled unless said)
    void SetFloatVal(float v);
    void SetIntVal(int v);
    void SetInt64Val(int64_t v);
    void SetDoubleVal(double v);
    void SetColorVal(unsigned long rgb);  // stored as 32 bits
    void SetPtr(void* p);
    void SetDT(const CKLXDateTime* dt);  // null: SetEmpty
    void SetRange(int min, int max);
    void SetRange(float min, float max);
    // Up to 8 characters inline, longer ones on the heap (cut at 65535). strip 1 trims blanks, tabs,
    // quotes and carets from both ends of a heap text; inline texts are stored as they are.
    void SetText(const char* text, int strip = 0);
    void SetEmpty();       // not filled; reads as no value of any kind
    void SetFloatEmpty();  // not filled, payload EMPTY_VALUE
    void SetBulk(int on);  // marks the heap text as owned elsewhere (on 0: owned again)
    // Copies another value by its kind (nothing when from is null, the same value or not filled).
    // A text is copied with the given strip option.
    void SetVal(const CDataValue* from, int strip = 0);

    // --- kind tests
    int IsFilled() const { return (m_flags & kFilled) ? 1 : 0; }
    int IsText() const { return (m_flags & (kTextIn | kTextRam)) ? 1 : 0; }
    int IsTextRam() const { return (m_flags & kTextRam) ? 1 : 0; }
    int IsDouble() const { return (m_flags & kDouble) ? 1 : 0; }
    int IsDate() const { return (m_flags & kDate) ? 1 : 0; }
    int IsBulk() const { return (m_flags & kBulk) ? 1 : 0; }
    int IsInt() const { return (m_flags & kInt) ? 1 : 0; }
    int IsInt64() const { return (m_flags & kInt64) ? 1 : 0; }
    int IsColor() const { return (m_flags & kColor) ? 1 : 0; }
    int IsPtr() const { return (m_flags & kPtr) ? 1 : 0; }
    int IsFloat() const { return (m_flags & kNotFloat) ? 0 : 1; }  // a float range counts as a float
    int IsRange() const;
    uint16_t GetFlags() const { return m_flags; }
    int GetTextLen() const { return m_len; }

    // --- getters
    // 0 when not filled (out untouched); else 1 with the integer, or GetFloatVal truncated towards
    // zero (limited to the int range) for another kind.
    int GetIntVal(int* out) const;
    int GetInt64Val(int64_t* out) const;  // 64-bit integer, or GetIntVal widened
    // Not filled: 1e9. Integer: read as unsigned (-1 gives 4294967295). Date-time: its time of day
    // as HHMMSS. Float, float range (its minimum), double, 64-bit integer: the number. Else 1e9.
    float GetFloatVal() const;
    double GetDoubleVal() const;
    int GetIntValMin() const;  // bounds of a filled integer range, else 2147483646
    int GetIntValMax() const;
    float GetFloatValMin() const;  // bounds of a filled float range, else 1e9
    float GetFloatValMax() const;
    CKLXDateTime* GetDT() const;  // the payload as a date-time, null for another kind
    void* GetValPtr() const;      // the pointer of a filled pointer value, else null
    // The text of a filled text value, zero-terminated, else null. Heap texts and inline texts of
    // up to 7 characters are answered in place; an 8-character inline text has no terminator in the
    // payload and is answered as a copy in a small per-thread ring that the next calls reuse.
    const char* GetValTxtPtr() const;
    unsigned long GetColorVal() const;  // the first 32-bit word of the payload
    // The value as text (out emptied first): texts as they are, integers "%u", ranges "~min~max",
    // date-times as "3/5/2024 14:07:09", floats and doubles "%.4f" without trailing zeros,
    // 64-bit integers signed, colours "r,g,b", pointers "0x..." (the same form in every build),
    // "Empty" for a float that holds EMPTY_VALUE; an empty text when not filled. Returns the length.
    int GetValTxt(CTxt& out) const;
    // A filled, valid date-time in a numbered date text format (out left as it was otherwise);
    // the text's length, or -1 when this is no valid date-time.
    int GetDateTxt(CTxt& out, int format) const;

    // --- comparisons
    // Orders by this value's kind: floats by GetFloatVal, date-times by date (a non-date other is
    // taken as now), 64-bit integers, doubles by GetDoubleVal, texts ignoring case (sign-carrying),
    // everything else by GetIntVal. 0 when this value is not filled.
    int Compare(const CDataValue* other) const;
    int IsInRange(int v) const;          // integer range and min <= v <= max
    int IsInRange(float v) const;        // float range and min <= v <= max
    int IsEqual(unsigned long v) const;  // filled integer equal to v (32-bit)
    int IsEqual(float v) const;
    int IsEqual(double v) const;
    int IsEqual(const CKLXDateTime* dt, int depth) const;  // depth 0 or 6: all fields
    int IsEqual(const char* text) const;                   // whole text, ignoring case

private:
    void ReleaseText();           // frees an owned heap text; clears both text bits, bulk and length
    void SetKind(uint16_t kind);  // releases the text, zeroes the payload, flags = filled + kind
    void SetTextBytes(const char* text, int n, int strip);
    void CopyFrom(const CDataValue& other);
    const char* TextData() const;  // the text bytes (inline texts not terminated at 8)
    float Float0() const;
    float Float1() const;
    int32_t Int0() const;
    int32_t Int1() const;
    uint32_t Word0() const;
    int CompareText(const CDataValue* other) const;  // Core/DataValueCompare.cpp
    int CompareDate(const CDataValue* other) const;  // Core/DataValueDate.cpp
    void DateTxt(CTxt& out) const;                   // Core/DataValueDate.cpp

    unsigned char m_val[8] = {};
    uint16_t m_flags = 0;
    uint16_t m_len = 0;
};
#pragma pack(pop)

static_assert(sizeof(CDataValue) == 12, "CDataValue is a 12-byte record in every build");
