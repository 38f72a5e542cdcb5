#include "Core/TxtUtf16.h"

namespace {
// Windows-1252 from 0x80 to 0x9F; the five bytes the code page leaves free keep their own value,
// as the Windows conversion does.
const char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

std::u16string AnsiToUtf16(const char* text) {
    std::u16string out;
    if (!text) return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        out += (*p >= 0x80 && *p < 0xA0) ? kHigh1252[*p - 0x80] : static_cast<char16_t>(*p);
    return out;
}
