// Finding and saving strategy performance reports in an in-memory desktop whose report windows open
// Save As boxes that write the file (or, when told, do not).
#include "FakeDesktop.h"
#include "app/remote/Harnix.h"
#include "Core/ProgramFolder.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdio>
#include "Core/FileBytes.h"

namespace {
const char* const kTitle = "TradeStation Strategy Performance Report - MACross MSFT 5 min";

// Each test starts with the main window 0x100 and one report window 0x400 owned by it. The usual
// path is FindNewReport, which remembers the window it found, then SaveReport or AutoSaveReport,
// which work on that remembered window and take no handle. The fake reports play the platform's
// side, so a test steers a save by setting fields of reports before the call.
class HarnixReport : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is emptied before the test as well as after it, because a file left by a run
        // that was cut short would occupy Report00001 and shift the numbers expected below.
        std::filesystem::remove_all(SaveArea());
        desk.AddPlatform(main, "TradeStation 9.5 - Desk - WS - ");
        reports.Add(report, kTitle, main);
    }
    void TearDown() override { std::filesystem::remove_all(SaveArea()); }

    static std::string SaveArea() { return KlxExeDir() + "/MhtSave"; }

    // The desktop is declared first because remote and reports take its address or a reference to
    // it in their initializers, and members are built in the order of declaration.
    CFakeDesktop desk;
    CHarnix remote{&desk};
    CFakeReports reports{desk};
    const uint32_t main = 0x100, report = 0x400;
};

// The remote hands windows back as pointers while the desktop counts them as 32-bit numbers. The
// step through uintptr_t is needed because a 64-bit pointer cannot be cast straight to a narrower
// integer.
uint32_t H(void* window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

// The save area is built with forward slashes but the remote returns names with backslashes, so
// expected paths pass through here: "a/b.mht" becomes "a\b.mht".
std::string Dos(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

TEST_F(HarnixReport, ANewReportIsSavedAsTheFirstFreeNumberOnce) {
    CTxt last, msg, file;
    // The first argument goes both ways: it holds the title seen last, and a find puts the new
    // title in it. Empty, it accepts the first report; passed again below with the title in it,
    // the same window gives null.
    ASSERT_EQ(report, H(remote.FindNewReport(last, msg, nullptr)));
    EXPECT_STREQ(kTitle, last);
    EXPECT_EQ(kSaveReportSaved, remote.AutoSaveReport(file, msg, nullptr, 'M'));
    EXPECT_STREQ(Dos(SaveArea() + "/Report00001.mht").c_str(), file);
    EXPECT_EQ(0, reports.savedType);  // the first type of the box, chosen by the remote
    EXPECT_FALSE(desk.Messages("SEND 0600 0111 " + std::to_string(1 << 16 | 1136)).empty());  // told of the choice
    // Looking for the title inside the file makes sure that the report's content arrived, not just
    // a file of the right name.
    EXPECT_NE(std::string::npos, ReadFileBytes(SaveArea() + "/Report00001.mht").find(kTitle));
    EXPECT_STREQ(kTitle, remote.GetLastReportTitle());
    // The same report is not new any more; the next save takes the next number.
    EXPECT_EQ(nullptr, remote.FindNewReport(last, msg, nullptr));
    EXPECT_EQ(kSaveReportSaved, remote.SaveReport(file, msg, nullptr, 'M'));
    EXPECT_STREQ(Dos(SaveArea() + "/Report00002.mht").c_str(), file);
}

TEST_F(HarnixReport, WhichWindowIsANewReport) {
    // The fixture's own report has to go, or it would match before the windows added here.
    desk.Remove(report);
    // Another program's window of that look comes first and is never taken.
    reports.Add(0x300, "TradeStation Strategy Performance Report - theirs", 0, kOtherPid);
    // Neither under the main window nor titled "TradeStation ": passed over.
    reports.Add(0x350, "Strategy Performance Report - loose", 0);
    // It shares the parent and the start of the title with 0x380 below, but is of the dialog class
    // "#32770" and is not returned.
    desk.Add(0x360, main, "#32770", "Strategy Performance Report - a dialog");
    desk.Add(0x370, main, "Afx:400000:8:10003:0:0", "");
    reports.Add(0x380, "Strategy Performance Report - A", main);
    reports.Add(0x390, "TradeStation Strategy Performance Report - B", 0, kChartPid);
    CTxt last, msg;
    EXPECT_EQ(0x380u, H(remote.FindNewReport(last, msg, nullptr)));
    EXPECT_STREQ("Strategy Performance Report - A", last);
    // The first match is the last one seen: nothing new, though B is new; the member stays.
    EXPECT_EQ(nullptr, remote.FindNewReport(last, msg, nullptr));
    EXPECT_EQ(0x380u, H(remote.GetReportWindow()));
    desk.Remove(0x380);
    // With A gone, B is the first match, and its title differs from the one in last.
    EXPECT_EQ(0x390u, H(remote.FindNewReport(last, msg, nullptr)));
    // A second, empty text is used because last now holds B's title, which would make B count as
    // seen.
    CTxt none;
    EXPECT_EQ(0x390u, H(remote.FindNewReport(none, msg, "- b")));  // a title of the caller's
    // The find above filled the text with B's title, so it is emptied for the next search.
    none.Empty();
    EXPECT_EQ(nullptr, remote.FindNewReport(none, msg, "Optimization Report"));
    // A search that matches no window clears the remembered window, whereas a match that is merely
    // not new leaves it, as 0x380 showed above.
    EXPECT_EQ(nullptr, remote.GetReportWindow());
}

TEST_F(HarnixReport, AReportWithoutTradesOpensNoBoxAndIsNotRetried) {
    reports.opensBox = false;
    CTxt last, msg, file;
    remote.FindNewReport(last, msg, nullptr);
    EXPECT_EQ(kSaveReportNoSaveAs, remote.AutoSaveReport(file, msg, nullptr, 'M'));
    EXPECT_TRUE(file.IsEmpty());
    // Position 0 means that the message begins with this text; what follows the bracket is left
    // open.
    EXPECT_EQ(0, std::string(msg).find("No trades generated? - Did not find the Save As Box in Performance Report ("));
    // One command only: when no box opens, the remote gives up at once, unlike a save whose file
    // does not appear, which is attempted three times.
    EXPECT_EQ(1u, desk.Messages("POST 0400 0111 7002").size());
}

TEST_F(HarnixReport, AReportThatIsNeverWrittenIsNotSaved) {
    // Any number above the three attempts would do; 99 keeps the file from appearing however often
    // the box is confirmed.
    reports.unwrittenSaves = 99;
    CTxt last, msg, file;
    remote.FindNewReport(last, msg, nullptr);
    EXPECT_EQ(kSaveReportNotWritten, remote.AutoSaveReport(file, msg, nullptr, 'M'));
    std::string expected = "The report was not saved to " + Dos(SaveArea() + "/Report00001.mht");
    EXPECT_EQ(0, std::string(msg).find(expected)) << msg;
    // Three commands and three confirmed boxes show that an attempt repeats the whole round, from
    // asking the report for its box to pressing save.
    EXPECT_EQ(3u, desk.Messages("POST 0400 0111 7002").size());
    EXPECT_EQ(3, reports.saves);
}

TEST_F(HarnixReport, ASaveThatWritesOnTheSecondAttemptSucceeds) {
    reports.unwrittenSaves = 1;
    CTxt last, msg, file;
    remote.FindNewReport(last, msg, nullptr);
    EXPECT_EQ(kSaveReportSaved, remote.AutoSaveReport(file, msg, nullptr, 'M'));
    EXPECT_EQ(2u, desk.Messages("POST 0400 0111 7002").size());
    // The failed first attempt left no file, so number 00001 is still free and the second attempt
    // uses it.
    EXPECT_STREQ(Dos(SaveArea() + "/Report00001.mht").c_str(), file);
}

TEST_F(HarnixReport, ABoxThatRefusesTheNameIsCancelled) {
    reports.refusesName = true;
    CTxt last, msg, file;
    remote.FindNewReport(last, msg, nullptr);
    EXPECT_EQ(kSaveReportNameRefused, remote.SaveReport(file, msg, nullptr, 'M'));
    // The name is put into the field four times in all before the remote gives up, and the box is
    // never confirmed with a wrong name.
    EXPECT_EQ(4u, desk.Messages("TEXT 0602 000C").size());
    EXPECT_EQ(0, reports.saves);
    EXPECT_FALSE(desk.Exists(0x600));
    EXPECT_EQ(0, std::string(msg).find("The Save box did not take the file name"));
}

// The mask works on the file name and leaves the folder as given. "my:report@.txt" saved as type M
// becomes "my_report@.MHT": the colon is replaced, the @ stays, and the caller's extension gives
// way to that of the type. "b c.csv" as type X becomes "b_c.XLS" in the same way. These extensions
// are in capitals, while numbered files get small letters.
TEST_F(HarnixReport, ANameOfTheCallersIsMaskedAndGetsTheTypesExtension) {
    std::string folder = SaveArea() + "/named";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/my_report_.MHT") << "old";
    CTxt last, msg, file;
    remote.FindNewReport(last, msg, nullptr);
    std::string name = folder + "/my:report@.txt";
    EXPECT_EQ(kSaveReportSaved, remote.SaveReport(file, msg, name.c_str(), 'M'));
    EXPECT_STREQ(Dos(folder + "/my_report@.MHT").c_str(), file);
    reports.nameField = 1148;  // the other name field of the box
    EXPECT_EQ(kSaveReportSaved, remote.SaveReport(file, msg, (folder + "/b c.csv").c_str(), 'X'));
    EXPECT_STREQ(Dos(folder + "/b_c.XLS").c_str(), file);
    EXPECT_EQ(1, reports.savedType);
}

TEST_F(HarnixReport, SpreadsheetTypes) {
    CTxt last, msg, file;
    remote.FindNewReport(last, msg, nullptr);
    EXPECT_EQ(kSaveReportSaved, remote.SaveReport(file, msg, nullptr, 'X'));
    EXPECT_STREQ(Dos(SaveArea() + "/Report00001.xls").c_str(), file);
    EXPECT_EQ(1, reports.savedType);
    // The counts below are meant for the CSV save alone, so the messages of the XLS save are
    // dropped first.
    desk.ClearMessages();
    EXPECT_EQ(kSaveReportSaved, remote.SaveReport(file, msg, nullptr, 'C'));
    // Numbers are counted separately for each extension: Report00001.xls exists by now, yet the
    // CSV file also gets 00001.
    EXPECT_STREQ(Dos(SaveArea() + "/Report00001.csv").c_str(), file);
    EXPECT_EQ(1u, desk.Messages("POST 0400 0111 7025").size());
    EXPECT_EQ(1u, desk.Messages("SEND 0614 00F1 1").size());  // Spreadsheet checked
    EXPECT_EQ(1u, desk.Messages("SEND 0613 00F1 0").size());  // Report cleared
}

TEST_F(HarnixReport, LeftoverBoxesOfThePlatformAreCancelledOthersAreLeftAlone) {
    AddSaveAsBox(desk, 0x300, report);
    AddSaveAsBox(desk, 0x90, 0, kOtherPid);  // a user's own Save As in another program
    // The text gives the foreign box something to lose; it is compared again after the save.
    desk.Get(0x90 + 2)->text = "C:\\Users\\me\\letter.doc";
    CTxt last, msg, file;
    remote.FindNewReport(last, msg, nullptr);
    EXPECT_EQ(kSaveReportSaved, remote.SaveReport(file, msg, nullptr, 'M'));
    EXPECT_FALSE(desk.Exists(0x300));
    EXPECT_FALSE(desk.Messages("SEND 0300 0111 2").empty());
    EXPECT_TRUE(desk.Exists(0x90));
    EXPECT_STREQ("C:\\Users\\me\\letter.doc", desk.Get(0x92)->text.c_str());
    // Messages are logged with the window's handle in four hex digits after a space, so " 009"
    // finds traffic to the foreign box 0x90 and to its controls just above it.
    for (const std::string& m : desk.messages) EXPECT_EQ(std::string::npos, m.find(" 009")) << m;
    SPtrArray list;
    // The foreign box is still open here, so a result of 0 also shows that the search does not
    // count boxes of other programs.
    EXPECT_EQ(0, remote.FindSaveAsDialogs(list));
}

// The report window is on the desktop, but FindNewReport was never called. SaveReport does not
// search by itself and so has nothing to save.
TEST_F(HarnixReport, SaveWithoutAReport) {
    CTxt msg, file;
    EXPECT_EQ(kSaveReportNoReport, remote.SaveReport(file, msg, nullptr, 'M'));
    EXPECT_STREQ("No Strategy Performance Report Window Found", msg);
}

#ifndef _WIN32
// Natively only: 9999 files take most of a minute under wine, and the rule is the same there.
TEST_F(HarnixReport, AFullSaveAreaIsReported) {
    CTxt msg, file, last;
    // The report must be found first, or the save would end with kSaveReportNoReport before it
    // looks at the folder.
    remote.FindNewReport(last, msg, nullptr);
    std::filesystem::create_directories(SaveArea());
    // Every number from 00001 to 09999 is taken, which leaves the remote no name to use.
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/Report%05d.mht", n);
        std::ofstream(SaveArea() + name) << "x";
    }
    EXPECT_EQ(kSaveReportAreaFull, remote.SaveReport(file, msg, nullptr, 'M'));
    EXPECT_EQ("Empty your Performance Report save area in " + SaveArea(), std::string(msg));
}
#endif
}  // namespace
