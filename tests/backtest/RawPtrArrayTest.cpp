/*
 * Drives the pointer array through reservation, growth, writes past the end and removal, using
 * integers cast to pointers as values that are compared and never dereferenced. Size counts the
 * elements held while capacity counts the slots reserved, and each case starts from a fresh array.
 */
#include <gtest/gtest.h>

#include "backtest/RawPtrArray.h"

namespace {

void* P(intptr_t v) { return reinterpret_cast<void*>(v); }

TEST(RawPtrArray, FirstReservationTakesTheInitialSize) {
    SRawPtrArray a;
    EXPECT_EQ(a.SetSize(5), 0);
    EXPECT_EQ(a.GetCapacity(), 1000);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.Add(P(7)), 0);
    EXPECT_EQ(a.GetAt(0), P(7));
    EXPECT_EQ(a.GetSize(), 1);
}

TEST(RawPtrArray, AutomaticGrowthIsAnEighthWithinFourAndTwoThousandTwentyFour) {
    struct Case {
        int initial, expectedGrowth;
    } cases[] = {{1000, 125}, {16, 4}, {10000, 1024}};
    for (const Case& c : cases) {
        SRawPtrArray a;
        a.SetSizeInit(c.initial, -1);
        for (int i = 0; i < c.initial; ++i) a.Add(P(i + 1));
        ASSERT_EQ(a.GetCapacity(), c.initial);
        a.Add(P(-1));
        EXPECT_EQ(a.GetCapacity(), c.initial + c.expectedGrowth) << c.initial;
        EXPECT_EQ(a.GetAt(c.initial), P(-1));
        EXPECT_EQ(a.GetAt(c.initial - 1), P(c.initial));
    }
}

TEST(RawPtrArray, FixedStepAndSetAtGrowBeyondTheEnd) {
    SRawPtrArray a;
    a.SetSizeInit(2, 3);
    a.SetAtGrow(4, P(9));  // beyond the first block of 2: grows by at least the step
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_GE(a.GetCapacity(), 5);
    EXPECT_EQ(a.GetAt(4), P(9));
    // The jump to index 4 skipped this slot, which must read as null.
    EXPECT_EQ(a.GetAt(2), nullptr);
    a.SetAtGrow(1, P(3));
    EXPECT_EQ(a.GetSize(), 5);  // the size only grows
}

TEST(RawPtrArray, RemoveAtMovesTheRestDown) {
    SRawPtrArray a;
    for (int i = 1; i <= 6; ++i) a.Add(P(i));
    // Takes out 2 and 3, leaving 1, 4, 5, 6.
    a.RemoveAt(1, 2);
    ASSERT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a.GetAt(0), P(1));
    EXPECT_EQ(a.GetAt(1), P(4));
    EXPECT_EQ(a.GetAt(3), P(6));
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetCapacity(), 0);
}

}  // namespace
