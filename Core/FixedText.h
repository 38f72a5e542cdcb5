#pragma once
// Numbers printed as printf's "%*.*f" and "%0*d" print them, to the byte, without the C library
// for the values that run files and bar lines are made of: a float's value is an exact binary
// fraction, so its rounding to a few decimals is one integer division, and exact. What this does
// not print itself (infinities, NaN, a value exactly halfway between two results, a negative value
// that rounds to zero, magnitudes beyond 2^34, more than 9 decimals) it leaves to the caller,
// which then prints with snprintf: the two never differ.
#include <cstdint>
#include <cstring>

namespace fixed_text_detail {

constexpr uint64_t kPowers[] = {1ull,      10ull,      100ull,      1000ull,      10000ull,
                                100000ull, 1000000ull, 10000000ull, 100000000ull, 1000000000ull};

// The decimal digits of v into out (no terminator): their count.
inline int Digits(uint64_t v, char* out) {
    char reversed[20];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    return n;
}

// text (n characters) right-aligned in width with pad in front: the length, or -1 for too little room.
inline int PadLeft(char* out, int capacity, const char* text, int n, int width, char pad) {
    const int padding = width > n ? width - n : 0;
    if (padding + n > capacity) return -1;
    std::memset(out, pad, static_cast<size_t>(padding));
    std::memcpy(out + padding, text, static_cast<size_t>(n));
    return padding + n;
}

}  // namespace fixed_text_detail

// "%*.*f" of value with width and decimals (0..9) into out: the length written (no terminator), or
// -1 when the caller is to print it with snprintf (see above, or capacity too small).
inline int FormatFloatFixed(char* out, int capacity, float value, int decimals, int width) {
    using namespace fixed_text_detail;
    if (decimals < 0 || decimals > 9) return -1;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 31) != 0;
    const int exponentField = static_cast<int>((bits >> 23) & 0xFF);
    if (exponentField == 0xFF) return -1;  // infinity or NaN
    uint64_t mantissa = bits & 0x7FFFFF;
    int exponent = -149;  // value = mantissa * 2^exponent
    if (exponentField != 0) {
        mantissa |= 0x800000;
        exponent = exponentField - 150;
    }
    // The value times 10^decimals, rounded to the nearest integer (exact: below 2^63 throughout).
    uint64_t scaled = mantissa * kPowers[decimals];  // below 2^54
    if (exponent >= 0) {
        if (exponent > 9) return -1;
        scaled <<= exponent;
    } else {
        const int shift = -exponent;
        if (shift >= 63) {
            scaled = 0;  // below 2^-9: rounds to 0, never halfway
        } else {
            const uint64_t whole = scaled >> shift;
            const uint64_t rest = scaled - (whole << shift);
            const uint64_t half = 1ull << (shift - 1);
            if (rest == half) return -1;  // halfway: the C library's own rounding rule decides
            scaled = whole + (rest > half ? 1 : 0);
        }
    }
    if (negative && scaled == 0) return -1;  // "-0.00": as the C library prints a negative zero
    char text[40];
    int n = 0;
    if (negative) text[n++] = '-';
    n += Digits(scaled / kPowers[decimals], text + n);
    if (decimals > 0) {
        text[n++] = '.';
        uint64_t fraction = scaled % kPowers[decimals];
        for (int i = decimals - 1; i >= 0; --i) {
            text[n + i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        n += decimals;
    }
    return PadLeft(out, capacity, text, n, width, ' ');
}

namespace fixed_text_detail {

// The digits of v right-aligned in width with pad in front: the length, or -1 for too little room.
inline int Padded(char* out, int capacity, uint64_t v, int width, char pad) {
    char text[20];
    return PadLeft(out, capacity, text, Digits(v, text), width, pad);
}

}  // namespace fixed_text_detail

// "%0*d" of a value from 0 on: the length written, or -1 for a negative value or too little room.
inline int FormatZeroPadded(char* out, int capacity, int value, int width) {
    return value < 0 ? -1 : fixed_text_detail::Padded(out, capacity, static_cast<uint64_t>(value), width, '0');
}

// "%*u": the length written, or -1 for too little room.
inline int FormatUnsigned(char* out, int capacity, unsigned value, int width) {
    return fixed_text_detail::Padded(out, capacity, value, width, ' ');
}
