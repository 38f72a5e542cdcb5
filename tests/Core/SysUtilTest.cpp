/*
 * Pins down price, hex and path parsing, a flag toggle and random draws at their edge cases. The
 * random checks share one process-wide generator, so they seed it again before each sequence they
 * compare.
 */
#include <gtest/gtest.h>
#include "Core/Random.h"
#include "Core/SysUtil.h"
#include "Core/Txt.h"
#include <cstring>
#include <string>

// What follows ' or ^ counts 32nds: 101'16 is 101 + 16/32 = 101.5, and 99'08.5 is 99 + 8.5/32 =
// 99.265625. A zero denominator drops the fraction, so "5 1/0" gives 5.
TEST(SysUtil, PriceTexts) {
    struct PriceCase {
        const char* text;
        double value;
    } cases[] = {
        {"101'16", 101.5}, {"101^16", 101.5},      {"101 1/2", 101.5},
        {"3/4", 0.75},     {"101.25", 101.25},     {"7", 7},
        {"7  ", 7},        {"101  1/4", 101.25},   {"5 1/0", 5},
        {"", 0},           {"99'08.5", 99.265625},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.text);
        char buf[32];
        // The parser trims trailing blanks in the caller's own buffer, so it needs a writable copy
        // and not the literal.
        std::strcpy(buf, c.text);
        EXPECT_DOUBLE_EQ(ParsePriceTxt(buf), c.value);
    }
    char trailing[] = "7   ";
    ParsePriceTxt(trailing);
    EXPECT_STREQ(trailing, "7");
}

TEST(SysUtil, HexTexts) {
    EXPECT_EQ(HexToInt("1F "), 31);
    EXPECT_EQ(HexToInt("1f"), 31);
    // A blank between digits takes the place of a zero digit, while blanks at the end are dropped.
    EXPECT_EQ(HexToInt("1 F"), 0x10F);
    EXPECT_EQ(HexToInt("G1"), 0);
    EXPECT_EQ(HexToInt("FFFFFFFF"), -1);
    EXPECT_EQ(HexToInt("100000001"), 1);  // wraps at 32 bits
    // Here even the blank at the end counts as a zero digit: 0x1F0 is 496.
    EXPECT_EQ(HexPrefixToInt("1F "), 496);
    EXPECT_EQ(HexPrefixToInt("G1"), 0);
    EXPECT_EQ(HexPrefixToInt("a0x"), 0xA0);
    EXPECT_EQ(HexToInt((std::string(99, '0') + "F").c_str()), 0);  // the 100th character is not read
    EXPECT_EQ(HexPrefixToInt((std::string(99, '0') + "F").c_str()), 15);
}

TEST(SysUtil, PathParts) {
    // Parts 0 to 3 are the single pieces; 4 to 6 join them as drive with folder, name with
    // extension, and the path without its extension.
    const char* expected[] = {"C:", "\\data\\", "file", "csv", "C:\\data\\", "file.csv", "C:\\data\\file"};
    for (unsigned part = 0; part < 7; ++part) {
        CTxt out;
        EXPECT_EQ(GetPathPart("C:\\data\\file.csv", part, out),
                  static_cast<int>(std::strlen(expected[part])));
        EXPECT_STREQ(out, expected[part]);
    }
    CTxt out("kept");
    // An unknown part leaves out alone, and the result 4 is the length of the text it still holds.
    EXPECT_EQ(GetPathPart("C:\\data\\file.csv", 9, out), 4);
    EXPECT_STREQ(out, "kept");
    EXPECT_EQ(GetPathPart("noext", 3, out), 0);
    EXPECT_STREQ(out, "");
}

TEST(SysUtil, FlagAndRandomDraws) {
    EXPECT_EQ(ToggleFlag(0), 1);
    EXPECT_EQ(ToggleFlag(5), 0);
    EXPECT_EQ(ToggleFlag(-1), 0);

    KlxSeedRandom(42);
    int a[50];
    for (int& v : a) v = RandomBelow(7);
    KlxSeedRandom(42);
    for (int v : a) EXPECT_EQ(v, KlxRandomBelow(7));
    EXPECT_EQ(RandomBelow(1), 0);
    EXPECT_EQ(RandomBelow(0), 0);

    KlxSeedRandom(7);
    int first = KlxRandom();
    KlxSeedRandom(7);
    // After the same seed the next draw equals first, so RandomUnit(1) must be exactly one draw
    // divided by 32768.
    EXPECT_DOUBLE_EQ(RandomUnit(1), first / 32768.0);
    for (int i = 0; i < 1000; ++i) {
        double u = RandomUnit(1);
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    EXPECT_EQ(RandomUnit(0), 0.0);
}
