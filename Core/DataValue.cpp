// CDataValue: construction, ownership of heap texts, setters and numeric getters.
#include "Core/DataValue.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr char kStripChars[] = " \t\"'^";

bool IsStripChar(char c) { return c != '\0' && std::strchr(kStripChars, c) != nullptr; }

// Float or double to int, truncated towards zero and limited to the int range (NaN gives 0), so
// that no conversion of an out-of-range number is undefined.
int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

int IsEmptyValue(float v) {
    double d = static_cast<double>(v) - 1e9;
    return (d >= -200.0 && d <= 200.0) ? 1 : 0;
}

// --- construction and ownership

CDataValue::CDataValue(const CDataValue& other) { CopyFrom(other); }

CDataValue::CDataValue(CDataValue&& other) noexcept {
    std::memcpy(m_val, other.m_val, sizeof m_val);
    m_flags = other.m_flags;
    m_len = other.m_len;
    // The moved-from value gives up its text without freeing it.
    std::memset(other.m_val, 0, sizeof other.m_val);
    other.m_flags = 0;
    other.m_len = 0;
}

CDataValue& CDataValue::operator=(const CDataValue& other) {
    if (this != &other) {
        ReleaseText();
        CopyFrom(other);
    }
    return *this;
}

CDataValue& CDataValue::operator=(CDataValue&& other) noexcept {
    if (this != &other) {
        ReleaseText();
        std::memcpy(m_val, other.m_val, sizeof m_val);
        m_flags = other.m_flags;
        m_len = other.m_len;
        std::memset(other.m_val, 0, sizeof other.m_val);
        other.m_flags = 0;
        other.m_len = 0;
    }
    return *this;
}

CDataValue::~CDataValue() { ReleaseText(); }

// Deep copy: a heap text gets a copy of its own, owned by this value.
void CDataValue::CopyFrom(const CDataValue& other) {
    std::memcpy(m_val, other.m_val, sizeof m_val);
    m_flags = other.m_flags;
    m_len = other.m_len;
    if (!(m_flags & kTextRam)) return;
    m_flags = static_cast<uint16_t>(m_flags & ~kBulk);
    const char* src = other.TextData();
    char* copy = src ? new (std::nothrow) char[m_len + 1u] : nullptr;
    if (!copy) {
        // No text to copy (or no memory): an empty text rather than a shared pointer.
        m_flags = static_cast<uint16_t>(m_flags & ~kTextRam);
        std::memset(m_val, 0, sizeof m_val);
        m_len = 0;
        if (m_flags & kFilled) m_flags |= kTextIn;
        return;
    }
    std::memcpy(copy, src, m_len);
    copy[m_len] = '\0';
    std::memset(m_val, 0, sizeof m_val);
    std::memcpy(m_val, &copy, sizeof copy);
}

void CDataValue::ReleaseText() {
    if (m_flags & kTextRam) {
        char* p = nullptr;
        std::memcpy(&p, m_val, sizeof p);
        if (!(m_flags & kBulk)) delete[] p;
        std::memset(m_val, 0, sizeof m_val);
    }
    if (m_flags & kTextIn) std::memset(m_val, 0, sizeof m_val);
    m_flags = static_cast<uint16_t>(m_flags & ~(kTextIn | kTextRam | kBulk));
    m_len = 0;
}

void CDataValue::SetKind(uint16_t kind) {
    ReleaseText();
    std::memset(m_val, 0, sizeof m_val);
    m_flags = static_cast<uint16_t>(kFilled | kind);
}

// --- payload access (memcpy: the payload has no alignment of its own)

float CDataValue::Float0() const {
    float f;
    std::memcpy(&f, m_val, 4);
    return f;
}

float CDataValue::Float1() const {
    float f;
    std::memcpy(&f, m_val + 4, 4);
    return f;
}

int32_t CDataValue::Int0() const {
    int32_t v;
    std::memcpy(&v, m_val, 4);
    return v;
}

int32_t CDataValue::Int1() const {
    int32_t v;
    std::memcpy(&v, m_val + 4, 4);
    return v;
}

uint32_t CDataValue::Word0() const {
    uint32_t v;
    std::memcpy(&v, m_val, 4);
    return v;
}

const char* CDataValue::TextData() const {
    if (m_flags & kTextRam) {
        const char* p = nullptr;
        std::memcpy(&p, m_val, sizeof p);
        return p;
    }
    if (m_flags & kTextIn) return reinterpret_cast<const char*>(m_val);
    return nullptr;
}

// --- setters

void CDataValue::SetFloatVal(float v) {
    SetKind(0);
    std::memcpy(m_val, &v, 4);
}

void CDataValue::SetIntVal(int v) {
    SetKind(kInt);
    int32_t i = v;
    std::memcpy(m_val, &i, 4);
}

void CDataValue::SetInt64Val(int64_t v) {
    SetKind(kInt64);
    std::memcpy(m_val, &v, 8);
}

void CDataValue::SetDoubleVal(double v) {
    SetKind(kDouble);
    std::memcpy(m_val, &v, 8);
}

void CDataValue::SetColorVal(unsigned long rgb) {
    SetKind(kColor);
    uint32_t c = static_cast<uint32_t>(rgb);
    std::memcpy(m_val, &c, 4);
}

void CDataValue::SetPtr(void* p) {
    SetKind(kPtr);
    std::memcpy(m_val, &p, sizeof p);
}

void CDataValue::SetDT(const CKLXDateTime* dt) {
    if (!dt) {
        SetEmpty();
        return;
    }
    unsigned char bytes[6];
    std::memcpy(bytes, dt, 6);  // copied first: dt may be this value's own payload
    SetKind(kDate);
    std::memcpy(m_val, bytes, 6);
}

void CDataValue::SetRange(int min, int max) {
    SetKind(kIntRange);
    int32_t a = min, b = max;
    std::memcpy(m_val, &a, 4);
    std::memcpy(m_val + 4, &b, 4);
}

void CDataValue::SetRange(float min, float max) {
    SetKind(kFltRange);
    std::memcpy(m_val, &min, 4);
    std::memcpy(m_val + 4, &max, 4);
}

void CDataValue::SetText(const char* text, int strip) {
    if (!text) text = "";
    size_t n = std::strlen(text);
    SetTextBytes(text, n > static_cast<size_t>(kMaxTextLen) ? kMaxTextLen : static_cast<int>(n), strip);
}

// Stores n bytes of text (no terminator needed). The bytes may belong to this very value, so the new
// text is built before the old one is released.
void CDataValue::SetTextBytes(const char* text, int n, int strip) {
    if (n <= kInlineLen) {
        unsigned char bytes[kInlineLen] = {};
        std::memcpy(bytes, text, static_cast<size_t>(n));
        SetKind(kTextIn);
        std::memcpy(m_val, bytes, sizeof bytes);
        m_len = static_cast<uint16_t>(n);
        return;
    }
    const char* begin = text;
    const char* end = text + n;
    if (strip == 1) {
        while (begin < end && IsStripChar(*begin)) ++begin;
        while (end > begin && IsStripChar(end[-1])) --end;
    }
    size_t len = static_cast<size_t>(end - begin);
    char* copy = new (std::nothrow) char[len + 1];
    if (!copy) {
        SetEmpty();
        return;
    }
    std::memcpy(copy, begin, len);
    copy[len] = '\0';
    SetKind(kTextRam);
    std::memcpy(m_val, &copy, sizeof copy);
    m_len = static_cast<uint16_t>(len);
}

void CDataValue::SetEmpty() {
    SetKind(kPtr);
    m_flags = kPtr;  // an empty pointer that is not filled: no kind answers a value
}

void CDataValue::SetFloatEmpty() {
    SetKind(0);
    m_flags = 0;
    std::memcpy(m_val, &EMPTY_VALUE, 4);
}

void CDataValue::SetBulk(int on) {
    if (on)
        m_flags |= kBulk;
    else
        m_flags = static_cast<uint16_t>(m_flags & ~kBulk);
}

void CDataValue::SetVal(const CDataValue* from, int strip) {
    if (!from || from == this || !from->IsFilled()) return;
    if (from->IsRange()) {
        if (from->IsFloat())
            SetRange(from->GetFloatValMin(), from->GetFloatValMax());
        else
            SetRange(from->GetIntValMin(), from->GetIntValMax());
    } else if (from->IsFloat()) {
        SetFloatVal(from->GetFloatVal());
    } else if (from->IsText()) {
        SetTextBytes(from->TextData(), from->m_len, strip);
    } else if (from->IsDate()) {
        SetDT(from->GetDT());
    } else if (from->IsColor()) {
        SetColorVal(from->GetColorVal());
    } else if (from->IsInt64()) {
        int64_t v = 0;
        from->GetInt64Val(&v);
        SetInt64Val(v);
    } else if (from->IsDouble()) {
        SetDoubleVal(from->GetDoubleVal());
    } else if (from->IsPtr()) {
        SetPtr(from->GetValPtr());
    } else {
        int v = 0;
        from->GetIntVal(&v);
        SetIntVal(v);
    }
}

// --- getters

int CDataValue::IsRange() const {
    if (m_flags & (kInt | kTextIn | kTextRam | kPtr | kDate)) return 0;
    return (m_flags & (kIntRange | kFltRange)) ? 1 : 0;
}

int CDataValue::GetIntVal(int* out) const {
    if (!IsFilled()) return 0;
    int v = (m_flags & kInt) ? Int0() : TruncToInt(GetDoubleVal());
    if (out) *out = v;
    return 1;
}

int CDataValue::GetInt64Val(int64_t* out) const {
    if (!IsFilled()) return 0;
    int64_t v;
    if (m_flags & kInt64) {
        std::memcpy(&v, m_val, 8);
    } else {
        int i = 0;
        GetIntVal(&i);
        v = i;
    }
    if (out) *out = v;
    return 1;
}

double CDataValue::GetDoubleVal() const {
    if (!IsFilled()) return EMPTY_VALUE;
    if (m_flags & kInt) return static_cast<double>(static_cast<uint32_t>(Int0()));
    if (m_flags & kDate) return m_val[3] * 10000.0 + m_val[4] * 100.0 + m_val[5];
    if (m_flags & kDouble) {
        double d;
        std::memcpy(&d, m_val, 8);
        return d;
    }
    if (m_flags & kInt64) {
        int64_t v;
        std::memcpy(&v, m_val, 8);
        return static_cast<double>(v);
    }
    if (IsFloat()) return Float0();
    return EMPTY_VALUE;
}

float CDataValue::GetFloatVal() const { return static_cast<float>(GetDoubleVal()); }

int CDataValue::GetIntValMin() const {
    return (IsFilled() && IsRange() && (m_flags & kIntRange)) ? Int0() : kRangeNone;
}

int CDataValue::GetIntValMax() const {
    return (IsFilled() && IsRange() && (m_flags & kIntRange)) ? Int1() : kRangeNone;
}

float CDataValue::GetFloatValMin() const {
    return (IsFilled() && IsRange() && IsFloat()) ? Float0() : EMPTY_VALUE;
}

float CDataValue::GetFloatValMax() const {
    return (IsFilled() && IsRange() && IsFloat()) ? Float1() : EMPTY_VALUE;
}

CKLXDateTime* CDataValue::GetDT() const {
    if (!IsFilled() || !(m_flags & kDate)) return nullptr;
    return reinterpret_cast<CKLXDateTime*>(const_cast<unsigned char*>(m_val));
}

void* CDataValue::GetValPtr() const {
    if (!IsFilled() || !(m_flags & kPtr)) return nullptr;
    void* p = nullptr;
    std::memcpy(&p, m_val, sizeof p);
    return p;
}

const char* CDataValue::GetValTxtPtr() const {
    if (!IsFilled()) return nullptr;
    if ((m_flags & kTextIn) && m_len == kInlineLen) {
        thread_local char ring[4][kInlineLen + 1];
        thread_local unsigned next = 0;
        char* slot = ring[next++ % 4];
        std::memcpy(slot, m_val, kInlineLen);
        slot[kInlineLen] = '\0';
        return slot;
    }
    return TextData();
}

unsigned long CDataValue::GetColorVal() const { return Word0(); }
