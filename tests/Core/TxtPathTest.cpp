/*
 * Checks how a CTxt holding a path is split into parts, normalised, rebuilt with other names and
 * compared with another path. Tables of cases build a fresh text for each row and check both the
 * returned number and the text left behind. The editing methods work in place, so a later call
 * sees the changed text unless a new path is assigned first.
 */
#include <gtest/gtest.h>
#include "Core/Txt.h"
#include <string>

// Parts 0 to 3 are the drive, the folder with both its slashes, the name up to the last dot and
// the extension without its dot. The others join these: 4 is 0 and 1, 5 is 2 and 3 with the dot, 6
// is 4 and 2, and 7 is the whole path.
TEST(TxtPath, PartsOfAPath) {
    struct Case {
        const char* path;
        int part;
        const char* expected;
    } cases[] = {
        {"C:/dir/sub/file.tar.gz", 0, "C:"},
        {"C:/dir/sub/file.tar.gz", 1, "/dir/sub/"},
        {"C:/dir/sub/file.tar.gz", 2, "file.tar"},
        {"C:/dir/sub/file.tar.gz", 3, "gz"},
        {"C:/dir/sub/file.tar.gz", 4, "C:/dir/sub/"},
        {"C:/dir/sub/file.tar.gz", 5, "file.tar.gz"},
        {"C:/dir/sub/file.tar.gz", 6, "C:/dir/sub/file.tar"},
        {"C:/dir/sub/file.tar.gz", 7, "C:/dir/sub/file.tar.gz"},
        {"C:/x/file", 3, ""},
        {"C:/x/f.tar.gz", 5, "f.tar.gz"},
        {"C:\\a\\b.txt", 1, "\\a\\"},
        {"rel/.hidden", 2, ""},
        {"rel/.hidden", 3, "hidden"},
        {"noext", 2, "noext"},
        {"C:", 0, "C:"},
    };
    for (const Case& c : cases) {
        // The "old" in out must go even when a part is missing: C:/x/file has no extension, so
        // part 3 returns 0 and empties it.
        CTxt path(c.path), out("old");
        EXPECT_EQ(path.GetFileTxt(c.part, out), static_cast<int>(std::string(c.expected).size()));
        EXPECT_STREQ(out, c.expected) << c.path << " part " << c.part;
    }
    CTxt empty, out("old");
    EXPECT_EQ(empty.GetFileTxt(5, out), 0);
    EXPECT_STREQ(out, "");
    CTxt self("C:/a/b.c");
    self.GetFileTxt(5, self);  // out may be the path itself
    EXPECT_STREQ(self, "b.c");
}

TEST(TxtPath, MakeFnTurnsSingleBackslashes) {
    CTxt t("C:\\a\\b\\");
    EXPECT_EQ(t.MakeFn(), 6);
    EXPECT_STREQ(t, "C:/a/b");
    t.AddTxt("/c");
    EXPECT_STREQ(t, "C:/a/b/c");
    // The leading pair of backslashes marks a network path and stays, single ones turn, and both
    // trailing slashes are dropped.
    t = "\\\\server\\share\\x//";
    t.MakeFn();
    EXPECT_STREQ(t, "\\\\server/share/x");
    t = "C:/a/b/";
    EXPECT_EQ(t.MakeFnDOS(), 6);
    EXPECT_STREQ(t, "C:\\a\\b");
    t = "C:/a\\\\";
    t.MakeFnDOS();
    EXPECT_STREQ(t, "C:\\a");
}

TEST(TxtPath, FileNamesBuiltFromAPath) {
    struct Case {
        const char* path;
        const char* name;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"C:/data/old.txt", "new", "csv", "C:/data/new.csv"},
        {"C:/data/old.txt", "new", nullptr, "C:/data/new.txt"},
        {"C:\\data\\old.txt", "new", "csv", "C:/data/new.csv"},
        {"old.txt", "new", "csv", "/new.csv"},  // an empty folder still gives the '/'
        {"C:old.txt", "new", "csv", "C:/new.csv"},
    };
    for (const Case& c : cases) {
        CTxt t(c.path);
        // The result is 0 here, not a length. A null extension keeps the one the path already has.
        EXPECT_EQ(t.MakeFileName(c.name, c.ext), 0);
        EXPECT_STREQ(t, c.expected) << c.path;
    }
    CTxt t("C:/a/f.TXT");
    // 1 means the extension already matches without regard to case, so "TXT" is left as it stands;
    // 0 means it was replaced or added.
    EXPECT_EQ(t.MakeFileExt("txt"), 1);
    EXPECT_STREQ(t, "C:/a/f.TXT");
    EXPECT_EQ(t.MakeFileExt("csv"), 0);
    EXPECT_STREQ(t, "C:/a/f.csv");
    t = "C:/a/f";
    EXPECT_EQ(t.MakeFileExt("ini"), 0);
    EXPECT_STREQ(t, "C:/a/f.ini");

    t = "C:/a/f.txt";
    // A second argument of 1 puts '-' between the two names: 10 characters plus "pre" and '-' make
    // 14.
    EXPECT_EQ(t.InsertToFn("pre", 1), 14);
    EXPECT_STREQ(t, "C:/a/pre-f.txt");
    t = "C:/a/f.txt";
    t.InsertToFn("pre", 0);
    EXPECT_STREQ(t, "C:/a/pref.txt");
    t = "C:/a/f.txt";
    EXPECT_EQ(t.AddToFn("v2", 1), 13);
    EXPECT_STREQ(t, "C:/a/f-v2.txt");
    t = "f";
    t.AddToFn("2", 0);
    EXPECT_STREQ(t, "f2");
}

TEST(TxtPath, SameFileIgnoringCase) {
    CTxt t("C:\\Data\\F.txt");
    // The second argument picks the part to compare, numbered as for GetFileTxt.
    EXPECT_EQ(t.IsSameFileTxt("c:/data/f.TXT", 7), 1);
    EXPECT_STREQ(t, "C:/Data/F.txt");  // normalised in place
    t = "C:/x/abc.txt";
    EXPECT_EQ(t.IsSameFileTxt("D:/y/ABC.csv", 2), 1);
    EXPECT_EQ(t.IsSameFileTxt("D:/y/ABC.csv", 3), 0);
    EXPECT_EQ(t.IsSameFileTxt("C:/X/other.TXT", 4), 1);
    EXPECT_EQ(t.IsSameFileTxt("C:/x/abd.txt", 7), 0);
}

TEST(TxtPath, ExeNameOfTheRunningProgram) {
    CTxt name, full, ext;
    EXPECT_EQ(CTxt::GetExeName(name, 2), 10);
    EXPECT_STREQ(name, "core_tests");
    ASSERT_GT(CTxt::GetExeName(full, 7), 10);
    // -2 means the text exists but holds no such character, so the path comes with forward
    // slashes.
    EXPECT_EQ(full.FindChar('\\'), -2);
    std::string whole = full.GetData();
    CTxt::GetExeName(ext, 5);
    EXPECT_EQ(whole.substr(whole.size() - ext.GetLength()), ext.GetData());
}
