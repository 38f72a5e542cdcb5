/*
 * Translates between characters and their XML entities in both directions: the decoder reads back
 * the named and hexadecimal forms that the escaper writes. Both work on single bytes and keep no
 * state, so they can be called in any order.
 */
#include "Core/XMLText.h"

#include <cstring>

#include "Core/SysUtil.h"

namespace {
struct NamedEntity {
    const char* text;  // what follows the '&'
    char value;
};
constexpr NamedEntity kNamed[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
constexpr char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

int XmlDecodeEntity(const char* afterAmp, char* value) {
    for (const NamedEntity& e : kNamed) {
        const size_t n = std::strlen(e.text);
        if (std::strncmp(afterAmp, e.text, n) == 0) {  // strncmp stops at the text's zero
            *value = e.value;
            return static_cast<int>(n);
        }
    }
    // Anything else, decimal forms such as "&#65;" included, returns 0, and the caller keeps the
    // '&' as plain text.
    if (afterAmp[0] != '#' || (afterAmp[1] != 'x' && afterAmp[1] != 'X')) return 0;
    // The two characters and the ';' are taken as they come, but never beyond the end.
    for (int i = 2; i < 5; ++i)
        if (afterAmp[i] == 0) return -1;
    // For "#x41;" the digits are "41", the value is 65 or 'A', and 5 characters are consumed.
    const char digits[3] = {afterAmp[2], afterAmp[3], 0};
    *value = static_cast<char>(HexPrefixToInt(digits) & 0xFF);
    return 5;
}

void XmlAppendEscaped(std::string& out, unsigned char c) {
    switch (c) {
        case '"':
            out += "&quot;";
            return;
        case '&':
            out += "&amp;";
            return;
        case '\'':
            out += "&apos;";
            return;
        case '<':
            out += "&lt;";
            return;
        case '>':
            out += "&gt;";
            return;
        default:
            break;
    }
    // The byte 0xE9 gives 14 and 9, hence "&#xE9;"; c is unsigned, so both indices stay within 0
    // to 15.
    if (c < 32 || c >= 127) {
        out += "&#x";
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
        out += ';';
    } else {
        out += static_cast<char>(c);
    }
}
