/*
 * Checks that a seed fixes the sequence of KlxRandom and that KlxRandomBelow(k) stays within 0 to
 * k - 1.
 */
#include <gtest/gtest.h>
#include "Core/Random.h"

TEST(Random, ClassicSequenceFromSeed) {
    // The first values of the classic generator after srand(1) and srand(42).
    KlxSeedRandom(1);
    EXPECT_EQ(KlxRandom(), 41);
    EXPECT_EQ(KlxRandom(), 18467);
    EXPECT_EQ(KlxRandom(), 6334);
    // Seeding again starts a new sequence, whatever was drawn before.
    KlxSeedRandom(42);
    EXPECT_EQ(KlxRandom(), 175);
}

TEST(Random, DrawBelowStaysInRangeForSmallAndLargeK) {
    KlxSeedRandom(7);
    // k = 1 allows only 0.
    for (int k : {1, 2, 3, 1000, 32767, 32768, 100000, 1000000, 2147483647}) {
        for (int i = 0; i < 200; ++i) {
            int b = KlxRandomBelow(k);
            ASSERT_GE(b, 0);
            ASSERT_LT(b, k);
        }
    }
}
