// The hooks, the real-time latch and the price scaler.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "support/FnTestEnv.h"

namespace {

using SmallExports = fntest::LibraryTest;

TEST_F(SmallExports, HooksDoNothing) {
    int somewhere = 0;
    // The answer is 0 whatever the value: nothing, small numbers of either sign or a real address.
    for (intptr_t v : {intptr_t{0}, intptr_t{1}, intptr_t{-1}, reinterpret_cast<intptr_t>(&somewhere)})
        EXPECT_EQ(KLX_OnCreate(v), 0);
    EXPECT_FALSE(fntest::Exists(LogPath())) << "nothing logged, nothing built";
}

TEST_F(SmallExports, RealtimeLatch) {
    EXPECT_EQ(KLX_IfRealtime(5, 10), -1) << "the first call starts the clock";
    // The clock moves only when told to, in milliseconds: 10000 is exactly the wait of 10 seconds,
    // and the next step makes it 11.
    KlxAdvanceFixedClock(10000);
    EXPECT_EQ(KLX_IfRealtime(6, 10), -1) << "10 seconds are not more than 10";
    KlxAdvanceFixedClock(1000);
    EXPECT_EQ(KLX_IfRealtime(0, 10), -1) << "0 never latches";
    EXPECT_EQ(KLX_IfRealtime(-3, 10), -1);
    // 11 seconds have passed and the value is above 0, so it latches. From here on neither the
    // value nor the wait counts.
    EXPECT_EQ(KLX_IfRealtime(7, 10), 7);
    EXPECT_EQ(KLX_IfRealtime(8, 1000), 7) << "latched for good";
    EXPECT_EQ(KLX_IfRealtime(0, 0), 7);
}

TEST_F(SmallExports, PriceScaler) {
    struct ScaleCase {
        float factor;
        int in[5];
        int out[5];
    };
    // Factors of 0 or below change nothing. Otherwise 0.51 is added away from zero and the
    // fraction cut: -5 x 0.5 = -2.5 becomes -3.01, then -3.
    const ScaleCase cases[] = {
        {1, {5, -5, 7, 0, 100}, {5, -5, 7, 0, 100}},
        {0, {5, -5, 7, 0, 100}, {5, -5, 7, 0, 100}},
        {-2, {5, -5, 7, 0, 100}, {5, -5, 7, 0, 100}},
        {0.5f, {5, -5, 7, 0, 100}, {3, -3, 4, 0, 50}},  // 2.5 + 0.51 truncates to 3
        {2, {5, -5, 7, 0, 100}, {10, -10, 14, 0, 200}},
        {0.1f, {74, 75, -74, 1, 9}, {7, 8, -7, 0, 1}},  // 7.4 + 0.51 truncates to 7
    };
    for (const auto& c : cases) {
        int p[5];
        std::copy(std::begin(c.in), std::end(c.in), p);
        EXPECT_EQ(KLX_F_PrcNorm(c.factor, &p[0], &p[1], &p[2], &p[3], &p[4]), 0);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(p[i], c.out[i]) << c.factor << " #" << i;
    }
    int p = 5;
    // With 2 as factor a write before the null check would show as 10.
    EXPECT_EQ(KLX_F_PrcNorm(2, &p, &p, nullptr, &p, &p), -1);
    EXPECT_EQ(p, 5) << "nothing changed";
}

}  // namespace
