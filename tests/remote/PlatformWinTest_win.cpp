// The remote against the fake TradeStation application on a real desktop: workspaces, the report
// auto-save with its watch and auto-start, and the windows of other programs left alone.
#include "FakePlatformSession.h"
#include "app/remote/AutoSaveWatch.h"
#include "app/remote/Harnix.h"
#include "Core/Ini.h"
#include "Core/ProgramFolder.h"
#include "Core/SysValues.h"
#include "Core/TxtArray.h"
#include "positions/PosSet.h"
#include <commctrl.h>
#include <cstdio>
#include <thread>
#include "Core/FileBytes.h"

using namespace wintest;

namespace {
const char* const kReportTitle = "TradeStation Strategy Performance Report - MACross MSFT 5 min";

class PlatformRemote : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        // No pause after Save: the fake writes at once (or never).
        IniWriteString("Harnix", "WaitResultsSave", "0");
        IniWriteString("Harnix", "FmtCmdWait", "300");
    }
    void TearDown() override {
        UseSandbox();
        DeleteGlobalAppKey("Vostrel");
    }

    static int Count(const CFakePlatformSession& s, const std::string& prefix) {
        return static_cast<int>(s.Lines(prefix).size());
    }
    static std::string Key(HWND window) {
        char key[16];
        std::snprintf(key, sizeof key, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(window) & 0xFFFF));
        return key;
    }
    static bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
};

TEST_F(PlatformRemote, ListAndSelectWorkspaces) {
    CFakePlatformSession platform({"platform TradeStation 9.5", "desktop MyDesk", "workspace Alpha", "chart MSFT|5 min",
                                   "workspace Beta", "chart IBM|Daily", "abort on"});
    ASSERT_TRUE(platform.Ready());
    CHarnix remote;
    CTxtArray names;
    CTxt msg;
    ASSERT_EQ(2, remote.ListWorkspaces(names, msg)) << msg;
    EXPECT_STREQ("Alpha", names.GetAtTxt(0));
    EXPECT_STREQ("Beta", names.GetAtTxt(1));
    EXPECT_EQ(nullptr, remote.FindDialog("More Workspaces", nullptr, nullptr, 0));  // closed again

    CTxtArray charts;
    CTxt value;
    EXPECT_EQ(2, remote.ListChartTitles(charts, msg));
    EXPECT_GE(charts.FindValue(Key(platform.Handle("CHART0")).c_str(), value, 0), 0);
    EXPECT_STREQ("MSFT 5 min", value);

    ASSERT_EQ(0, remote.SelectWorkspace("Alpha", msg)) << msg;
    EXPECT_STREQ("TradeStation 9.5 - MyDesk - Alpha - [Chart Analysis - MSFT 5 min [NASDAQ]]", msg);
    EXPECT_EQ(2, Count(platform, "ACTIVATE Alpha"));  // when it was opened, and now
    EXPECT_EQ(0, remote.SelectWorkspace("alpha", msg));  // already active: nothing posted
    EXPECT_EQ(2, Count(platform, "COMMAND 17529"));  // the list, then the selection
    EXPECT_EQ(kWorkspaceNotOpen, remote.SelectWorkspace("Gamma", msg));
    EXPECT_STREQ("Cannot find Workspace(not activated yet): Gamma", msg);
    EXPECT_TRUE(platform.WaitFor("CLOSE More Workspaces", 2000));

    // The platform folder among the program files, and the version 9.5 workspace list's own class.
    EXPECT_EQ(95, remote.GetPlatformVersion());
    platform.Command("tsclasses on");
    ASSERT_TRUE(platform.WaitFor("RUN tsclasses on"));
    EXPECT_EQ(2, remote.ListWorkspaces(names, msg)) << msg;
    // The Abort button of a running optimisation, among the main window's descendants.
    SPtrArray buttons;
    EXPECT_EQ(1, remote.FindChildWindows(remote.GetMainWindow(), buttons, "Button", "Abort", 1));
}

// The watch in a program folder with a blank in its name: the new report is saved once, the desktop
// program (a fake that records its arguments) is started on it, and Stop.txt ends the watch.
TEST_F(PlatformRemote, TheWatchSavesANewReportOnceAndStartsTheProgram) {
    TempDir dir;
    std::string folder = dir.File("My Tools");
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(FakeProgram("child").c_str(), (folder + "\\Vostrel.exe").c_str(), FALSE));
    std::string childLog = dir.File("vostrel.log");
    ScopedEnv logEnv("KLX_FAKE_LOG", childLog);
    KlxSetProgramPath((folder + "\\VostrelAutoSave.exe").c_str());
    SetGlobalAppValue("AUTOSTART", "1", "Vostrel");
    BoxRecorder boxes;
    // The position file the program opens the report through.
    CreateDirectoryA((folder + "\\MhtSave").c_str(), nullptr);
    WriteFileBytes(folder + "\\MhtSave\\Report00001.qonl", "positions");

    CFakePlatformSession platform({"workspace Alpha", "chart MSFT|5 min", std::string("report ") + kReportTitle});
    ASSERT_TRUE(platform.Ready());
    CHarnix remote;
    int saved = -1;
    std::thread watch([&] { saved = RunAutoSaveWatch(remote); });
    bool started = WaitForLine(childLog, "EXIT=", 30000);
    Sleep(3000);  // three more polls: the same report is not saved again
    WriteFileBytes(folder + "\\Stop.txt", "");
    watch.join();

    EXPECT_TRUE(started);
    EXPECT_EQ(1, saved);
    EXPECT_FALSE(Exists(folder + "\\Stop.txt"));
    std::string report = folder + "\\MhtSave\\Report00001.mht";
    EXPECT_NE(std::string::npos, ReadFileBytes(report).find(kReportTitle));
    EXPECT_FALSE(Exists(folder + "\\MhtSave\\Report00002.mht"));
    ASSERT_EQ(1, Count(platform, "SAVE "));
    EXPECT_EQ("SAVE " + report + "|type=0|sheet=0", platform.Lines("SAVE ")[0]);
    EXPECT_EQ(std::vector<std::string>{"ARGC=2"}, LinesStarting(childLog, "ARGC="));
    EXPECT_EQ(std::vector<std::string>{"ARG1=" + report}, LinesStarting(childLog, "ARG1="));
    EXPECT_TRUE(BoxRecorder::Texts().empty());
}

namespace {
// The visible main window of the desktop program whose title begins with prefix, or null.
struct FrameSearch {
    std::string prefix;
    HWND found = nullptr;
};
BOOL CALLBACK FindVostrelFrame(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<FrameSearch*>(param);
    char cls[64] = {}, title[512] = {};
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, title, sizeof title);
    if (std::string(cls) == "KLX_Vostrel_Frame" && IsWindowVisible(window) &&
        std::string(title).rfind(search->prefix, 0) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
HWND WaitForVostrelFrame(const std::string& prefix, int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        FrameSearch search{prefix};
        EnumWindows(FindVostrelFrame, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        Sleep(100);
    }
    return nullptr;
}
}  // namespace

// The whole chain with the desktop program itself: a report without trades is neither counted nor
// opened; a saved report without its position file is said once and not opened; a saved report
// with its position file beside it opens in Quonel with its positions.
TEST_F(PlatformRemote, TheWatchOpensOnlySavedReportsWithPositionsInQuonel) {
    TempDir dir;
    const std::string folder = dir.File("My Tools");
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(HostPath(KLX_VOSTREL_EXE).c_str(), (folder + "\\Vostrel.exe").c_str(), FALSE));
    WritePrivateProfileStringA("SYS", "WaitClick", "0", (folder + "\\Vostrel.ini").c_str());
    KlxSetProgramPath((folder + "\\VostrelAutoSave.exe").c_str());
    SetGlobalAppValue("AUTOSTART", "1", "Vostrel");
    BoxRecorder boxes;
    // The position file that the third report opens through (the sample list, written as one).
    const std::string saveArea = folder + "\\MhtSave";
    CreateDirectoryA(saveArea.c_str(), nullptr);
    {
        CPosSet sample;
        CTxt msg;
        ASSERT_EQ(0, sample.Open(HostPath(KLX_SAMPLE_TRADE_LIST).c_str(), msg, 0)) << msg;
        sample.filePath = (saveArea + "\\Report00002.qonl").c_str();
        ASSERT_EQ(0, sample.SaveZVM(msg, 0, 0)) << msg;
    }

    CFakePlatformSession platform({"workspace Alpha", std::string("report ") + kReportTitle + " - none|nosaveas"});
    ASSERT_TRUE(platform.Ready());
    CHarnix remote;
    int saved = -1;
    std::thread watch([&] { saved = RunAutoSaveWatch(remote); });
    EXPECT_TRUE(platform.WaitFor("NOSAVEAS", 15000));
    Sleep(1500);
    platform.Command(std::string("closereport ") + kReportTitle);
    platform.Command(std::string("report ") + kReportTitle + " - A");
    EXPECT_TRUE(platform.WaitFor("SAVED ", 20000));
    Sleep(1500);
    platform.Command(std::string("closereport ") + kReportTitle);
    platform.Command(std::string("report ") + kReportTitle + " - B");
    HWND quonel = WaitForVostrelFrame("Report00002.", 40000);
    WriteFileBytes(folder + "\\Stop.txt", "");
    watch.join();

    ASSERT_NE(nullptr, quonel) << "Quonel did not open the second saved report";
    HWND tree = FindWindowExW(quonel, nullptr, WC_TREEVIEWW, nullptr);
    EXPECT_GT(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 3);
    EXPECT_TRUE(SaveScreenshot("Quonel-opens-auto-saved-report"));
    PostMessageW(quonel, WM_CLOSE, 0, 0);
    EXPECT_EQ(2, saved);
    EXPECT_EQ(2, Count(platform, "SAVED "));
    EXPECT_TRUE(Exists(saveArea + "\\Report00001.mht"));
    EXPECT_TRUE(Exists(saveArea + "\\Report00002.mht"));
    EXPECT_FALSE(Exists(saveArea + "\\Report00003.mht"));
    ASSERT_EQ(1u, BoxRecorder::Texts().size());
    EXPECT_NE(std::string::npos, BoxRecorder::Texts()[0].find("Report00001.qonl, which is not there"))
        << BoxRecorder::Texts()[0];
    for (int waited = 0; waited < 10000 && IsWindow(quonel); waited += 100) Sleep(100);
}

TEST_F(PlatformRemote, AReportWhoseSaveWritesNothingIsSavedAgain) {
    CFakePlatformSession platform({"workspace Alpha", std::string("report ") + kReportTitle + "|nowrite=1"});
    ASSERT_TRUE(platform.Ready());
    CHarnix remote;
    CTxt last, msg, file;
    ASSERT_NE(nullptr, remote.FindNewReport(last, msg, nullptr));
    EXPECT_EQ(kSaveReportSaved, remote.AutoSaveReport(file, msg, nullptr, 'M')) << msg;
    EXPECT_EQ(2, Count(platform, "SAVE "));
    EXPECT_EQ(1, Count(platform, "NOTWRITTEN "));
    std::string expected = KlxExeDir() + "/MhtSave/Report00001.mht";
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_STREQ(expected.c_str(), file);
    EXPECT_TRUE(Exists(expected));
    DeleteFileA(expected.c_str());
}

TEST_F(PlatformRemote, AnotherProgramsSaveAsAndReportAreLeftAlone) {
    // The other program starts first, so its windows come first in handle order.
    CFakePlatformSession other({"saveas Save As", std::string("report ") + kReportTitle + " (theirs)"}, "other");
    ASSERT_TRUE(other.Ready());
    CFakePlatformSession platform({"workspace Alpha", std::string("report ") + kReportTitle});
    ASSERT_TRUE(platform.Ready());
    CHarnix remote;
    SPtrArray boxes;
    EXPECT_EQ(0, remote.FindSaveAsDialogs(boxes));
    EXPECT_EQ(0, remote.CloseStrayDialogs(1));

    CTxt last, msg, file;
    ASSERT_NE(nullptr, remote.FindNewReport(last, msg, nullptr));
    EXPECT_EQ(kReportTitle, std::string(last));
    EXPECT_EQ(kSaveReportSaved, remote.AutoSaveReport(file, msg, nullptr, 'M')) << msg;
    EXPECT_EQ(1, Count(platform, "SAVED "));
    EXPECT_TRUE(other.Lines("SETNAME").empty());
    EXPECT_TRUE(other.Lines("SAVE").empty());
    EXPECT_TRUE(other.Lines("CLOSE").empty());
    EXPECT_TRUE(other.Lines("COMMAND").empty());
    EXPECT_TRUE(IsWindow(other.Handle("SAVEAS")));
    DeleteFileA(file);
}

TEST_F(PlatformRemote, EventsLogAndStrayDialogs) {
    CFakePlatformSession platform({"workspace Alpha", "chart MSFT|5 min", std::string("report ") + kReportTitle,
                                   "box Chart Analysis|Incorrect symbol: XYZ|1:OK", "eventslog Data feed stopped|10:15:00"});
    ASSERT_TRUE(platform.Ready());
    ASSERT_TRUE(platform.WaitFor("HWND EVENTS"));
    SaveScreenshot("remote_platform");  // the whole display, under build/<preset>/screenshots
    CHarnix remote;
    CTxt msg;
    EXPECT_EQ(1, remote.CheckEventsLog(msg, 1));
    EXPECT_STREQ("An Error Event occured (Data feed stopped\r\nTime:|10:15:00\r\nEvent:|Data feed stopped\r\n"
                 "Source:|Chart Analysis\r\n)",
                 msg);
    EXPECT_TRUE(platform.WaitFor("EVENTS details", 2000));
    EXPECT_EQ(0, remote.CloseStrayDialogs(0));
    EXPECT_TRUE(platform.WaitFor("CLOSE TradeStation Events Log", 3000));
    EXPECT_TRUE(platform.WaitFor("CLOSE Chart Analysis", 3000));
    EXPECT_TRUE(platform.WaitFor("CLOSE " + std::string(kReportTitle), 3000));
    EXPECT_EQ(0, remote.CheckEventsLog(msg, 0));
}
}  // namespace
