#pragma once
// Numbers read from texts as std::strtod reads them (so also as atof does), to the last bit, but
// without the C library for the plain decimal forms that trade lists and bar files are made of:
// an optional '-', digits with an optional '.' and more digits ("-1234.50", ".5", "7"). Such a
// number of at most 15 significant digits and at most 22 decimals is one exact integer divided
// by one exact power of ten, which the processor rounds as strtod does. Every other text
// (exponents, hexadecimal, infinities, a leading blank or '+', long digit runs) goes to strtod.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace decimal_text_detail {

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace decimal_text_detail

// The plain decimal at the start of text into value; false (value untouched) when the text does
// not start with one that this reads exactly as strtod: then the caller asks strtod.
inline bool ReadPlainDecimal(const char* text, double& value) {
    using namespace decimal_text_detail;
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    uint64_t mantissa = 0;
    int digits = 0;  // significant digits taken (leading zeros do not count)
    int decimals = 0;
    bool any = false;
    for (; IsDigit(*p); ++p) {
        any = true;
        if (mantissa == 0 && *p == '0') continue;
        if (++digits > 15) return false;
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (*p == '.') {
        for (++p; IsDigit(*p); ++p) {
            any = true;
            if (++decimals > 22) return false;
            if (mantissa == 0 && *p == '0') continue;
            if (++digits > 15) return false;
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
        }
    }
    // strtod would read on into an exponent or a hexadecimal number; it reads no number at all
    // from a text without digits.
    if (!any || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X') return false;
    const double v = static_cast<double>(mantissa) / kExactPowers[decimals];
    value = negative ? -v : v;
    return true;
}

namespace decimal_text_detail {

// ReadDecimalDigits without the sign. The digits as unsigned bytes widened once, and counted by
// where their run ends: the fewest steps per digit, the step that bulk files spend most of their
// reading in.
inline const char* ReadUnsignedDecimalDigits(const char* text, double& value) {
    uint64_t mantissa = 0;  // wraps only for runs longer than 15 digits, which are refused
    uint64_t d;
    const unsigned char* const first = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* u = first;
    for (; (d = static_cast<uint64_t>(*u) - '0') < 10; ++u) mantissa = mantissa * 10 + d;
    const ptrdiff_t digits = u - first;
    ptrdiff_t decimals = 0;
    if (d == static_cast<uint64_t>('.' - '0')) {  // the byte after the digits, as read
        const unsigned char* const point = u++;
        for (; (d = static_cast<uint64_t>(*u) - '0') < 10; ++u) mantissa = mantissa * 10 + d;
        decimals = u - point - 1;
    }
    if (digits + decimals == 0 || digits + decimals > 15) return nullptr;
    // At most 15 digits: the signed conversion, exact, and without the test an unsigned one needs.
    value = static_cast<double>(static_cast<int64_t>(mantissa)) / kExactPowers[decimals];
    return reinterpret_cast<const char*>(u);
}

}  // namespace decimal_text_detail

// A plain decimal at the start of text, [-]digits[.digits] with at most 15 digits in all: its
// value (an exact integer over an exact power of ten, the one strtod reads) and where its digits
// end, whatever byte is there; null (value untouched) when text does not start with one.
inline const char* ReadDecimalDigits(const char* text, double& value) {
    using namespace decimal_text_detail;
    // The sign on a path of its own: where the digits of a number without one start waits on no
    // byte read.
    if (*text != '-') return ReadUnsignedDecimalDigits(text, value);
    double v;
    const char* end = ReadUnsignedDecimalDigits(text + 1, v);
    if (end) value = -v;
    return end;
}

// A plain decimal that fills a field: ReadDecimalDigits ending at separator or at the end of the
// text. Returns where the field ends (at separator or at the terminating zero), or null (value
// untouched) for any other field, which the caller reads the general way.
inline const char* ReadDecimalField(const char* text, char separator, double& value) {
    double v;
    const char* p = ReadDecimalDigits(text, v);
    if (!p || (*p != separator && *p != 0)) return nullptr;
    value = v;
    return p;
}

// std::strtod(text, nullptr), quicker for plain decimals.
inline double DecimalTextToDouble(const char* text) {
    double v;
    return ReadPlainDecimal(text, v) ? v : std::strtod(text, nullptr);
}
