/*
 * Tests CLogLine, which builds a log line from chained text and integer pieces and passes it on
 * with Trace. Integers are checked against printf over many values and widths, and LogRecorder
 * catches what Trace sends.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <string>

#include "Core/LogLine.h"
#include "LogRecorder.h"

namespace {

// What printf writes for value with "%<width>d" or "%0<width>d".
std::string Printed(int64_t value, int width, bool zeros) {
    char text[64];
    // The '*' takes the width from the argument before the value.
    snprintf(text, sizeof text, zeros ? "%0*" PRId64 : "%*" PRId64, width, value);
    return text;
}

TEST(LogLine, IntegersReadAsPrintfWritesThem) {
    // The values sit around changes in the digit count and at the type limits; INT64_MIN has no
    // positive counterpart in 64 bits.
    const int64_t values[] = {0,      1,         -1,       7,         -7,       42,        999,
                              1000,   -12345,    99999,    100000,    -100000,  20240102,  -20240102,
                              INT_MAX, INT_MIN,  INT64_MAX, INT64_MIN, 123456789, -987654321};
    for (int64_t value : values) {
        for (int width : {0, 1, 2, 5, 6, 8, 12, 30}) {
            for (bool zeros : {false, true}) {
                if (zeros && width == 0) continue;  // "%00d" is no format
                CLogLine line;
                line.Int(value, width, zeros);
                // The sign counts towards the width and precedes the zeros: -7 in width 5 is
                // "-0007", or "   -7" with blanks.
                EXPECT_EQ(line.c_str(), Printed(value, width, zeros)) << value << " width " << width << zeros;
            }
        }
    }
}

TEST(LogLine, PiecesFollowEachOtherAndALongLineIsCut) {
    CLogLine line;
    // A null text adds nothing and does not break the chain.
    line.Text("Perm#").Int(7, 5, true).Text(",nShares0=").Int(-2, 5).Text(nullptr).Text(", LastBar=").Int(1);
    EXPECT_STREQ(line.c_str(), "Perm#00007,nShares0=   -2, LastBar=1");

    CLogLine full;
    const std::string long_text(CLogLine::kCapacity - 3, 'x');
    // Three places are left, so 123456 is cut to "123" and the 9 no longer fits at all.
    full.Text(long_text.c_str()).Int(123456).Int(9, 40);
    EXPECT_EQ(full.Length(), CLogLine::kCapacity);
    EXPECT_EQ(std::string(full.c_str()), long_text + "123");
}

TEST(LogLine, TraceHandsTheLineToTheWriterAndDropsAnEmptyOne) {
    LogRecorder log;
    CLogLine line;
    line.Text("nWr=").Int(60, 5).Text(", nBy=").Int(60, 5);
    EXPECT_EQ(line.Trace("BTMC-E", 2), 0);
    CLogLine empty;
    // The answer is also 0 when nothing is sent, so only the recorded count tells the two apart.
    EXPECT_EQ(empty.Trace("BTMC-E", 2), 0);
    ASSERT_EQ(log.Get().size(), 1u);
    EXPECT_EQ(log.Get()[0], "BTMC-E|2|nWr=   60, nBy=   60");
}

}  // namespace
