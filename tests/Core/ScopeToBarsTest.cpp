#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Core/ScopeToBars.h"

namespace {

struct ScopeCase {
    int length, scope1, scope2, mode, bars;
};

TEST(ScopeToBars, CountsAndSpans) {
    const ScopeCase cases[] = {
        {7, 0, 0, 0, 7},           // a bar count stays, whatever the scopes
        {7, 60, 30, 1, 7},         //
        {0, 60, 0, 0, 0},          // even 0
        {-60, 0, 30, 0, 6},        // 60 s over bars of 30 / 3 = 10 s
        {-60, 5, 0, 0, 12},        // 60 s over 5 s bars
        {-1, 10, 0, 0, 1},         // below one bar: 1
        {-1, 10, 0, 1, 0},         // ... but 0 when mode is non-zero
        {-1, 10, 0, 2, 0},         //
        {-300, 60, 0, 0, 5},       // 5 minutes of minute bars
        {-599, 60, 0, 0, 9},       // whole bars only
        {-65, 0, 30, 0, 7},        // 6.5 rounds up
        {-64, 0, 30, 0, 6},        //
        {-60, 0, 4, 0, 60},        // scope2 / 3 is a whole division: 1 s
        {-60, -1, 0, 0, 1},        // no interval: 1
        {-60, -1, 0, 1, 0},        // ... or 0 in mode 1
        {-60, -1, 0, 2, 1},        //
        {-60, 0, 2, 0, 1},         // scope2 below 3 gives no interval either (no division by 0)
        {-60, 0, 0, 1, 0},         //
        {-60, 0, -9, 0, 1},        // a negative interval gives a negative count: 0, then 1
        {-60, 0, -9, 2, 0},        //
        {std::numeric_limits<int>::min(), 1, 0, 0, std::numeric_limits<int>::max()},  // no overflow
    };
    for (const ScopeCase& c : cases)
        EXPECT_EQ(ScopeToBars(c.length, c.scope1, c.scope2, c.mode), c.bars)
            << c.length << " " << c.scope1 << " " << c.scope2 << " mode " << c.mode;
}

TEST(ScopeToBars, LengthFromFloat) {
    EXPECT_EQ(LengthFromFloat(14.9f), 14);
    EXPECT_EQ(LengthFromFloat(-300.5f), -300);
    EXPECT_EQ(LengthFromFloat(1e20f), 1000000000);
    EXPECT_EQ(LengthFromFloat(-1e20f), -1000000000);
    EXPECT_EQ(LengthFromFloat(std::nanf("")), 0);
}

}  // namespace
