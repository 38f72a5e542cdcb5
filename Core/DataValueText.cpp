// CDataValue as text (GetValTxt).
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Core/DataValue.h"
#include "Core/Txt.h"

namespace {

// "%.4f" without trailing zeros and then without a trailing point: 1.5000 gives 1.5, 20.0000 gives 20.
void AppendTrimmed(char* buf, size_t size, double v) {
    std::snprintf(buf, size, "%.4f", v);
    char* point = std::strchr(buf, '.');
    // Infinities and NaN print without a point and stay as they are.
    if (!point) return;
    char* end = buf + std::strlen(buf);
    while (end > point + 1 && end[-1] == '0') *--end = '\0';
    if (end == point + 1) *point = '\0';
}

}  // namespace

// The first test that fits decides the form, so the order matters: a float range must be caught
// before the plain range, which reads the same value as integers. Returns the length of the text,
// 0 with out emptied for an unfilled value.
int CDataValue::GetValTxt(CTxt& out) const {
    out.Empty();
    if (!IsFilled()) return 0;
    // Room for the longest double in "%.4f": a sign, 309 digits, the point and 4 decimals.
    char a[400], b[400];
    if (IsText()) {
        int n = m_len;
        const char* text = TextData();
        // Width and precision are both the stored length, so exactly n characters come out and no
        // terminating zero is needed within them.
        out.Format("%-*.*s", n, n, text ? text : "");
    } else if (m_flags & kInt) {
        out.Format("%u", static_cast<unsigned>(Word0()));
    } else if (IsRange() && IsFloat()) {
        // A range from 1.5 to 20 becomes "~1.5~20".
        AppendTrimmed(a, sizeof a, Float0());
        AppendTrimmed(b, sizeof b, Float1());
        out.Format("%c%s%c%s", '~', a, '~', b);
    } else if (IsRange()) {
        out.Format("%c%d%c%d", '~', static_cast<int>(Int0()), '~', static_cast<int>(Int1()));
    } else if (m_flags & kDate) {
        DateTxt(out);
    } else if (m_flags & kDouble) {
        AppendTrimmed(a, sizeof a, GetDoubleVal());
        out = a;
    } else if (m_flags & kInt64) {
        int64_t v = 0;
        GetInt64Val(&v);
        out.Format("%" PRId64, v);
    } else if (m_flags & kColor) {
        uint32_t c = Word0();
        // Lowest byte first: 0x030201 gives "1,2,3".
        out.Format("%u,%u,%u", static_cast<unsigned>(c & 0xFF), static_cast<unsigned>((c >> 8) & 0xFF),
                   static_cast<unsigned>((c >> 16) & 0xFF));
    } else if (Word0() != 0x4E6E6B28u) {
        if (m_flags & kPtr) {
            out.Format("0x%" PRIXPTR, reinterpret_cast<uintptr_t>(GetValPtr()));
        } else {
            AppendTrimmed(a, sizeof a, Float0());
            out = a;
        }
    } else {
        out = "Empty";
    }
    return out.GetLength();
}
