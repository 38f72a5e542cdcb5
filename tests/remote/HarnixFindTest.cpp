// Finding the platform's windows in an in-memory desktop: the matching rules, the first match in
// ascending handle order, and only windows of the platform's processes.
#include "FakeDesktop.h"
#include "app/remote/Harnix.h"
#include "Core/TxtArray.h"
#include <gtest/gtest.h>

namespace {
// Starts without a platform window, since the first tests need none or place their own. Until a
// test calls AddPlatform, main is just a number.
class HarnixFind : public ::testing::Test {
protected:
    CFakeDesktop desk;
    CHarnix remote{&desk};
    const uint32_t main = 0x100;
};

std::vector<uint32_t> Handles(const SPtrArray& list) {
    std::vector<uint32_t> out;
    for (int i = 0; i < list.GetSize(); ++i) out.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list.GetAt(i))));
    return out;
}

// A null window becomes 0, so a 0 in the expected results means nothing was found.
uint32_t H(void* window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }
void* W(uint32_t handle) { return reinterpret_cast<void*>(static_cast<uintptr_t>(handle)); }

// The box at 0x90 has the wanted title but belongs to another program, so it must be neither found
// nor closed. Each entry reports the missing platform in its own way: null, 0, -1 or
// kWorkspaceNoPlatform.
TEST_F(HarnixFind, WithoutThePlatformEveryEntrySaysSo) {
    desk.Add(0x90, 0, "#32770", "More Workspaces", 0, kOtherPid);
    CTxt msg, last;
    CTxtArray names;
    EXPECT_EQ(nullptr, remote.FindMainWindow(msg));
    EXPECT_STREQ("TradeStation not opened - Start TradeStation now and click OK", msg);
    EXPECT_EQ(nullptr, remote.FindDialog("More Workspaces", nullptr, nullptr, 0));
    EXPECT_EQ(0, remote.CloseDialogs(nullptr, "More Workspaces"));
    EXPECT_EQ(-1, remote.ListChartTitles(names, msg));
    EXPECT_EQ(kWorkspaceNoPlatform, remote.ListWorkspaces(names, msg));
    // Emptied so that the text checked next can only come from SelectWorkspace.
    msg.Empty();
    EXPECT_EQ(kWorkspaceNoPlatform, remote.SelectWorkspace("Alpha", msg));
    EXPECT_STREQ(kHarnixNoPlatformText, msg);
    EXPECT_EQ(nullptr, remote.FindNewReport(last, msg, nullptr));
    EXPECT_EQ(-1, remote.PostCommand(17529, 0, nullptr));
    EXPECT_TRUE(desk.Exists(0x90));
}

// 0x200 is added second but found first, because the handle decides and not the order of adding.
// Once it is gone the search moves on to 0x300 instead of keeping the dead handle.
TEST_F(HarnixFind, MainWindowIsTheFirstOfItsClassAndFollowsARestart) {
    desk.Add(0x300, 0, "orplat.exe tradestation", "TradeStation 9.5 - Second", 0, kPlatformPid);
    desk.AddPlatform(0x200, "TradeStation 9.5 - First");
    CTxt msg;
    EXPECT_EQ(0x200u, H(remote.FindMainWindow(msg)));
    EXPECT_STREQ("TradeStation 9.5 - First", msg);
    desk.Remove(0x200);
    EXPECT_EQ(0x300u, H(remote.FindMainWindow(msg)));
    EXPECT_EQ(0x300u, H(remote.GetMainWindow()));
}

TEST_F(HarnixFind, DialogRules) {
    desk.AddPlatform(main, "TradeStation 9.5 - Desk - WS - ");
    desk.Add(0x120, 0, "#32770", "More Workspaces", 0, kOtherPid);  // another program's: never
    desk.Add(0x150, 0, "#32770", "More Workspaces - Other", 0, kPlatformPid);
    desk.Add(0x200, main, "#32770", "More Workspaces", 0, kPlatformPid);
    desk.Add(0x300, main, "TS_IDD_CURRENT_WORKSPACES_DIALOG", "More Workspaces", 0, kPlatformPid);
    // Owned by the chart process, which counts as one of the platform's.
    desk.Add(0x310, 0, "Afx:400000:0:10011:0:0", "TradeStation Events Log", 0, kChartPid);
    // A parent of 0 stands for any parent. The first rows show what exact does: 0x120 is passed
    // over for its process, then 0x150 matches "More Workspaces" although its title is longer;
    // with exact set only 0x200 fits. Case is ignored even in exact matches, and a class pattern
    // may be just the start of the class name.
    struct Case {
        const char* title;
        uint32_t parent;
        const char* classPattern;
        int exact;
        uint32_t found;
    } cases[] = {
        {"More Workspaces", 0, nullptr, 0, 0x150},
        {"More Workspaces", 0, nullptr, 1, 0x200},
        {"more workspaces - other", 0, nullptr, 1, 0x150},
        {"More Workspaces", main, nullptr, 0, 0x200},
        {"More Workspaces", main, "TS_IDD_CURRENT", 1, 0x300},
        // This class pattern skips the class test: the "#32770" box comes first.
        {"More Workspaces", main, "TS_IDD_CURRENT_WORKSPACES_DIALOG", 1, 0x200},
        {"TradeStation Events", 0, "afx:", 0, 0x310},
        {nullptr, main, nullptr, 0, 0x200},
        {"Save As", 0, nullptr, 0, 0},
        {"More Workspaces", 0x150, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title ? c.title : "(none)") + " / " + (c.classPattern ? c.classPattern : "-"));
        EXPECT_EQ(c.found, H(remote.FindDialog(c.title, W(c.parent), c.classPattern, c.exact)));
    }
    EXPECT_EQ(0x310u, H(remote.FindDialogUnder("TradeStation", nullptr, "Afx:")));
    // With main as the parent, the lower handle 0x150 is left out because it has no parent.
    EXPECT_EQ(0x200u, H(remote.FindDialogUnder("More", W(main), nullptr)));
}

TEST_F(HarnixFind, ChildWindowPatterns) {
    desk.AddPlatform(main, "TradeStation 9.5 - Desk - WS - ");
    // A lower handle than the platform's own Edit: a search without a parent must still pass it
    // over.
    desk.Add(0x390, 0, "Edit", "user text", 0, kOtherPid);
    desk.Add(0x400, main, "#32770", "Format Symbol - MSFT");
    desk.Add(0x401, 0x400, "Button", "OK", 1);
    desk.Add(0x402, 0x400, "Button", "", 2);
    desk.Add(0x403, 0x400, "Static", "Symbol Lookup");
    // A dialog inside the dialog. Its Edit, 0x405, is not a direct child of 0x400, so it takes the
    // deep flag to reach it from there.
    desk.Add(0x404, 0x400, "#32770", "");
    desk.Add(0x405, 0x404, "Edit", "abc", 1001);
    desk.Add(0x406, 0x400, "ComboBox", "", 6629);
    desk.Add(0x407, 0x400, "ComboBoxEx32", "x", 1148);
    // Classes and titles match differently. A class must be whole, so "ComboBox" leaves out
    // ComboBoxEx32, while a title pattern needs only the start, so "O" finds "OK". A leading *
    // lets either match further in: "*lookup" finds "Symbol Lookup", "Lookup" does not. Without a
    // class the title is ignored and all direct children are listed.
    struct Case {
        uint32_t parent;
        const char* cls;
        const char* title;
        int deep;
        std::vector<uint32_t> found;
    } cases[] = {
        {0x400, "Button", nullptr, 0, {0x401, 0x402}},
        {0x400, "button", "O", 0, {0x401}},  // an empty title never matches a title pattern
        {0x400, "*Box", nullptr, 0, {0x406, 0x407}},
        {0x400, "ComboBox", nullptr, 0, {0x406}},
        {0x400, "Edit", nullptr, 0, {}},
        {0x400, "Edit", nullptr, 1, {0x405}},
        {0x400, "Static", "*lookup", 0, {0x403}},
        {0x400, "Static", "Lookup", 0, {}},
        {0x400, nullptr, "ignored", 0, {0x401, 0x402, 0x403, 0x404, 0x406, 0x407}},
        {0, "Edit", nullptr, 0, {0x405}},  // any parent, the platform's windows only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls ? c.cls : "(any)") + " / " + (c.title ? c.title : "-"));
        SPtrArray list;
        list.Add(W(0x999));  // emptied first
        EXPECT_EQ(static_cast<int>(c.found.size()), remote.FindChildWindows(W(c.parent), list, c.cls, c.title, c.deep));
        EXPECT_EQ(c.found, Handles(list));
    }
    // The number counts from 1. The second call finds nothing because ComboBoxEx32 is not counted
    // as a ComboBox.
    EXPECT_EQ(0x406u, H(remote.FindWindowOfClass("combobox", 1)));
    EXPECT_EQ(nullptr, remote.FindWindowOfClass("ComboBox", 2));
}

// Three of the six windows count as chart frames: 0x520 has another class number, 0x530 another
// title and 0x550 another process. The bracketed 0x540 counts as a frame but gets no entry in the
// list of titles, hence 3 and then 2.
TEST_F(HarnixFind, ChartFramesAndTheirTitles) {
    desk.AddPlatform(main, "TradeStation 9.5 - Desk - WS - ");
    desk.Add(0x500, main, "ORContainerMDIChildFrame:8655", "Chart Analysis - MSFT 5 min [NASDAQ]");
    desk.Get(0x500)->style |= hxstyle::kSysMenu;
    desk.Add(0x510, main, "ORContainerMDIChildFrame:8455", "Chart Analysis - IBM-X Daily");
    desk.Add(0x520, main, "ORContainerMDIChildFrame:9999", "Chart Analysis - CSCO Daily");
    desk.Add(0x530, main, "ORContainerMDIChildFrame:8655", "Portfolio");
    desk.Add(0x540, main, "ORContainerMDIChildFrame:8655", "[Chart Analysis - ES Daily]");
    desk.Add(0x550, 0, "ORContainerMDIChildFrame:8655", "Chart Analysis - AAPL Daily", 0, kOtherPid);

    SIntArray frames;
    CTxt msg;
    EXPECT_EQ(3, remote.ListChartFrames(frames, msg));
    EXPECT_EQ(0x540, frames.GetAt(2));

    CTxtArray titles;
    titles.Add("stale");
    int looks = desk.Collections();
    EXPECT_EQ(2, remote.ListChartTitles(titles, msg));
    EXPECT_EQ(looks + 1, desk.Collections());  // one enumeration for the whole step
    // An entry is the handle in eight hex digits, a bar and the shortened title: "Chart Analysis -
    // " and "[NASDAQ]" are cut off. For 0x510, "IBM-X Daily" shrinks to "IBM".
    EXPECT_STREQ("00000500|MSFT 5 min", titles.GetAtTxt(0));
    EXPECT_STREQ("00000510|IBM", titles.GetAtTxt(1));

    CTxt title;
    EXPECT_EQ(0x500u, H(remote.FindChartFrame(title, 0)));
    EXPECT_EQ(0x510u, H(remote.FindChartFrame(title, 1)));
    // The title comes back in full here, unlike the shortened one in the list.
    EXPECT_STREQ("Chart Analysis - IBM-X Daily", title);
}
}  // namespace
