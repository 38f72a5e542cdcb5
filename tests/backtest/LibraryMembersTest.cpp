/*
 * Checks the small helpers for rounding, text comparison and files, mostly at their edges: values
 * near a half, floats outside the int range, null texts, missing paths and a move onto itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>

#include "Core/TempFolder.h"
#include "backtest/LibraryMembers.h"
#include "support/BtTestEnv.h"
#include "Core/FileBytes.h"

namespace {

// Rounding is away from zero and starts slightly below the half: 7.49 gives 8 but 7.48 gives 7.
// The scale is applied first, so 12.345 at 100 is about 1234.5 and becomes 1235.
TEST(LibraryMembers, RoundScaled) {
    struct Case {
        float x;
        int scale, result;
    } cases[] = {{7.49f, 1, 8}, {7.48f, 1, 7}, {-7.49f, 1, -8},      {0.49f, 1, 1},
                 {-0.3f, 1, 0}, {0.0f, 1, 0},  {12.345f, 100, 1235}, {-2.004f, 100, -200}};
    for (const Case& c : cases) EXPECT_EQ(RoundScaled(c.x, c.scale), c.result) << c.x << " x " << c.scale;
}

// Results out of range stop at the nearest int limit and NaN gives 0; RoundScaledFits tells these
// from real results. 2147483520 is the largest float below 2^31, and -2147483904 is the next one
// below INT_MIN. 3e7 fits by itself but not after scaling by 100.
TEST(LibraryMembers, RoundScaledBeyondTheIntRange) {
    struct Case {
        float x;
        int scale, result;
        bool fits;
    } cases[] = {{2147483520.0f, 1, 2147483520, true},  {-2147483648.0f, 1, INT_MIN, true},
                 {2147483648.0f, 1, INT_MAX, false},    {-2147483904.0f, 1, INT_MIN, false},
                 {INFINITY, 1, INT_MAX, false},         {-INFINITY, 1, INT_MIN, false},
                 {3e7f, 100, INT_MAX, false},           {NAN, 1, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundScaled(c.x, c.scale), c.result) << c.x << " x " << c.scale;
        EXPECT_EQ(RoundScaledFits(c.x, c.scale), c.fits) << c.x << " x " << c.scale;
    }
}

// Null sorts before any text shown here and equals another null.
TEST(LibraryMembers, CompareNoCase) {
    EXPECT_EQ(CompareNoCase("Daily", "DAILY"), 0);
    EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(CompareNoCase("abcd", "ABC"), 0);
    EXPECT_LT(CompareNoCase(nullptr, "a"), 0);
    EXPECT_EQ(CompareNoCase(nullptr, nullptr), 0);
}

// IsDirectory has four results: 1 for a folder, 0 for a file, -1 for a null or empty path and -2
// for a missing one.
TEST(LibraryMembers, FoldersFilesAndMoves) {
    TempFolder temp;
    const std::string file = temp.File("a.txt"), moved = temp.File("b.txt");
    EXPECT_EQ(IsDirectory(nullptr), -1);
    EXPECT_EQ(IsDirectory(""), -1);
    EXPECT_EQ(IsDirectory(temp.File("none").c_str()), -2);
    EXPECT_EQ(IsDirectory(temp.Path().string().c_str()), 1);
    FILE* f = fopen(file.c_str(), "wb");
    ASSERT_TRUE(f);
    fputs("bars", f);
    fclose(f);
    EXPECT_EQ(IsDirectory(file.c_str()), 0);
    EXPECT_EQ(FileIsReadable(file.c_str(), 4), 1);
    EXPECT_EQ(FileIsReadable(temp.Path().string().c_str(), 4), 0);  // a folder is no file
    EXPECT_EQ(FileIsReadable(temp.File("none").c_str(), 0), 0);

    EXPECT_EQ(MoveFileCopy(file.c_str(), file.c_str()), 0);  // the same name: nothing done
    // Copying a file onto itself and then deleting the source would lose it, so the file must
    // still be there.
    EXPECT_TRUE(std::filesystem::exists(file));
    f = fopen(moved.c_str(), "wb");  // an old target is replaced
    fclose(f);
    EXPECT_EQ(MoveFileCopy(file.c_str(), moved.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ReadFileBytes(moved), "bars");
}

}  // namespace
