// Driving dialogs in an in-memory desktop: commands, closing, buttons, list selections, texts,
// helper windows and the wait for a dialog to close.
#include "FakeDesktop.h"
#include "app/remote/Harnix.h"
#include "Core/Ini.h"
#include <gtest/gtest.h>

namespace {
// A fresh desktop for each test, with one platform main window at 0x100. SetUp runs after the
// members are built, so main already has its value when the window is added.
class HarnixDrive : public ::testing::Test {
protected:
    void SetUp() override { desk.AddPlatform(main, "TradeStation 9.5 - Desk - WS - "); }
    CFakeDesktop desk;
    // Takes the address of desk, so desk must stay declared above it: built first, destroyed last.
    CHarnix remote{&desk};
    const uint32_t main = 0x100;
};

void* W(uint32_t handle) { return reinterpret_cast<void*>(static_cast<uintptr_t>(handle)); }

// A null target means the main window, 0x100. The sign of the id picks the way: 17529 is posted,
// -17532 is sent as 17532. Log entries give the handle and message in hex and the id in decimal.
TEST_F(HarnixDrive, PostCommandPostsToTheMainWindowAndSendsNegativeCommands) {
    EXPECT_EQ(0, remote.PostCommand(17529, 500, nullptr));
    // The second argument is a wait in milliseconds, counted on the desktop's own clock.
    EXPECT_EQ(500, desk.Now());
    EXPECT_EQ(0, remote.PostCommand(-17532, 0, nullptr));
    EXPECT_EQ(0, remote.PostCommand(17556, 0, W(0x2345)));
    std::vector<std::string> expected = {"POST 0100 0111 17529", "SEND 0100 0111 17532", "POST 2345 0111 17556"};
    EXPECT_EQ(expected, desk.messages);
}

TEST_F(HarnixDrive, CloseDialogsClosesThePlatformsMatchesAndPressesTheirButton) {
    for (uint32_t box : {0x200u, 0x300u}) {
        desk.Add(box, main, "#32770", "Chart Analysis - error");
        desk.Add(box + 1, box, "Button", "Close", 6);
        // A box that only its button closes.
        desk.Get(box)->react = [this, box](unsigned message, uintptr_t wParam, intptr_t) {
            // Returning true for kClose keeps the box open, so only command 6, the id of its
            // button, removes it. The box is captured by value because the loop variable is gone
            // when this runs.
            if (message == hxmsg::kCommand && wParam == 6) desk.Remove(box);
            return message == hxmsg::kClose;
        };
    }
    // Two boxes that must stay: this one has the title but belongs to another process, the next is
    // the platform's but has another title.
    desk.Add(0x250, 0, "#32770", "Chart Analysis", 0, kOtherPid);
    desk.Add(0x260, main, "#32770", "Format Symbol - MSFT");
    EXPECT_EQ(2, remote.CloseDialogs(nullptr, "chart analysis", 6, "#32770", 5));
    EXPECT_FALSE(desk.Exists(0x200));
    EXPECT_FALSE(desk.Exists(0x300));
    EXPECT_TRUE(desk.Exists(0x250));
    EXPECT_TRUE(desk.Exists(0x260));
    // Both boxes are gone and only the button closes them, so a total of two means one press for
    // each.
    EXPECT_EQ(2u, desk.Messages("SEND 0200 0111 6").size() + desk.Messages("SEND 0300 0111 6").size());
    // The optimisation options class pattern skips the class test.
    desk.Add(0x270, main, "TS_IDD_OTHER", "Optimize");
    // With a plain class pattern the title alone is not enough: the window's class is
    // TS_IDD_OTHER, so nothing is closed.
    EXPECT_EQ(0, remote.CloseDialogs(nullptr, "Optimize", 0, "#32770", 5));
    EXPECT_EQ(1, remote.CloseDialogs(nullptr, "Optimize", 0, "TS_IDD_OPTIMIZATION_ADVANCED_OPTIONS", 5));
    EXPECT_FALSE(desk.Exists(0x270));
}

// The id does not make an OK button: 0x301 has id 1 but says "Cancel" and gives -6, while a box
// without buttons gives -1. The text is compared without regard to case, so "ok" will do.
TEST_F(HarnixDrive, PressOKNeedsAnOKButton) {
    desk.Add(0x200, main, "#32770", "No buttons");
    desk.Add(0x300, main, "#32770", "Wrong button");
    desk.Add(0x301, 0x300, "Button", "Cancel", 1);
    desk.Add(0x400, main, "#32770", "Right button");
    desk.Add(0x401, 0x400, "Button", "ok", 1);
    CTxt msg;
    EXPECT_EQ(-1, remote.PressOK(W(0x200), msg));
    EXPECT_STREQ("Internal Error6: (Cannot find OK Control)", msg);
    EXPECT_EQ(-6, remote.PressOK(W(0x300), msg));
    EXPECT_STREQ("Internal Error7: (Cannot find OK Control)", msg);
    desk.ClearMessages();
    EXPECT_EQ(0, remote.PressOK(W(0x400), msg));
    // The command carries the button's id and, after the @, its handle.
    EXPECT_EQ(std::vector<std::string>{"SEND 0400 0111 1 @0401"}, desk.messages);
}

TEST_F(HarnixDrive, SelectListItem) {
    desk.Add(0x200, main, "#32770", "More Workspaces");
    desk.Add(0x201, 0x200, "ListBox", "", 17169)->items = {"Alpha", "Beta", "Gamma"};
    desk.Get(0x201)->cursel = 1;
    desk.Add(0x202, 0x200, "ComboBox", "", 1136);
    CTxt msg;
    EXPECT_EQ(-1, remote.SelectListItem(W(0x777), "Beta", msg, 0));
    CTxt expected;
    // Built with the same %p because the printed form of a pointer differs between C libraries.
    expected.Format("%p not a ListBox1", W(0x777));
    EXPECT_STREQ(expected, msg);
    EXPECT_EQ(-2, remote.SelectListItem(W(0x202), "Beta", msg, 0));

    desk.ClearMessages();
    // Row 1 is selected already, so the result is 1 instead of 0 and no LB_SETCURSEL (0186) goes
    // out.
    EXPECT_EQ(1, remote.SelectListItem(W(0x201), "BETA", msg, 0));
    EXPECT_TRUE(desk.Messages("SEND 0201 0186").empty());  // nothing selected anew

    EXPECT_EQ(0, remote.SelectListItem(W(0x201), "gamma", msg, 0));
    EXPECT_EQ(2, desk.Get(0x201)->cursel);
    EXPECT_EQ(-3, remote.SelectListItem(W(0x201), "Delta", msg, 0));
    EXPECT_STREQ("Selection Delta not found in ListBox", msg);

    // By click: at the first row of the item (16 pixels an item).
    desk.ClearMessages();
    // Beta is row 1, so its click has to land 16 pixels below Alpha's. A missing item gives -1
    // here but -3 when selecting by message, so callers must read the codes by mode.
    EXPECT_EQ(0, remote.SelectListItem(W(0x201), "Alpha", msg, 1));
    EXPECT_EQ(0, desk.Get(0x201)->cursel);
    EXPECT_EQ(0, remote.SelectListItem(W(0x201), "Beta", msg, 1));
    EXPECT_EQ(1, desk.Get(0x201)->cursel);
    EXPECT_EQ(-1, remote.SelectListItem(W(0x201), "Delta", msg, 1));
    desk.Get(0x201)->itemHeight = 0;  // a list that no click reaches
    EXPECT_EQ(-2, remote.SelectListItem(W(0x201), "Gamma", msg, 1));
}

TEST_F(HarnixDrive, DialogTextsAndFirstButton) {
    desk.Add(0x200, main, "#32770", "Chart Analysis");
    desk.Add(0x201, 0x200, "Static", "  Incorrect symbol: XYZ  ");
    desk.Add(0x202, 0x200, "Static", "   ");
    desk.Add(0x203, 0x200, "Button", "Yes", 6);
    desk.Add(0x204, 0x200, "Static", "Check the symbol");
    desk.Add(0x205, 0x200, "Button", "No", 7);
    CTxt texts;
    // The result is the id of the first button, 6 and not 7. Static texts are trimmed, blank ones
    // skipped, and each one kept ends in CR LF; button captions stay out.
    EXPECT_EQ(6, remote.GetDialogTexts(W(0x200), texts));
    EXPECT_STREQ("Incorrect symbol: XYZ\r\nCheck the symbol\r\n", texts);
    desk.Add(0x300, main, "#32770", "Empty");
    // The texts still hold the previous dialog's lines, so this also shows that they are emptied
    // when nothing is found.
    EXPECT_EQ(0, remote.GetDialogTexts(W(0x300), texts));
    EXPECT_TRUE(texts.IsEmpty());
}

// Here a title matches in its middle and the process does not matter. The optional second argument
// narrows the search by class.
TEST_F(HarnixDrive, HelperWindowsAreFoundInAnyProgram) {
    desk.Add(0x600, 0, "#32770", "Harnix Automation Manager (Harnix)", 0, kOtherPid);
    EXPECT_EQ(0, remote.MinimizeWindow("Automation Manager"));
    EXPECT_EQ(-1, remote.MinimizeWindow("Tirvalo"));
    EXPECT_EQ(-1, remote.MinimizeWindow("Automation Manager", "TirvaloWnd"));
    // The first and third numbers are the left and top: the window moves to 10,20 before it is
    // restored. With a left of 5000 it is restored without a move.
    IniWriteString("SYS", "MainWindowPos", "10, 800, 20, 600");
    EXPECT_EQ(0, remote.RestoreWindow("Automation Manager"));
    IniWriteString("SYS", "MainWindowPos", "5000,800,20,600");
    EXPECT_EQ(0, remote.RestoreWindow("Automation Manager"));
    std::vector<std::string> expected = {"SHOW 0600 6", "MOVE 0600 10,20", "SHOW 0600 9", "SHOW 0600 9"};
    EXPECT_EQ(expected, desk.messages);
    IniWriteString("SYS", "MainWindowPos", nullptr);
}

// The result is the number of seconds waited, not success: a window that stays gives the limit
// itself, 5. Zero comes back for a window already gone, for a limit of 0, and for a disabled
// window that still exists.
TEST_F(HarnixDrive, WaitForCloseCountsTheSeconds) {
    desk.Add(0x200, main, "#32770", "Format Symbol - MSFT");
    desk.At(3000, [this] { desk.Remove(0x200); });
    EXPECT_EQ(3, remote.WaitForClose(W(0x200), 20));
    EXPECT_EQ(0, remote.WaitForClose(W(0x200), 20));
    desk.Add(0x300, main, "#32770", "Busy");
    EXPECT_EQ(5, remote.WaitForClose(W(0x300), 5));
    EXPECT_EQ(0, remote.WaitForClose(W(0x300), 0));
    desk.Get(0x300)->style |= hxstyle::kDisabled;
    EXPECT_EQ(0, remote.WaitForClose(W(0x300), 5));
}
}  // namespace
