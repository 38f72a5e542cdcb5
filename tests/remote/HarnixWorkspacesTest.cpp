// Workspaces and the platform folder in an in-memory desktop whose platform answers the workspace
// list command as the real one does.
#include "FakeDesktop.h"
#include "app/remote/Harnix.h"
#include "Core/Ini.h"
#include "Core/TempFolder.h"
#include "Core/TxtArray.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
// The fixture plays the platform's part in a dialogue. Command 17529 to the main window opens the
// "More Workspaces" box; the remote reads or selects in its list and confirms with command 1; the
// box then disappears and, a second later, the main title names the new workspace. The switches
// further down break this chain at one point each, and a test sets them before it calls the
// remote.
class HarnixWorkspaces : public ::testing::Test {
protected:
    void SetUp() override {
        // The setting is stored outside the test objects, so it is reset before and after each
        // test; a folder left there would change which version, and so which kind of list box, the
        // remote expects.
        IniWriteString("Harnix", "TSHome", nullptr);
        desk.AddPlatform(main, "");
        ShowActive();
        desk.Get(main)->react = [this](unsigned message, uintptr_t wParam, intptr_t) {
            if (message == hxmsg::kCommand && wParam == 17529 && answerList) OpenList();
            return false;
        };
    }
    void TearDown() override { IniWriteString("Harnix", "TSHome", nullptr); }

    void ShowActive() { desk.Get(main)->text = "TradeStation 9.5 - Desk - " + active + " - "; }

    // The "More Workspaces" box: a new window each time, like the platform's.
    void OpenList() {
        // The handles run 0x200, 0x210, 0x220 and so on. The gap of 16 leaves room for the list at
        // +1 and the button at +2, so a reopened box never shares handles with an earlier one.
        uint32_t box = 0x200 + 0x10 * static_cast<uint32_t>(opened++);
        desk.Add(box, main, listClass, "More Workspaces");
        if (withListBox) desk.Add(box + 1, box, "ListBox", "", 17169)->items = workspaces;
        desk.Add(box + 2, box, "Button", "OK", 1);
        // The handle is captured by value because the handler runs long after this function has
        // returned.
        desk.Get(box)->react = [this, box](unsigned message, uintptr_t wParam, intptr_t) {
            if (message != hxmsg::kCommand || wParam != 1) return false;
            CFakeDesktop::Window* list = desk.Get(box + 1);
            // The list can be absent when withListBox is off, and a negative cursel means that
            // nothing was selected; either way the box closes without changing the workspace.
            if (activates && list && list->cursel >= 0) {
                // The name is read before the box is removed below, since the list goes with it.
                active = list->items[static_cast<size_t>(list->cursel)];
                // The delay runs on the desktop's own clock. Until it has passed the title shows
                // the old workspace, so a remote that looked only once would take the switch for a
                // failure.
                desk.At(desk.Now() + 1000, [this] { ShowActive(); });  // the platform takes a second
            }
            desk.Remove(box);
            return true;
        };
    }

    CFakeDesktop desk;
    CHarnix remote{&desk};
    const uint32_t main = 0x100;
    // The spaces and the blank entry are deliberate: names must come back trimmed and blanks must
    // be left out of the result, but a blank still takes a place in the list.
    std::vector<std::string> workspaces = {" Alpha ", "", "Beta"};
    std::string active = "Alpha";
    std::string listClass = "#32770";
    bool answerList = true, withListBox = true, activates = true;
    int opened = 0;
};

TEST_F(HarnixWorkspaces, ListNamesTheOpenWorkspacesAndClosesTheList) {
    CTxtArray names;
    // An old entry in the array must be dropped and not appended to; otherwise the first name
    // below would be "stale".
    names.Add("stale");
    CTxt msg;
    EXPECT_EQ(2, remote.ListWorkspaces(names, msg));
    EXPECT_STREQ("Alpha", names.GetAtTxt(0));
    EXPECT_STREQ("Beta", names.GetAtTxt(1));
    EXPECT_EQ(1u, desk.Messages("POST 0100 0111 17529").size());
    EXPECT_FALSE(desk.Exists(0x200));
}

TEST_F(HarnixWorkspaces, ListFailures) {
    CTxtArray names;
    CTxt msg;
    withListBox = false;
    EXPECT_EQ(kWorkspaceNoListBox, remote.ListWorkspaces(names, msg));
    EXPECT_STREQ("Cannot find WorkSpace Selection List", msg);
    EXPECT_FALSE(desk.Exists(0x200));  // closed all the same

    answerList = false;
    // Now is the simulated clock in milliseconds, so the wait is measured without the test really
    // taking four seconds.
    int64_t before = desk.Now();
    EXPECT_EQ(kWorkspaceNoList, remote.ListWorkspaces(names, msg));
    EXPECT_STREQ("Cannot find WorkSpace Selection Box", msg);
    EXPECT_GE(desk.Now() - before, 4000);  // four looks, a second apart
}

TEST_F(HarnixWorkspaces, TheVersionNinePointFiveListIsFoundWhateverItsClass) {
    listClass = "TS_IDD_CURRENT_WORKSPACES_DIALOG";
    CTxtArray names;
    CTxt msg;
    TempFolder folder;
    // A folder name without a version keeps the remote on the ordinary dialog class, and the box,
    // present under the other class, is not recognised.
    std::string other = folder.File("Platform X");
    std::filesystem::create_directories(other);
    IniWriteString("Harnix", "TSHome", other.c_str());
    EXPECT_EQ(kWorkspaceNoList, remote.ListWorkspaces(names, msg));  // a "#32770" list is looked for

    std::string home = folder.File("TradeStation 9.5");
    std::filesystem::create_directories(home);
    IniWriteString("Harnix", "TSHome", home.c_str());
    // A new object is needed because a platform folder, once found, is kept; the first remote
    // would go on with "Platform X".
    CHarnix fresh(&desk);
    EXPECT_EQ(95, fresh.GetPlatformVersion());
    EXPECT_EQ(2, fresh.ListWorkspaces(names, msg));
}

TEST_F(HarnixWorkspaces, SelectingTheActiveWorkspacePostsNothing) {
    CTxt msg;
    // The names are compared without case, so "alpha" is already active and the list is never
    // asked for.
    EXPECT_EQ(0, remote.SelectWorkspace("alpha", msg));
    EXPECT_TRUE(desk.messages.empty());
}

TEST_F(HarnixWorkspaces, SelectWaitsUntilTheTitleShowsTheWorkspace) {
    CTxt msg;
    EXPECT_EQ(0, remote.SelectWorkspace("Beta", msg));
    EXPECT_EQ("Beta", active);
    // On success the message holds the main window's title as last seen, which is the proof the
    // remote waited for.
    EXPECT_STREQ("TradeStation 9.5 - Desk - Beta - ", msg);
    EXPECT_EQ(1u, desk.Messages("POST 0100 0111 17529").size());
    // The index counts the blank entry: " Alpha " is 0, the blank is 1 and "Beta" is 2. Using the
    // position in the trimmed result, which is 1, would select the blank.
    EXPECT_EQ(1u, desk.Messages("SEND 0201 0186 2").size());  // the list's third item
}

TEST_F(HarnixWorkspaces, SelectFailures) {
    CTxt msg;
    EXPECT_EQ(kWorkspaceNotOpen, remote.SelectWorkspace("Gamma", msg));
    EXPECT_STREQ("Cannot find Workspace(not activated yet): Gamma", msg);
    // A name that is not in the list must not leave the box open over the platform.
    EXPECT_EQ(nullptr, remote.FindDialog("More Workspaces", nullptr, nullptr, 0));

    // From here the box still closes on OK but the title never changes, so the wait runs to its
    // end.
    activates = false;
    int64_t before = desk.Now();
    EXPECT_EQ(-1, remote.SelectWorkspace("Beta", msg));
    EXPECT_STREQ("TradeStation 9.5 - Desk - Alpha - ", msg);
    EXPECT_GE(desk.Now() - before, 50000);  // 100 looks, half a second apart

    answerList = false;
    EXPECT_EQ(kWorkspaceNoList, remote.SelectWorkspace("Beta", msg));
    // The command is posted again at each of the four looks for a box that does not come. The
    // other two are the single posts for "Gamma" and for the first "Beta" above.
    EXPECT_EQ(4u + 2u, desk.Messages("POST 0100 0111 17529").size());
}

TEST_F(HarnixWorkspaces, PlatformFolderAndVersion) {
    TempFolder folder;
    struct Case {
        const char* name;
        // The version is read from the folder's name with the point dropped, so "9.1" gives 91. A
        // folder whose name holds no version gives -2.
        int version;
    } cases[] = {{"TradeStation 9.1", 91}, {"Tradestation 8.8", 88}, {"Platform", -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string home = folder.File(c.name);
        std::filesystem::create_directories(home);
        // The spaces around the path check that the setting is trimmed before use.
        IniWriteString("Harnix", "TSHome", (" " + home + " ").c_str());
        CHarnix fresh(&desk);
        CTxt msg;
        EXPECT_EQ(0, fresh.FindPlatformFolder(msg, 0, 1));
        EXPECT_STREQ(home.c_str(), fresh.GetPlatformFolder());
        EXPECT_EQ(c.version, fresh.GetPlatformVersion());
        CTxt current;
        // The folder found is also written to the setting TSCurr, in its trimmed form.
        IniReadTxt("Harnix", "TSCurr", "", current);
        EXPECT_STREQ(home.c_str(), current);
    }
    desk.Remove(main);
    CHarnix closed(&desk);
    CTxt msg;
    // TSHome still names an existing folder from the last round, yet the call fails because the
    // main window is gone.
    EXPECT_EQ(-3, closed.FindPlatformFolder(msg, 0, 1));
    EXPECT_STREQ(kHarnixNoPlatformText, msg);
}

#ifndef _WIN32
// Natively the program files folder comes from the environment: several installations, and the one
// whose logs were written last wins.
TEST_F(HarnixWorkspaces, ScanPicksTheInstallationWithTheNewestLog) {
    TempFolder programFiles;
    for (const char* name : {"TradeStation 9.1", "TradeStation 9.5", "Tradestation 8.8", "Other"})
        std::filesystem::create_directories(programFiles.File(name) + "/Logs");
    auto touch = [&](const char* name, int age) {
        std::string file = programFiles.File(name) + "/Logs/archmsgs.log";
        // The stream is a temporary and closes at the end of this statement. That has to happen
        // before the time is set, or the final write could replace it with the present.
        std::ofstream(file) << "x";
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(age));
    };
    // The log one hour old beats the one of 48 hours, although 9.5 is the higher version. "Other"
    // has the newest log of all but not the platform's name, and 8.8 has no log.
    touch("TradeStation 9.1", 1);
    touch("TradeStation 9.5", 48);
    touch("Other", 0);
    setenv("ProgramFiles", programFiles.Path().c_str(), 1);
    CTxt msg;
    EXPECT_EQ(0, remote.FindPlatformFolder(msg, 0, 0));
    EXPECT_STREQ(programFiles.File("TradeStation 9.1").c_str(), remote.GetPlatformFolder());
    EXPECT_EQ(91, remote.GetPlatformVersion());

    std::filesystem::remove_all(programFiles.File("TradeStation 9.1"));
    std::filesystem::remove_all(programFiles.File("TradeStation 9.5"));
    std::filesystem::remove_all(programFiles.File("Tradestation 8.8"));
    EXPECT_EQ(0, remote.FindPlatformFolder(msg, 0, 0));  // found before: kept
    // The first argument 1 asks for a new search, and only "Other" is left to find.
    EXPECT_EQ(-2, remote.FindPlatformFolder(msg, 1, 0));
    EXPECT_STREQ("Could not find Tradestation current base folder", msg);
    unsetenv("ProgramFiles");
    CHarnix fresh(&desk);
    // With neither the setting nor the environment there is no folder at all: -1, as opposed to -2
    // for a folder without a version in its name.
    EXPECT_EQ(-1, fresh.GetPlatformVersion());
}
#endif
}  // namespace
