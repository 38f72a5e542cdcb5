// The desktop program's windows in this process: start-up with a first file, the tree of groups,
// the list of the set's grid, tree clicks, drops, the compact window, and a screenshot of the main
// window with a chart.
#include <gtest/gtest.h>

#include "Core/WinPrelude.h"
#include <commctrl.h>
#include <fstream>
#include <string>

#include "AppTestSupport.h"
#include "Core/Ini.h"
#include "Core/Txt.h"
#include "Core/ProgramFolder.h"
#include "app/quonel/MainFrame.h"
#include "app/quonel/QuonelApp.h"
#include "app/quonel/Resource.h"
#include "positions/PosRec.h"
#include "support/ListViewText_win.h"
#include "win/WinTestSupport.h"
#include "TreeSearch_win.h"

namespace {
std::string SampleTradeList() { return std::string(KLX_TEST_DATA) + "/../../samples/TradeList.csv"; }

// Copies byte for byte in binary mode. Both streams close on return, so the copy is complete
// before the program opens it. The returned path is the sandbox's own form, not the HostPath one,
// because it goes to the program and into the INI file.
std::string CopyInto(const AppIniSandbox& sandbox, const std::string& from, const char* name) {
    std::string to = sandbox.File(name);
    std::ifstream in(wintest::HostPath(from.c_str()), std::ios::binary);
    std::ofstream out(wintest::HostPath(to.c_str()), std::ios::binary);
    out << in.rdbuf();
    return to;
}

// Handles what is queued on this thread without ever blocking: PeekMessageW returns at once when
// the queue is empty. The limit of 200 ends the loop even when handling one message keeps raising
// the next.
void Pump() {
    MSG msg;
    for (int i = 0; i < 200 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        // A quit message belongs to no window. Dropping it here keeps it from reaching a message
        // loop that a later start runs on the same thread.
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Takes the place of the drop question, so HandleDrop gets its answer without a dialog. 0 is the
// choice that PlanDrop treats as cancel.
int AnswerCancel(const char*, const CTxtArray&, const CTxtArray&) { return 0; }

// Runs the whole program inside the test process. A test either lets Start create the sandbox or
// creates it first, to put files and INI keys in place before the program reads them. Start may
// run several times in one test: with the same sandbox the INI file carries over, after TearDown
// it begins afresh.
class QuonelWindows : public wintest::WindowTest {
protected:
    void Start(const char* program, const std::string& commandLineFile) {
        // A sandbox that is already there is kept, and the program name passed in then has no
        // effect. The name matters because it decides the run mode.
        if (!sandbox) sandbox = std::make_unique<AppIniSandbox>(program);
        // These switches go in after the sandbox exists and before InitInstance, so the start-up
        // already finds them.
        IniSetInt("SYS", "WaitClick", 0);
        IniSetBool("Vostrel", "Tirvalo", 0);
        app = std::make_unique<CQuonelApp>();
        app->SetCommandLineFile(commandLineFile.c_str());
        // The result is stored rather than asserted, because an ASSERT here would only leave Start
        // and not the test. Tests check started before they touch the frame.
        started = app->InitInstance();
        Pump();
        // A failed start reports the text of each recorded box, which is where the program gives
        // its reason.
        if (!started)
            for (const std::string& box : wintest::BoxRecorder::Texts()) ADD_FAILURE() << "box: " << box;
    }
    // The order matters: the frame goes while the application object still exists, its last
    // messages are handled, then the application goes, and the sandbox last, so settings written
    // while closing still land in it. The checks for null and for a live window let a test call
    // this itself before the framework calls it again.
    void TearDown() override {
        wintest::WindowTest::TearDown();
        if (app && app->GetFrame() && app->GetFrame()->IsWindow()) app->GetFrame()->DestroyWindow();
        Pump();
        app.reset();
        sandbox.reset();
    }
    // Needs a successful start; there is no check for a missing frame, and List and Tree depend on
    // it too.
    CMainFrame& Frame() { return *app->GetFrame(); }
    HWND List() { return Frame().GetRightPane()->GetHwnd(); }
    CLeftView& Tree() { return *Frame().GetLeftPane(); }
    // The leading :: is needed because this member hides the free function of the same name.
    HTREEITEM ChildWithImage(HTREEITEM parent, int wanted) { return ::ChildWithImage(Tree(), parent, wanted); }

    // Takes the program's message boxes for the whole test, so none waits for a user. As the first
    // member it is destroyed after the application and the sandbox.
    wintest::BoxRecorder boxes;
    std::unique_ptr<AppIniSandbox> sandbox;
    std::unique_ptr<CQuonelApp> app;
    bool started = false;
};
}  // namespace

TEST_F(QuonelWindows, TradeListFromTheCommandLineShowsTreeListAndTitle) {
    sandbox = std::make_unique<AppIniSandbox>("Vostrel.exe");
    std::string file = CopyInto(*sandbox, SampleTradeList(), "TradeList.csv");
    Start("Vostrel.exe", file);
    ASSERT_TRUE(started);
    // The message after << is evaluated only on failure, so the first text is not read from an
    // empty list.
    EXPECT_TRUE(wintest::BoxRecorder::Texts().empty()) << wintest::BoxRecorder::Texts()[0];
    EXPECT_EQ(Frame().GetWindowTxt().FindTextA("TradeList.csv - "), 0) << static_cast<const char*>(Frame().GetWindowTxt());
    EXPECT_EQ(Frame().GetTreeWidth(), 250);

    // Tree: root with the file, the positions branch, the group branches; the symbol branch open.
    HTREEITEM root = Tree().GetRootItem();
    ASSERT_NE(root, nullptr);
    // rfind with position 0 looks at the start of the text only, so a result of 0 means "begins
    // with". The tests use this form throughout.
    EXPECT_EQ(std::string(static_cast<const char*>(Tree().GetItemText(root))).rfind("TradeList.csv, ", 0), 0u);
    HTREEITEM positions = ChildWithImage(root, 1);
    ASSERT_NE(positions, nullptr);
    // The count is taken from the document, so the checks below follow the sample; the lower bound
    // shows that a real list was read.
    const int held = app->GetDoc().set.GetPosCount();
    ASSERT_GT(held, 50);
    EXPECT_EQ(std::string(static_cast<const char*>(Tree().GetItemText(positions))), std::to_string(held) + " Positions");
    EXPECT_EQ(Tree().GetNextItem(positions, TVGN_CHILD), nullptr) << "positions come when the branch opens";
    // Goes through the tree control itself, as a user's click on the branch does, and the children
    // are there when the call returns.
    TreeView_Expand(Tree().GetHwnd(), positions, TVE_EXPAND);
    HTREEITEM first = Tree().GetNextItem(positions, TVGN_CHILD);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(Tree().GetItemText(first))).rfind("Pos1 (", 0), 0u);
    int count = 0;
    for (HTREEITEM i = first; i; i = Tree().GetNextItem(i, TVGN_NEXT)) ++count;
    EXPECT_EQ(count, held);

    // The opened file shows the equity chart of all positions; the list stays empty behind it.
    ASSERT_NE(Frame().GetRightPane()->GetChart(), nullptr);
    EXPECT_STREQ(app->GetDoc().set.lastViewCommand, "PosAll");

    // Without the chart a view fills the list from the grid texts of the set (columns from the
    // header, right-aligned "+" columns captioned without the sign), rows read on demand; with
    // Stats set the grid is the statistics table.
    IniSetBool("Vostrel", "Stats", 1);
    Tree().ShowItem(root, 0, 0, 0);
    // The lower bound comes first, so that the equality below cannot pass with two empty lists.
    ASSERT_GT(ListView_GetItemCount(List()), 10);
    EXPECT_EQ(ListView_GetItemCount(List()), app->GetDoc().set.GetGridRows().GetSize());
    EXPECT_EQ(ListViewHeader(List(), 2).rfind("All Trades", 0), 0u) << ListViewHeader(List(), 2);
    const CTxtArray& rows = app->GetDoc().set.GetGridRows();
    CTxt cell;
    for (int r : {0, 5}) {
        std::string row = rows.GetAtTxt(r);
        // The first cell is the row's text up to the first tab: a row "Net Profit", tab, "$" must
        // show "Net Profit".
        EXPECT_EQ(ListViewCell(List(), r, 0), row.substr(0, row.find('\t')));
    }
    CTxt currFile;
    IniReadTxt("Vostrel", "CurrFile", "", currFile);
    EXPECT_FALSE(currFile.IsEmpty());
    EXPECT_EQ(app->GetRecentFiles().Files().GetSize(), 1);
}

TEST_F(QuonelWindows, CurrFileOpensWithoutACommandLineAndAMissingFirstFileStartsEmpty) {
    sandbox = std::make_unique<AppIniSandbox>("Vostrel.exe");
    std::string file = CopyInto(*sandbox, SampleTradeList(), "Kept.csv");
    // Written before Start, because the first file is chosen during InitInstance.
    IniWriteString("Vostrel", "CurrFile", file.c_str());
    Start("Vostrel.exe", "");
    ASSERT_TRUE(started);
    EXPECT_EQ(Frame().GetWindowTxt().FindTextA("Kept.csv - "), 0) << static_cast<const char*>(Frame().GetWindowTxt());
    // Removes the sandbox too, so the next Start gets a new INI file without CurrFile and a folder
    // without Stock.qonl.
    TearDown();

    Start("Vostrel.exe", "");
    ASSERT_TRUE(started);
    ASSERT_EQ(wintest::BoxRecorder::Texts().size(), 1u);
    EXPECT_NE(wintest::BoxRecorder::Texts()[0].find("Cannot find file "), std::string::npos);
    EXPECT_NE(wintest::BoxRecorder::Texts()[0].find("Stock.qonl"), std::string::npos);
    EXPECT_STREQ(Tree().GetItemText(Tree().GetRootItem()), "<Empty>");
    EXPECT_EQ(Frame().GetRightPane()->GetChart(), nullptr);
}

// A remembered file ([Vostrel] CurrFile) that cannot be read: the box names it and the reason, the
// program starts with an empty document and forgets the file, so the next start does not stop on
// it. The same file named on the command line ends the start, as its open's box says.
TEST_F(QuonelWindows, AnUnreadableRememberedFileStartsEmptyAndIsForgotten) {
    sandbox = std::make_unique<AppIniSandbox>("Vostrel.exe");
    const std::string damaged = sandbox->File("Damaged.qonl");
    // The temporary stream closes at the end of the statement. The file therefore exists and
    // passes the search for a first file, but fails when it is read.
    std::ofstream(wintest::HostPath(damaged.c_str()), std::ios::binary) << "cut short";
    IniWriteString("Vostrel", "CurrFile", damaged.c_str());
    // Ends the program but keeps the sandbox, unlike TearDown, so the next start sees what this
    // one left in the INI file. The recorded boxes are cleared so that each start counts its own
    // from zero.
    auto close = [&] {
        if (app && app->GetFrame() && app->GetFrame()->IsWindow()) app->GetFrame()->DestroyWindow();
        Pump();
        app.reset();
        wintest::BoxRecorder::Texts().clear();
    };
    // The default cannot be a Windows path, since < and > are not allowed in file names, so a
    // forgotten file is told apart from a remembered one.
    auto currFile = [] {
        CTxt value;
        IniReadTxt("Vostrel", "CurrFile", "<missing>", value);
        return std::string(static_cast<const char*>(value));
    };

    // Built by hand instead of through Start, which would turn the expected failure of
    // InitInstance into a test failure.
    app = std::make_unique<CQuonelApp>();
    app->SetCommandLineFile(damaged.c_str());
    EXPECT_FALSE(app->InitInstance());
    Pump();
    ASSERT_EQ(wintest::BoxRecorder::Texts().size(), 1u);
    EXPECT_EQ(wintest::BoxRecorder::Texts()[0], "ReadError");
    EXPECT_EQ(currFile(), damaged) << "a file on the command line is not forgotten";
    close();

    Start("Vostrel.exe", "");
    ASSERT_TRUE(started);
    ASSERT_EQ(wintest::BoxRecorder::Texts().size(), 1u);
    // This refers into the recorder's list and is valid only until close() clears it.
    const std::string& box = wintest::BoxRecorder::Texts()[0];
    EXPECT_NE(box.find(damaged), std::string::npos) << box;
    EXPECT_NE(box.find("ReadError"), std::string::npos) << box;
    EXPECT_STREQ(Tree().GetItemText(Tree().GetRootItem()), "<Empty>");
    EXPECT_STREQ(Frame().GetWindowTxt(), "Trading Vostrel");
    EXPECT_EQ(currFile(), "<missing>");
    close();

    // With CurrFile forgotten, the choice falls through to Stock.qonl, so the box is now the one
    // for a missing file.
    Start("Vostrel.exe", "");
    ASSERT_TRUE(started);
    ASSERT_EQ(wintest::BoxRecorder::Texts().size(), 1u);
    EXPECT_EQ(wintest::BoxRecorder::Texts()[0].rfind("Cannot find file ", 0), 0u) << wintest::BoxRecorder::Texts()[0];
    std::ifstream kept(wintest::HostPath(damaged.c_str()), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "cut short") << "the file itself stays";
}

TEST_F(QuonelWindows, TreeClicksRunViewCommandsAndAMissingPositionIsReported) {
    sandbox = std::make_unique<AppIniSandbox>("Vostrel.exe");
    std::string file = CopyInto(*sandbox, SampleTradeList(), "Clicks.csv");
    Start("Vostrel.exe", file);
    ASSERT_TRUE(started);
    HTREEITEM root = Tree().GetRootItem();
    HTREEITEM symbols = ChildWithImage(root, 5);
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(TreeView_GetSelection(Tree().GetHwnd()), symbols) << "the symbol branch is selected";
    HTREEITEM es = Tree().GetNextItem(symbols, TVGN_CHILD);
    ASSERT_NE(es, nullptr);
    Tree().ClickItem(es);
    EXPECT_EQ(TreeView_GetSelection(Tree().GetHwnd()), es);
    // Only the prefix is checked, since the group's number depends on the sample's contents.
    EXPECT_EQ(std::string(static_cast<const char*>(app->GetDoc().set.lastViewCommand)).rfind("Grp/", 0), 0u)
        << "a symbol's click shows its group";
    EXPECT_NE(Frame().GetRightPane()->GetChart(), nullptr) << "clicks switch the chart on";

    // A position the set no longer holds.
    HTREEITEM positions = ChildWithImage(root, 1);
    // The branch must be opened while the set still has its positions, because its items are made
    // at that moment.
    TreeView_Expand(Tree().GetHwnd(), positions, TVE_EXPAND);
    HTREEITEM first = Tree().GetNextItem(positions, TVGN_CHILD);
    // Empties the set behind the tree's back: the item stays and still carries number 1, which the
    // click can no longer resolve.
    app->GetDoc().set.ClearPositions();
    Tree().ClickItem(first);
    ASSERT_FALSE(wintest::BoxRecorder::Texts().empty());
    EXPECT_EQ(wintest::BoxRecorder::Texts().back(), "Cannot find Position#1");
}

TEST_F(QuonelWindows, DroppedFileOntoAnEmptyDocumentOpensItAndTheShownFileAsksFirst) {
    Start("Vostrel.exe", "");
    ASSERT_TRUE(started);
    // Starting with nothing to open has already put up the box about Stock.qonl; it is removed so
    // that the count below covers the drops alone.
    wintest::BoxRecorder::Texts().clear();
    std::string file = CopyInto(*sandbox, SampleTradeList(), "Dropped.csv");
    // The function is shared by all frames, so the previous one is kept and put back at the end.
    CMainFrame::DropAskFn previous = CMainFrame::SetDropAsk(AnswerCancel);
    Frame().HandleDrop({file});
    EXPECT_EQ(Frame().GetWindowTxt().FindTextA("Dropped.csv - "), 0) << "cancel on an empty document still opens";
    const int held = app->GetDoc().set.GetPosCount();
    EXPECT_GT(held, 50);
    EXPECT_STREQ(app->GetDoc().GetSavePath(), sandbox->File("Dropped.qonl").c_str()) << "one current path";
    EXPECT_STREQ(app->GetRecentFiles().Files().GetAtTxt(0), app->GetDoc().set.filePath);

    // Dropping the file shown asks first; No (the recorder's answer) leaves everything as it was.
    Frame().HandleDrop({file});
    ASSERT_EQ(wintest::BoxRecorder::Texts().size(), 1u);
    EXPECT_EQ(wintest::BoxRecorder::Texts()[0].rfind("File " + file + " already currently loaded!", 0), 0u);
    EXPECT_EQ(app->GetDoc().set.GetPosCount(), held);
    CMainFrame::SetDropAsk(previous);
}

TEST_F(QuonelWindows, CompactModeIsTopMostNarrowAndPlacedFromDravikPos) {
    sandbox = std::make_unique<AppIniSandbox>("Dravik.exe");
    std::string file = CopyInto(*sandbox, SampleTradeList(), "Compact.csv");
    Start("Dravik.exe", file);
    ASSERT_TRUE(started);
    EXPECT_EQ(app->GetRunMode(), QuonelRunMode::Compact);
    EXPECT_EQ(Frame().GetTreeWidth(), 150);
    EXPECT_TRUE(GetWindowLongW(Frame().GetHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT r = Frame().GetWindowRect();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 700);
    EXPECT_EQ(r.bottom - r.top, 500);
    CTxt placement;
    IniReadTxt("SYS", "DravikPos", "", placement);
    // The order is left, width, top, height, which is why 700 stands second and not third.
    EXPECT_STREQ(placement, "100,700,100,500");
    EXPECT_EQ(app->GetDoc().set.sortByBarNumber, 1);
    EXPECT_EQ(app->GetDoc().set.bollinger, 0);
    // Moving the window stores the placement once the start-up is done.
    SetWindowPos(Frame().GetHwnd(), nullptr, 120, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    IniReadTxt("SYS", "DravikPos", "", placement);
    // The move changed the first and third fields only; SWP_NOSIZE makes the zero sizes passed
    // above count for nothing.
    EXPECT_STREQ(placement, "120,700,130,500");
}

TEST_F(QuonelWindows, ScreenshotOfTheMainWindowWithAChart) {
    sandbox = std::make_unique<AppIniSandbox>("Vostrel.exe");
    std::string file = CopyInto(*sandbox, SampleTradeList(), "TradeList.csv");
    Start("Vostrel.exe", file);
    ASSERT_TRUE(started);
    Tree().ShowChart(1);
    CKLXChartWnd* chart = Frame().GetRightPane()->GetChart();
    ASSERT_NE(chart, nullptr);
    // The equity of the positions as the chart's own track (the set's chart callbacks stay out of it).
    chart->dataInterface = nullptr;
    chart->AddTrack("Equity", RGB(0, 128, 0), 0, 2);
    const CPosSet& set = app->GetDoc().set;
    // A running sum from the starting capital: with 1000 and profits of 50 and -20 the points are
    // 1050 at x = 1 and 1030 at x = 2.
    float equity = set.startingCapital;
    for (int i = 0; i < set.GetPosCount(); ++i) {
        equity += set.GetPos(i)->profit;
        chart->AddValue("Equity", static_cast<float>(i + 1), equity, nullptr);
    }
    chart->title = "Equity";
    chart->xCaption = "Position";
    chart->yCaption = "Equity";
    // Scaled after the last value is added, so that the axes can cover all points.
    chart->CalcScale(10);
    // The chart is marked for repainting, and the two calls below let the paint messages through
    // before the picture is taken.
    InvalidateRect(chart->GetHwnd(), nullptr, FALSE);
    UpdateWindow(Frame().GetHwnd());
    Pump();
    EXPECT_TRUE(wintest::SaveScreenshot("Quonel-main-window"));
}
