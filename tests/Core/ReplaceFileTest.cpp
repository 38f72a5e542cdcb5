#include <gtest/gtest.h>
#include "Core/ReplaceFile.h"
#include "SettingsTestSupport.h"
#include "TempFolder.h"
#include <filesystem>
#include <string>

namespace {
size_t FilesIn(const TempFolder& folder) {
    size_t n = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder.Path())) n += entry.is_regular_file();
    return n;
}
}  // namespace

TEST(ReplaceFile, OnlyACompleteWriteReplacesTheTarget) {
    TempFolder folder;
    const std::string target = folder.File("Stock.qonl");
    WriteWholeFile(target, "old contents");
    {
        CReplaceFile out;
        ASSERT_EQ(out.Open(target.c_str()), 0);
        ASSERT_TRUE(out.Write("new", 3));
        EXPECT_EQ(ReadWholeFile(target), "old contents");  // nothing is visible before the commit
        // Left without a commit: abandoned, the target as it was and no temporary left behind.
    }
    EXPECT_EQ(ReadWholeFile(target), "old contents");
    EXPECT_EQ(FilesIn(folder), 1u);

    EXPECT_EQ(ReplaceFileWith(target.c_str(), "new contents", 12), 0);
    EXPECT_EQ(ReadWholeFile(target), "new contents");
    EXPECT_EQ(FilesIn(folder), 1u);
}

TEST(ReplaceFile, FailuresLeaveTheTargetAsItWas) {
    TempFolder folder;
    EXPECT_EQ(ReplaceFileWith(folder.File("missing/x.ini").c_str(), "x", 1), -1);
    EXPECT_EQ(ReplaceFileWith("", "x", 1), -1);
    // A target that is a folder cannot be replaced by a file.
    std::filesystem::create_directory(folder.File("sub"));
    EXPECT_EQ(ReplaceFileWith(folder.File("sub").c_str(), "x", 1), -2);
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("sub")));
    EXPECT_EQ(FilesIn(folder), 0u);
}
