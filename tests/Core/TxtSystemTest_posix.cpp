/*
 * Checks that texts from a string table or a message formatter end in -1 and an empty text, and
 * that GetSysErrMsg gives the strerror text of the current errno with its length.
 */
#include <gtest/gtest.h>
#include "Core/Txt.h"
#include <cerrno>
#include <cstring>

// Natively there is no string table and no Windows message formatter.
TEST(TxtSystem, MissingFacilitiesGiveAnEmptyTextAndMinusOne) {
    // Starting from "old" shows that a failed call clears the previous content.
    CTxt t("old");
    EXPECT_EQ(t.Format(101u, 5), -1);
    EXPECT_TRUE(t.IsEmpty());
    t = "old";
    EXPECT_EQ(t.FormatMessageA("%1 and %2", "a", "b"), -1);
    EXPECT_TRUE(t.IsEmpty());
    t = "old";
    EXPECT_EQ(t.FormatMessageA(101u, "a"), -1);
    EXPECT_TRUE(t.IsEmpty());
}

TEST(TxtSystem, SystemErrorTextFollowsErrno) {
    CTxt t;
    errno = ENOENT;
    EXPECT_EQ(t.GetSysErrMsg(), static_cast<int>(std::strlen(std::strerror(ENOENT))));
    EXPECT_STREQ(t, std::strerror(ENOENT));
}
