/*
 * Covers the in-place conversions of a text: line ends, backslash escapes, XML and web escapes,
 * and hex. Each test loads a text, converts it and compares the result, often with the returned
 * length. The inputs lean towards cut-off and malformed sequences, where the decoders have to
 * settle for a defined result.
 */
#include <gtest/gtest.h>
#include "Core/Txt.h"
#include <string>

namespace {
// Copies by length rather than up to the first zero, so converted bytes of value zero are compared
// too.
std::string Str(const CTxt& t) {
    return t.GetData() ? std::string(t.GetData(), t.GetLength()) : std::string();
}
}  // namespace

TEST(TxtConv, InsertCRBeforeBareLineFeeds) {
    CTxt t("\na\r\nb\n");
    // Two of the three line feeds lack a carriage return, so 6 characters become 8.
    EXPECT_EQ(t.InsertCR(), 8);
    EXPECT_EQ(Str(t), "\r\na\r\nb\r\n");
    CTxt empty;
    EXPECT_EQ(empty.InsertCR(), 0);
}

TEST(TxtConv, EscapesOfLineEndsRoundTrip) {
    CTxt t("a\r\n\tb");
    EXPECT_EQ(t.ConvCRLF(0), 8);
    EXPECT_STREQ(t, "a\\r\\n\\tb");
    for (const char* text : {"x\ry\nz\t", "\r\n\r\n", "plain", "\t"}) {
        CTxt u(text);
        u.ConvCRLF(0);
        u.ConvCRLF(1);
        EXPECT_STREQ(u, text);
    }
    // A doubled backslash vanishes entirely here, while ConvHTM2TXT below turns it into one.
    struct Case {
        const char* text;
        const char* expected;
    } unescape[] = {
        {"ab\\", "ab"},   // a backslash at the very end is dropped
        {"a\\xb", "ab"},  // any other escaped character goes with its backslash
        {"a\\\\b", "ab"},
        {"\\n\\r\\t", "\n\r\t"},
    };
    for (const Case& c : unescape) {
        CTxt u(c.text);
        u.ConvCRLF(1);
        EXPECT_STREQ(u, c.expected) << c.text;
    }
}

TEST(TxtConv, XmlEscapes) {
    CTxt t("\"&'<>");
    t.ConvTxt2XML();
    EXPECT_STREQ(t, "&quot;&amp;&apos;&lt;&gt;");
    t = "\xE9";
    EXPECT_EQ(t.ConvTxt2XML(), 6);
    EXPECT_STREQ(t, "&#xE9;");
    t = "a\tb\x7F~";
    t.ConvTxt2XML();
    EXPECT_STREQ(t, "a&#x09;b&#x7F;~");
    CTxt empty("");
    EXPECT_EQ(empty.ConvTxt2XML(), 0);
    EXPECT_STREQ(empty, "");
}

TEST(TxtConv, WebEscapesDecodeLeftToRight) {
    // "%%" stands for one '%' and is consumed as a pair, so "%%41" gives "%41" and not "%A". A
    // backslash shields the next character, which keeps the '+' in "\\+x" from becoming a space.
    // An entity without its semicolon stays as it is.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a+b%41%%&amp;&NBSP;", "a bA%& "},
        {"&Amp;&nbsp", "&&nbsp"},
        {"\\+x\\\\", "+x\\"},
        {"%7e%7E", "~~"},
        // A '%' without two hex digits after it stays, and so do the characters after it.
        {"50%", "50%"},
        {"%4", "%4"},
        {"%4g", "%4g"},
        {"a%zzb", "a%zzb"},
        {"%%41", "%41"},
        {"100%+", "100% "},
        {"end\\", "end"},
    };
    for (const Case& c : cases) {
        CTxt t(c.text);
        EXPECT_EQ(t.ConvHTM2TXT(), static_cast<int>(std::string(c.expected).size())) << c.text;
        EXPECT_EQ(Str(t), c.expected) << c.text;
    }
}

TEST(TxtConv, HexBothWays) {
    CTxt t("\x80z");
    // Byte 0x80 must be taken as unsigned, or sign extension would spoil its two digits.
    EXPECT_EQ(t.ConvHex(1), 4);
    EXPECT_STREQ(t, "807A");
    t = "4142";
    EXPECT_EQ(t.ConvHex(0), 2);
    EXPECT_STREQ(t, "AB");
    t = "414";  // a lone last character forms the last byte by itself
    EXPECT_EQ(t.ConvHex(0), 2);
    EXPECT_EQ(Str(t), "A\x04");
    t = "410042";  // bytes with a zero among them keep their length
    EXPECT_EQ(t.ConvHex(0), 3);
    EXPECT_EQ(Str(t), std::string("A\0B", 3));
    EXPECT_EQ(t.ConvHex(1), 6);
    EXPECT_STREQ(t, "410042");
    t = "4G";
    t.ConvHex(0);
    EXPECT_EQ(Str(t), "\x04");
    CTxt empty;
    EXPECT_EQ(empty.ConvHex(1), -1);
    EXPECT_EQ(empty.ConvHex(0), -1);
}
