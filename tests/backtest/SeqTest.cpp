/*
 * Checks that the numbers kept in Seq.txt are counted up correctly, both in one process and when
 * several processes take them at once. For the latter, a parent test starts SeqChild.Run in child
 * processes and steers it through environment variables naming the folder, the mode, the count,
 * the start signal and the output file. Children report through files and their exit code, so the
 * parent waits for them before it reads their numbers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backtest/BTDLLMgr.h"
#include "backtest/SeqFile.h"
#include "support/BtTestEnv.h"
#include "support/ChildProcess.h"
#include "Core/FileBytes.h"

namespace {


class Seq : public bttest::LibraryTest {};

// The file holds the last number handed out, not the next one, so its text equals each answer.
TEST_F(Seq, EmptyFileGivesOneThenCounts) {
    const std::string folder = temp.File("cache");
    CBTDLLMgr& mgr = BtMgr();
    mgr.cacheFolder = folder.c_str();
    EXPECT_EQ(mgr.GetNextPermSeq(), 1);  // folder and file created
    EXPECT_EQ(ReadFileBytes(folder + "/Seq.txt"), "1\n");
    EXPECT_EQ(mgr.GetNextPermSeq(), 2);
    EXPECT_EQ(ReadFileBytes(folder + "/Seq.txt"), "2\n");
    EXPECT_TRUE(LogHas("Init Cache Dir: " + folder));
    EXPECT_TRUE(LogHas("GetNextPermSeq: 2  (" + folder + "/Seq.txt, " + folder + ")"));
}

// Leading spaces are skipped and anything after the digits is ignored. Bytes that do not begin
// with a number start the count at 1, and the largest int stays where it is instead of
// overflowing.
TEST(SeqNumbers, ReadFromTheFirstBytes) {
    struct Case {
        const char* bytes;
        int next;
    } cases[] = {{"", 1},     {"41\n", 42},      {"7", 8},
                 {"x9\n", 1}, {"  12 tail", 13}, {"2147483647\n", 2147483647}};
    for (const Case& c : cases) {
        EXPECT_EQ(SeqNextFromBytes(c.bytes, static_cast<int>(strlen(c.bytes))), c.next) << c.bytes;
    }
}

// Groups change at each multiple of 1000: number / 1000 + 1 gives 1 for 999, 2 for 1000 and 13 for
// 12345. The folder is appended to the path passed in.
TEST(SeqNumbers, GroupFolderOfAPermutation) {
    struct Case {
        int number, group;
        const char* path;
    } cases[] = {
        {1, 1, "run/000001"}, {999, 1, "run/000001"}, {1000, 2, "run/000002"}, {12345, 13, "run/000013"}};
    for (const Case& c : cases) {
        CBTDLLPerm perm;
        perm.number = c.number;
        CTxt path = "run";
        EXPECT_EQ(perm.AddPermFolder(path), c.group);
        EXPECT_STREQ(path, c.path);
    }
}

// Child side of the tests below: takes numbers, or holds the file, as told by the environment.
TEST(SeqChild, Run) {
    const char* folder = getenv("KLX_SEQ_FOLDER");
    if (!folder) GTEST_SKIP() << "started by the sequence tests only";
    const std::string mode = getenv("KLX_SEQ_MODE") ? getenv("KLX_SEQ_MODE") : "";
    if (mode == "hold") {
        // In this mode KLX_SEQ_OUT names the ready file the parent polls for, not a list of
        // numbers.
        bttest::HoldFileExclusive(std::string(folder) + "/Seq.txt", getenv("KLX_SEQ_OUT"), 1500);
        return;
    }
    CBTDLLMgr mgr;
    mgr.cacheFolder = folder;
    if (const char* go = getenv("KLX_SEQ_GO")) {  // all children start together
        // Gives up after 3000 waits of 2 ms, about 6 seconds, and then starts anyway, so a missing
        // signal cannot hang the child.
        for (int i = 0; i < 3000 && !std::filesystem::exists(go); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::string numbers;
    const int count = atoi(getenv("KLX_SEQ_COUNT"));
    // Numbers are gathered in memory and written afterwards, so no output slows the calls that are
    // meant to collide.
    for (int i = 0; i < count; ++i) numbers += std::to_string(mgr.GetNextPermSeq()) + "\n";
    FILE* f = fopen(getenv("KLX_SEQ_OUT"), "wb");
    ASSERT_TRUE(f);
    fwrite(numbers.data(), 1, numbers.size(), f);
    fclose(f);
}

TEST_F(Seq, SeveralProcessesAtOnceGetDistinctNumbers) {
    const std::string folder = temp.File("shared");
    std::filesystem::create_directories(folder);
    constexpr int kProcesses = 6, kEach = 200;
    const std::string go = temp.File("go");
    std::vector<intptr_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(bttest::StartChild(
            "SeqChild.Run",
            {"KLX_SEQ_FOLDER=" + folder, "KLX_SEQ_COUNT=" + std::to_string(kEach), "KLX_SEQ_GO=" + go,
             "KLX_SEQ_OUT=" + temp.File("numbers" + std::to_string(p) + ".txt")}));
        ASSERT_GE(children.back(), 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let every child reach the start line
    // Only the file's existence is the signal; it stays empty.
    if (FILE* f = fopen(go.c_str(), "wb")) fclose(f);
    for (intptr_t c : children) EXPECT_EQ(bttest::WaitChild(c), 0);
    std::set<int> seen;
    int total = 0;
    for (int p = 0; p < kProcesses; ++p) {
        const std::string text = ReadFileBytes(temp.File("numbers" + std::to_string(p) + ".txt"));
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            seen.insert(atoi(text.substr(at, end - at).c_str()));
            ++total;
            at = end + 1;
        }
    }
    // The total shows that no answer is missing and the set that none repeats. With 1200 distinct
    // numbers, a lowest of 1 and a highest of 1200 leave no room for a gap.
    EXPECT_EQ(total, kProcesses * kEach);
    EXPECT_EQ(static_cast<int>(seen.size()), total) << "a number was handed out twice";
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), kProcesses * kEach);
}

TEST_F(Seq, FileHeldTooLongFallsBackTo1000AndLogs) {
    const std::string folder = temp.File("held");
    std::filesystem::create_directories(folder);
    const std::string ready = temp.File("ready");
    const intptr_t child = bttest::StartChild(
        "SeqChild.Run", {"KLX_SEQ_FOLDER=" + folder, "KLX_SEQ_MODE=hold", "KLX_SEQ_OUT=" + ready});
    ASSERT_GE(child, 0);
    // Without this wait, up to about 5 seconds, the parent could take its number before the child
    // holds the file.
    for (int i = 0; i < 500 && !std::filesystem::exists(ready); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(ready));
    CBTDLLMgr& mgr = BtMgr();
    mgr.cacheFolder = folder.c_str();
    // Shorter than the child's hold of 1500, so this call has to give up; the 5000 set later
    // outlasts it.
    BtSetSeqWaitMs(100);
    // The fallback is not stored: the next successful call still starts at 1, not 1001.
    EXPECT_EQ(mgr.GetNextPermSeq(), 1000);
    EXPECT_TRUE(LogHas("Cannot open: " + folder + "/Seq.txt"));
    EXPECT_TRUE(LogHas("still busy"));
    BtSetSeqWaitMs(5000);
    EXPECT_EQ(mgr.GetNextPermSeq(), 1);  // waits for the holder, then takes the next number
    EXPECT_EQ(bttest::WaitChild(child), 0);
}

}  // namespace
