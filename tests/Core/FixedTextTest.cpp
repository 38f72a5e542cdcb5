// The hand printing of numbers in run files against the C library's printf: byte for byte where it
// prints, and it prints the values of bar lines (it leaves only the rare cases to printf).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "Core/FixedText.h"

namespace {

std::string ByHand(float v, int decimals, int width) {
    char out[64];
    const int n = FormatFloatFixed(out, sizeof out, v, decimals, width);
    return n < 0 ? std::string("(printf)") : std::string(out, static_cast<size_t>(n));
}

std::string Printf(float v, int decimals, int width) {
    char out[128];
    std::snprintf(out, sizeof out, "%*.*f", width, decimals, static_cast<double>(v));
    return out;
}

// Where the hand printing answers, it answers as printf.
void ExpectAsPrintf(float v, int decimals, int width) {
    const std::string hand = ByHand(v, decimals, width);
    if (hand != "(printf)") {
        EXPECT_EQ(hand, Printf(v, decimals, width)) << v << " %" << width << "." << decimals << "f";
    }
}

}  // namespace

TEST(FixedText, PrintsAsPrintfOrLeavesItToPrintf) {
    struct Case {
        float value;
        int decimals, width;
        const char* expected;  // "(printf)": left to printf
    };
    const Case cases[] = {
        {4000.25f, 4, 11, "  4000.2500"},
        {-1.5f, 4, 11, "    -1.5000"},
        {0.0f, 4, 11, "     0.0000"},
        {-1e-30f, 4, 11, "(printf)"},
        {1234.0f, 0, 9, "     1234"},
        {0.1f, 5, 0, "0.10000"},           // 0.100000001490116...
        {2.675f, 2, 0, "2.67"},            // 2.67499995...: below the half
        {123456789.0f, 4, 11, "123456792.0000"},  // wider than the width: nothing cut
        {1e-30f, 4, 11, "     0.0000"},
        {0.125f, 2, 0, "(printf)"},        // exactly halfway
        {2.5f, 0, 9, "(printf)"},
        {-0.00001f, 4, 11, "(printf)"},    // a negative zero result
        {-0.0f, 4, 11, "(printf)"},
        {1e20f, 4, 11, "(printf)"},
        {std::numeric_limits<float>::infinity(), 4, 11, "(printf)"},
        {std::numeric_limits<float>::quiet_NaN(), 4, 11, "(printf)"},
        {1.0f, 10, 0, "(printf)"},         // more decimals than handled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ByHand(c.value, c.decimals, c.width), c.expected);
        ExpectAsPrintf(c.value, c.decimals, c.width);
    }
}

TEST(FixedText, AgreesWithPrintfOnAMillionFloats) {
    // Bit patterns across the whole float range, and prices in quarter and hundredth steps.
    uint32_t x = 2463534242u;
    for (int i = 0; i < 1000000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        float v;
        std::memcpy(&v, &x, sizeof v);
        ExpectAsPrintf(v, static_cast<int>(x % 10), 11);
        if (HasFailure()) return;
    }
    for (int i = -200000; i < 200000; ++i) {
        ExpectAsPrintf(static_cast<float>(i) * 0.25f, 4, 11);
        ExpectAsPrintf(static_cast<float>(i) / 100.0f, 2, 11);
        ExpectAsPrintf(static_cast<float>(i) * 0.0001f, 5, 11);
        if (HasFailure()) return;
    }
}

TEST(FixedText, IntegersAsPrintf) {
    char out[32];
    for (int v : {0, 7, 1240102, 20240102, 123456789, 2147483647}) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%08d", v);
        EXPECT_EQ(std::string(out, static_cast<size_t>(FormatZeroPadded(out, sizeof out, v, 8))), expected);
        std::snprintf(expected, sizeof expected, "%6u", static_cast<unsigned>(v));
        EXPECT_EQ(std::string(out, static_cast<size_t>(FormatUnsigned(out, sizeof out, static_cast<unsigned>(v), 6))),
                  expected);
    }
    EXPECT_EQ(FormatZeroPadded(out, sizeof out, -5, 8), -1);
    EXPECT_EQ(FormatZeroPadded(out, 4, 5, 8), -1) << "too little room";
    EXPECT_EQ(FormatFloatFixed(out, 4, 1.0f, 4, 11), -1) << "too little room";
}
