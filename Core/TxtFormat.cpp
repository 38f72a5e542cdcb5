// CTxt formatting: printf-style texts, number and hex texts, placeholders.
#include "Core/Txt.h"
#include "Core/AsciiChar.h"
#include "Core/StrFld.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The longest formatted text; longer results are cut.
constexpr int kMaxFormatted = 100000;

// Whether c ends a conversion that the C library's printf knows.
bool IsConversionLetter(char c) { return c && std::strchr("diouxXeEfFgGaAcspn%", c); }

// The format with every conversion of an unknown letter ("%P") replaced by the letter itself, as
// the program's texts have always been printed ("%s/%P_%s" prints a P). Flags, width, precision
// and length modifiers of such a conversion go with it. With out null only tells whether fmt has
// such a conversion (most formats have none and are used as they are).
bool PrintUnknownConversionsAsLetters(const char* fmt, std::string* out) {
    bool any = false;
    for (const char* p = fmt; *p;) {
        if (*p != '%') {
            if (out) *out += *p;
            ++p;
            continue;
        }
        const char* start = p++;
        while (*p && std::strchr("-+ #0'123456789.*hlLqjztIw", *p)) ++p;
        if (!*p) {  // a '%' at the end stays as it is
            if (out) out->append(start);
            break;
        }
        if (IsConversionLetter(*p)) {
            if (out) out->append(start, static_cast<size_t>(p + 1 - start));
        } else {
            any = true;
            if (out) *out += *p;
        }
        ++p;
    }
    return any;
}
}  // namespace

int CTxt::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = FormatV(fmt, args);
    va_end(args);
    return n;
}

int CTxt::FormatV(const char* fmt, va_list args) {
    if (!fmt) {
        MakeEmpty();
        return -1;
    }
    std::string known;
    if (PrintUnknownConversionsAsLetters(fmt, nullptr)) {
        PrintUnknownConversionsAsLetters(fmt, &known);
        fmt = known.c_str();
    }
    // Most texts fit the small buffer; the arguments may point into this very text, so the result
    // is always built apart and assigned afterwards.
    char small[1024];
    va_list probe;
    va_copy(probe, args);
    int n = std::vsnprintf(small, sizeof small, fmt, probe);
    va_end(probe);
    if (n < 0) {
        MakeEmpty();
        return -1;
    }
    if (n < static_cast<int>(sizeof small)) {
        AssignBytes(small, n);
        return m_length;
    }
    if (n > kMaxFormatted) n = kMaxFormatted;
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    AssignBytes(big.data(), n);
    return m_length;
}

void CTxt::SetTxtFixLen(const char* text, int width) {
    Format("%-*.*s", width, width, text ? text : "");
    TrimRight(' ');
}

int CTxt::MakeValueTxt(double v, int decimals) {
    Format("%.*f", decimals, v);
    if (m_data && std::memchr(m_data, '.', static_cast<size_t>(m_length))) {
        int n = m_length;
        while (n > 0 && m_data[n - 1] == '0') --n;
        if (n > 0 && m_data[n - 1] == '.') --n;
        SetLength(n);
    }
    int lead = 0;
    while (lead < m_length && m_data[lead] == ' ') ++lead;
    if (lead > 0) AssignBytes(m_data + lead, m_length - lead);
    return m_length;
}

// The last `digits` of the eight upper-case hex digits of v (all eight for other counts).
static int LastHexDigits(CTxt& out, unsigned long v, int digits) {
    char hex[24];
    int n = std::snprintf(hex, sizeof hex, "%08lX", v & 0xFFFFFFFFul);
    if (n != 8) return -1;
    if (digits != 2 && digits != 4 && digits != 6) digits = 8;
    out = hex + 8 - digits;
    return out.GetLength();
}

int CTxt::MakeHexValue(int v, int digits) { return LastHexDigits(*this, static_cast<unsigned>(v), digits); }

int CTxt::GetHex(unsigned long v, int kind) {
    int digits = (kind == 1 || kind == 2 || kind == 3) ? kind * 2 : 8;
    return LastHexDigits(*this, v, digits);
}

int CTxt::GetHexArray(const unsigned char* bytes, int n) {
    if (n <= 0 || n > 1000) {
        Format("GetHexArray(%dBy)", n);
        return -1;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(static_cast<size_t>(n) * 3);
    for (int i = 0; i < n; ++i) {
        s += kDigits[bytes[i] >> 4];
        s += kDigits[bytes[i] & 15];
        s += ',';
    }
    AssignBytes(s.data(), static_cast<int>(s.size()));
    return m_length;
}

int CTxt::FillChar(char c, int n) {
    if (n < 1) n = 1;
    std::string s(static_cast<size_t>(n), c);
    AssignBytes(s.data(), n);
    return m_length;
}

int CTxt::FillPlaceHolder(const char* fields, int lenient, char delim) {
    int count = fields ? strfldCount(fields, delim) : 0;
    if (count == 0) return -1;
    if (m_length <= 0) return -2;
    std::string out;
    CTxt field;
    for (int i = 0; i < m_length;) {
        char c = m_data[i++];
        if (c != '@') {
            out += c;
            continue;
        }
        if (i >= m_length || !AsciiIsDigit(m_data[i])) return -3;
        long long number = 0;
        while (i < m_length && AsciiIsDigit(m_data[i])) {
            if (number < 1000000000) number = number * 10 + (m_data[i] - '0');
            ++i;
        }
        if (number >= 1 && number <= count) {
            strfldTxt(fields, delim, static_cast<int>(number), 0, field);
            if (field.IsEmpty() && !lenient) return -4;
            out.append(field.GetData() ? field.GetData() : "", static_cast<size_t>(field.GetLength()));
        } else if (!lenient) {
            return -4;
        }
    }
    AssignBytes(out.data(), static_cast<int>(out.size()));
    return 0;
}

int CTxt::AppendFileLocation(const char* file, int line, const char* fmt) {
    CTxt location;
    location.Format(fmt ? fmt : "\r\n(File=%s, Line=%d)", file ? file : "", line);
    return AppendBytes(location.GetData(), location.GetLength());
}
