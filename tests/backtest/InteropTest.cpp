/*
 * Checks the NinjaTrader entry that numbers input permutations, and the two round-trip entries
 * that return values and a text through the caller's buffers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backtest/KLX_BT.h"
#include "support/BtTestEnv.h"
#include "Core/FileBytes.h"

// The 32-bit build has no NinjaTrader or round-trip entries.
#if !(defined(_WIN32) && defined(__i386__))

namespace {


class Interop : public bttest::LibraryTest {};

// With -1 a new set of inputs gets the next number and a known one keeps its own, so a, b, c, a
// give 1, 2, 3, 1. With -2 the first set gives 1 and the second 0. A count of 100 inputs is
// refused with -2.
TEST_F(Interop, NinjaTraderNumbersPermutationsInOrderOfAppearance) {
    const float a[2] = {1, 2}, b[2] = {3, 4}, c[2] = {5, 6};
    EXPECT_EQ(KLX_BTNT("x", "y", "P1/P2", -1, 2, nullptr, a), 1);
    EXPECT_EQ(KLX_BTNT("x", "y", "P1/P2", -1, 2, nullptr, b), 2);
    EXPECT_EQ(KLX_BTNT("x", "y", "P1/P2", -1, 2, nullptr, c), 3);
    EXPECT_EQ(KLX_BTNT("x", "y", "P1/P2", -1, 2, nullptr, a), 1);
    EXPECT_EQ(KLX_BTNT("x", "y", "P1/P2", -2, 2, nullptr, a), 1);
    EXPECT_EQ(KLX_BTNT("x", "y", "P1/P2", -2, 2, nullptr, b), 0);
    EXPECT_EQ(KLX_BTNT("x", "y", "P1/P2", 5, 2, nullptr, b), 0);
    EXPECT_EQ(ReadFileBytes(root + "/KLX_RSISample/SeqTest/Seq.txt"), "1\n");
    EXPECT_EQ(KLX_BTNT("x", "y", "P1/P2", -1, 100, nullptr, a), -2);
    EXPECT_EQ(BtPlatformTag(), 'N');
    // The summary is read only after unloading; it counts the three distinct sets, not the calls.
    Unload();
    EXPECT_EQ(ReadFileBytes(root + "/DLLDone.txt"), "3 Perm");
}

// The text buffer is filled even when the result is 0, and a null buffer gives -1. KLX_CSTest
// leaves the platform tag as it was set, here T.
TEST_F(Interop, RoundTripsOfValues) {
    const float vals[2] = {1.0f, 2.0f};
    float out[2] = {};
    char errText[300] = "";
    EXPECT_EQ(KLX_NT("abc", "d:e/f", "n", vals, out, errText), 0);
    EXPECT_EQ(out[0], 20.01f);
    EXPECT_EQ(out[1], 22.2f);
    EXPECT_STREQ(errText, "ERROR: NTHdr: Received: abc Val1=1.000000/2.000000 Out:20.010000/22.200001");
    EXPECT_EQ(BtPlatformTag(), 'N');
    BtSetPlatformTag('T');
    errText[0] = 0;
    EXPECT_EQ(KLX_CSTest("xyz", nullptr, vals, out, errText), 0);
    EXPECT_STREQ(errText, "ERROR: NTHdr: Received: xyz Val1=1.000000/2.000000 Out:20.010000/22.200001");
    EXPECT_EQ(BtPlatformTag(), 'T');
    EXPECT_EQ(KLX_CSTest("xyz", nullptr, vals, out, nullptr), -1);
}

}  // namespace

#endif
