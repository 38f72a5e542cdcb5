#include <gtest/gtest.h>
#include "Core/FileSys.h"
#include "Core/ReplaceFile.h"
#include "SettingsTestSupport.h"
#include "TempFolder.h"
#include <filesystem>
#include <string>
#include <vector>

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
    // The system's own reason, in both builds (Windows sets no C library error here).
    for (const std::string& target : {folder.File("missing/x.ini"), folder.File("x.ini/y")}) {
        CReplaceFile out;
        if (target.find("x.ini/") != std::string::npos) WriteWholeFile(folder.File("x.ini"), "a file, no folder");
        EXPECT_EQ(out.Open(target.c_str()), -1);
        EXPECT_NE(out.Reason(), "") << target;
        EXPECT_EQ(out.Reason().find("Success"), std::string::npos) << out.Reason();
        EXPECT_NE(out.Reason(), "unknown error");
        std::filesystem::remove(folder.File("x.ini"));
    }
    EXPECT_EQ(ReplaceFileWith("", "x", 1), -1);
    // A target that is a folder cannot be replaced by a file.
    std::filesystem::create_directory(folder.File("sub"));
    EXPECT_EQ(ReplaceFileWith(folder.File("sub").c_str(), "x", 1), -2);
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("sub")));
    EXPECT_EQ(FilesIn(folder), 0u);
}

// A save killed before its end leaves its temporary beside the target: the next save removes every
// temporary of that target whose writer is gone, and nothing else.
TEST(ReplaceFile, TheNextSaveRemovesStaleTemporariesOfItsTarget) {
    TempFolder folder;
    const std::string target = folder.File("Stock.qonl");
    const std::string self = std::to_string(OsProcessId());
    const std::string gone = "4000000000";  // no process has this id
    ASSERT_EQ(OsProcessRunning(OsProcessId()), 1);
    ASSERT_EQ(OsProcessRunning(4000000000u), 0);
    const std::vector<std::string> stale = {"Stock.qonl." + gone + "-3.tmp~", "Stock.qonl." + self + "-999999.tmp~"};
    const std::vector<std::string> others = {"Stock.qonl.x-1.tmp~",          "Stock.qonl." + gone + "-.tmp~",
                                             "Stock.qonl." + gone + "-1.tmp", "Stock.qonl." + gone + "-1.tmp~x",
                                             "Other.qonl." + gone + "-1.tmp~", "Stock.qonl"};
    for (const auto& name : stale) WriteWholeFile(folder.File(name), std::string(1000, 'x'));
    for (const auto& name : others) WriteWholeFile(folder.File(name), "keep");

    // A save in progress in this process keeps its temporary while another save runs.
    CReplaceFile running;
    ASSERT_EQ(running.Open(target.c_str()), 0);
    ASSERT_TRUE(running.Write("first", 5));
    EXPECT_EQ(ReplaceFileWith(target.c_str(), "second", 6), 0);
    for (const auto& name : stale) EXPECT_FALSE(FileExists(folder.File(name))) << name;
    for (const auto& name : others) EXPECT_TRUE(FileExists(folder.File(name))) << name;
    EXPECT_TRUE(FileExists(running.TempPath()));
    EXPECT_EQ(running.Commit(), 0);
    EXPECT_EQ(ReadWholeFile(target), "first");
    EXPECT_EQ(FilesIn(folder), others.size());
}
