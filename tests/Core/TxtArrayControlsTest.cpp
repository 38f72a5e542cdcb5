/*
 * Loads an array from null window handles: each loader drops the old entries, but just the list
 * box loader returns -1 and a message.
 */
#include <gtest/gtest.h>
#include "Core/TxtArray.h"

TEST(TxtArrayControls, MissingWindowReplacesEntriesWithNothing) {
    CTxtArray a;
    CTxt msg;
    a.Add("old");
    EXPECT_EQ(a.LoadFromCB(nullptr, msg), 0);
    EXPECT_EQ(a.GetSize(), 0);
    a.Add("old");
    EXPECT_EQ(a.LoadFromLB(nullptr, msg), -1);
    EXPECT_STREQ(msg, "Missing HWND");
    EXPECT_EQ(a.GetSize(), 0);
    a.Add("old");
    EXPECT_EQ(a.LoadLCHeader(nullptr), 0);
    EXPECT_EQ(a.GetSize(), 0);
}
