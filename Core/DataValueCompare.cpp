// CDataValue comparisons: ranges, equality by type and the ordering of Compare.
#include <cstring>

#include "Core/AsciiChar.h"
#include "Core/DataValue.h"
#include "Core/SortRecords.h"
#include "Core/Txt.h"

int CDataValue::IsInRange(int v) const {
    if (!IsFilled() || !IsRange() || !(m_flags & kIntRange)) return 0;
    return (Int0() <= v && v <= Int1()) ? 1 : 0;
}

int CDataValue::IsInRange(float v) const {
    if (!IsFilled() || !IsRange() || !IsFloat()) return 0;
    return (Float0() <= v && v <= Float1()) ? 1 : 0;
}

int CDataValue::IsEqual(unsigned long v) const {
    if (!IsFilled() || !(m_flags & kInt)) return 0;
    return static_cast<unsigned long>(static_cast<uint32_t>(Int0())) == v ? 1 : 0;
}

int CDataValue::IsEqual(float v) const {
    if (!IsFilled()) return 0;
    return GetFloatVal() == v ? 1 : 0;
}

int CDataValue::IsEqual(double v) const {
    if (!IsFilled()) return 0;
    return GetDoubleVal() == v ? 1 : 0;
}

int CDataValue::IsEqual(const char* text) const {
    if (!IsFilled() || !IsText() || !text) return 0;
    const char* mine = TextData();
    size_t n = std::strlen(text);
    if (n != m_len || (n > 0 && !mine)) return 0;
    for (size_t i = 0; i < n; ++i)
        if (AsciiLower(mine[i]) != AsciiLower(text[i])) return 0;
    return 1;
}

namespace {

template <class T>
int Sign3(T a, T b) {
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
}

}  // namespace

int CDataValue::Compare(const CDataValue* other) const {
    if (!IsFilled() || !other) return 0;
    if (IsFloat()) return Sign3(GetFloatVal(), other->GetFloatVal());
    if (m_flags & kDate) return CompareDate(other);
    if (m_flags & kInt64) {
        int64_t a = 0, b = 0;
        GetInt64Val(&a);
        other->GetInt64Val(&b);
        return Sign3(a, b);
    }
    if (m_flags & kDouble) return Sign3(GetDoubleVal(), other->GetDoubleVal());
    if (IsText()) return CompareText(other);
    int a = 0, b = 0;
    GetIntVal(&a);
    other->GetIntVal(&b);
    return Sign3(a, b);
}

// Both values as GetValTxt gives them, compared ignoring ASCII case: -1, 0 or 1.
int CDataValue::CompareText(const CDataValue* other) const {
    CTxt mine, theirs;
    GetValTxt(mine);
    other->GetValTxt(theirs);
    const char* p = mine.GetData() ? mine.GetData() : "";
    const char* q = theirs.GetData() ? theirs.GetData() : "";
    int n = mine.GetLength(), m = theirs.GetLength();
    for (int i = 0; i < n && i < m; ++i) {
        int d = static_cast<unsigned char>(AsciiLower(p[i])) - static_cast<unsigned char>(AsciiLower(q[i]));
        if (d != 0) return SignOf(d);
    }
    return n < m ? -1 : (n > m ? 1 : 0);
}
