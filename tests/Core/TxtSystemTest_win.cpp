/*
 * Checks the Windows text sources: a missing string table entry empties the text and returns -1,
 * while formatted messages and system error texts return their length.
 */
#include <gtest/gtest.h>
#include "Core/WinPrelude.h"
#include "Core/Txt.h"
#include <string>

TEST(TxtSystem, MissingStringTableEntryGivesAnEmptyTextAndMinusOne) {
    CTxt t("old");
    EXPECT_EQ(t.Format(60001u, 5), -1);
    EXPECT_TRUE(t.IsEmpty());
    t = "old";
    EXPECT_EQ(t.FormatMessageA(60001u, "a"), -1);
    EXPECT_TRUE(t.IsEmpty());
}

TEST(TxtSystem, MessageFormatterInsertsArguments) {
    CTxt t;
    // %2!d! gives the second insert a printf format, and %% prints one percent sign, which makes
    // 16 characters.
    EXPECT_EQ(t.FormatMessageA("%1 has %2!d! items%%", "box", 3), 16);
    EXPECT_STREQ(t, "box has 3 items%");
    t.FormatMessageA("%2-%1", "a", "b");
    EXPECT_STREQ(t, "b-a");
}

TEST(TxtSystem, SystemErrorTextOfTheLastError) {
    CTxt t;
    SetLastError(ERROR_FILE_NOT_FOUND);
    int n = t.GetSysErrMsg();
    EXPECT_GT(n, 0);
    EXPECT_EQ(n, t.GetLength());
    EXPECT_LT(n, 1000);
}
