/*
 * Checks folder listings against a small file tree written afresh for each fixture test: order,
 * filters, subfolders, time keys, log lines and the callback scan. Helpers turn entries into
 * strings and relative names into full paths, so a whole listing is compared at once. The load
 * methods add to what the array holds and return its size afterwards, so tests empty it between
 * loads that found something. The callback scan returns a count of files instead.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>
#include "Core/DirList.h"
#include "Core/Log.h"
#include "Core/TxtArray.h"
#include "ScratchFolder.h"

namespace {

using Lines = std::vector<std::string>;

Lines Entries(const CTxtArray& a) {
    Lines out;
    for (int i = 0; i < a.GetSize(); ++i) out.push_back(a.GetAtTxt(i) ? a.GetAtTxt(i) : "<null>");
    return out;
}

// The tree every listing test reads:
//   a.csv  B.CSV  c.txt  noext  sub/  sub/d.csv  sub/e.txt  sub/deeper/f.csv  .hidden.csv  .git/g.csv
class DirListing : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {"a.csv", "B.CSV", "c.txt", "noext", "sub/d.csv", "sub/e.txt",
                              "sub/deeper/f.csv", ".hidden.csv", ".git/g.csv"})
            dir.Write(f, f);
    }
    std::string P(const std::string& rel) const { return dir.Path(rel); }
    Lines Ps(std::initializer_list<const char*> rels) const {
        Lines out;
        for (const char* r : rels) out.push_back(P(r));
        return out;
    }
    ScratchFolder dir;
};

// Gives -1 when the entry is missing, which is lower than any real index; order checks therefore
// need another check that the entry is there.
int IndexOf(const Lines& l, const std::string& s) {
    auto it = std::find(l.begin(), l.end(), s);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

}  // namespace

// Case is ignored and ? needs exactly one character, so "a?c" refuses "ac". A pattern ending in
// ".*" also takes names without a dot: "*.*" matches "noext" and "x.*" matches "x".
TEST(DirWildcard, MatchesLikeTheWindowsFileSystem) {
    struct Case {
        const char* pattern;
        const char* name;
        bool want;
    } cases[] = {
        {"*", "a.csv", true},
        {"*.*", "noext", true},
        {"*.csv", "B.CSV", true},
        {"*.csv", "a.csvx", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"r*_*.txt", "run_1.txt", true},
        {"x.*", "x", true},
        {"*.txt", "c.txt.bak", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirWildcardMatch(c.pattern, c.name), c.want) << c.pattern << " " << c.name;
}

TEST_F(DirListing, PlainListingSortedWithFolders) {
    CTxtArray a;
    EXPECT_EQ(a.LoadFromDir(dir.Path().c_str(), 0, 0, "", 0, 0), 7);
    // The sort ignores case: B.CSV stands between a.csv and c.txt, where a plain byte order would
    // put it before a.csv.
    EXPECT_EQ(Entries(a), Ps({".git", ".hidden.csv", "a.csv", "B.CSV", "c.txt", "noext", "sub"}));

    a.RemoveAll();
    EXPECT_EQ(a.LoadFromDir(dir.Path().c_str(), 0, 1, nullptr, 0, 0), 5);  // files only
    EXPECT_EQ(IndexOf(Entries(a), P("sub")), -1);
}

TEST_F(DirListing, DescendingPutsFolderContentsBeforeTheFolder) {
    CTxtArray a;
    a.LoadFromDirNoSort(dir.Path().c_str(), 1, 0, "", 0, 0);
    Lines got = Entries(a);
    // Nine files and three folders (.git, sub and sub/deeper) make 12. The full count backs the
    // order checks below, which a missing entry on the left, with index -1, would pass.
    EXPECT_EQ(got.size(), 12u);
    EXPECT_LT(IndexOf(got, P("sub/d.csv")), IndexOf(got, P("sub")));
    EXPECT_LT(IndexOf(got, P("sub/deeper/f.csv")), IndexOf(got, P("sub/deeper")));
    EXPECT_LT(IndexOf(got, P("sub/deeper")), IndexOf(got, P("sub")));
}

TEST_F(DirListing, ExtensionFilterAndWildcardPattern) {
    CTxtArray a;
    // After "!" comes an extension, not a wildcard: folders are searched whatever their names but
    // are not listed themselves, and six of the nine files end in csv in either case.
    EXPECT_EQ(a.LoadFromDir(dir.Path().c_str(), 1, 0, "!csv", 0, 0), 6);
    EXPECT_EQ(Entries(a),
              Ps({".git/g.csv", ".hidden.csv", "a.csv", "B.CSV", "sub/d.csv", "sub/deeper/f.csv"}));

    a.RemoveAll();
    // A wildcard pattern also selects the folders searched: "sub" does not match "*.txt".
    EXPECT_EQ(a.LoadFromDir(dir.Path().c_str(), 1, 0, "*.txt", 0, 0), 1);
    EXPECT_EQ(Entries(a), Ps({"c.txt"}));

    a.RemoveAll();
    EXPECT_EQ(a.LoadFromDir(dir.Path().c_str(), 1, 0, "!", 0, 0), 1);  // files without extension
    EXPECT_EQ(Entries(a), Ps({"noext"}));
}

TEST_F(DirListing, PatternCannotLeaveTheFolder) {
    dir.Write("sub/secret.txt", "s");
    for (const char* bad : {"../*", "..", "sub/*", "sub\\*", "C:*", "a.csv:stream", "/etc/*"}) {
        CTxtArray a;
        EXPECT_EQ(a.LoadFromDir(dir.Path("sub/deeper").c_str(), 0, 0, bad, 0, 0), 0) << bad;
    }
}

TEST_F(DirListing, VerboseListingLogsTheSearchTheFilesAndTheSort) {
    CTxtArray a;
    // The pattern wants one character before the dot, so a.csv and B.CSV match and .hidden.csv
    // does not; hence "Sort 2 Files" in the lines below.
    a.LoadFromDir(dir.Path().c_str(), 0, 1, "?.csv", 0, 1);
    // The last argument is 0 here, yet the refused pattern must still appear in the log.
    a.LoadFromDir(dir.Path().c_str(), 0, 1, "../*", 0, 0);
    // This entry is logged before the file is opened, because the checks read the log from disk
    // and see just what has arrived there.
    LOGTRACE("*FLUSH", 0, "%s", "listing test");
    ASSERT_FALSE(LogOpenPath().empty());
    // Binary mode keeps the \r\n line ends that the expected lines contain; text mode under
    // Windows would turn them into \n.
    std::ifstream in(LogOpenPath(), std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string d = dir.Path();
    for (const std::string& line : {
             "Dir=" + d + ", Desc=0, File=1, Path=?.csv, nLev=0\r\n",
             "Dir=" + d + ", nLev=0, Found File=" + P("a.csv") + "\r\n",
             "Dir=" + d + ", nLev=0, Found File=" + P("B.CSV") + "\r\n",
             "Dir=" + d + ", Desc=0, File=1, Path=?.csv, nLev=0, Sort 2 Files\r\n",
             "Dir=" + d + ", Desc=0, File=1, Path=?.csv, nLev=0, Sort 2 Files - Completed\r\n",
             "Dir=" + d + ", refused pattern: ",
         })
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_NE(log.find("LoadFromDir     |"), std::string::npos);
}

TEST_F(DirListing, MissingOrUnsearchableFolderAddsNothing) {
    CTxtArray a;
    a.Add("kept");
    // The result 1 is the entry kept from before, not a file found.
    EXPECT_EQ(a.LoadFromDir(dir.Path("missing").c_str(), 1, 0, "", 0, 0), 1);
    EXPECT_EQ(a.LoadFromDir(dir.Path("a.csv").c_str(), 1, 0, "", 0, 0), 1);  // a file is no folder
    EXPECT_EQ(a.LoadFromFilesFromTree(dir.Path("missing").c_str(), "csv", 0, 0, 1), 1);
    // The scan has no array to add to, so a missing folder gives a plain 0; a null callback is
    // accepted.
    EXPECT_EQ(CTxtArray::ScanFolderFiles(dir.Path("missing").c_str(), nullptr, 0, nullptr, nullptr), 0);
}

TEST_F(DirListing, ModificationSecondsKeyPutsFilesInTimeOrder) {
    ASSERT_TRUE(SetFileModified(P("a.csv"), 1000000000));
    ASSERT_TRUE(SetFileModified(P("B.CSV"), 5));
    ASSERT_TRUE(SetFileModified(P("c.txt"), 999999999));
    CTxtArray a;
    EXPECT_EQ(a.LoadFromDirSortTimeStyle(3, dir.Path().c_str(), 0, 1, "!*", 0, 0), 0);  // no extension "*"
    EXPECT_EQ(a.LoadFromDirSortTimeStyle(3, dir.Path().c_str(), 0, 1, "*.*", 0, 0), 5);
    EXPECT_EQ(a.GetDirKeyStyle(), 3);
    Lines got = Entries(a);
    // The width is a minimum: ten-digit times sort before nine-digit ones.
    EXPECT_EQ(got[0], "000000005|" + P("B.CSV"));
    EXPECT_EQ(got[1], "1000000000|" + P("a.csv"));
    // The untouched .hidden.csv and noext fall between: their times are current, with ten digits
    // starting with 1, and as text those sort after 1000000000 and before 999999999.
    EXPECT_EQ(got[4], "999999999|" + P("c.txt"));
}

TEST_F(DirListing, LocalTimeKeysSortByTime) {
    // Last-write times one day apart, well inside 2021 in every time zone.
    ASSERT_TRUE(SetFileModified(P("c.txt"), 1623758400));          // 2021-06-15 12:00 UTC
    ASSERT_TRUE(SetFileModified(P("a.csv"), 1623758400 + 86400));  // a day later
    ASSERT_TRUE(SetFileModified(P("B.CSV"), 1623758400 - 86400));  // a day earlier
    CTxtArray a;
    // Just a.csv and B.CSV have one character before the dot and an extension starting with c;
    // "?.*" below adds c.txt.
    EXPECT_EQ(a.LoadFromDirSortTimeStyle(2, dir.Path().c_str(), 0, 1, "?.c*", 0, 0), 2);
    a.RemoveAll();
    EXPECT_EQ(a.LoadFromDirSortTimeStyle(2, dir.Path().c_str(), 0, 1, "?.*", 0, 0), 3);
    Lines got = Entries(a);
    // The key takes 8 + 1 + 6 + 1 + 3 + 1 = 20 characters, which substr(20) skips below. The files
    // were stamped at 12:00 UTC on June 14, 15 and 16, but keys use local time, so a zone twelve
    // or more hours ahead moves the last one to the 17th.
    const std::regex key(R"(2021061[4-7]\|\d{6}\.\d{3}\|.*)");
    for (const std::string& e : got) EXPECT_TRUE(std::regex_match(e, key)) << e;
    EXPECT_EQ(got[0].substr(20), P("B.CSV"));
    EXPECT_EQ(got[1].substr(20), P("c.txt"));
    EXPECT_EQ(got[2].substr(20), P("a.csv"));

    a.RemoveAll();
    EXPECT_EQ(a.LoadFromDirSortTime(dir.Path().c_str(), 0, 1, "a.csv", 0, 0), 1);
    // The method without a style argument records style 1, and its key has the same layout as that
    // of style 2 above.
    EXPECT_EQ(a.GetDirKeyStyle(), 1);
    EXPECT_TRUE(std::regex_match(a.GetAtTxt(0), std::regex(R"(\d{8}\|\d{6}\.\d{3}\|.*/a\.csv)")))
        << a.GetAtTxt(0);
}

TEST_F(DirListing, FilesFromTreeByExtension) {
    CTxtArray a;
    EXPECT_EQ(a.LoadFromFilesFromTree(dir.Path().c_str(), "CSV", 0, 0, 1), 6);
    // Sorting first makes the comparison independent of the order in which the folders were read.
    a.Sort();
    EXPECT_EQ(Entries(a),
              Ps({".git/g.csv", ".hidden.csv", "a.csv", "B.CSV", "sub/d.csv", "sub/deeper/f.csv"}));
    a.RemoveAll();
    // With 0 as the last argument subfolders are left out, so .hidden.csv, a.csv and B.CSV remain.
    EXPECT_EQ(a.LoadFromFilesFromTree(dir.Path().c_str(), "csv", 0, 0, 0), 3);
    a.RemoveAll();
    // A null extension takes all nine files, and folders are still not listed.
    EXPECT_EQ(a.LoadFromFilesFromTree(dir.Path().c_str(), nullptr, 0, 0, 1), 9);
    EXPECT_EQ(IndexOf(Entries(a), P("sub")), -1);
}

TEST_F(DirListing, ScanFolderFilesSkipsDotNamesAndStopsOnRequest) {
    struct Seen {
        Lines paths;
        int answer = 0;
    };
    // Being static, it can be used in the lambda without a capture, and a lambda without captures
    // converts to a plain function pointer.
    static Seen seen;
    auto callback = [](const char* folder, const char* path, CTxt*) {
        // rfind from position 0 can match just at the start, so this checks that the path begins
        // with its folder and a slash.
        EXPECT_EQ(std::string(path).rfind(std::string(folder) + "/", 0), 0u) << folder << " " << path;
        seen.paths.emplace_back(path);
        return seen.answer;
    };
    seen = Seen();
    // Six of nine: .hidden.csv and everything in .git are passed over for the leading dot, and
    // noext has no listed extension.
    EXPECT_EQ(CTxtArray::ScanFolderFiles(dir.Path().c_str(), "csv|txt", 0, nullptr, callback), 6);
    // std::sort compares bytes, so B.CSV comes before a.csv here, unlike in the array's own sort.
    std::sort(seen.paths.begin(), seen.paths.end());
    EXPECT_EQ(seen.paths, Ps({"B.CSV", "a.csv", "c.txt", "sub/d.csv", "sub/deeper/f.csv", "sub/e.txt"}));

    seen = Seen();
    // The third argument limits the count: with 1 the scan ends after the first file that the
    // callback answers with 0, while the 0 passed above sets no limit.
    EXPECT_EQ(CTxtArray::ScanFolderFiles(dir.Path().c_str(), "csv|txt", 1, nullptr, callback), 1);
    EXPECT_EQ(seen.paths.size(), 1u);

    seen = Seen();
    seen.answer = -1;  // nothing counted, nothing stops
    EXPECT_EQ(CTxtArray::ScanFolderFiles(dir.Path().c_str(), "csv", 1, nullptr, callback), 0);
    // Uncounted files do not use up the limit of 1, so the callback still sees a.csv, B.CSV,
    // sub/d.csv and sub/deeper/f.csv.
    EXPECT_EQ(seen.paths.size(), 4u);

    // A file names its folder; without an extension list every file counts.
    EXPECT_EQ(CTxtArray::ScanFolderFiles(P("sub/d.csv").c_str(), nullptr, 0, nullptr, nullptr), 3);
}
