/*
 * Checks the daily log: the layout of its lines, the settings that change it, the control
 * categories that open, flush and close it, and when waiting lines reach the file. Each test
 * starts from a reset log under a temporary root with a fixed clock, so paths and time columns are
 * known in advance. Lines may wait in a buffer, so a test either reads the file directly to see
 * what has been handed on, or uses Text to hand over the rest first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Core/Clock.h"
#include "Core/TempFolder.h"
#include "backtest/BtServices.h"
#include "backtest/LogWriteDaily.h"
#include "support/BtTestEnv.h"
#include "Core/FileBytes.h"

namespace {


// The log, its root folder and the clock are shared by the whole process, so every test sets them
// up afresh and puts them back.
class DailyLog : public ::testing::Test {
protected:
    void SetUp() override {
        LogWriteDailyReset();
        KlxSetProgramPath(temp.File("platform.exe").c_str());
        LogWriteDailySetup(temp.File("Root").c_str(), "KLX_BT");
        // The fixed time gives both the folder 20240305 and the 09:08:07.000 column that the
        // expected texts contain.
        bttest::SetClock(2024, 3, 5, 9, 8, 7);
    }
    void TearDown() override {
        LogWriteDailyReset();
        KlxUseSystemClock();
        LogWriteDailySetup("C:/VNTRMgr", "KLX_BT");
        UseSandbox();
    }
    // The text parameter is a mutable pointer, so a literal is copied first.
    int Line(const char* category, const char* text, int level) {
        std::string copy(text);
        return LogWriteDaily(category, copy.data(), level);
    }
    std::string Path() const { return temp.File("Root/logs/20240305/KLX_BT.log"); }
    // The log with the lines still waiting in the writer's buffer.
    std::string Text() const {
        LogWriteDailyHandOver();
        return ReadFileBytes(Path());
    }
    std::string Opening() const {
        return "INIT            |09:08:07.000 |====== Opening " + Path() + " ======\r\n";
    }

    TempFolder temp;
};

// The category column is 16 wide, padded or cut, and disappears for a null category. Level 0
// leaves a blank after the time, 1 gives a and 2 gives b. CR and LF inside a text each become a
// plus sign, so one call stays one line.
TEST_F(DailyLog, LinesWithTimeColumnCategoryWidthAndLevelLetters) {
    EXPECT_EQ(Line("VNTR", "first", 0), 0);
    Line("ACategoryOf20Chars!!", "cut", 2);
    Line(nullptr, "no category", 1);
    Line("abc", "a\r\nb", 0);
    EXPECT_EQ(Text(), Opening() +
                                    "VNTR            |09:08:07.000 |first\r\n"
                                    "ACategoryOf20Cha|09:08:07.000b|cut\r\n"
                                    "09:08:07.000a|no category\r\n"
                                    "abc             |09:08:07.000 |a++b\r\n");
}

TEST_F(DailyLog, WithoutTimeColumn) {
    IniWriteString("SYS", "LogShowTime", "NO");
    Line("X", "text", 3);
    Line(nullptr, "bare", 0);
    EXPECT_EQ(Text(),
              "INIT            |====== Opening " + Path() + " ======\r\nX               |text\r\nbare\r\n");
}

// Not even the root folder is made, and a flush without a log still returns 0.
TEST_F(DailyLog, WriteLogNoCreatesNothing) {
    IniWriteString("RELEASE", "WriteLog", "NO");
    Line("VNTR", "dropped", 0);
    EXPECT_FALSE(std::filesystem::exists(temp.File("Root")));
    char path[] = "ignored";
    EXPECT_EQ(LogWriteDaily("*FLUSH", path, 0), 0);
}

// LogWriteDailyReset stands in for a restart, because the append setting matters when the log is
// opened again.
TEST_F(DailyLog, AppendsByDefaultAndReplacesWithLogFileAppendNo) {
    IniWriteString("SYS", "LogShowTime", "NO");
    Line("A", "run 1", 0);
    LogWriteDailyReset();  // a new process
    Line("A", "run 2", 0);
    EXPECT_NE(Text().find("run 1"), std::string::npos);
    LogWriteDailyReset();
    IniWriteString("SYS", "LogFileAppend", "NO");
    Line("A", "run 3", 0);
    const std::string text = Text();
    EXPECT_EQ(text.find("run 1"), std::string::npos);
    EXPECT_NE(text.find("run 3"), std::string::npos);
}

// Opening gives -1 while a log is open, 1 on success and -2 when the folder is missing. After a
// close, ordinary lines are dropped and do not reopen the day's log. An unknown name with a star
// is an ordinary category.
TEST_F(DailyLog, ControlsOpenFlushAndClose) {
    IniWriteString("SYS", "LogShowTime", "NO");
    std::string other = temp.File("other.log");
    EXPECT_EQ(LogWriteDaily("*OPENLOG", other.data(), 1), -1);  // the day's log is open already
    char none[1] = "";
    EXPECT_EQ(LogWriteDaily("*close", none, 0), 0);  // any case
    EXPECT_STREQ(LogWriteDailyPath(), "");
    Line("A", "dropped while closed", 0);
    EXPECT_EQ(LogWriteDaily("*OPENLOG", other.data(), 1), 1);
    Line("*OTHER", "an ordinary category", 0);
    EXPECT_EQ(LogWriteDaily("*FLUSH", none, 0), 0);
    EXPECT_EQ(ReadFileBytes(other), "INIT            |====== Opening " + other +
                                   " ======\r\n*OTHER          |an ordinary category\r\n");
    EXPECT_EQ(Text().find("dropped"), std::string::npos);
    std::string missing = temp.File("no/such/folder/x.log");
    LogWriteDaily("*CLOSE", none, 0);
    EXPECT_EQ(LogWriteDaily("*OPENLOG", missing.data(), 0), -2);
}

TEST_F(DailyLog, TraceLinesWaitInABlockUntilALevelZeroLineTenSecondsOrAControl) {
    Line("A", "1", 0);  // opens and flushes the opening line, and itself
    // Later counts are compared with this one, so the test does not depend on how many flushes
    // opening takes.
    const int opened = LogWriteDailyFlushes();
    EXPECT_NE(ReadFileBytes(Path()).find("|1\r\n"), std::string::npos) << "a level 0 line goes at once";
    for (int i = 2; i <= 40; ++i) Line("A", "trace", 2);
    EXPECT_EQ(LogWriteDailyFlushes(), opened);
    EXPECT_EQ(ReadFileBytes(Path()).find("|trace\r\n"), std::string::npos) << "trace lines wait";
    Line("A", "run ended", 0);
    EXPECT_EQ(LogWriteDailyFlushes(), opened + 1);
    EXPECT_NE(ReadFileBytes(Path()).find("|run ended\r\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Path()), Text()) << "the level 0 line hands on every line before it";

    Line("A", "x", 1);
    // Passing ten seconds does nothing by itself; the next line notices it and hands on the block.
    KlxAdvanceFixedClock(10001);
    EXPECT_EQ(LogWriteDailyFlushes(), opened + 1);
    Line("A", "after ten seconds", 1);
    EXPECT_EQ(LogWriteDailyFlushes(), opened + 2);
    EXPECT_EQ(LogWriteDailyDiskCommits(), 0) << "lines and the flush rule never wait for the disk";
    char none[1] = "";
    LogWriteDaily("*FLUSH", none, 0);  // also after every crash line
    EXPECT_EQ(LogWriteDailyDiskCommits(), 1);
    LogWriteDaily("*CLOSE", none, 0);
    EXPECT_EQ(LogWriteDailyDiskCommits(), 2);

    // The reset also clears the commit count, which was 2 above and is 0 at the end.
    LogWriteDailyReset();
    IniWriteString("SYS", "LogFileFlushOnEach", "YES");
    Line("A", "1", 0);
    const int start = LogWriteDailyFlushes();
    Line("A", "2", 2);
    Line("A", "3", 1);
    EXPECT_EQ(LogWriteDailyFlushes(), start + 2);
    EXPECT_EQ(LogWriteDailyDiskCommits(), 0);
}

// A platform killed without unloading the library loses only the trace lines of the last block.
TEST_F(DailyLog, AtMostOneBlockOfTraceLinesWaits) {
    const std::string text(99, 't');
    // The category with its bar takes 16 + 1 bytes, the time with level letter and bar 12 + 1 + 1.
    // With 99 bytes of text and the line end that makes 132 a line.
    const size_t lineBytes = 17 + 14 + text.size() + 2;  // category and time columns, CR LF
    // A level 0 line goes to the file at once, so the count starts equal to the file's size.
    Line("A", "opened", 0);
    size_t logged = ReadFileBytes(Path()).size();
    for (int i = 0; i < 1000; ++i) {
        Line("BTMC-D", text.c_str(), 2);
        logged += lineBytes;
        // What was logged but is not yet in the file is what a kill would lose, so it is checked
        // after every line.
        ASSERT_LE(logged - ReadFileBytes(Path()).size(), kLogWriteDailyBlock) << "after line " << i;
    }
    EXPECT_GT(logged - ReadFileBytes(Path()).size(), 0u) << "the last lines wait";
    EXPECT_EQ(Text().size(), logged);
}

}  // namespace
