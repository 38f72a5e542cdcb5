// The auto-save watch against an in-memory desktop: one poll a second until Stop.txt appears, each
// new report saved once, the desktop program started on it.
#include "FakeDesktop.h"
#include "app/remote/AutoSaveWatch.h"
#include "app/remote/Harnix.h"
#include "Core/MsgBox.h"
#include "Core/ProgramFolder.h"
#include "Core/SysValues.h"
#include "Core/TempFolder.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

namespace {
// The watch takes its launcher as a plain function, which can't carry state, so the recorder keeps
// its commands here; SetUp empties the list for each test.
std::vector<std::string> g_launches;
int RecordLaunch(const char* command, int) {
    g_launches.push_back(command);
    return 1;
}

std::vector<std::string> g_boxes;
// Answers OK at once, so a message never holds up a test, and joins caption and text so that one
// comparison covers both.
int RecordBox(void*, const char* text, const char* caption, unsigned) {
    g_boxes.push_back(std::string(caption) + ": " + text);
    return KLX_IDOK;
}

// The fixture builds its paths with slashes, while the launched commands and the messages hold
// backslashes; expected texts go through here first.
std::string Dos(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The watch runs as the program VostrelAutoSave in a folder with a blank in its name.
class AutoSaveWatch : public ::testing::Test {
protected:
    void SetUp() override {
        // Put together before the path is changed below, because TearDown needs it to give the
        // test program its own identity back.
        m_oldProgram = KlxExeDir() + "/" + KlxProgramName() + ".exe";
        std::filesystem::create_directories(folder);
        KlxSetProgramPath((folder + "/VostrelAutoSave.exe").c_str());
        // Clears settings left by an earlier run: a stored AUTOSTART of 0 would keep the launch
        // tests from starting anything.
        DeleteGlobalAppKey("Vostrel");
        g_launches.clear();
        g_boxes.clear();
        KlxSetMsgBox(RecordBox);
        desk.AddPlatform(0x100, "TradeStation 9.5 - Desk - WS - ");
    }
    void TearDown() override {
        KlxSetMsgBox(nullptr);
        DeleteGlobalAppKey("Vostrel");
        KlxSetProgramPath(m_oldProgram.c_str());
    }
    // Call this before RunAutoSaveWatch, which returns only once the file appears. The file is
    // written when the desktop's simulated clock reaches ms, so a minute of watching needs no real
    // minute.
    void StopAt(int64_t ms) {
        desk.At(ms, [this] { std::ofstream(folder + "/Stop.txt") << ""; });
    }
    bool Saved(int n) const {
        // Five padded digits make 1 into /MhtSave/Report00001.mht, 24 characters plus the
        // terminator; even the longest int fits in 32.
        char name[32];
        std::snprintf(name, sizeof name, "/MhtSave/Report%05d.mht", n);
        return std::filesystem::exists(folder + name);
    }

    // The order of these members matters: folder is made from temp, and remote and reports are
    // built on desk, so each must follow what it uses.
    TempFolder temp;
    std::string folder = temp.File("My Tools");
    CFakeDesktop desk;
    CHarnix remote{&desk};
    CFakeReports reports{desk};

private:
    std::string m_oldProgram;
};

TEST_F(AutoSaveWatch, AStopFileAtStartEndsTheWatchAtOnce) {
    std::ofstream(folder + "/Stop.txt") << "";
    reports.Add(0x400, "TradeStation Strategy Performance Report - A", 0x100);
    EXPECT_EQ(0, RunAutoSaveWatch(remote, RecordLaunch));
    EXPECT_FALSE(std::filesystem::exists(folder + "/Stop.txt"));
    // One polling second passes even though the stop file was there from the start, and the open
    // report is left unsaved.
    EXPECT_EQ(1000, desk.Now());
    EXPECT_TRUE(desk.messages.empty());
}

TEST_F(AutoSaveWatch, EachNewReportIsSavedOnceAndOpenedInTheProgram) {
    reports.Add(0x400, "TradeStation Strategy Performance Report - A", 0x100);
    // Report A stays open for some thirty polls before B replaces it under another handle, so a
    // watch that forgot what it had saved would post A's save command again.
    desk.At(30000, [this] {
        desk.Remove(0x400);
        reports.Add(0x420, "TradeStation Strategy Performance Report - B", 0x100);
    });
    StopAt(60000);
    // The position files the program opens the reports through.
    std::filesystem::create_directories(folder + "/MhtSave");
    // Without these files the reports would still be saved, but a message would take the place of
    // each launch.
    std::ofstream(folder + "/MhtSave/Report00001.qonl") << "positions";
    std::ofstream(folder + "/MhtSave/Report00002.qonl") << "positions";
    EXPECT_EQ(2, RunAutoSaveWatch(remote, RecordLaunch));
    EXPECT_TRUE(Saved(1));
    EXPECT_TRUE(Saved(2));
    EXPECT_FALSE(Saved(3));
    EXPECT_EQ(1u, desk.Messages("POST 0400 0111 7002").size());
    EXPECT_FALSE(std::filesystem::exists(folder + "/Stop.txt"));
    // Both commands are alike up to the last digit of the report number. The quotes keep each path
    // whole despite the blank in the folder name.
    const std::string program = "@!\"" + Dos(folder) + "\\Vostrel.exe\" \"" + Dos(folder) + "\\MhtSave\\Report0000";
    ASSERT_EQ(2u, g_launches.size());
    EXPECT_EQ(program + "1.mht\"", g_launches[0]);
    EXPECT_EQ(program + "2.mht\"", g_launches[1]);
    CTxt autostart;
    // The fallback "x" differs from the expected "1", so a missing entry can't pass for a created
    // one.
    GetGlobalAppValue("AUTOSTART", autostart, "x", "Vostrel", 0);
    EXPECT_STREQ("1", autostart);  // created with its default
}

// A report without trades saves nothing; a saved report without its position file cannot be
// opened by the program: said once, never started.
TEST_F(AutoSaveWatch, OnlySavedReportsWithPositionsAreCountedAndOpened) {
    reports.opensBox = false;
    reports.Add(0x400, "TradeStation Strategy Performance Report - no trades", 0x100);
    desk.At(10000, [this] {
        desk.Remove(0x400);
        reports.opensBox = true;
        reports.Add(0x420, "TradeStation Strategy Performance Report - A", 0x100);
    });
    desk.At(30000, [this] {
        desk.Remove(0x420);
        reports.Add(0x440, "TradeStation Strategy Performance Report - B", 0x100);
    });
    StopAt(60000);
    EXPECT_EQ(2, RunAutoSaveWatch(remote, RecordLaunch));
    // The report without trades used up no number: A, the second one shown, is Report00001 and B
    // is Report00002.
    EXPECT_TRUE(Saved(1));
    EXPECT_TRUE(Saved(2));
    EXPECT_FALSE(Saved(3));
    EXPECT_TRUE(g_launches.empty());
    // Both saved reports lack their position file, yet only the first brings up a message.
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ("Trading Vostrel: Saved the report " + Dos(folder) + "\\MhtSave\\Report00001.mht, but Quonel opens a "
              "report through its position file " + Dos(folder) + "\\MhtSave\\Report00001.qonl, which is not there: "
              "Quonel is not started on it (AUTOSTART)",
              g_boxes[0]);
}

TEST_F(AutoSaveWatch, WithoutAutostartNothingIsStarted) {
    SetGlobalAppValue("AUTOSTART", "0", "Vostrel");
    reports.Add(0x400, "TradeStation Strategy Performance Report - A", 0x100);
    StopAt(20000);
    EXPECT_EQ(1, RunAutoSaveWatch(remote, RecordLaunch));
    EXPECT_TRUE(Saved(1));
    EXPECT_TRUE(g_launches.empty());
}

TEST_F(AutoSaveWatch, AFailedSaveIsShownAndTheWatchGoesOn) {
    // More failures than the watch makes attempts, so no retry can succeed.
    reports.unwrittenSaves = 99;
    reports.Add(0x400, "TradeStation Strategy Performance Report - A", 0x100);
    StopAt(200000);
    EXPECT_EQ(0, RunAutoSaveWatch(remote, RecordLaunch));
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ(0u, g_boxes[0].find("Trading Vostrel: The report was not saved to "));
    EXPECT_EQ(3u, desk.Messages("POST 0400 0111 7002").size());  // three attempts, then not again
    EXPECT_TRUE(g_launches.empty());
    // The watch gave up on this report early but kept polling until the stop file came at 200
    // seconds.
    EXPECT_GE(desk.Now(), 200000);
}
}  // namespace
