/*
 * Tests the log from the layout of one line up to its file handling: the daily opening, the INI
 * switches, flushing, control words, and the message boxes shown along the way. The fixture gives
 * each test its own folder and a fixed clock, so the path and the time columns are known in
 * advance. Most checks read the file while the log is still open, which shows what has been
 * flushed and what is still waiting.
 */
#include <gtest/gtest.h>
#include "Core/Ini.h"
#include "Core/Log.h"
#include "ClockAt.h"
#include "SettingsTestSupport.h"
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {
class Log : public ProgramInTempFolder {
protected:
    void SetUp() override {
        ProgramInTempFolder::SetUp();
        // This clock gives both the folder 20261215 and the columns 261215 and 14:03:07.123; tests
        // move it by hand.
        KlxSetFixedClock(ClockAt(2026, 12, 15, 14, 3, 7, 123));
        logPath = folder.File("logs/20261215/quonel.log");
    }
    // The log as it is on disk (what a crash would leave).
    std::string OnDisk() { return ReadWholeFile(logPath); }
    // Whether text reaches the disk: the writer's thread looks a few times a second, and the wait
    // ends as soon as it has flushed.
    bool OnDiskSoon(const std::string& text) {
        // At most 400 waits of 25 ms, about 10 seconds. The waits are real time, since the
        // writer's thread does not run on the fixed clock.
        for (int i = 0; i < 400; ++i) {
            if (OnDisk().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    std::string Opening() {
        return "ACTION-INIT     |261215|14:03:07.123 |====== Opening " + logPath + " ======\r\n";
    }
    std::string logPath;
};
}  // namespace

// The category is cut or padded to 16 characters. Levels 1, 2 and 3 show as a, b and c; 0 and
// negative ones as a blank. An empty category keeps its column, while a null one drops it together
// with the date, even with the date switched on.
TEST(LogLine, LayoutOfCategoryDateTimeLevelAndText) {
    KlxClockTime t = ClockAt(2026, 12, 15, 14, 3, 7, 123);
    struct LineCase {
        const char* category;
        int level;
        bool date, time;
        const char* line;
    } cases[] = {
        {"RunBT", 1, true, true, "RunBT           |261215|14:03:07.123a|Processed 5\r\n"},
        {"ACategoryOf20Chars!!", 3, true, true, "ACategoryOf20Cha|261215|14:03:07.123c|Processed 5\r\n"},
        {"RunBT", 0, true, true, "RunBT           |261215|14:03:07.123 |Processed 5\r\n"},
        {"RunBT", -4, false, true, "RunBT           |14:03:07.123 |Processed 5\r\n"},
        {"RunBT", 2, true, false, "RunBT           |261215|b|Processed 5\r\n"},
        {"", 1, true, true, "                |261215|14:03:07.123a|Processed 5\r\n"},
        {nullptr, 1, true, true, "14:03:07.123a|Processed 5\r\n"},
        {nullptr, 2, true, false, "b|Processed 5\r\n"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LogBuildLine(c.category, "Processed 5", c.level, c.date, c.time, t), c.line);
    }
}

TEST_F(Log, FirstCallOpensTheDailyLogAndWritesItsSwitches) {
    EXPECT_EQ(LOGTRACE("RunBT", 1, "Processed %d", 5), 0);
    // CR and LF each become a '+', so one call stays one line in the file.
    EXPECT_EQ(LOGTRACE(nullptr, 2, "line\r\nbreak"), 0);
    EXPECT_EQ(LogOpenPath(), logPath);
    // The opening line is flushed at once, unlike the two lines after it.
    EXPECT_EQ(OnDisk(), Opening());  // lines wait for the next flush
    EXPECT_EQ(LOGTRACE("*flush", 0, "now"), 0);
    EXPECT_EQ(OnDisk(), Opening() + "RunBT           |261215|14:03:07.123a|Processed 5\r\n" +
                            "14:03:07.123b|line++break\r\n");
    EXPECT_EQ(
        IniText(),
        "[RELEASE]\r\nWriteLog=YES\r\n[SYS]\r\nLogFileAppend=YES\r\nLogShowDate=YES\r\nLogShowTime=YES\r\n"
        "LogFileFlushOnEach=NO\r\n");

    // The opening decision is taken once: the file stays the first day's.
    KlxAdvanceFixedClock(24 * 3600 * 1000);
    LOGTRACE("Next", 0, "day");
    EXPECT_EQ(LogOpenPath(), logPath);
}

// With WriteLog=NO not even a flush creates the folder or the file.
TEST_F(Log, WriteLogNoCreatesNothing) {
    WriteWholeFile(ini, "[RELEASE]\r\nWriteLog=NO\r\n");
    EXPECT_EQ(LOGTRACE("RunBT", 1, "dropped"), 0);
    EXPECT_EQ(LOGTRACE("*FLUSH", 0, "x"), 0);
    EXPECT_FALSE(FileExists(folder.File("logs")));
    EXPECT_EQ(LogOpenPath(), "");
}

TEST_F(Log, SwitchesShapeTheLinesAndTheOpening) {
    WriteWholeFile(
        ini, "[SYS]\r\nLogShowDate=NO\r\nLogShowTime=NO\r\nLogFileFlushOnEach=YES\r\nLogFileAppend=NO\r\n");
    // The folder and an old file are made first, so that LogFileAppend=NO has something to
    // replace.
    std::filesystem::create_directories(folder.File("logs/20261215"));
    WriteWholeFile(logPath, "yesterday's run\r\n");
    LOGTRACE("RunBT", 1, "one");
    EXPECT_EQ(OnDisk(),
              "ACTION-INIT     | |====== Opening " + logPath + " ======\r\nRunBT           |a|one\r\n");
}

TEST_F(Log, AppendingKeepsTheDaysEarlierLines) {
    std::filesystem::create_directories(folder.File("logs/20261215"));
    WriteWholeFile(logPath, "earlier\r\n");
    LOGTRACE("*FLUSH", 0, "open");
    EXPECT_EQ(OnDisk(), "earlier\r\n" + Opening());
}

TEST_F(Log, FlushAfterMoreThan20LinesOrMoreThanASecond) {
    LOGTRACE("*FLUSH", 0, "open");
    size_t opened = OnDisk().size();
    for (int i = 1; i <= 20; ++i) LOGTRACE("Quick", 0, "line %02d", i);
    EXPECT_EQ(OnDisk().size(), opened);
    LOGTRACE("Quick", 0, "line 21");
    size_t after21 = OnDisk().size();
    EXPECT_GT(after21, opened);
    EXPECT_NE(OnDisk().find("line 21"), std::string::npos);

    LOGTRACE("Slow", 0, "at 0 s");
    // 999 ms is still within the second; the 2 ms added below make it 1001 and pass the limit.
    KlxAdvanceFixedClock(999);
    LOGTRACE("Slow", 0, "at 0.999 s");
    EXPECT_EQ(OnDisk().size(), after21);
    KlxAdvanceFixedClock(2);
    LOGTRACE("Slow", 0, "after 1 s");  // its flush, or the writer's thread just before it
    EXPECT_TRUE(OnDiskSoon("at 0.999 s"));
}

// The last lines before a crash or a kill: no next line comes to flush them.
TEST_F(Log, WaitingLinesReachTheFileWithinASecondWithoutANextLine) {
    LOGTRACE("*FLUSH", 0, "open");
    LOGTRACE("Load", 0, "Done Loading 1000000 Positions");
    EXPECT_EQ(OnDisk().find("Done Loading"), std::string::npos);
    // No further line is sent, so only the writer's thread can bring the waiting one to the file.
    KlxAdvanceFixedClock(1000);
    EXPECT_TRUE(OnDiskSoon("Done Loading 1000000 Positions\r\n"));
}

// The clock stands still and only a few lines are sent, so neither the line count nor the time can
// cause a flush. The MessageBox row has a text that names no failure: there the category decides.
TEST_F(Log, ErrorLinesReachTheFileAtOnce) {
    LOGTRACE("*FLUSH", 0, "open");
    struct Case {
        const char* category;
        const char* text;
        bool atOnce;
    } cases[] = {
        {"Load", "1000 of 5000 positions", false},
        {"SaveXML", "Cannot open a.xml", true},
        {"KLX_BT", "CRASH ERROR1 Stage=3", true},
        {"Window", "Exception in message 0x0111", true},
        {"AutoPilot", "start failed (2)", true},
        {"MessageBox", "SaveXML: a.xml", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text goes through "%s" so that it is never taken as a format itself.
        LOGTRACE(c.category, 0, "%s", c.text);
        EXPECT_EQ(OnDisk().find(std::string(c.text) + "\r\n") != std::string::npos, c.atOnce);
    }
}

TEST_F(Log, BulkLinesGoToTheSystemAndOnlyFlushAndCloseCommitToTheDisk) {
    for (const char* flushOnEach : {"NO", "YES"}) {
        SCOPED_TRACE(flushOnEach);
        // The switches are read at the opening, so the log state must be reset before the second
        // INI file can count.
        LogResetState();
        WriteWholeFile(ini, std::string("[SYS]\r\nLogFileFlushOnEach=") + flushOnEach + "\r\n");
        LOGTRACE("*FLUSH", 0, "open");
        // Taken after the first flush, so the comparisons below count only what the bulk lines and
        // the control words add.
        const int commits = LogDiskCommits();
        for (int i = 1; i <= 1000; ++i) LOGTRACE("LoadZVM", 0, "POS : %9d of %9d", i * 100, 100000);
        EXPECT_EQ(LogDiskCommits(), commits);
        EXPECT_NE(OnDisk().find("POS :     90000 of    100000"), std::string::npos);  // the system has it
        LOGTRACE("*FLUSH", 0, "now");
        EXPECT_EQ(LogDiskCommits(), commits + 1);
        EXPECT_NE(OnDisk().find("POS :    100000 of    100000"), std::string::npos);
        LOGTRACE("*CLOSE", 0, "end");
        EXPECT_EQ(LogDiskCommits(), commits + 2);
    }
}

// Control words are recognised in any case, as "*Close" and "*CLOSE" show. An unknown word with a
// star, such as "*Other", is an ordinary category.
TEST_F(Log, ControlWords) {
    LOGTRACE("*FLUSH", 0, "open");
    // A second opening is refused and keeps the first file.
    EXPECT_EQ(LOGTRACE("*OPENLOG", 0, "%s", folder.File("other.log").c_str()), -1);
    EXPECT_EQ(LogOpenPath(), logPath);
    EXPECT_FALSE(FileExists(folder.File("other.log")));

    // A copy in the current folder.
    std::filesystem::path cwd = std::filesystem::current_path();
    // The copy goes to the current folder, so the test moves there and returns right after it.
    std::filesystem::current_path(folder.Path());
    LOGTRACE("*Other", 0, "an ordinary category");
    EXPECT_EQ(LOGTRACE("*COPY", 0, "x"), 0);
    std::filesystem::current_path(cwd);
    // The "*Other" line was still waiting before the copy. That it is in both files shows that
    // *COPY flushes first.
    EXPECT_EQ(ReadWholeFile(folder.File("LogCpy.tmp")), OnDisk());
    EXPECT_NE(OnDisk().find("*Other          |261215|14:03:07.123 |an ordinary category\r\n"),
              std::string::npos);

    // Closed: lines are dropped until an explicit opening.
    EXPECT_EQ(LOGTRACE("*Close", 0, "x"), 0);
    EXPECT_EQ(LogOpenPath(), "");
    std::string closed = OnDisk();
    // After *CLOSE an ordinary line does not reopen the daily file, as the very first line of a
    // run would.
    LOGTRACE("Dropped", 0, "line");
    std::string second = folder.File("second.log");
    // A successful opening answers 1, not 0 as an ordinary line does.
    EXPECT_EQ(LOGTRACE("*OPENLOG", 1, "%s", second.c_str()), 1);
    LOGTRACE("*CLOSE", 0, "x");
    EXPECT_EQ(OnDisk(), closed);
    EXPECT_EQ(ReadWholeFile(second),
              "ACTION-INIT     |261215|14:03:07.123 |====== Opening " + second + " ======\r\n");

    // A file that cannot be opened: -2 from the writer, 0 from LOGTRACE while no log is open.
    std::string bad = folder.File("no/such/folder/x.log");
    // The writer takes a changeable char pointer, hence data() and not c_str().
    EXPECT_EQ(LogWriteFile("*OPENLOG", bad.data(), 0), -2);
    EXPECT_EQ(LOGTRACE("*OPENLOG", 0, "%s", bad.c_str()), 0);
    EXPECT_EQ(LOGTRACE("*OPENLOG", 0, "%s", ""), 0);  // an empty text is not even handed on
}

// Of the 12000 characters 9999 are kept, both in the box and in the file, and the call still
// answers 0.
TEST_F(Log, OverlongTextsAreCutAfterAnErrorBox) {
    WriteWholeFile(ini, "[SYS]\r\nLogFileFlushOnEach=YES\r\n");
    std::string text(12000, 'x');
    EXPECT_EQ(LOGTRACE("Long", 0, "%s", text.c_str()), 0);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].caption, "LOGTRACE Buffer overrun!");
    EXPECT_EQ(ShownBoxes()[0].style, KLX_MB_OK | KLX_MB_ICONERROR);
    EXPECT_EQ(ShownBoxes()[0].text, std::string(9999, 'x'));
    std::string disk = OnDisk();
    // The bar before the text fixes its start and CR LF its end, so the run must be exactly 9999
    // long.
    std::string cutLine(1, '|');
    cutLine.append(9999, 'x').append("\r\n");
    EXPECT_NE(disk.find(cutLine), std::string::npos);
    EXPECT_EQ(disk.find(std::string(10000, 'x')), std::string::npos);
}

// One call gives a box with the category as its caption, and a log line under MessageBox whose
// text starts with that category.
TEST_F(Log, LogBoxLogsAndShows) {
    WriteWholeFile(ini, "[SYS]\r\nLogFileFlushOnEach=YES\r\n");
    LOGBOX("SaveXML", "Cannot open %s", "a.xml");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].caption, "SaveXML");
    EXPECT_EQ(ShownBoxes()[0].text, "Cannot open a.xml");
    EXPECT_EQ(ShownBoxes()[0].style, KLX_MB_OK);
    EXPECT_NE(OnDisk().find("MessageBox      |261215|14:03:07.123 |SaveXML: Cannot open a.xml\r\n"),
              std::string::npos);
    // An empty text shows no further box.
    LOGBOX("Empty", "%s", "");
    EXPECT_EQ(ShownBoxes().size(), 1u);
}

namespace {
// Global because the writer is a plain function and has nowhere else to keep its lines.
std::string g_libraryLines;
int LibraryWriter(const char* category, char* text, int level) {
    g_libraryLines += std::string(category ? category : "-") + "/" + std::to_string(level) + "/" + text + ";";
    // A value the log does not return by itself, so the test can see that LOGTRACE passes on the
    // writer's answer.
    return 7;
}
}  // namespace

TEST_F(Log, LibrariesHandTheLinesToTheirOwnWriter) {
    g_libraryLines.clear();  // a repeated run starts without the lines of the one before
    LogSetLineWriter(LibraryWriter);
    EXPECT_EQ(LOGTRACE("BT", 2, "bar %d", 3), 7);
    // Back to the file writer, or later tests would still send their lines here.
    LogSetLineWriter(nullptr);
    EXPECT_EQ(g_libraryLines, "BT/2/bar 3;");
    EXPECT_FALSE(FileExists(folder.File("logs")));
}
