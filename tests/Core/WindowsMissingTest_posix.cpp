// Natively there is no desktop, clipboard, internet client or program start: every facility
// answers as it does when what it looks for is missing.
#include <gtest/gtest.h>
#include "Core/Launch.h"
#include "Core/OtherWindows.h"
#include "Core/ProgressFeed.h"
#include "Core/Ini.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"
#include "SettingsTestSupport.h"
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

TEST(NativeMissing, WindowsAreNeverFound) {
    EXPECT_EQ(nullptr, FindWndByClass("Button", nullptr, 4, 1));
    CTxtArray list;
    list.Add("old");
    EXPECT_EQ(2, DumpWindowList(list, 0, nullptr));  // the header and its line
    CTxt error;
    EXPECT_EQ(-5, PressDlgButton(reinterpret_cast<void*>(0x1234), 1, "OK", error, 0));
    EXPECT_STREQ("Internal Error: Cannot find OK Control (Dlg=0x1234, ID=1)", error);
    EXPECT_EQ(0, CtrlAction(reinterpret_cast<void*>(0x1234), 7, 1, 0));
    CTxt text("stale");
    EXPECT_EQ(-1, GetClipboardTxt(nullptr, text));
    EXPECT_TRUE(text.IsEmpty());
    CTxt msg("2");
    CTxtArray rows;
    rows.Add("old");
    EXPECT_EQ(-1, rows.LoadFromLC_PID(reinterpret_cast<void*>(0x1234), msg, 3));
    EXPECT_EQ(0, rows.GetSize());
    EXPECT_EQ(-1, rows.LoadFromLC_Mem(reinterpret_cast<void*>(0x1234), msg, 3, nullptr));
    EXPECT_STREQ("HWND 0x1234 not SysListView32", msg);
}

TEST(NativeMissing, ProcessesComeFromProc) {
    // Other test processes of the same program may run too: any of them is a right answer.
    uint32_t id = FindProcessId("CORE_TESTS");
    ASSERT_NE(0u, id);
    char target[4096] = "";
    ssize_t n = readlink(("/proc/" + std::to_string(id) + "/exe").c_str(), target, sizeof target - 1);
    ASSERT_GT(n, 0);
    EXPECT_NE(std::string::npos, std::string(target, static_cast<size_t>(n)).find("core_tests"));
    EXPECT_EQ(0u, FindProcessId("no-such-program-here"));
    EXPECT_GT(GetProcessMemMB(1), 0.0f);
    EXPECT_EQ(0.0f, GetProcessMemMB(0));
}

using NativeLaunch = ProgramInTempFolder;

TEST_F(NativeLaunch, ProgramsCannotBeStarted) {
    std::vector<BoxRecord>& boxes = ShownBoxes();
    std::string doc = folder.File("report.csv");
    std::ofstream(doc) << "a,b\n";
    EXPECT_EQ(-ENOSYS, LaunchProgram("<!prog.exe a", 0));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(-ENOSYS, LaunchProgram(doc.c_str(), 1));
    EXPECT_EQ(1u, boxes.size());
    // A missing document shows the box whatever showError says.
    EXPECT_EQ(-1, LaunchProgram(folder.File("missing.csv").c_str(), 0));
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(0u, boxes[1].text.find("File Launch Error (2) in:\r\n"));
    EXPECT_EQ(-1, EditFile(folder.File("missing.txt").c_str()));
    EXPECT_EQ(-1, OpenBrowser("http://example.com", 0));
    EXPECT_EQ("View Error", boxes.back().caption);
    EXPECT_EQ(0u, boxes.back().text.find("Cannot start '"));
    EXPECT_EQ(-1, ViewCSV(doc.c_str(), 0, 'q'));
    // No spreadsheet anywhere on a drive C: the editor program takes its place.
    boxes.clear();
    EXPECT_EQ(-3, ViewCSV(doc.c_str(), 0, 'x'));
    ASSERT_EQ(2u, boxes.size());  // the search's box, then the editor's failed start
    EXPECT_EQ("Cannot find the Microsoft Excel file (EXCEL.EXE) on the C Drive!", boxes[0].text);
    EXPECT_EQ(KLX_MB_OK | KLX_MB_ICONERROR | KLX_MB_TOPMOST, boxes[0].style);
    CTxt spreadsheet;
    IniReadTxt("SYS", "CSVEXE", "", spreadsheet);
    EXPECT_STREQ("C:/Windows/System32/NOTEPAD.EXE", spreadsheet);
}

TEST(NativeMissing, ProgressUpdatesFindNoWindowAndStopTrying) {
    TirvaloResetForTests();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(-1, TirvaloUpdate("Loading", 0, 5));
    EXPECT_EQ(-1, TirvaloUpdate2("Loading", 0, 5, 0, 2));
    TirvaloText("Caption", "text");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));  // no five-second waits
    EXPECT_EQ(1, TirvaloClose());
    EXPECT_EQ(99, TirvaloUpdate("off", -200, 2));
    EXPECT_EQ(99, TirvaloUpdate("still off", 0, 5));
    EXPECT_EQ(99, TirvaloUpdate2("still off", 0, 5, 0, 2));
    TirvaloResetForTests();
}
