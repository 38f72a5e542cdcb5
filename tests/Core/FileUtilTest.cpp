/*
 * Runs the file helpers on real files in scratch folders and compares their result codes, the
 * texts they give back and what is on the disk afterwards. The codes tell kinds of failure apart,
 * so callers may depend on the exact numbers. After a failed call the tests look again at the
 * files, because a failure must neither change the destination nor leave a temporary file behind.
 * The library variant and the USERDOMAIN variable belong to the whole process, so the tests that
 * change them set them back.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Core/FileUtil.h"
#include "Core/LibraryVariant.h"
#include "Core/Txt.h"
#include "ScratchFolder.h"

// A lastIsFile other than 0 says that the last part is a file name, so only the folders before it
// are made: "u/a/b" gives u/a and no u/a/b. Each row starts with its own letter, so no row can
// find folders made by an earlier one.
TEST(MakeDirs, CreatesEveryFolderAlongThePath) {
    struct Case {
        const char* path;
        int lastIsFile;
        const char* deepest;   // exists afterwards
        const char* notThere;  // must not exist
    } cases[] = {
        {"t/a/b", 0, "t/a/b", nullptr},
        {"u/a/b", 1, "u/a", "u/a/b"},
        {"v/a/", 0, "v/a", nullptr},
        {"w\\a\\b", 0, "w/a/b", nullptr},
    };
    ScratchFolder dir;
    for (const Case& c : cases) {
        const std::string path = dir.Path(c.path);
        EXPECT_EQ(MakeDirs(path.c_str(), c.lastIsFile), 0) << c.path;
        EXPECT_TRUE(dir.Exists(c.deepest)) << c.path;
        if (c.notThere) {
            EXPECT_FALSE(dir.Exists(c.notThere)) << c.path;
        }
        // Folders that exist already are a success, so callers need not check first.
        EXPECT_EQ(MakeDirs(path.c_str(), c.lastIsFile), 0) << "existing tree " << c.path;
    }
    // A file standing where a folder should be decides the result.
    dir.Write("f", "x");
    // The file f blocks in three ways: as a folder on the way, as the last folder itself, and as
    // the folder of a file name.
    EXPECT_EQ(MakeDirs(dir.Path("f/sub").c_str(), 0), -1);
    EXPECT_EQ(MakeDirs(dir.Path("f").c_str(), 0), -1);
    EXPECT_EQ(MakeDirs(dir.Path("f/name.txt").c_str(), 1), -1);
}

// -2 stands for no path at all and -1 for a file that is not there, while an existing empty file
// and a folder both give 0. The NUL device has the time 0 under any folder or extension, although
// no such file was written.
TEST(FileSizeAndTime, AnswersForMissingEmptyAndNamedFiles) {
    ScratchFolder dir;
    const std::string empty = dir.Write("empty.bin", "");
    const std::string five = dir.Write("five.bin", "12345");
    // The calls run while the table is filled, so the files must be written before it.
    struct Case {
        const char* what;
        int got, want;
    } cases[] = {
        {"FileSize null", FileSize(nullptr), -2},
        {"FileSize empty path", FileSize(""), -2},
        {"FileSize missing", FileSize(dir.Path("none").c_str()), -1},
        {"FileSize empty file", FileSize(empty.c_str()), 0},
        {"FileSize five", FileSize(five.c_str()), 5},
        {"FileSize folder", FileSize(dir.Path().c_str()), 0},
        {"FileSize64 missing", static_cast<int>(FileSize64(dir.Path("none").c_str())), -1},
        {"FileSize64 five", static_cast<int>(FileSize64(five.c_str())), 5},
        {"FileTime missing", FileTime(dir.Path("none").c_str()), -1},
        {"FileTime NUL", FileTime("NUL"), 0},
        {"FileTime nul with folder and extension", FileTime(dir.Path("nul.txt").c_str()), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    // Setting the time first makes the expected value independent of the clock.
    ASSERT_TRUE(SetFileModified(five, 1000000000));
    EXPECT_EQ(FileTime(five.c_str()), 1000000000);

    // In this variant an empty path gives -1 instead of -2. The check between the two switches is
    // not fatal, so the variant is reset even when it fails.
    KlxSetLibraryVariant(true);
    EXPECT_EQ(FileSize(""), -1);
    KlxSetLibraryVariant(false);
}

TEST(FileCopy, CopiesBinaryContentAndReplacesTheDestination) {
    ScratchFolder dir;
    std::string content;
    // 7 and 256 have no common factor, so the content runs through all 256 byte values, among them
    // zero, CR, LF and Ctrl-Z. A copy in text mode would change or cut it.
    for (int i = 0; i < 200000; ++i) content += static_cast<char>(i * 7 % 256);  // beyond one copy buffer
    const std::string from = dir.Write("src.bin", content);
    const std::string to = dir.Write("dst.bin", "old content");
    EXPECT_EQ(FileCopy(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(dir.Read("dst.bin"), content);
    EXPECT_EQ(dir.CountEntries(), 2);  // no temporary file left behind

    const std::string fresh = dir.Path("new.bin");
    EXPECT_EQ(FileCopy(from.c_str(), fresh.c_str()), 0);
    EXPECT_EQ(dir.Read("new.bin"), content);
}

TEST(FileCopy, FailedCopyLeavesTheDestinationAsItWas) {
    ScratchFolder dir;
    const std::string to = dir.Write("keep.txt", "precious");
    const std::string from = dir.Write("src.txt", "new");
    // Makes sub a folder with content; the count at the end shows that the failed copy put nothing
    // into it.
    dir.Write("sub/inner.txt", "");
    // The code depends on what stopped the copy: -1 for the source, -5 for a destination folder
    // that does not exist, -2 for a destination that cannot be replaced.
    struct Case {
        const char* what;
        std::string from, to;
        int want;
    } cases[] = {
        {"missing source", dir.Path("missing.txt"), to, -1},
        {"source is a folder", dir.Path(), to, -1},
        {"destination folder missing", from, dir.Path("no/such/dst.txt"), -5},
        {"destination is a folder", from, dir.Path("sub"), -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileCopy(c.from.c_str(), c.to.c_str()), c.want) << c.what;
        EXPECT_EQ(dir.Read("keep.txt"), "precious") << c.what;
    }
    SetReadOnly(to, true);
    EXPECT_EQ(FileCopy(from.c_str(), to.c_str()), -2) << "read-only destination";
    // Cleared so that the file can be deleted again; Windows refuses to delete a read-only file.
    SetReadOnly(to, false);
    EXPECT_EQ(dir.Read("keep.txt"), "precious");
    EXPECT_EQ(dir.CountEntries(), 3);  // keep.txt, src.txt, sub: no temporary file left
    EXPECT_EQ(dir.CountEntries("sub"), 1);
    // A copy does not create missing folders on the way to its destination.
    EXPECT_FALSE(dir.Exists("no"));
}

TEST(FileCopy, SameFileInAnotherCaseIsLeftUntouched) {
    ScratchFolder dir;
    const std::string path = dir.Write("Same.txt", "data");
    std::string upper = path;
    // Same.txt has 8 characters, so only the file name changes case and the folders stay. The
    // single entry below shows that no second file appears, even on a file system that tells case
    // apart.
    upper.replace(upper.size() - 8, 8, "SAME.TXT");
    EXPECT_EQ(FileCopy(path.c_str(), upper.c_str()), 0);
    EXPECT_EQ(dir.Read("Same.txt"), "data");
    EXPECT_EQ(dir.CountEntries(), 1);
}

// 1 means that there was nothing to delete, 0 that the file is gone, and a negative value that it
// could not be deleted. A second argument of 1 deletes a read-only file as well.
TEST(FileDelete, MissingReadOnlyAndForced) {
    ScratchFolder dir;
    EXPECT_EQ(FileDelete(dir.Path("none").c_str(), 0), 1);
    const std::string plain = dir.Write("plain.txt", "x");
    EXPECT_EQ(FileDelete(plain.c_str(), 0), 0);
    EXPECT_FALSE(dir.Exists("plain.txt"));

    const std::string ro = dir.Write("ro.txt", "x");
    SetReadOnly(ro, true);
    EXPECT_LT(FileDelete(ro.c_str(), 0), 0);
    EXPECT_TRUE(dir.Exists("ro.txt"));
    EXPECT_EQ(FileDelete(ro.c_str(), 1), 0);
    EXPECT_FALSE(dir.Exists("ro.txt"));
}

// A single separator is turned, a doubled backslash stays as it is in both directions, which keeps
// the start of a network path. Separators at the end are dropped, both of them in "C:/x/y//".
TEST(PathSeparators, ConvertInPlaceKeepingDoubledBackslashes) {
    struct Case {
        const char* in;
        const char* slash;
        const char* backslash;
    } cases[] = {
        {"C:\\a\\\\b\\", "C:/a\\\\b", "C:\\a\\\\b"},
        {"C:/x/y//", "C:/x/y", "C:\\x\\y"},
        {"\\\\server\\share\\f.txt", "\\\\server/share/f.txt", "\\\\server\\share\\f.txt"},
        {"plain", "plain", "plain"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // The functions change the text in place, so each gets its own writable copy of the
        // literal.
        char a[64], b[64];
        snprintf(a, sizeof a, "%s", c.in);
        snprintf(b, sizeof b, "%s", c.in);
        PathToSlash(a);
        PathToBackslash(b);
        EXPECT_STREQ(a, c.slash) << c.in;
        EXPECT_STREQ(b, c.backslash) << c.in;
    }
    // Null is accepted; there is nothing to compare, only that the calls return.
    PathToSlash(nullptr);
    PathToBackslash(nullptr);
}

TEST(MachineName, FromUserdomainElseFromTheSystem) {
    const char* saved = getenv("USERDOMAIN");
    // Copied at once, because the text getenv points to may change or vanish when the environment
    // is changed. Later saved only tells an unset variable from an empty one.
    const std::string keep = saved ? saved : "";
    char out[1000];
    SetEnvVar("USERDOMAIN", "TESTBOX");
    EXPECT_EQ(GetMachineName(out), 7);
    EXPECT_STREQ(out, "TESTBOX");
    SetEnvVar("USERDOMAIN", nullptr);
    // The system's name differs from machine to machine, so only its presence and the returned
    // length can be checked.
    int n = GetMachineName(out);
    EXPECT_GT(n, 0);
    EXPECT_EQ(n, static_cast<int>(strlen(out)));
    SetEnvVar("USERDOMAIN", saved ? keep.c_str() : nullptr);
}

TEST(SmallFileHelpers, ZeroAllocAndReadBytes) {
    unsigned char* p = static_cast<unsigned char*>(ZeroAlloc(1000));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(p[i], 0);
    // The caller owns the memory and releases it with free.
    free(p);

    ScratchFolder dir;
    const std::string path = dir.Write("b.bin", "abcdef");
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    // The file has 6 bytes: the first call takes 4, the next gets the remaining 2 of 8, and then 0
    // marks the end. An invalid descriptor gives 0 too, so the result does not tell an error from
    // the end.
    EXPECT_EQ(ReadBytes(fileno(f), buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    EXPECT_EQ(ReadBytes(fileno(f), buf, 8), 2);
    EXPECT_EQ(ReadBytes(fileno(f), buf, 8), 0);
    EXPECT_EQ(ReadBytes(-1, buf, 8), 0);
    fclose(f);
}

TEST(PrintFile, DumpsRecordsBesideTheSource) {
    ScratchFolder dir;
    // The literal is split because C would otherwise count as another hexadecimal digit after
    // \xff.
    const std::string src = dir.Write("rec.bin", std::string("AB\x01\xff"
                                                             "C",
                                                             5));
    CTxt t;
    ASSERT_EQ(t.PrintFile(src.c_str(), 2, 1), 0) << t.GetData();
    // On success the text holds the path of the dump: the source's name without its extension,
    // then the record length. On failure it holds the message.
    EXPECT_STREQ(t, dir.Path("rec-2.txt").c_str());
    // Records are read low byte first, so "AB", bytes 41 and 42, shows as 4241 or 16961. The fifth
    // byte is alone in its record and is filled up with zero to 0043. A third argument of 1 puts
    // the position before each record.
    EXPECT_EQ(dir.Read("rec-2.txt"), "FILE:\t" + src +
                                         "\r\n\r\nLENGTH=2:\r\nPOS0:\r\n"
                                         "[        0]: 4241 -  16961 - AB\r\n"
                                         "[        2]: FF01 -  65281 - ??\r\n"
                                         "[        4]: 0043 -     67 - C?\r\n");
    // Four-byte records are shown as signed numbers, FF014241 as -16694719, while the two-byte
    // FF01 above is the unsigned 65281.
    ASSERT_EQ(t.PrintFile(src.c_str(), 4, 0), 0);
    EXPECT_EQ(dir.Read("rec-4.txt"), "FILE:\t" + src +
                                         "\r\n\r\nLENGTH=4:\r\nPOS0:\r\n"
                                         "FF014241 -    -16694719 - AB??\r\n"
                                         "00000043 -           67 - C???\r\n");
    ASSERT_EQ(t.PrintFile(src.c_str(), 1, 0), 0);
    EXPECT_NE(dir.Read("rec-1.txt").find("01 -   1 - ?\r\nFF - 255 - ?\r\n43 -  67 - C\r\n"),
              std::string::npos);

    const std::string empty = dir.Write("empty.bin", "");
    EXPECT_EQ(t.PrintFile(empty.c_str(), 1, 0), -1);
    // The number in parentheses follows FileSize: 0 for the empty file, -1 for the missing one.
    EXPECT_EQ(std::string(t), "Empty or missing file " + empty + " (0)");
    EXPECT_EQ(t.PrintFile(dir.Path("none.bin").c_str(), 1, 0), -1);
    EXPECT_EQ(std::string(t), "Empty or missing file " + dir.Path("none.bin") + " (-1)");
}
