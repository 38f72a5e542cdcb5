// Chart loading against an in-memory platform whose chart opens a Format Symbol dialog.
#include "FakeDesktop.h"
#include "app/remote/Harnix.h"
#include "app/remote/HarnixViewPosText.h"
#include "Core/ClockAt.h"
#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include "Core/TempFolder.h"
#include "positions/PosRec.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {
// The desktop's log prints these handles in four hex digits, so kBase appears as 0111 and must not
// be mistaken for the command message 0111.
constexpr uint32_t kMain = 0x100, kChart = 0x110, kBase = 0x111;
constexpr uint32_t kFormat = 0x300, kPage = 0x301, kBarList = 0x302, kZone = 0x303, kApply = 0x304, kSymbol = 0x305,
                   kSymbolEdit = 0x306, kMinutes = 0x307, kLastDate = 0x308, kFirstCheck = 0x309, kBarsCheck = 0x30A,
                   kBars = 0x30B, kFirstDate = 0x30C, kOk = 0x30D, kCancel = 0x30E, kErrorBox = 0x400;

// Global because the message box hook is a plain function and cannot capture the fixture. SetUp
// sets it back to 0.
int g_boxes = 0;
// Answers OK at once, so a test does not stop at a real message box.
int CountBox(void*, const char*, const char*, unsigned) {
    ++g_boxes;
    return KLX_IDOK;
}

// Stands in for the chart side of a load. LoadChart sends command 17556 to kBase, which opens the
// Format Symbol dialog; LoadChart fills it in and sends OK, and the dialog then either closes or
// puts up an error box, depending on errorText. The tests read the outcome from the log, the
// counters and the windows left over.
class HarnixLoadChart : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder.Path() / "TradeStation 9.5");
        IniWriteString("Harnix", "TSHome", folder.File("TradeStation 9.5").c_str());
        // Lets a load finish although no chart is ever drawn here. The wait limit test sets it to
        // NO for just that reason.
        IniWriteString("Harnix", "NoColorCheck", "YES");
        IniWriteString("Harnix", "AllowMulti", "NO");
        IniWriteString("Harnix", "FmtWaitLoadWaitSec", nullptr);
        desk.AddPlatform(kMain, "TradeStation 9.5 - Desk - WS - [Chart Analysis - MSFT 5 min]");
        AddChart(kChart, "Chart Analysis - MSFT 5 min");
        desk.Add(kBase, kChart, "ORInPlaceFrame", "", 0, kChartPid);
        // Opens the dialog only when none is open, so a repeated command neither adds the same
        // handles twice nor raises the count in formats.
        desk.Get(kBase)->react = [this](unsigned message, uintptr_t wParam, intptr_t) {
            if (message == hxmsg::kCommand && wParam == 17556 && !desk.Get(kFormat)) OpenFormat();
            return false;
        };
        g_boxes = 0;
        KlxSetMsgBox(CountBox);
    }
    // The settings and the message box hook outlive the fixture, so they are cleared for whatever
    // test runs next. TSCurr is cleared too, although SetUp does not write it.
    void TearDown() override {
        KlxSetMsgBox(nullptr);
        for (const char* key : {"TSHome", "TSCurr", "NoColorCheck", "AllowMulti", "FmtWaitLoadWaitSec"})
            IniWriteString("Harnix", key, nullptr);
    }
    // The style is assigned, not added to, so the frame has exactly these two flags. Without
    // kMaximize, LoadChart refuses the chart.
    void AddChart(uint32_t handle, const std::string& title) {
        desk.Add(handle, kMain, "ORContainerMDIChildFrame:8655", title, 0, kChartPid)->style =
            hxstyle::kVisible | hxstyle::kMaximize;
    }
    // OK and Cancel belong to the dialog itself, the other controls to the page inside it, so
    // LoadChart has to search below the page to reach them.
    void OpenFormat() {
        ++formats;
        desk.Add(kFormat, kMain, "#32770", "Format Symbol - MSFT");
        desk.Add(kOk, kFormat, "Button", "OK", 1);
        desk.Add(kCancel, kFormat, "Button", "Cancel", 2);
        desk.Add(kPage, kFormat, "#32770", "");
        desk.Add(kBarList, kPage, "ListBox", "", 7272)->items = {"Tick", "Minute", "Daily", "Weekly", "Monthly"};
        // The order matters: Exchange is entry 1, the index expected in the log.
        desk.Add(kZone, kPage, "ComboBox", "", 6589)->items = {"Local", "Exchange"};
        desk.Add(kApply, kPage, "Button", "Apply", 7427);
        desk.Add(kSymbol, kPage, "ComboBox", "", 6629);
        // The symbol and the 5 minutes below are what the chart shows at present. A load of MSFT
        // finds its symbol here and does not type it again.
        desk.Add(kSymbolEdit, kSymbol, "Edit", "MSFT", 1001);
        desk.Add(kMinutes, kPage, "Edit", "5", 6543);
        desk.Add(kLastDate, kPage, "SysDateTimePick32", "", 6531);
        desk.Add(kFirstCheck, kPage, "Button", "", 7252);
        desk.Add(kBarsCheck, kPage, "Button", "", 7251);
        desk.Add(kBars, kPage, "Edit", "", 7254);
        desk.Add(kFirstDate, kPage, "SysDateTimePick32", "", 6675);
        // Reacts to OK alone. With an error text the dialog stays open behind the box, so
        // LoadChart has to get rid of both.
        desk.Get(kFormat)->react = [this](unsigned message, uintptr_t wParam, intptr_t) {
            if (message == hxmsg::kCommand && wParam == 1) {
                okPressed = true;
                if (errorText.empty()) {
                    desk.Remove(kFormat);
                } else {
                    desk.Add(kErrorBox, kMain, "#32770", "Chart Analysis");
                    desk.Add(kErrorBox + 1, kErrorBox, "Static", errorText);
                    desk.Add(kErrorBox + 2, kErrorBox, "Button", "OK", 1);
                }
                return true;
            }
            return false;
        };
    }
    // Compares whole log entries and ignores their order, so it tells that something was sent but
    // not when.
    bool Has(const std::string& message) const {
        return std::find(desk.messages.begin(), desk.messages.end(), message) != desk.messages.end();
    }

    TempFolder folder;
    CFakeDesktop desk;
    CHarnix harnix{&desk};
    int formats = 0;
    bool okPressed = false;
    // Read when OK is pressed, so it must be set before LoadChart is called. Empty means the
    // dialog accepts its input.
    std::string errorText;
};

TEST_F(HarnixLoadChart, FillsTheFormatDialog) {
    CTxt msg;
    // The range is a length and a last date: three days back from 20150116 give 20150113 as the
    // first date. An ASSERT, since the checks below mean little after a failed load.
    ASSERT_EQ(0, harnix.LoadChart(msg, "IBM", "Intra/15", "3 Days|20150116")) << static_cast<const char*>(msg);
    EXPECT_TRUE(okPressed);
    EXPECT_EQ(1, formats);
    EXPECT_EQ(nullptr, desk.Get(kFormat)) << "the dialog closed with OK";
    // What was typed, in the dialog's terms.
    EXPECT_TRUE(Has("TEXT 0305 000C IBM")) << "the symbol into the combo";
    EXPECT_TRUE(Has("TEXT 0307 000C 15")) << "the minutes";
    EXPECT_TRUE(Has("ACTION 0308 5 20150116 300")) << "the last date";
    EXPECT_TRUE(Has("ACTION 0309 1 0 0")) << "the first-date switch";
    EXPECT_TRUE(Has("ACTION 030C 5 20150113 300")) << "three calendar days earlier";
    EXPECT_TRUE(Has("ACTION 0304 7 1 0")) << "the range applied";
    EXPECT_TRUE(Has("SEND 0303 014E 1")) << "time zone Exchange";
    EXPECT_FALSE(Has("ACTION 030A 1 0 0")) << "no bar count";
}

// A range in bars uses the other switch, 030A, and its count field in place of the first date. The
// 50 bars asked for arrive in the field as 200.
TEST_F(HarnixLoadChart, BarCountRangeAndDailyBars) {
    CTxt msg;
    ASSERT_EQ(0, harnix.LoadChart(msg, "MSFT", "(D", "50 Bars|20150116")) << static_cast<const char*>(msg);
    EXPECT_TRUE(Has("ACTION 030A 1 0 0"));
    EXPECT_TRUE(Has("TEXT 030B 000C 200"));
    EXPECT_FALSE(Has("ACTION 030C 5 20150113 300"));
    // Searches for a part of each entry, as Has would need the exact minutes and miss a text with
    // another number.
    for (const std::string& m : desk.messages) EXPECT_EQ(std::string::npos, m.find("TEXT 0307")) << "no interval for daily bars";
    EXPECT_FALSE(Has("TEXT 0305 000C MSFT")) << "the symbol shown already";
}

// The steps build on each other: each changes the charts left by the one before, from a chart not
// maximized to two charts and then none.
TEST_F(HarnixLoadChart, FailuresBeforeTheDialog) {
    CTxt msg;
    {
        CFakeDesktop empty;
        CHarnix none(&empty);
        EXPECT_EQ(kLoadChartNoPlatform, none.LoadChart(msg, "IBM", "Intra/15", ""));
        EXPECT_STREQ(kHarnixNoPlatformText, msg);
    }
    desk.Get(kChart)->style = hxstyle::kVisible;
    // The same code as for several charts, so only the message tells the two cases apart.
    EXPECT_EQ(kLoadChartSeveral, harnix.LoadChart(msg, "IBM", "Intra/15", ""));
    EXPECT_STREQ("Chart is not maximized", msg);
    desk.Get(kChart)->style |= hxstyle::kMaximize;
    AddChart(0x120, "Chart Analysis - IBM Daily");
    EXPECT_EQ(kLoadChartSeveral, harnix.LoadChart(msg, "IBM", "Intra/15", ""));
    // Counted since SetUp, so this also shows that the failures above raised no box.
    EXPECT_EQ(1, g_boxes);
    EXPECT_EQ(0, formats) << "the platform was not driven";
    EXPECT_NE(nullptr, std::strstr(msg, "Harnix found several charts"));
    desk.Remove(0x120);
    desk.Remove(kChart);
    EXPECT_EQ(kLoadChartNoCharts, harnix.LoadChart(msg, "IBM", "Intra/15", ""));
    EXPECT_STREQ("No Charts found - open a workspace", msg);
}

TEST_F(HarnixLoadChart, ChartErrorBoxesGiveTheirCodes) {
    struct Case {
        const char* text;
        int result;
    };
    // Parts of the box's text decide the code. A text that is not recognized gives the general
    // kLoadChartErrorBox.
    const Case cases[] = {{"The symbol is not a valid symbol.", kLoadChartBadSymbol},
                          {"Data streams are in different time zones", kLoadChartTimeZones},
                          {"Something else went wrong", kLoadChartErrorBox}};
    // All cases share one desktop. A dialog left open by one would keep kBase from opening the
    // next, so the checks at the end of the loop also guard the following case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        errorText = c.text;
        CTxt msg;
        EXPECT_EQ(c.result, harnix.LoadChart(msg, "XYZ", "Intra/15", "3 Days|20150116"));
        EXPECT_NE(nullptr, std::strstr(msg, c.text));
        EXPECT_EQ(nullptr, desk.Get(kErrorBox)) << "the box was answered";
        EXPECT_EQ(nullptr, desk.Get(kFormat)) << "the dialog was closed";
    }
}

// The 30 seconds run on the desktop's clock. The bound of 200 s is deliberately loose: it catches
// a runaway wait without fixing the exact total.
TEST_F(HarnixLoadChart, AChartThatNeverDrawsEndsAtTheWaitLimit) {
    IniWriteString("Harnix", "NoColorCheck", "NO");
    IniWriteString("Harnix", "FmtWaitLoadWaitSec", "30");
    CTxt msg;
    EXPECT_EQ(kLoadChartTimedOut, harnix.LoadChart(msg, "IBM", "Intra/15", "3 Days|20150116"));
    EXPECT_NE(nullptr, std::strstr(msg, "did not finish loading within 30 s"));
    EXPECT_LT(desk.Now(), 200 * 1000) << "no busy wait, no wait much past the limit";
}

TEST(HarnixViewPos, DaysAroundThePosition) {
    struct Case {
        int entryYmd, entryHms, exitYmd, exitHms;
        int startYmd, startHms;
        const char* interval;
        const char* range;
    };
    // The day count runs from the start date to the exit date: the 9th to the 12th and the 13th to
    // the 16th both give 3. The 700 passed in is added for the daily chart only: the 11th to the
    // 20th is 9, so 709.
    const Case cases[] = {
        // Monday 10:30 to 15:00: from Friday 16:00.
        {20150112, 103000, 20150112, 150000, 20150109, 160000, "Intra/1", "3 Days|20150112"},
        // Thursday 17:00 to Friday 18:00: Wednesday 16:00, a day earlier for a position over a day.
        {20150115, 170000, 20150116, 180000, 20150113, 160000, "Intra/15", "3 Days|20150116"},
        // Wednesday 10:00 to the next Tuesday: from Sunday 16:00, nine days and the days before.
        {20150114, 100000, 20150120, 100000, 20150111, 160000, "Daily", "709 Days|20150120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entryYmd);
        CKLXDateTime entry, exit;
        entry.SetDT(static_cast<uint32_t>(c.entryYmd), static_cast<uint32_t>(c.entryHms));
        exit.SetDT(static_cast<uint32_t>(c.exitYmd), static_cast<uint32_t>(c.exitHms));
        CViewPosRange r = ViewPosRange(entry, exit, 700);
        EXPECT_EQ(c.startYmd, r.startYmd);
        EXPECT_EQ(c.startHms, r.startHhmmss);
        EXPECT_EQ(c.interval, r.interval);
        EXPECT_EQ(c.range, r.range);
    }
}

// Fixed columns: the symbol is padded to 10 characters, the volume to 9, prices to 10 with four
// decimals and the profit to 9 with two. A short position has a negative volume; 200 shares from
// 46.25 down to 45.50 earn the 150.00.
TEST(HarnixViewPos, TradeListLine) {
    CPosRec p;
    p.SetSymbol("MSFT");
    p.volume = -200;
    // Written 93000 because a leading zero would make the number octal. The line has to restore it
    // as 093000.
    p.entry.SetDT(20150114u, 93000u);
    p.exit.SetDT(20150115u, 160000u);
    p.entryPrice = 46.25f;
    p.exitPrice = 45.5f;
    p.profit = 150.0f;
    std::string line = TradeListLine(p);
    EXPECT_EQ(0u, line.find("MSFT      ,     -200,20150114,093000,   46.2500,20150115,160000,   45.5000,   150.00,"));
    // The percent sign is followed by one last character, so it is looked for one place before the
    // end.
    EXPECT_EQ('%', line[line.size() - 2]);
    // Ten characters fill the column exactly, so the comma follows without padding.
    p.SetSymbol("ABCDEFGHIJ");
    EXPECT_EQ(0u, TradeListLine(p).find("ABCDEFGHIJ,"));
}
}  // namespace
