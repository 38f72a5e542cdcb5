// Clearing up after the platform in an in-memory desktop: stray dialogs and the events log.
#include "FakeDesktop.h"
#include "app/remote/Harnix.h"
#include <gtest/gtest.h>

namespace {
// Two clean-up calls are tested here. CloseStrayDialogs picks windows by program, class, title and
// place, with a mode that decides between the full sweep and Save As boxes only. CheckEventsLog
// reads the platform's error log and then closes or keeps it.
class HarnixStray : public ::testing::Test {
protected:
    void SetUp() override { desk.AddPlatform(main, "TradeStation 9.5 - Desk - WS - "); }

    // The events log of the chart process: a child dialog with the details button and the list.
    void AddEventsLog(bool withList, const char* buttonText) {
        // The log is a top-level window, 0x700, whose controls sit one level down inside the child
        // dialog 0x701. The remote therefore has to descend through that dialog to reach the
        // button and the list.
        desk.Add(0x700, 0, "Afx:400000:0:10011:0:0", "TradeStation Events Log", 0, kChartPid);
        desk.Add(0x701, 0x700, "#32770", "", 0, kChartPid);
        desk.Add(0x702, 0x701, "Button", buttonText, 1002, kChartPid);
        // Without the list there are no details to read, which leads CheckEventsLog to its general
        // text.
        if (withList)
            desk.Add(0x703, 0x701, "SysListView32", "", 1003, kChartPid)->rows = {
                "Time:|10:15:00", "Event:|Data feed stopped", "Source:|Chart Analysis"};
    }

    CFakeDesktop desk;
    CHarnix remote{&desk};
    const uint32_t main = 0x100;
};

// Each row is one window and says whether the sweep should close it. The windows are open
// together, so those left alone have to survive a sweep that is closing their neighbours. The
// chart process counts as part of the platform: its "Optimize" box is closed too.
TEST_F(HarnixStray, StrayDialogsOfThePlatformAreClosed) {
    struct Box {
        uint32_t handle, parent, process;
        const char* cls;
        const char* title;
        bool closed;
    } boxes[] = {
        {0x200, 0, kPlatformPid, "#32770", "Symbol Lookup", true},
        {0x210, main, kPlatformPid, "#32770", "Format Symbol - MSFT", true},
        {0x220, main, kPlatformPid, "#32770", "Format Symbol - IBM", true},
        {0x230, 0, kPlatformPid, "Afx:400000:8", "TradeStation Strategy Performance Report - X", true},
        {0x240, 0, kPlatformPid, "Afx:400000:8", "TradeStation Strategy Optimization Report - X", true},
        {0x250, main, kPlatformPid, "#32770", "Chart Analysis", true},
        {0x260, main, kChartPid, "#32770", "Optimize", true},
        {0x270, main, kPlatformPid, "#32770", "Format Strategy: MACross", true},
        {0x280, main, kPlatformPid, "#32770", "Save As", true},
        {0x290, main, kPlatformPid, "#32770", "More Workspaces", true},
        {0x2A0, main, kPlatformPid, "TS_IDD_CURRENT_WORKSPACES_DIALOG", "More Workspaces", true},
        {0x2B0, main, kPlatformPid, "#32770", "Open Workspace", true},
        {0x2C0, main, kPlatformPid, "#32770", "Command Line Error", true},
        {0x2D0, 0, kPlatformPid, "#32770", "TradeStation Charting", true},
        // Left alone: only under the main window, another title, another class, another program.
        {0x300, 0, kPlatformPid, "#32770", "Open Workspace", false},
        {0x310, main, kPlatformPid, "#32770", "Format Symbols", false},
        {0x320, 0, kPlatformPid, "Afx:400000:8", "Strategy Performance Report - X", false},
        {0x330, 0, kPlatformPid, "#32771", "Chart Analysis", false},
        {0x340, 0, kOtherPid, "#32770", "Save As", false},
        {0x350, 0, kOtherPid, "#32770", "Chart Analysis", false},
    };
    for (const Box& b : boxes) desk.Add(b.handle, b.parent, b.cls, b.title, 0, b.process);
    desk.Add(0x2D1, 0x2D0, "Button", "Close", 1010);
    // The handler answers a close message with true and does nothing, so the box stays; the
    // command of button 1010 is what removes it. A sweep that only sent close messages would leave
    // 0x2D0 open.
    desk.Get(0x2D0)->react = [this](unsigned message, uintptr_t wParam, intptr_t) {
        if (message == hxmsg::kCommand && wParam == 1010) desk.Remove(0x2D0);
        return message == hxmsg::kClose;  // only its button closes it
    };
    AddEventsLog(false, "Details >>");
    // In the full sweep the result is 0 although many windows were closed, so it must not be read
    // as a count. The mode tested next does return one.
    EXPECT_EQ(0, remote.CloseStrayDialogs(0));
    for (const Box& b : boxes) EXPECT_EQ(!b.closed, desk.Exists(b.handle)) << b.title;
    EXPECT_FALSE(desk.Exists(0x700));
    // The command carries the button's own handle, 02D1, along with its id, and is sent just once.
    EXPECT_EQ(1u, desk.Messages("SEND 02D0 0111 1010 @02D1").size());
}

// Mode 1 is narrow: "Symbol Lookup", which the full sweep closes, stays open. The result of 2
// counts 0x200 and 0x300, one from the main process and one from the chart process. A title alone
// is not enough in this mode, though the full sweep closes such a box.
TEST_F(HarnixStray, SaveAsOnlyCancelsThePlatformsSaveAsBoxes) {
    AddSaveAsBox(desk, 0x200, main);
    AddSaveAsBox(desk, 0x300, 0, kChartPid);
    AddSaveAsBox(desk, 0x400, 0, kOtherPid);
    desk.Add(0x500, main, "#32770", "Symbol Lookup");
    desk.Add(0x510, main, "#32770", "Save As");  // a box of that title without the controls
    EXPECT_EQ(2, remote.CloseStrayDialogs(1));
    EXPECT_FALSE(desk.Exists(0x200));
    EXPECT_FALSE(desk.Exists(0x300));
    EXPECT_TRUE(desk.Exists(0x400));
    EXPECT_TRUE(desk.Exists(0x500));
    EXPECT_TRUE(desk.Exists(0x510));
    EXPECT_FALSE(desk.Messages("SEND 0200 0111 2").empty());
}

TEST_F(HarnixStray, EventsLogDetails) {
    CTxt msg;
    // With no log window on the desktop there is nothing to report and the result is 0.
    EXPECT_EQ(0, remote.CheckEventsLog(msg, 0));

    AddEventsLog(true, "Details >>");
    EXPECT_EQ(1, remote.CheckEventsLog(msg, 1));
    // The text in front is the second column of the "Event:" row. After it come the rows in list
    // order, each ended by a line break, with the bar between the columns kept.
    EXPECT_STREQ("An Error Event occured (Data feed stopped\r\nTime:|10:15:00\r\nEvent:|Data feed stopped\r\n"
                 "Source:|Chart Analysis\r\n)",
                 msg);
    // "Details >>" marks a folded log, so the button is pressed once to bring up the list before
    // it is read.
    EXPECT_EQ(1u, desk.Messages("SEND 0701 0111 1002").size());
    EXPECT_TRUE(desk.Exists(0x700));  // kept open

    // The log is built again under the same handles, so the first one has to go before that.
    desk.Remove(0x700);
    AddEventsLog(false, "<< Details");
    // The first part pressed the button through 0701; without this the check for no such message
    // would find that old press.
    desk.ClearMessages();
    // An open log counts as an error even when no details can be read, hence 1 again. The second
    // argument is now 0, which closes the log afterwards.
    EXPECT_EQ(1, remote.CheckEventsLog(msg, 0));
    EXPECT_STREQ("An Error Event occured (check message box for details)", msg);
    // "<< Details" means that the log is already unfolded, and pressing the button then would fold
    // it.
    EXPECT_TRUE(desk.Messages("SEND 0701").empty());
    EXPECT_FALSE(desk.Exists(0x700));
}
}  // namespace
