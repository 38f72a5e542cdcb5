// Bar length and percent text of the percent progress control.
#include "ui/PercentProgress.h"
#include <gtest/gtest.h>

// Computes a fraction from position and range, then derives a bar length and a percent text from
// it, and compares both with fixed results.
TEST(PercentProgress, BarLengthAndText) {
    struct Case {
        int position, lower, upper, extent, decimals;
        int length;
        const char* text;
    } cases[] = {
        {50, 0, 200, 400, 0, 100, "25%"},
        {1, 0, 3, 300, 1, 100, "33.3%"},
        {2, 0, 3, 100, 0, 66, "66%"},     // truncated, not rounded
        {2, 0, 3, 100, 2, 66, "66.67%"},
        {-5, -10, 10, 40, 0, 10, "25%"},
        {100, 0, 100, 57, 0, 57, "100%"},
        {0, 0, 100, 57, -3, 0, "0%"},
        {5, 5, 5, 100, 0, 0, "0%"},       // empty range: no bar, no division by zero
        {7, 9, 3, 100, 1, 0, "0.0%"},     // reversed range
    };
    for (const Case& c : cases) {
        // -5 in -10..10 is 5 of 20, so 0.25 and 10 of 40 pixels.
        double f = ProgressFraction(c.position, c.lower, c.upper);
        EXPECT_EQ(c.length, ProgressBarLength(f, c.extent)) << c.position << " of " << c.lower << ".." << c.upper;
        EXPECT_EQ(c.text, ProgressPercentText(f, c.decimals)) << c.position << " of " << c.lower << ".." << c.upper;
    }
}

TEST(PercentProgress, ExtremePositionsStayInRange) {
    double f = ProgressFraction(2147483647, -2147483647 - 1, -2147483647);
    // The range is 1 wide and the position about 4.29e9 above its lower limit; the length is held
    // at the int limits.
    EXPECT_EQ(2147483647, ProgressBarLength(f, 1000));
    EXPECT_EQ(-2147483647 - 1, ProgressBarLength(-f, 1000));
    // Forty decimals are asked for and nine are given.
    EXPECT_EQ("33.333333333%", ProgressPercentText(1.0 / 3, 40));
}
