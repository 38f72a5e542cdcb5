// CTxt conversions: line ends, escapes, XML and web escapes, hex.
#include "Core/Txt.h"
#include "Core/AsciiChar.h"
#include "Core/XMLText.h"
#include <cstdio>
#include <string>

namespace {
const char kHexDigits[] = "0123456789ABCDEF";

// The high four bits come first: 0x4A gives 4A. The byte must be unsigned, since a negative value
// would index before the table.
void AppendHexByte(std::string& out, unsigned char c) {
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
}

// The byte that up to `n` characters at p spell as a hexadecimal number; a character that is no
// hex digit ends the number (nothing read gives 0).
char HexNumber(const char* p, int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) {
        int d = HexDigitValue(p[i]);
        if (d < 0) break;
        value = value * 16 + d;
    }
    // The callers pass at most two digits, so the value fits a byte: "4A" gives 4 * 16 + 10 = 74.
    return static_cast<char>(value);
}

// The available count keeps the comparison inside the text, so a word cut off by the end of the
// text does not match.
bool StartsNoCase(const char* p, int available, const char* word) {
    int i = 0;
    for (; word[i]; ++i)
        if (i >= available || AsciiUpper(p[i]) != AsciiUpper(word[i])) return false;
    return true;
}
}  // namespace

int CTxt::InsertCR() {
    if (m_length <= 0) return m_length;
    std::string out;
    for (int i = 0; i < m_length; ++i) {
        // Only a line feed without its CR gets one, so a second run changes nothing.
        if (m_data[i] == '\n' && (i == 0 || m_data[i - 1] != '\r')) out += '\r';
        out += m_data[i];
    }
    AssignBytes(out.data(), static_cast<int>(out.size()));
    return m_length;
}

// With unescape 0, control characters become two-character escapes; otherwise the escapes are
// turned back. The text may grow, so the result is built apart and assigned at the end.
int CTxt::ConvCRLF(int unescape) {
    if (m_length <= 0) return m_length;
    std::string out;
    if (!unescape) {
        for (int i = 0; i < m_length; ++i) {
            char c = m_data[i];
            if (c == '\r')
                out += "\\r";
            else if (c == '\n')
                out += "\\n";
            else if (c == '\t')
                out += "\\t";
            else
                out += c;
        }
    } else {
        for (int i = 0; i < m_length; ++i) {
            char c = m_data[i];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i + 1 >= m_length) break;  // a backslash at the very end is dropped
            // The index moves on to the escaped character, so the second of two backslashes is not
            // read as the start of another escape.
            char next = m_data[++i];
            // Any other escaped character goes away together with its backslash.
            if (next == 'r')
                out += '\r';
            else if (next == 'n')
                out += '\n';
            else if (next == 't')
                out += '\t';
        }
    }
    AssignBytes(out.data(), static_cast<int>(out.size()));
    return m_length;
}

int CTxt::ConvTxt2XML() {
    if (m_length <= 0) return m_length;
    std::string out;
    // The cast keeps bytes above 127 from being passed as negative numbers.
    for (int i = 0; i < m_length; ++i) XmlAppendEscaped(out, static_cast<unsigned char>(m_data[i]));
    AssignBytes(out.data(), static_cast<int>(out.size()));
    return m_length;
}

// One pass from left to right; decoded output is not read again, so %2541 gives %41 and not A.
int CTxt::ConvHTM2TXT() {
    if (m_length <= 0) return m_length;
    std::string out;
    for (int i = 0; i < m_length;) {
        int left = m_length - i;
        const char* p = m_data + i;
        if (StartsNoCase(p, left, "&nbsp;")) {
            out += ' ';
            i += 6;
        } else if (StartsNoCase(p, left, "&amp;")) {
            out += '&';
            i += 5;
        } else if (*p == '+') {
            out += ' ';
            ++i;
        } else if (*p == '%' && left >= 2 && p[1] == '%') {
            // Tested before the hexadecimal form, which would otherwise take the second % for a
            // digit position.
            out += '%';
            i += 2;
        } else if (*p == '%') {
            int digits = left - 1 < 2 ? left - 1 : 2;  // decoding stops at the end of the text
            if (digits > 0) out += HexNumber(p + 1, digits);
            i += 1 + digits;
        } else if (*p == '\\') {
            if (left >= 2) out += p[1];
            // After a backslash at the very end this steps past m_length, which ends the loop.
            i += 2;
        } else {
            out += *p;
            ++i;
        }
    }
    AssignBytes(out.data(), static_cast<int>(out.size()));
    return m_length;
}

int CTxt::ConvHex(int toHex) {
    if (m_length <= 0) return -1;
    std::string out;
    if (toHex) {
        for (int i = 0; i < m_length; ++i) AppendHexByte(out, static_cast<unsigned char>(m_data[i]));
    } else {
        // An odd last digit is read alone: "4A5" gives the bytes 0x4A and 0x05.
        for (int i = 0; i < m_length; i += 2) out += HexNumber(m_data + i, m_length - i < 2 ? 1 : 2);
    }
    AssignBytes(out.data(), static_cast<int>(out.size()));
    return m_length;
}
