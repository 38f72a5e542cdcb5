/*
 * Tests small text and number helpers: comparing and searching without regard to case, trimming in
 * place, file extensions, rounding, version numbers and yes/no texts. The in-place helpers get
 * writable arrays, since they change their argument, and the trimming ones return the new length.
 */
#include <gtest/gtest.h>
#include "Core/StrUtil.h"
#include <string>

// Mode 1 compares whole texts, mode 2 lets b run on after a has ended, and mode 0 accepts either
// one as a prefix of the other. The result is 0 for a match, 1 for differing characters, 2 for a
// wrong length and 3 for a null text.
TEST(StrUtil, CompareNoCaseModes) {
    struct Case {
        const char* a;
        const char* b;
        int mode;
        int result;
    } cases[] = {
        {"abc", "ABC", 1, 0}, {"ab", "abc", 1, 2},  {"ab", "abc", 2, 0}, {"ab", "abc", 0, 0},
        {"abc", "ab", 2, 2},  {"abc", "ab", 0, 0},  {"abc", "ab", 1, 2}, {"abd", "abc", 0, 1},
        {"abd", "abc", 1, 1}, {"abd", "abc", 2, 1}, {"", "", 1, 0},      {"", "x", 2, 0},
        {nullptr, "x", 1, 3}, {"x", nullptr, 0, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrCmpNoCase(c.a, c.b, c.mode), c.result)
            << (c.a ? c.a : "null") << " " << (c.b ? c.b : "null") << " mode " << c.mode;
}

TEST(StrUtil, SearchesIgnoringCase) {
    EXPECT_EQ(StrFindNoCase("C:/x/Release/y", "RELEASE"), 5);
    EXPECT_EQ(StrFindNoCase("abc", "abcd"), -1);
    EXPECT_EQ(StrFindNoCase("abc", "C"), 2);
    EXPECT_EQ(StrStrNoCase("xxAB", "abc"), 2);  // either may be the prefix of the other
    EXPECT_EQ(StrStrNoCase("xyz", "q"), -1);
    EXPECT_EQ(StrFindChar('c', "abc"), 2);
    EXPECT_EQ(StrFindChar('z', "abc"), -1);
    // The terminating zero does not count as part of the text, unlike with strchr.
    EXPECT_EQ(StrFindChar(0, "abc"), -1);
}

TEST(StrUtil, InPlaceTrimsAndCase) {
    char s[] = "\t Mixed CASE 9 ";
    EXPECT_EQ(StrToLower(s), 0);
    EXPECT_STREQ(s, "\t mixed case 9 ");
    EXPECT_EQ(StrTrim(s), 12);
    EXPECT_STREQ(s, "mixed case 9");
    char q[] = " \"'#value#'\"\t";
    // Blanks, both kinds of quotes and the extra character are peeled off in whatever order they
    // nest. An extra character of 0, as below, means none.
    EXPECT_EQ(StrTrimQuotes(q, '#'), 5);
    EXPECT_STREQ(q, "value");
    char blank[] = " \t ";
    EXPECT_EQ(StrTrim(blank), 0);
    char noExtra[] = "'a'";
    EXPECT_EQ(StrTrimQuotes(noExtra, 0), 1);
}

// Mode 0 drops a fraction only if it is all zeros, together with its point; mode 1 also shortens
// one such as "2.5000". Zeros of a whole number stay in both modes.
TEST(StrUtil, TrimZerosOfNumberTexts) {
    struct Case {
        const char* text;
        int mode;
        const char* expected;
    } cases[] = {
        {"100", 0, "100"},       {"100", 1, "100"}, {"2.5000", 1, "2.5"},  {"2.5000", 0, "2.5000"},
        {"3.00", 0, "3"},        {"3.00", 1, "3"},  {"5.500", 0, "5.500"}, {"7.000", 1, "7"},
        {"10.0500", 1, "10.05"}, {"0.0", 0, "0"},
    };
    for (const Case& c : cases) {
        char s[32];
        std::snprintf(s, sizeof s, "%s", c.text);
        EXPECT_EQ(StrTrimZeros(s, c.mode), static_cast<int>(std::string(c.expected).size()));
        EXPECT_STREQ(s, c.expected) << c.text << " mode " << c.mode;
    }
}

// The part after the last point is copied to ext in lower case. Backslashes in that part become
// slashes in the path itself as well, so the caller's path can change.
TEST(StrUtil, ExtensionLowerCased) {
    char path[] = "C:\\data\\File.CSV";
    char ext[32];
    EXPECT_EQ(GetFileExtLower(path, ext), 3);
    EXPECT_STREQ(ext, "csv");
    EXPECT_STREQ(path, "C:\\data\\File.CSV");
    char dotted[] = "C:\\dir.v2\\file";  // the last point lies in the folder
    EXPECT_EQ(GetFileExtLower(dotted, ext), 7);
    EXPECT_STREQ(ext, "v2/file");
    EXPECT_STREQ(dotted, "C:\\dir.v2/file");
    char none[] = "noext";
    EXPECT_EQ(GetFileExtLower(none, ext), 0);
    EXPECT_STREQ(ext, "");
}

// RoundToStep computes 1.23 / 0.25 + 0.5 = 5.42, cuts it to 5 and returns 5 * 0.25 = 1.25; a step
// of 0 or less returns the value unchanged. RoundToInt rounds halves away from zero and stops at
// the largest int.
TEST(StrUtil, Rounding) {
    EXPECT_FLOAT_EQ(RoundToStep(1.23f, 0.25f), 1.25f);
    EXPECT_FLOAT_EQ(RoundToStep(-1.2f, 1.0f), 0.0f);  // truncated toward zero after adding 0.5
    EXPECT_FLOAT_EQ(RoundToStep(7.3f, 0.0f), 7.3f);
    EXPECT_FLOAT_EQ(RoundToStep(7.3f, -1.0f), 7.3f);
    struct Case {
        double v;
        int scale;
        int result;
    } cases[] = {{1.235, 100, 124}, {1.234, 100, 123}, {-1.235, 100, -124},     {0.0, 100, 0},
                 {2.5, 1, 3},       {-2.6, 1, -3},     {1e12, 100, 2147483647}, {1.5, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToInt(static_cast<float>(c.v), c.scale), c.result) << c.v << " x " << c.scale;
        EXPECT_EQ(RoundToIntDbl(c.v, c.scale), c.result) << c.v << " x " << c.scale;
    }
}

// The first two digits weigh 10000000 and 1000000, and the third place weighs 10000, with letters
// counting from a = 0. "1.2b15" is therefore 12000000 + 10000 + 15 * 100 = 12011500. In "1.2b1x"
// the final x adds 23.
TEST(StrUtil, VersionNumbers) {
    struct Case {
        const char* version;
        int value;
    } cases[] = {
        {"1.2l", 12110000},   {"3.1a", 31000000},   {"2.0", 20000000},
        {"1.23", 12030000},   {"1.2b15", 12011500}, {"1.2b153", 12025303},
        {"1.2b1x", 12010123}, {"7", 70000000},      {"", 0},
        {nullptr, 0},  // "1.2b153": atoi reads 153 at the third place, the 3 counts again
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionToInt(c.version), c.value) << (c.version ? c.version : "null");
    EXPECT_LT(VersionToInt("1.2l"), VersionToInt("1.3"));
}

// The whole text must match, so "yes!" is 0. Numbers count as yes only above zero.
TEST(StrUtil, YesNoTexts) {
    struct Case {
        const char* text;
        int result;
    } cases[] = {{"on", 1},   {"0", 0},  {"2", 1}, {"no", 0},   {"Yes", 1},  {"y", 1},
                 {"TRUE", 1}, {"-1", 0}, {"", 0},  {"yes!", 0}, {nullptr, 0}};
    for (const Case& c : cases) EXPECT_EQ(TxtToBool(c.text), c.result) << (c.text ? c.text : "null");
}

// The address of dummy only supplies a second argument that is not null, so the 0 comes from the
// null first one.
TEST(StrUtil, NoWindowHasANullHandle) {
    int dummy = 0;
    EXPECT_EQ(IsChildWnd(nullptr, &dummy), 0);
}
