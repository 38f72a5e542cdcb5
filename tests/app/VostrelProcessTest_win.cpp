// Vostrel.exe itself, started under each of its program names: the window comes up with the file
// of the command line, the list view and title are read from outside, commands are posted to it.
#include <gtest/gtest.h>

#include "Core/WinPrelude.h"
#include <commctrl.h>
#include <string>

#include "Core/ListViewReader.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"
#include "app/quonel/Resource.h"
#include "positions/PosSet.h"
#include "support/OtherWindows_win.h"
#include "win/WinTestSupport.h"
#include "Core/FileBytes.h"

namespace {
using otherwin::BoxText;

// The process id keeps a window of another running copy from being taken for the one under test.
// Null after timeoutMs.
HWND WaitForFrame(DWORD process, int timeoutMs) {
    return otherwin::WaitForWindow({process, "KLX_Vostrel_Frame"}, timeoutMs);
}

// The buffer starts zeroed, so a window that is gone gives an empty title; longer titles are cut
// at 511 characters.
std::string Title(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Each test gets its own folder with a copy of the program in it. The program takes its run mode
// from its file name and keeps its INI file beside itself under the same base name, so the copies
// share no settings with an installed program or with another test.
class VostrelProcess : public wintest::WindowTest {
protected:
    // The name given here picks the run mode: "Dravik.exe" starts the compact window.
    std::string Install(const char* name) {
        std::string target = dir.File(name);
        EXPECT_TRUE(CopyFileA(wintest::HostPath(KLX_VOSTREL_EXE).c_str(), target.c_str(), FALSE));
        return target;
    }
    // Placed beside the program, so files derived from the list, such as TradeList.qonl, also end
    // up in the test's folder.
    std::string Sample() {
        std::string target = dir.File("TradeList.csv");
        std::string source = std::string(KLX_TEST_DATA) + "/../../samples/TradeList.csv";
        CopyFileA(wintest::HostPath(source.c_str()).c_str(), target.c_str(), FALSE);
        return target;
    }
    // Must run before the process starts to affect its start-up. The file is a full path, since
    // Windows looks for a bare name in its own folder.
    static void Ini(const std::string& file, const char* section, const char* key, const char* value) {
        WritePrivateProfileStringA(section, key, value, file.c_str());
    }
    // Belongs to the fixture and so outlives the Process object, which is local to the test.
    wintest::TempDir dir;
};
}  // namespace

TEST_F(VostrelProcess, NormalModeOpensTheCommandLineFileAndTakesPostedCommands) {
    std::string exe = Install("Vostrel.exe");
    std::string list = Sample();
    Ini(dir.File("Vostrel.ini"), "SYS", "WaitClick", "0");
    // Both paths are quoted, because a temporary folder may have blanks in its name.
    wintest::Process program("\"" + exe + "\" \"" + list + "\"");
    ASSERT_TRUE(program.Started());
    HWND frame = WaitForFrame(program.Id(), 30000);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Title(frame).rfind("TradeList.csv - ", 0), 0u) << Title(frame);
    // FindWindowExW looks at direct children only, so this also relies on the list and the tree
    // sitting directly in the frame.
    HWND listView = FindWindowExW(frame, nullptr, WC_LISTVIEWW, nullptr);
    HWND tree = FindWindowExW(frame, nullptr, WC_TREEVIEWW, nullptr);
    ASSERT_NE(listView, nullptr);
    ASSERT_NE(tree, nullptr);
    // A count comes back as a plain number and can be asked for across processes with
    // SendMessageW. Row texts need a buffer in the other process, hence the reader below.
    EXPECT_GT(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 3);
    CTxtArray rows;
    CTxt msg;
    int read = ReadListViewRowsPID(rows, program.Id(), listView, msg, 3);
    ASSERT_GT(read, 10) << static_cast<const char*>(msg);
    EXPECT_FALSE(CTxt(rows.GetAtTxt(0)).IsEmpty());
    EXPECT_TRUE(wintest::SaveScreenshot("Vostrel-process-main-window"));

    // File > New through a posted command: the document empties and the title follows.
    PostMessageW(frame, WM_COMMAND, ID_FILE_NEW, 0);
    // A posted command returns before it has run, so the title is polled, for up to 5 seconds.
    for (int i = 0; i < 50 && Title(frame) != "Trading Vostrel"; ++i) Sleep(100);
    EXPECT_EQ(Title(frame), "Trading Vostrel");
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 1);

    PostMessageW(frame, WM_CLOSE, 0, 0);
    // The INI file is read only after the process has ended, so everything it writes while closing
    // is included.
    EXPECT_TRUE(program.WaitEnd(15000));
    // The settings of this run mode: the registration asked once, then the switch is off.
    char refresh[16] = {};
    GetPrivateProfileStringA("SYS", "RefreshFileAssociations", "", refresh, sizeof refresh, dir.File("Vostrel.ini").c_str());
    EXPECT_STREQ(refresh, "NO");
    char big[16] = {};
    GetPrivateProfileStringA("FutuesBigPoints", "ES", "", big, sizeof big, dir.File("Vostrel.ini").c_str());
    EXPECT_STREQ(big, "50");
}

TEST_F(VostrelProcess, CompactAndWalkForwardModesOpenTheirWindows) {
    std::string list = Sample();
    for (const char* name : {"Dravik", "VNTRPos"}) {
        std::string exe = Install((std::string(name) + ".exe").c_str());
        wintest::Process program("\"" + exe + "\" \"" + list + "\"");
        ASSERT_TRUE(program.Started());
        HWND frame = WaitForFrame(program.Id(), 30000);
        ASSERT_NE(frame, nullptr) << name;
        bool topMost = (GetWindowLongW(frame, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        // Only the compact mode stays on top; the walk-forward window must not.
        EXPECT_EQ(topMost, std::string(name) == "Dravik") << name;
        PostMessageW(frame, WM_CLOSE, 0, 0);
        // Waits for the end before the next name starts, so that the two programs never run side
        // by side.
        EXPECT_TRUE(program.WaitEnd(15000)) << name;
        char refresh[16] = {};
        std::string ini = dir.File((std::string(name) + ".ini").c_str());
        GetPrivateProfileStringA("SYS", "RefreshFileAssociations", "", refresh, sizeof refresh, ini.c_str());
        EXPECT_STREQ(refresh, "NO") << name;
    }
}

TEST_F(VostrelProcess, AutoSaveModeEndsOnTheStopFileWithoutAWindow) {
    std::string exe = Install("VostrelAutoSave.exe");
    std::string stop = dir.File("Stop.txt");
    // The stop file is there before the start, so the program finds it without the test having to
    // time anything.
    WriteFileBytes(stop, "stop");
    wintest::Process program("\"" + exe + "\"");
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(program.WaitEnd(20000));
    EXPECT_EQ(GetFileAttributesA(stop.c_str()), INVALID_FILE_ATTRIBUTES) << "the stop file is deleted";
    EXPECT_EQ(WaitForFrame(program.Id(), 100), nullptr);
}

namespace {
// A visible dialog-class window of the process with that caption (a message box or a dialog).
HWND WaitForBox(DWORD process, const std::string& caption, int timeoutMs) {
    return otherwin::WaitForWindow({process, "#32770", caption.c_str()}, timeoutMs);
}

// Answers the next box of that caption with a button; its text.
std::string Answer(DWORD process, const char* caption, int button) {
    HWND box = WaitForBox(process, caption, 10000);
    // The text goes back to the caller, so a missing box shows up in the message of its
    // comparison.
    if (!box) return "(no box)";
    // Read before the click, since the box and its text are gone afterwards.
    std::string text = BoxText(box);
    // Posted and not sent: a sent click returns only after the button's handler, which may itself
    // open the next box.
    PostMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
    // Waits for this box to vanish, up to 5 seconds. Two boxes in a row can have the same caption,
    // and the next call would otherwise find the old one.
    for (int waited = 0; waited < 5000 && IsWindow(box); waited += 50) Sleep(50);
    return text;
}
}  // namespace

TEST_F(VostrelProcess, ManagePositionsCommitsAnImportedListToItsPositionFileAfterAsking) {
    std::string exe = Install("Vostrel.exe");
    std::string list = Sample();
    std::string written = dir.File("TradeList.qonl");
    Ini(dir.File("Vostrel.ini"), "SYS", "WaitClick", "0");
    wintest::Process program("\"" + exe + "\" \"" + list + "\"");
    ASSERT_TRUE(program.Started());
    HWND frame = WaitForFrame(program.Id(), 30000);
    ASSERT_NE(frame, nullptr);
    HWND tree = FindWindowExW(frame, nullptr, WC_TREEVIEWW, nullptr);
    ASSERT_NE(tree, nullptr);

    // Posted, because the command shows a dialog and a sent message would not return until that is
    // closed.
    PostMessageW(frame, WM_COMMAND, ID_CMD_MANAGE, 0);
    HWND editor = WaitForBox(program.Id(), "Add and Modify your Positions", 15000);
    ASSERT_NE(editor, nullptr);
    HWND grid = GetDlgItem(editor, 1018);
    EXPECT_GE(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0), 200);
    CTxtArray rows;
    CTxt msg;
    ASSERT_GT(ReadListViewRowsPID(rows, program.Id(), grid, msg, 2), 0) << static_cast<const char*>(msg);
    // The reader joins the cells of a row with "|", so this checks that the first cell is exactly
    // 1 and not 10 or 12.
    EXPECT_EQ(std::string(rows.GetAtTxt(0)).rfind("1|", 0), 0u) << rows.GetAtTxt(0);

    // Commit: the list's own position file is named and written only after Yes.
    PostMessageW(GetDlgItem(editor, 1036), BM_CLICK, 0, 0);
    // The question must name the .qonl file: the program was given a .csv, and the commit goes to
    // a different file beside it.
    std::string question = Answer(program.Id(), "Trading Vostrel", IDYES);
    EXPECT_NE(question.find("TradeList.qonl"), std::string::npos) << question;
    EXPECT_NE(Answer(program.Id(), "", IDOK).find("Saved"), std::string::npos);
    EXPECT_NE(GetFileAttributesA(written.c_str()), INVALID_FILE_ATTRIBUTES);

    // Close without saving again; the document reloads the file written.
    PostMessageW(GetDlgItem(editor, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(Answer(program.Id(), "Trading Vostrel", IDYES), "Are you sure you want to close?");
    // No is the right answer here: the commit has already written the file.
    EXPECT_EQ(Answer(program.Id(), "Trading Vostrel", IDNO), "Save Changes?");
    for (int waited = 0; waited < 10000 && IsWindow(editor); waited += 100) Sleep(100);
    EXPECT_FALSE(IsWindow(editor));
    // The full second is spent when all is well, as the wait has to run out to show that no box
    // comes.
    EXPECT_EQ(WaitForBox(program.Id(), "Trading Vostrel", 1000), nullptr) << "no error box";
    EXPECT_GT(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 3);
    char current[MAX_PATH] = {};
    GetPrivateProfileStringA("Vostrel", "CurrFile", "", current, sizeof current, dir.File("Vostrel.ini").c_str());
    // The remembered file has moved from the imported list to the position file.
    EXPECT_NE(std::string(current).find("TradeList.qonl"), std::string::npos) << current;

    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitEnd(15000));
}

namespace {
LRESULT TreeCount(HWND tree) { return SendMessageW(tree, TVM_GETCOUNT, 0, 0); }

// Waits until the tree's item count is no longer `from` (the command rebuilt it).
LRESULT WaitTreeChange(HWND tree, LRESULT from) {
    // `from` must be read before the command is posted; taken later, it could already be the new
    // count. After about 15 seconds without a change the old count comes back, and the caller's
    // comparison fails.
    LRESULT now = TreeCount(tree);
    for (int i = 0; i < 150 && now == from; ++i) {
        Sleep(100);
        now = TreeCount(tree);
    }
    return now;
}
}  // namespace

namespace {
// A visible main window of any process whose title begins with prefix, and its process.
struct TitledFrame {
    // Carries the search through EnumWindows: prefix goes in, found comes out and stays null when
    // no window fits.
    std::string prefix;
    HWND found = nullptr;
};
BOOL CALLBACK FindTitledFrame(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<TitledFrame*>(param);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // The class is checked first, so other programs' windows are not asked for their titles. The
    // process is left open, because the program under test starts the second one and the test does
    // not know its id.
    if (std::wstring(name) == L"KLX_Vostrel_Frame" && IsWindowVisible(window) &&
        Title(window).rfind(search->prefix, 0) == 0) {
        search->found = window;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}
HWND WaitForTitledFrame(const std::string& prefix, int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        // Each round starts a fresh search, every 100 ms. At least one round runs even with a
        // timeout of 0.
        TitledFrame search{prefix};
        // The return value is of no use here: EnumWindows also returns FALSE when the callback
        // stops it after a match.
        EnumWindows(FindTitledFrame, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        Sleep(100);
    }
    return nullptr;
}
}  // namespace

// The first "Export Position List" of an imported trade list ([Vostrel] NewZV at its default YES)
// writes a position file and starts the program on it, which opens it with all its positions.
TEST_F(VostrelProcess, TheFirstPositionListExportOpensAsAPositionFileInANewProgram) {
    std::string exe = Install("Vostrel.exe");
    std::string list = Sample();
    Ini(dir.File("Vostrel.ini"), "SYS", "WaitClick", "0");
    wintest::Process program("\"" + exe + "\" \"" + list + "\"");
    ASSERT_TRUE(program.Started());
    HWND frame = WaitForFrame(program.Id(), 30000);
    ASSERT_NE(frame, nullptr);

    PostMessageW(frame, WM_COMMAND, ID_CMD_EXPORT_POSLIST, 0);
    // The prefix ends at the dot, so a file of the wrong type is found as well and fails the title
    // check below with its name, instead of running into the timeout.
    HWND second = WaitForTitledFrame("TradeList-New.", 30000);
    ASSERT_NE(second, nullptr) << "no second program";
    DWORD secondId = 0;
    GetWindowThreadProcessId(second, &secondId);
    EXPECT_EQ(Title(second).rfind("TradeList-New.qonl - ", 0), 0u) << Title(second);
    HWND box = WaitForBox(secondId, "Trading Vostrel", 1500);
    EXPECT_EQ(box, nullptr) << BoxText(box);
    HWND secondTree = FindWindowExW(second, nullptr, WC_TREEVIEWW, nullptr);
    EXPECT_GT(SendMessageW(secondTree, TVM_GETCOUNT, 0, 0), 3);
    // Reads the written file with the position set in this process too, so its contents are
    // checked apart from what the second window shows.
    CPosSet written;
    CTxt error;
    EXPECT_EQ(written.LoadZVM(dir.File("TradeList-New.qonl").c_str(), error, 0, 0), 120) << static_cast<const char*>(error);
    EXPECT_EQ(GetFileAttributesA(dir.File("TradeList-New.csv").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(wintest::SaveScreenshot("Vostrel-export-opens-in-a-new-program"));

    // The program it started ends as it came: by its own id.
    if (HANDLE started = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, secondId)) {
        // Asked to close first and terminated only if it has not ended after 10 seconds. The
        // handle is opened before that, so the id cannot pass to another process in the meantime.
        PostMessageW(second, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(started, 10000) != WAIT_OBJECT_0) TerminateProcess(started, 1);
        CloseHandle(started);
    }
    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitEnd(15000));
}

TEST_F(VostrelProcess, FilterAndSetupCommandsChangeTheShownPositions) {
    std::string exe = Install("Vostrel.exe");
    std::string list = Sample();
    const std::string ini = dir.File("Vostrel.ini");
    Ini(ini, "SYS", "WaitClick", "0");
    wintest::Process program("\"" + exe + "\" \"" + list + "\"");
    ASSERT_TRUE(program.Started());
    HWND frame = WaitForFrame(program.Id(), 30000);
    ASSERT_NE(frame, nullptr);
    HWND tree = FindWindowExW(frame, nullptr, WC_TREEVIEWW, nullptr);
    ASSERT_NE(tree, nullptr);
    // The full count is the yardstick: the filter must go below it, the reload must return to it
    // exactly.
    const LRESULT all = TreeCount(tree);
    ASSERT_GT(all, 3);

    // Filter Positions, Mondays only: fewer days, weekdays and times in the tree.
    PostMessageW(frame, WM_COMMAND, ID_CMD_FILTER, 0);
    HWND filter = WaitForBox(program.Id(), "Position Filter", 15000);
    ASSERT_NE(filter, nullptr);
    // Windows carries the text of WM_SETTEXT over to the other process. It is sent, not posted, so
    // the field is filled before OK is clicked.
    SendMessageA(GetDlgItem(filter, 1009), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Mon"));
    PostMessageW(GetDlgItem(filter, IDOK), BM_CLICK, 0, 0);
    const LRESULT mondays = WaitTreeChange(tree, all);
    EXPECT_LT(mondays, all);

    // Undo Filter (Reload): the file is read again with every position.
    PostMessageW(frame, WM_COMMAND, ID_CMD_FILTER, 0);
    filter = WaitForBox(program.Id(), "Position Filter", 15000);
    ASSERT_NE(filter, nullptr);
    PostMessageW(GetDlgItem(filter, 1010), BM_CLICK, 0, 0);
    // Waits for a change from the filtered count, not from the full one, which would already
    // differ before the reload.
    EXPECT_EQ(all, WaitTreeChange(tree, mondays));

    // System Setup with hourly time-of-day groups: written, reopened, fewer time groups.
    PostMessageW(frame, WM_COMMAND, ID_CMD_SETTINGS, 0);
    HWND setup = WaitForBox(program.Id(), "Dialog", 15000);
    ASSERT_NE(setup, nullptr);
    SendMessageA(GetDlgItem(setup, 1006), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("60"));
    PostMessageW(GetDlgItem(setup, IDOK), BM_CLICK, 0, 0);
    EXPECT_LT(WaitTreeChange(tree, all), all);
    char interval[16] = {};
    // Can be read while the program still runs: the tree was rebuilt with the new groups, so the
    // setting has been written by then.
    GetPrivateProfileStringA("Vostrel", "TOD_Incr", "", interval, sizeof interval, ini.c_str());
    EXPECT_STREQ(interval, "60");

    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitEnd(15000));
}
