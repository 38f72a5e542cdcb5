/*
 * Encodes a value byte by byte into a local string and appends it to the caller's text in one step
 * at the end.
 */
#include "Core/UrlQuery.h"

#include <string>

#include "Core/Txt.h"

namespace {
// Explicit ranges keep the result independent of the C locale, unlike isalnum.
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}
}  // namespace

int AppendQueryValue(const char* text, CTxt& out) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        if (Unreserved(*p)) {
            encoded += static_cast<char>(*p);
        } else {
            encoded += '%';
            // High half first: '&' is 0x26, giving '2' then '6'.
            encoded += kHex[*p >> 4];
            encoded += kHex[*p & 15];
        }
    }
    out += encoded.c_str();
    return out.GetLength();
}
