// Chart loading, chart capture, the image converter and the position view against the fake
// TradeStation application on a real desktop.
#include "FakePlatformSession.h"
#include "app/remote/Harnix.h"
#include "app/remote/ImageConvert.h"
#include "Core/FileBytes.h"
#include "Core/Ini.h"
#include "Core/KlxDefs.h"
#include "Core/TxtArray.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace wintest;

namespace {
// TearDown resets the settings listed here, so a test that writes another one has to reset it
// itself, as the command line test does with WaitTSCmd.
const char* const kSettings[] = {"FmtCmdWait", "ChartLoadConfirm", "NoColorCheck", "AllowMulti", "SaveChartImage",
                                 "HarnixMinimize", "TSHome", "TSCurr", "FmtNextWait", "CloseWait", "FmtOKWait"};

// These tests drive a separate fake platform process. Its script sets up the windows, Command
// changes its behaviour while it runs, and its log, read through Lines and WaitFor, shows what
// reached it. The remote is controlled through stored settings, which SetUp shortens for the tests
// and TearDown takes back.
class PlatformChart : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        IniWriteString("Harnix", "FmtCmdWait", "300");
        IniWriteString("Harnix", "FmtNextWait", "300");
        IniWriteString("Harnix", "ChartLoadConfirm", "1");
        IniWriteString("Harnix", "HarnixMinimize", "NO");
    }
    void TearDown() override {
        ScreenshotIfFailed();
        for (const char* key : kSettings) IniWriteString("Harnix", key, nullptr);
    }
    static std::vector<std::string> Files(const std::string& folder) {
        std::vector<std::string> names;
        // The error code makes a folder that does not exist give an empty list; without it the
        // iterator would throw.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no promised order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PlatformChart, LoadChartFillsTheFormatDialog) {
    CFakePlatformSession platform({"platform TradeStation 9.5", "workspace Alpha", "chart MSFT|5 min"});
    ASSERT_TRUE(platform.Ready());
    CHarnix remote;
    CTxt msg;
    ASSERT_EQ(0, remote.LoadChart(msg, "IBM", "Intra/15", "3 Days|20150116")) << msg;
    // Version 9.5 lists the minute bars as "Minute"; the dates are typed month, day, year.
    ASSERT_EQ(1u, platform.Lines("FORMAT sym=").size());
    // "Intra/15" becomes the bar type and the 15 minutes. "3 Days|20150116" ends on January 16 and
    // starts three days earlier, on January 13. The tick, share and bars fields stay empty because
    // this kind of request does not use them.
    EXPECT_EQ("FORMAT sym=IBM bartype=Minute minute=15 tick= share= last=01162015 first=01132015 bars=",
              platform.Lines("FORMAT sym=")[0]);
    EXPECT_EQ(1u, platform.Lines("COMMAND 17556 base").size());
    EXPECT_EQ(nullptr, remote.FindDialog("Format Symbol -", nullptr, nullptr, 0));
}

TEST_F(PlatformChart, ChartErrorBoxesGiveTheirCodes) {
    CFakePlatformSession platform({"platform TradeStation 9.5", "workspace Alpha", "chart MSFT|5 min"});
    ASSERT_TRUE(platform.Ready());
    // The platform keeps the format dialog open behind its error box: no long wait for it to close.
    IniWriteString("Harnix", "CloseWait", "1");
    IniWriteString("Harnix", "FmtOKWait", "100");
    CHarnix remote;
    struct Case {
        const char* text;
        int result;
    };
    // Each load here takes tens of seconds: two texts across processes; the in-memory tests have
    // the third (another text gives -9).
    const Case cases[] = {{"XYZ is not a valid symbol", kLoadChartBadSymbol},
                          {"Data 1 and Data 2 are in different time zones", kLoadChartTimeZones}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform.Command(std::string("formaterror ") + c.text);
        // The command travels to another process, so the test waits until the log shows that it
        // was carried out; otherwise the load could still succeed.
        ASSERT_TRUE(platform.WaitFor(std::string("RUN formaterror ") + c.text));
        CTxt msg;
        EXPECT_EQ(c.result, remote.LoadChart(msg, "XYZ", "Intra/15", "3 Days|20150116"));
        EXPECT_NE(nullptr, std::strstr(msg, c.text)) << msg;
        ++round;
        EXPECT_TRUE(platform.WaitFor("FORMAT cancel", 5000));
        // The log keeps growing over both rounds, so the number of answered boxes is compared with
        // the rounds so far and not with one.
        EXPECT_GE(platform.Lines("BOXBUTTON Chart Analysis").size(), static_cast<size_t>(round)) << "the box answered";
        // The error box and the format dialog must both be gone, or the next round would meet the
        // windows of this one.
        EXPECT_EQ(nullptr, remote.FindDialog("Format Symbol -", nullptr, nullptr, 0));
        EXPECT_EQ(nullptr, remote.FindDialog("Chart Analysis", nullptr, nullptr, 0));
    }
}

TEST_F(PlatformChart, CommandLineTakesTheCommandOrSaysWhy) {
    CFakePlatformSession platform({"workspace Alpha", "chart MSFT|5 min"});
    ASSERT_TRUE(platform.Ready());
    IniWriteString("Harnix", "WaitTSCmd", "300");
    CHarnix remote;
    CTxt msg;
    EXPECT_NE(nullptr, remote.FindCommandEdit(msg));
    EXPECT_EQ(0, remote.SendTSCmd("IBM", msg)) << msg;
    EXPECT_TRUE(platform.WaitFor("TSCMD IBM"));
    // The next command is set to fail with this text. The remote has to find the error box, take
    // its text as the message and answer the box, and it reports -5.
    platform.Command("cmderror Unknown command: XYZ");
    ASSERT_TRUE(platform.WaitFor("RUN cmderror"));
    EXPECT_EQ(-5, remote.SendTSCmd("XYZ", msg));
    EXPECT_STREQ("Unknown command: XYZ", msg);
    EXPECT_EQ(nullptr, remote.FindDialog("Command Line Error", nullptr, nullptr, 0)) << "the box was answered";
    IniWriteString("Harnix", "WaitTSCmd", nullptr);
}

// The drawn chart's colours: the bars' colours, the white ground and the frame's border. Captures kept as bitmaps are
// numbered and carry their count.
TEST_F(PlatformChart, CaptureCountsTheChartsColours) {
    CFakePlatformSession platform({"platform TradeStation 9.5", "workspace Alpha", "chart IBM|Daily"});
    ASSERT_TRUE(platform.Ready());
    CHarnix remote;
    CTxt msg;
    ASSERT_EQ(0, remote.FindPlatformFolder(msg, 1, 1)) << msg;
    void* chart = platform.Handle("CHART0");
    ASSERT_NE(nullptr, chart);
    // Two colours come on top of the bars' own, the ground and the border, so 1, 3 and 6 give 3, 5
    // and 8. The loop leaves the chart at six bar colours, which is why the saved captures below
    // count 8.
    for (int n : {1, 3, 6}) {
        SCOPED_TRACE(n);
        platform.Command("colours " + std::to_string(n));
        ASSERT_TRUE(platform.WaitFor("RUN colours " + std::to_string(n)));
        Sleep(300);  // the repaint
        EXPECT_EQ(n + 2, remote.CaptureChart(chart, msg, nullptr, 30)) << msg;
    }
    SaveScreenshot("remote_chart_capture");

    IniWriteString("Harnix", "SaveChartImage", "YES");
    TempDir dir;
    // The five percent signs are part of the name passed on, not a format; the remote puts a
    // five-digit number in their place and adds the colour count before the extension.
    const std::string pattern = dir.File("ChartSave") + "/CH_IBM_Daily_%%%%%.bmp";
    EXPECT_EQ(8, remote.CaptureChart(chart, msg, pattern.c_str(), 30));
    // The same call again must take number 00002 and leave the first capture as it was.
    EXPECT_EQ(8, remote.CaptureChart(chart, msg, pattern.c_str(), 30));
    EXPECT_EQ((std::vector<std::string>{"CH_IBM_Daily_00001-_Clr0008.bmp", "CH_IBM_Daily_00002-_Clr0008.bmp"}),
              Files(dir.File("ChartSave")));
    const std::string bitmap = ReadFileBytes(dir.File("ChartSave") + "/CH_IBM_Daily_00001-_Clr0008.bmp");
    // A bitmap file has 54 bytes of headers, 14 for the file and 40 for the image, so more than
    // that means there are pixels. It also protects the byte access below.
    ASSERT_GT(bitmap.size(), 54u);
    EXPECT_EQ("BM", bitmap.substr(0, 2));
    // The header stores the file's size from byte 2 on, lowest byte first. Three bytes are enough
    // for sizes below 16 MB. The casts matter because a plain char above 127 can be negative and
    // would spoil the sum.
    EXPECT_EQ(bitmap.size(), static_cast<size_t>(static_cast<unsigned char>(bitmap[2]) |
                                                 static_cast<unsigned char>(bitmap[3]) << 8 |
                                                 static_cast<unsigned char>(bitmap[4]) << 16));
}

TEST_F(PlatformChart, ConvertImageThroughTheConverter) {
    TempDir dir;
    // The blank in this folder and in the image names below checks that paths reach the converter
    // whole, each as one argument.
    const std::string folder = dir.File("Program Folder");
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(FakeProgram("pexurn").c_str(), (folder + "\\Pexurn.exe").c_str(), FALSE));
    const std::string log = dir.File("pexurn.log");
    // The converter is a separate process and inherits the environment, which is how it learns
    // where to write its log and, further down, how to fail.
    ScopedEnv logEnv("KLX_FAKE_LOG", log);
    const std::string bmp = dir.File("chart one.bmp"), jpg = dir.File("chart one.jpg");
    CTxt msg;

    WriteFileBytes(bmp, "BM bitmap");
    EXPECT_EQ(0, ConvertImage(bmp.c_str(), msg, 1, 800, 0, folder.c_str())) << msg;
    // On success the message holds the path of the new image, which is the bitmap's with the
    // extension changed.
    EXPECT_EQ(jpg, std::string(msg));
    EXPECT_EQ(200u, ReadFileBytes(jpg).size());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(bmp.c_str())) << "the bitmap was removed";
    // The height was passed as 0 and the converter receives 800 for it as well, so a zero takes
    // over the other size.
    EXPECT_EQ((std::vector<std::string>{"ARG1=" + std::to_string(SYSTEM_MARKER), "ARG2=" + bmp, "ARG3=" + jpg,
                                        "ARG4=800", "ARG5=800"}),
              LinesStarting(log, "ARG"));

    {
        // The successful run removed the bitmap, so it is written again. The failing runs keep it,
        // which is why the later ones can reuse it.
        WriteFileBytes(bmp, "BM bitmap");
        ScopedEnv exitEnv("KLX_FAKE_EXIT", "3");
        EXPECT_EQ(-1, ConvertImage(bmp.c_str(), msg, 1, 0, 0, folder.c_str()));
        EXPECT_NE(nullptr, std::strstr(msg, "Launch Error")) << msg;
        EXPECT_NE(nullptr, std::strstr(msg, "(3)")) << msg;
        EXPECT_EQ("BM bitmap", ReadFileBytes(bmp));
    }
    {
        // The converter ends normally here but writes only 99 bytes. That counts as a failed
        // output, -2, while the 200 bytes of the first run were accepted.
        ScopedEnv sizeEnv("KLX_FAKE_OUTPUT", "99");
        EXPECT_EQ(-2, ConvertImage(bmp.c_str(), msg, 1, 0, 0, folder.c_str()));
        EXPECT_NE(nullptr, std::strstr(msg, "Output Error")) << msg;
        EXPECT_NE(nullptr, std::strstr(msg, "(99)")) << msg;
        EXPECT_EQ("BM bitmap", ReadFileBytes(bmp));
    }
    // Without the converter the start fails.
    EXPECT_EQ(-1, ConvertImage(bmp.c_str(), msg, 1, 0, 0, dir.File("nowhere").c_str()));
}

// The position view: the symbol's positions in trade lists, its workspace from the template,
// opened in the platform after the open one was saved and closed, and the chart loaded.
TEST_F(PlatformChart, ViewPosWritesItsFilesAndOpensTheWorkspace) {
    TempDir dir;
    const std::string base = dir.File("ZV");
    std::filesystem::create_directories(base);
    WriteFileBytes(base + "/PosView.tsw", "template workspace");
    CPosSet set;
    // The small "ibm" checks that positions are gathered by symbol without regard to case: two of
    // the three belong to the view.
    const char* symbols[] = {"IBM", "MSFT", "ibm"};
    for (int i = 0; i < 3; ++i) {
        CPosRec* p = new CPosRec;
        p->SetSymbol(symbols[i]);
        p->volume = 100;
        // The positions fall on three successive days, January 14 to 16, and run from 10:00 to
        // 15:00.
        p->entry.SetDT(20150114u + static_cast<uint32_t>(i), 100000u);
        p->exit.SetDT(20150114u + static_cast<uint32_t>(i), 150000u);
        p->entryPrice = 150.0f;
        p->exitPrice = 151.0f;
        p->profit = 100.0f;
        p->barNumber = static_cast<uint16_t>(i + 1);
        set.AddPos(p);
    }
    set.SortPos();
    CTxt file((base + "/Trades.qonl").c_str());
    ASSERT_GE(set.SaveZVM(file, 0, 0), 0) << file;

    CFakePlatformSession platform({"platform TradeStation 9.5", "workspace Alpha", "chart MSFT|5 min"});
    ASSERT_TRUE(platform.Ready());
    CHarnix remote;
    // The base folder must be set before ViewPos, which takes the template from it and creates the
    // View folder below it.
    remote.SetViewBase(base.c_str());
    CTxt msg;
    const std::string positionFile = base + "/Trades.qonl";
    // The view's folder is named after the position file, so Trades.qonl leads to View/Trades.
    // Within it the workspace and the list are named after the symbol.
    ASSERT_EQ(0, remote.ViewPos(*set.GetPos(0), msg, positionFile.c_str())) << msg;
    EXPECT_STREQ("Opened workspace for IBM on 2 Days|20150114", msg);  // from Monday 16:00

    const std::string view = base + "/View/Trades";
    EXPECT_EQ((std::vector<std::string>{"IBM.tsw", "IBM.txt", "Trades.qonl"}), Files(view));
    EXPECT_EQ("template workspace", ReadFileBytes(view + "/IBM.tsw"));
    const std::string list = ReadFileBytes(view + "/IBM.txt");
    // The same list is also written under a fixed name one level up, whatever the symbol is.
    EXPECT_EQ(list, ReadFileBytes(base + "/View/TrdList.txt"));
    EXPECT_EQ(2, std::count(list.begin(), list.end(), '\n')) << list;  // IBM and ibm, not MSFT
    EXPECT_EQ(0u, list.find("IBM       ,      100,20150114,100000,  150.0000,20150114,150000,  151.0000,   100.00,"));
    EXPECT_EQ(std::vector<std::string>{"CLOSEWS Alpha save=1"}, platform.Lines("CLOSEWS "));
    std::string opened = view + "/IBM.tsw";
    // The platform is given the path with backslashes, so the expected text is turned before it is
    // compared.
    std::replace(opened.begin(), opened.end(), '/', '\\');
    EXPECT_EQ(std::vector<std::string>{"OPENWS " + opened}, platform.Lines("OPENWS "));
    ASSERT_EQ(1u, platform.Lines("FORMAT sym=").size());
    // Only the beginning is checked: the symbol and one-minute bars. The dates and the other
    // fields are left open.
    EXPECT_EQ(0u, platform.Lines("FORMAT sym=")[0].find("FORMAT sym=IBM bartype=Minute minute=1 "));
}
}  // namespace
