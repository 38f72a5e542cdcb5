// The program's own commands, posted to the running program's main window as a menu, a popup menu
// or the toolbar sends them, each checked by what it changes: settings, files written, the tree,
// the right pane, the boxes shown. Boxes and the set's prompts answer as the test says; the label
// prompt is driven as a user would.
#include <gtest/gtest.h>

#include "Core/WinPrelude.h"
#include <commctrl.h>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Core/FileBytes.h"
#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include "app/quonel/DlgFilter.h"
#include "app/quonel/DlgPosEdit.h"
#include "app/quonel/MainFrame.h"
#include "app/quonel/QuonelApp.h"
#include "app/quonel/Resource.h"
#include "DailyBarsSeed.h"
#include "bars/WalkForwardFiles.h"
#include "positions/PosRec.h"
#include "positions/PosStats.h"
#include "positions/PosViewHooks.h"
#include "positions/PosSetPrompts.h"
#include "ui/DialogDriver.h"
#include "win/WinTestSupport.h"
#include "support/ClipboardText.h"
#include "TreeSearch_win.h"

namespace {

struct Box {
    std::string text;
    unsigned style;
};
std::vector<Box> g_boxes;
std::deque<int> g_answers;  // the answers to the next question boxes, in turn
int g_answer = KLX_IDNO;    // the answer to every question box after them

int AnswerBox(void*, const char* text, const char*, unsigned style) {
    g_boxes.push_back({text ? text : "", style});
    if ((style & KLX_MB_BUTTONS_MASK) != KLX_MB_YESNO) return KLX_IDOK;
    if (g_answers.empty()) return g_answer;
    const int answer = g_answers.front();
    g_answers.pop_front();
    return answer;
}

// The set's dialogs and launches as the test answers them; reports opened are recorded only.
class TestPrompts : public CPosSetPrompts {
public:
    int AskOpenFile(void*, const char*, const char*, CTxt& path) override {
        if (openFile.empty()) return 0;
        path = openFile.c_str();
        return 1;
    }
    int ShowForm(const char*, const CTxtArray&, CTxtArray& values) override {
        values.RemoveAll();
        values.Add(formValue.c_str());
        return 1;
    }
    int OpenReport(const char* path) override {
        opened.push_back(path);
        return 1;
    }
    int OpenInSpreadsheet(const char* path) override {
        opened.push_back(path);
        return 1;
    }
    bool AskYesNo(const char*) override { return true; }
    void WaitCursor(bool) override {}

    std::string openFile, formValue;
    std::vector<std::string> opened;
};

void Pump() {
    MSG msg;
    for (int i = 0; i < 500 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string IniText(const char* section, const char* key) {
    CTxt value;
    IniReadTxt(section, key, "<missing>", value);
    return static_cast<const char*>(value);
}

std::string LabelOf(const CPosRec& p) { return std::string(p.label, static_cast<size_t>(p.LabelLen())); }

class MenuCommands : public wintest::WindowTest {
protected:
    void SetUp() override {
        wintest::WindowTest::SetUp();
        if (IsSkipped()) return;
        sandbox = std::make_unique<AppIniSandbox>("Vostrel.exe");
        data = sandbox->File("data");
        CreateDirectoryA(data.c_str(), nullptr);
        file = data + "\\Cmds.csv";
        CopyFileA(wintest::HostPath((std::string(KLX_TEST_DATA) + "/../../samples/TradeList.csv").c_str()).c_str(),
                  file.c_str(), FALSE);
        IniSetInt("SYS", "WaitClick", 0);
        IniSetBool("Vostrel", "Tirvalo", 0);
        g_boxes.clear();
        g_answers.clear();
        g_answer = KLX_IDNO;
        previousBox = KlxSetMsgBox(AnswerBox);
        app = std::make_unique<CQuonelApp>();
        app->SetCommandLineFile(file.c_str());
        previousPrompts = PosSetSetPrompts(&prompts);
        ASSERT_TRUE(app->InitInstance());
        Pump();
        ASSERT_TRUE(g_boxes.empty()) << g_boxes[0].text;
        held = Set().GetPosCount();
        ASSERT_GT(held, 50);
    }
    void TearDown() override {
        wintest::WindowTest::TearDown();
        if (app && app->GetFrame() && app->GetFrame()->IsWindow()) app->GetFrame()->DestroyWindow();
        Pump();
        if (app) PosSetSetPrompts(previousPrompts);
        app.reset();
        KlxSetMsgBox(previousBox);
        sandbox.reset();
    }

    // The command as a menu item sends it: posted to the main window, run by the message loop.
    void Post(unsigned id) {
        PostMessageW(Frame().GetHwnd(), WM_COMMAND, id, 0);
        Pump();
    }
    CMainFrame& Frame() { return *app->GetFrame(); }
    CLeftView& Tree() { return *Frame().GetLeftPane(); }
    CPosSet& Set() { return app->GetDoc().set; }
    std::string Title() { return static_cast<const char*>(Frame().GetWindowTxt()); }
    HTREEITEM ChildWithImage(HTREEITEM parent, int wanted) { return ::ChildWithImage(Tree(), parent, wanted); }
    HTREEITEM FirstPositionItem() {
        HTREEITEM positions = ChildWithImage(Tree().GetRootItem(), 1);
        TreeView_Expand(Tree().GetHwnd(), positions, TVE_EXPAND);
        return Tree().GetNextItem(positions, TVGN_CHILD);
    }
    std::string BoxTexts() {
        std::string all;
        for (const Box& b : g_boxes) all += "[" + b.text + "] ";
        return all;
    }

    std::unique_ptr<AppIniSandbox> sandbox;
    std::unique_ptr<CQuonelApp> app;
    TestPrompts prompts;
    CPosSetPrompts* previousPrompts = nullptr;
    KlxMsgBoxFn previousBox = nullptr;
    std::string data, file;
    int held = 0;
};

}  // namespace

TEST_F(MenuCommands, ViewCommandsSetTheirSwitchesAndShowTheItem) {
    struct Case {
        unsigned id;
        const char* key;    // [Vostrel] key the command writes, or null
        const char* value;  // its value afterwards
        int chart;          // 1 chart shown, 0 the list, -1 as before
        const char* view;   // the view command shown last
    };
    const Case cases[] = {
        {ID_CMD_POSLIST, "Stats", "No", 0, "PosAll"},
        {ID_CMD_STATS, "Stats", "Yes", 0, "PosAll"},
        {ID_CMD_ATTACH, "Stats", "No", 0, "PosAll"},
        {ID_CMD_EQUITY, nullptr, nullptr, 1, "PosAll"},
        {ID_CMD_PERCENT, nullptr, nullptr, 1, "PosAll"},
        {ID_CMD_EQUITY_STYLE, "DDMode", "1", 1, "PosAll"},  // from a missing key: drawdown in amount
        {ID_CMD_BAND_STYLE, "ChartLineMode", "3", 1, "PosAll"},
        {ID_CMD_DIST_AMOUNT, nullptr, nullptr, -1, "PosAll/2"},
        {ID_CMD_DIST_PERCENT, nullptr, nullptr, -1, "PosAll/3"},
        {ID_CMD_REDRAW, nullptr, nullptr, 1, "PosAll"},
    };
    const std::string title = Title();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Set().lastViewCommand = "";
        const bool chartBefore = Frame().GetRightPane()->GetChart() != nullptr;
        Post(c.id);
        EXPECT_TRUE(g_boxes.empty()) << BoxTexts();
        if (c.key) {
            EXPECT_EQ(IniText("Vostrel", c.key), c.value);
        }
        const bool chart = Frame().GetRightPane()->GetChart() != nullptr;
        EXPECT_EQ(chart, c.chart < 0 ? chartBefore : c.chart == 1);
        EXPECT_STREQ(Set().lastViewCommand, c.view);
        if (!chart) {
            EXPECT_EQ(ListView_GetItemCount(Frame().GetRightPane()->GetHwnd()), Set().GetGridRows().GetSize());
        }
        EXPECT_EQ(Title(), title);
        EXPECT_EQ(Tree().GetRootItem() != nullptr, true);
    }
    // The chart scale follows the two chart commands; the styles reached the set.
    Post(ID_CMD_PERCENT);
    EXPECT_EQ(Set().percentPerTrade, 1);
    Post(ID_CMD_EQUITY);
    EXPECT_EQ(Set().percentPerTrade, 0);
    EXPECT_EQ(Set().equityChart, 0);
    EXPECT_EQ(Set().bollinger, 1);
    EXPECT_EQ(IniText("Vostrel", "Bollinger"), "YES");
}

TEST_F(MenuCommands, ExportsWriteWhatTheListShows) {
    IniWriteString("Vostrel", "NewZV", "NO");  // CSV exports, until "Export as new File" asks for one binary
    // "Export as new File" asks for the statistics and one binary export, then opens it in a new
    // program (none is installed here: its start fails with a box).
    Post(ID_CMD_EXPORT_POSLIST);
    EXPECT_EQ(IniText("Vostrel", "Stats"), "No");
    EXPECT_TRUE(Exists(data + "\\Cmds_POS.csv"));
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_EQ(g_boxes.back().text.rfind("Do you want to view exported file?", 0), 0u) << BoxTexts();

    Post(ID_CMD_EXPORT_STATS);
    EXPECT_EQ(IniText("Vostrel", "Stats"), "Yes");
    EXPECT_TRUE(Exists(data + "\\Cmds_STAT.csv"));

    g_boxes.clear();
    Post(ID_CMD_EXPORT_NEW);
    EXPECT_EQ(IniText("Vostrel", "NewZV"), "NO") << "one binary export per YES";
    bool written = false;
    for (const auto& entry : std::filesystem::directory_iterator(wintest::HostPath(data.c_str())))
        written |= entry.path().filename().string().rfind("Cmds-New.", 0) == 0;
    EXPECT_TRUE(written);
    EXPECT_EQ(Frame().GetRightPane()->GetChart(), nullptr);
}

TEST_F(MenuCommands, ReportsAreWrittenAndOpened) {
    struct Case {
        unsigned id;
        const char* ending;  // of the file opened
    };
    const Case cases[] = {{ID_CMD_OVERVIEW, ".htm"}, {ID_CMD_MONTECARLO, ".csv"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        prompts.opened.clear();
        Post(c.id);
        EXPECT_TRUE(g_boxes.empty()) << BoxTexts();
        ASSERT_EQ(prompts.opened.size(), 1u);
        const std::string& opened = prompts.opened[0];
        ASSERT_GE(opened.size(), std::string(c.ending).size());
        EXPECT_EQ(opened.substr(opened.size() - std::string(c.ending).size()), c.ending);
        EXPECT_TRUE(Exists(opened)) << opened;
        EXPECT_EQ(Set().GetPosCount(), held);
    }
    // A failure is shown instead: the entry backtest in place of Monte Carlo with steps it cannot run.
    IniWriteString("Vostrel", "RunEntryBT", "ITM/bad");
    prompts.opened.clear();
    Post(ID_CMD_MONTECARLO);
    EXPECT_TRUE(prompts.opened.empty());
    EXPECT_EQ(g_boxes.size(), 1u);
    // The capital analysis of an imported trade list has its trading period from the import: its
    // trade history is written and opened, with no box.
    g_boxes.clear();
    Post(ID_CMD_HISTORY);
    EXPECT_TRUE(g_boxes.empty()) << BoxTexts();
    ASSERT_EQ(prompts.opened.size(), 1u);
    EXPECT_NE(prompts.opened[0].find("TrdHist"), std::string::npos) << prompts.opened[0];
    EXPECT_TRUE(Exists(prompts.opened[0])) << prompts.opened[0];
}

// File > Save writes Cmds.qonl beside the imported Cmds.csv; with Cmds.qonl opened again, the
// outputs whose default name is "<name>.csv" (the Monte Carlo table, the analysis as CSV) and the
// overview take names of their own: the trade list stays as the user wrote it.
TEST_F(MenuCommands, OutputsBesideTheSourceNeverReplaceTheTradeList) {
    const std::string list = ReadFileBytes(file);
    Post(ID_FILE_SAVE);
    Post(ID_FILE_NEW);
    ASSERT_TRUE(app->OpenDocumentFile((data + "\\Cmds.qonl").c_str())) << BoxTexts();
    ASSERT_EQ(Set().GetPosCount(), held);
    g_boxes.clear();
    Post(ID_CMD_MONTECARLO);
    Post(ID_CMD_OVERVIEW);
    CTxt analysis;
    ASSERT_EQ(Set().ExportAnalysis(analysis, nullptr, 0), 0) << static_cast<const char*>(analysis);
    EXPECT_TRUE(g_boxes.empty()) << BoxTexts();
    ASSERT_EQ(prompts.opened.size(), 2u);
    EXPECT_EQ(ReadFileBytes(prompts.opened[0]).rfind("Confidence(%),", 0), 0u) << prompts.opened[0];
    EXPECT_EQ(ReadFileBytes(static_cast<const char*>(analysis)).rfind("PERFORMANCE ANALYSIS IN ", 0), 0u) << analysis;
    EXPECT_TRUE(ReadFileBytes(file) == list) << "the trade list is byte-identical";
}

namespace {
int g_dropChoice = 0;
int AnswerDrop(const char*, const CTxtArray&, const CTxtArray&) { return g_dropChoice; }
}  // namespace

// Several files dropped on the window go through a new merged file (merge: with the positions shown;
// replace: without). A drop that fails (a file that cannot be read, a merged file that cannot be
// written) leaves the set, the window and the file shown as they were; compare is no choice for
// several files.
TEST_F(MenuCommands, ADropOfSeveralFilesThatFailsChangesNothing) {
    IniSetBool("Vostrel", "ConsolidatePositions", 0);  // every trade stays a position of its own
    const std::string first = data + "\\First.csv", second = data + "\\Second.csv", bad = data + "\\Bad.qonl";
    {
        std::ifstream in(file, std::ios::binary);
        std::ofstream a(first, std::ios::binary), b(second, std::ios::binary);
        std::string line;
        for (int i = 0; i < 11 && std::getline(in, line); ++i) {
            if (i <= 5) a << line << "\n";
            if (i == 0 || i > 5) b << line << "\n";
        }
        std::ofstream(bad, std::ios::binary) << "no position file";
    }
    // The document of a folder that is gone by the time of the drop (a network folder, a stick).
    const std::string goneFolder = data + "\\gone", goneFile = goneFolder + "\\Shown.csv";
    struct Case {
        const char* name;
        std::vector<std::string> files;
        int choice;
        bool folderGone;
        bool succeeds;  // then the set holds the ten positions of the files, after those shown on a merge
    };
    const Case cases[] = {
        {"merge, a file unreadable", {first, bad}, 1, false, false},
        {"replace, a file unreadable", {first, bad}, 2, false, false},
        {"compare", {first, second}, 3, false, false},
        {"replace, the merged file not written", {first, second}, 2, true, false},
        {"merge", {first, second}, 1, false, true},
        {"replace", {first, second}, 2, false, true},
    };
    CMainFrame::DropAskFn previous = CMainFrame::SetDropAsk(AnswerDrop);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = c.folderGone ? goneFile : file;
        if (c.folderGone) {
            CreateDirectoryA(goneFolder.c_str(), nullptr);
            CopyFileA(file.c_str(), goneFile.c_str(), FALSE);
        }
        Post(ID_FILE_NEW);
        ASSERT_TRUE(app->OpenDocumentFile(shown.c_str())) << BoxTexts();
        if (c.folderGone) {
            ASSERT_TRUE(DeleteFileA(goneFile.c_str()));
            ASSERT_TRUE(RemoveDirectoryA(goneFolder.c_str()));
        }
        const std::string title = Title(), root = static_cast<const char*>(Tree().GetItemText(Tree().GetRootItem()));
        const CTxt filePath = Set().filePath;
        const int before = Set().GetPosCount();
        prompts.formValue = "Merged" + std::to_string(++n);
        g_dropChoice = c.choice;
        g_boxes.clear();
        Frame().HandleDrop(c.files);
        Pump();
        const std::string merged = (c.folderGone ? goneFolder : data) + "\\" + prompts.formValue + ".qonl";
        if (c.succeeds) {
            EXPECT_EQ(Set().GetPosCount(), (c.choice == 1 ? before : 0) + 10) << BoxTexts();
            EXPECT_TRUE(Exists(merged));
            EXPECT_EQ(Title().rfind(prompts.formValue + ".qonl - ", 0), 0u) << Title();
            continue;
        }
        EXPECT_EQ(Set().GetPosCount(), before);
        EXPECT_STREQ(Set().filePath, filePath);
        EXPECT_EQ(Title(), title);
        EXPECT_EQ(std::string(static_cast<const char*>(Tree().GetItemText(Tree().GetRootItem()))), root);
        EXPECT_FALSE(Exists(merged));
        if (c.choice != 3) {
            ASSERT_FALSE(g_boxes.empty());
            EXPECT_TRUE(g_boxes.back().style & KLX_MB_ICONERROR) << BoxTexts();
        }
    }
    CMainFrame::SetDropAsk(previous);
}

TEST_F(MenuCommands, MergeIntoANewFileRebuildsTheTree) {
    // Cancelled in the file dialog: the reason in a box, nothing changed.
    Post(ID_CMD_MERGE);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "File Merge aborted");
    EXPECT_EQ(Set().GetPosCount(), held);

    g_boxes.clear();
    prompts.openFile = data + "\\Other.csv";
    CopyFileA(file.c_str(), prompts.openFile.c_str(), FALSE);
    prompts.formValue = "Merged";
    IniSetBool("Vostrel", "ConsolidatePositions", 0);  // the copies stay positions of their own
    Post(ID_CMD_EQUITY);
    Post(ID_CMD_MERGE);
    EXPECT_TRUE(Exists(data + "\\Merged.qonl")) << BoxTexts();
    EXPECT_EQ(Set().GetPosCount(), 2 * held);
    EXPECT_EQ(std::string(static_cast<const char*>(Tree().GetItemText(Tree().GetRootItem()))).rfind("Merged.qonl, ", 0), 0u)
        << static_cast<const char*>(Tree().GetItemText(Tree().GetRootItem()));
    EXPECT_EQ(Title().rfind("Merged.qonl - ", 0), 0u) << Title();
    // The right pane shows the merged set at once.
    CKLXChartWnd* chart = Frame().GetRightPane()->GetChart();
    ASSERT_NE(chart, nullptr);
    const std::string chartTitle = static_cast<const char*>(chart->title);
    EXPECT_NE(chartTitle.find("(" + std::to_string(2 * held) + " Trades)"), std::string::npos) << chartTitle;
    UpdateWindow(Frame().GetHwnd());
    Pump();
    EXPECT_TRUE(wintest::SaveScreenshot("Quonel-merge-redraws-the-chart"));
}

TEST_F(MenuCommands, FillDatesTakesThePeriodOfTheRightClickedBranch) {
    // The symbol branch is no calendar branch: the date filler is asked for period '?'.
    Tree().SetCurrentItem(ChildWithImage(Tree().GetRootItem(), 5));
    Post(ID_CMD_FILL_DATES);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].text.find("(Unknown Type '?')"), std::string::npos) << g_boxes[0].text;

    // The daily branch (type 12) fills daily dates; the tree is built again.
    g_boxes.clear();
    HTREEITEM daily = ChildWithImage(Tree().GetRootItem(), 25);
    ASSERT_NE(daily, nullptr);
    Tree().SetCurrentItem(daily);
    Post(ID_CMD_FILL_DATES);
    if (g_boxes.empty()) {
        EXPECT_EQ(Tree().GetCurrentItem(), nullptr) << "the tree was built again";
    } else {
        EXPECT_NE(g_boxes[0].text.find("Already filled (Type=D)"), std::string::npos) << BoxTexts();
    }
}

TEST_F(MenuCommands, LabelEditAsksBeforeWritingThePositionFileOfAnImportedList) {
    const std::string qonl = data + "\\Cmds.qonl";
    struct Case {
        const char* typed;
        int answer;  // to the question about the file written
        bool written;
        const char* label;
    };
    const Case cases[] = {
        {"NOPE", KLX_IDNO, false, nullptr},               // No: nothing changes
        {"ABCDEFGHIJKL", KLX_IDYES, true, "ABCDEFGHI"},  // twelve characters keep nine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        g_boxes.clear();
        g_answer = c.answer;
        Tree().SetCurrentItem(FirstPositionItem());
        const std::string before = LabelOf(*Set().GetPos(0));
        uitest::DialogDriver driver("Change Label", [&](uitest::DialogDriver& d) {
            SetWindowTextA(d.Control(1001), c.typed);
            d.WaitUntil([&] { return d.Text(1001) == c.typed; });
            d.Click(1);
        });
        Post(ID_CMD_EDIT_LABEL);
        ASSERT_TRUE(driver.Seen().found);
        ASSERT_FALSE(g_boxes.empty());
        EXPECT_NE(g_boxes[0].text.find("Cmds.qonl"), std::string::npos) << "the question names the file written";
        EXPECT_EQ(Exists(qonl), c.written);
        EXPECT_EQ(LabelOf(*Set().GetPos(0)), c.label ? c.label : before);
        if (!c.written) {
            EXPECT_EQ(g_boxes.size(), 1u) << BoxTexts();
            continue;
        }
        ASSERT_EQ(g_boxes.size(), 2u) << BoxTexts();
        EXPECT_EQ(g_boxes[1].text.rfind("Saved ", 0), 0u) << g_boxes[1].text;
        EXPECT_TRUE(g_boxes[1].style & KLX_MB_ICONINFORMATION);
        // The file written is the one shown and reloaded from now on.
        EXPECT_STREQ(Set().SavedFileName(), Set().currentFile);
        EXPECT_EQ(IniText("Vostrel", "CurrFile"), static_cast<const char*>(Set().currentFile));
        EXPECT_EQ(Title().rfind("Cmds.qonl - ", 0), 0u) << Title();
        CPosSet reread;
        CTxt error;
        ASSERT_EQ(reread.LoadZVM(qonl.c_str(), error, 0, 0), held) << static_cast<const char*>(error);
        EXPECT_EQ(LabelOf(*reread.GetPos(0)), "ABCDEFGHI");
    }
    // The same label in other letters is no change: no question, nothing written.
    g_boxes.clear();
    Tree().SetCurrentItem(FirstPositionItem());
    uitest::DialogDriver driver("Change Label", [](uitest::DialogDriver& d) {
        SetWindowTextA(d.Control(1001), "abcdefghi");
        d.WaitUntil([&] { return d.Text(1001) == "abcdefghi"; });
        d.Click(1);
    });
    Post(ID_CMD_EDIT_LABEL);
    EXPECT_TRUE(g_boxes.empty()) << BoxTexts();
}

TEST_F(MenuCommands, DeletePositionAsksThenWritesTheRestAndRefreshes) {
    const std::string qonl = data + "\\Cmds.qonl";
    Tree().SetCurrentItem(FirstPositionItem());
    Post(ID_CMD_DELETE_POS);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text.rfind("Are you sure to delete Position#1:\r\n", 0), 0u) << g_boxes[0].text;
    EXPECT_TRUE(g_boxes[0].style & KLX_MB_TOPMOST);
    EXPECT_EQ(Set().GetPosCount(), held);
    EXPECT_FALSE(Exists(qonl));

    g_boxes.clear();
    g_answer = KLX_IDYES;
    const float profit = Set().GetPos(0)->profit;
    const float total = Set().GetStats().GetVal(0, PosVal::kPL);
    Tree().SetCurrentItem(FirstPositionItem());
    Post(ID_CMD_DELETE_POS);
    ASSERT_EQ(g_boxes.size(), 3u) << BoxTexts();  // sure?, the file written, the save text
    EXPECT_NE(g_boxes[1].text.find("Cmds.qonl"), std::string::npos);
    EXPECT_EQ(g_boxes[2].text.rfind("Saved ", 0), 0u) << g_boxes[2].text;
    EXPECT_EQ(Set().GetPosCount(), held - 1);
    EXPECT_NEAR(Set().GetStats().GetVal(0, PosVal::kPL), total - profit, 0.05) << "statistics without it";
    CPosSet reread;
    CTxt error;
    EXPECT_EQ(reread.LoadZVM(qonl.c_str(), error, 0, 0), held - 1) << static_cast<const char*>(error);
    // The tree shows the positions left.
    HTREEITEM positions = ChildWithImage(Tree().GetRootItem(), 1);
    EXPECT_EQ(std::string(static_cast<const char*>(Tree().GetItemText(positions))), std::to_string(held - 1) + " Positions");
    EXPECT_STREQ(Set().lastViewCommand, "PosAll");
}

// A set that the filter or the overlap check narrowed holds only part of its position file: each
// command that writes the file asks first, naming how many positions the file would lose, with No
// as the default; No keeps the file whole.
TEST_F(MenuCommands, WritesFromANarrowedSetAskBeforeTheFileLosesPositions) {
    const std::string qonl = data + "\\Cmds.qonl";
    Post(ID_FILE_SAVE);
    ASSERT_TRUE(Exists(qonl)) << BoxTexts();
    const std::string whole = ReadFileBytes(qonl);
    // Another list that shares its first five trades with this one: the overlap check takes them out.
    const std::string other = data + "\\Other.csv";
    {
        std::ifstream in(file, std::ios::binary);
        std::ofstream out(other, std::ios::binary);
        std::string line;
        for (int i = 0; i < 6 && std::getline(in, line); ++i) out << line << "\n";
    }
    enum class Narrowed { ByFilter, ByOverlap };
    struct Case {
        Narrowed narrowed;
        unsigned command;
        std::vector<int> answers;  // to the command's questions before the one about the lost positions
    };
    const Case cases[] = {
        {Narrowed::ByFilter, ID_CMD_EDIT_LABEL, {}},
        {Narrowed::ByFilter, ID_CMD_DELETE_POS, {KLX_IDYES}},
        {Narrowed::ByFilter, ID_CMD_MANAGE, {}},
        {Narrowed::ByOverlap, ID_CMD_EDIT_LABEL, {}},
        {Narrowed::ByOverlap, ID_CMD_DELETE_POS, {KLX_IDYES}},
        {Narrowed::ByOverlap, ID_CMD_MANAGE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.narrowed)) + "/" + std::to_string(c.command));
        CTxt error;
        ASSERT_EQ(Set().Open(qonl.c_str(), error, 0), held) << static_cast<const char*>(error);
        ASSERT_GE(Tree().BuildTree(&error), 0) << static_cast<const char*>(error);
        if (c.narrowed == Narrowed::ByFilter) {
            uitest::DialogDriver filter("Position Filter", [](uitest::DialogDriver& d) {
                SetWindowTextA(d.Control(kFilterWeekdaysId), "Mon");
                d.WaitUntil([&] { return d.Text(kFilterWeekdaysId) == "Mon"; });
                d.Click(IDOK);
            });
            Post(ID_CMD_FILTER);
            ASSERT_TRUE(filter.Seen().found);
        } else {
            ASSERT_GE(Set().CheckOverlap(other.c_str(), error), 0) << static_cast<const char*>(error);
            ASSERT_GE(Tree().BuildTree(&error), 0) << static_cast<const char*>(error);
        }
        const int shown = Set().GetPosCount();
        ASSERT_GT(shown, 0);
        ASSERT_LT(shown, held);
        g_boxes.clear();
        g_answers.assign(c.answers.begin(), c.answers.end());
        g_answers.push_back(KLX_IDNO);  // keep the file
        if (c.command == ID_CMD_MANAGE) {
            g_answers.push_back(KLX_IDYES);  // "Are you sure you want to close?"
            g_answers.push_back(KLX_IDNO);   // "Save Changes?"
            uitest::DialogDriver editor(CDlgPosEdit::kTitle, [](uitest::DialogDriver& d) {
                d.Click(PosEditCtl::kCommit);
                d.Click(PosEditCtl::kClose);
            });
            Post(ID_CMD_MANAGE);
            ASSERT_TRUE(editor.Seen().found);
            EXPECT_FALSE(editor.Seen().closedByDriver);
        } else if (c.command == ID_CMD_EDIT_LABEL) {
            Tree().SetCurrentItem(FirstPositionItem());
            uitest::DialogDriver label("Change Label", [](uitest::DialogDriver& d) {
                SetWindowTextA(d.Control(1001), "NEW");
                d.WaitUntil([&] { return d.Text(1001) == "NEW"; });
                d.Click(1);
            });
            Post(ID_CMD_EDIT_LABEL);
            ASSERT_TRUE(label.Seen().found);
        } else {
            Tree().SetCurrentItem(FirstPositionItem());
            Post(c.command);
        }
        const Box* asked = nullptr;
        for (const Box& b : g_boxes)
            if (b.text.find("took " + std::to_string(held - shown) + " positions out") != std::string::npos) asked = &b;
        ASSERT_NE(asked, nullptr) << BoxTexts();
        EXPECT_NE(asked->text.find("only the " + std::to_string(shown) + " positions shown"), std::string::npos)
            << asked->text;
        EXPECT_NE(asked->text.find("Cmds.qonl"), std::string::npos) << asked->text;
        EXPECT_TRUE(asked->style & KLX_MB_DEFBUTTON2) << "keeping the file is the default";
        EXPECT_TRUE(ReadFileBytes(qonl) == whole) << "the file keeps all " << held << " positions";
        EXPECT_TRUE(g_answers.empty()) << BoxTexts();
    }
}

TEST_F(MenuCommands, PositionCommandsDoNothingWithoutAPosition) {
    const unsigned ids[] = {ID_CMD_EDIT_LABEL, ID_CMD_DELETE_POS, ID_CMD_VIEW_PLATFORM, ID_CMD_DAILY_CHART};
    Tree().SetCurrentItem(Tree().GetRootItem());
    for (unsigned id : ids) {
        Set().lastViewCommand = "";
        Post(id);
        EXPECT_TRUE(g_boxes.empty()) << id << BoxTexts();
        EXPECT_EQ(Set().GetPosCount(), held) << id;
        EXPECT_STREQ(Set().lastViewCommand, "") << id;
    }
    // A position item whose position is gone.
    HTREEITEM first = FirstPositionItem();
    Set().ClearPositions();
    Tree().SetCurrentItem(first);
    for (unsigned id : ids) Post(id);
    EXPECT_TRUE(g_boxes.empty()) << BoxTexts();
}

TEST_F(MenuCommands, PositionViewsOnTheDailyChartAndOnThePlatform) {
    Tree().SetCurrentItem(FirstPositionItem());
    // The single-position chart of position 1; no daily bars can be had here, which its box says.
    Post(ID_CMD_DAILY_CHART);
    EXPECT_NE(Frame().GetRightPane()->GetChart(), nullptr);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text.rfind("Cannot load Daily Data for ", 0), 0u) << g_boxes[0].text;
    EXPECT_NE(g_boxes[0].text.find("Position#1"), std::string::npos) << g_boxes[0].text;

    // No TradeStation runs here: the remote's reason in an error box over the main window.
    g_boxes.clear();
    Post(ID_CMD_VIEW_PLATFORM);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_FALSE(g_boxes[0].text.empty());
    EXPECT_TRUE(g_boxes[0].style & KLX_MB_ICONERROR);
    EXPECT_TRUE(g_boxes[0].style & KLX_MB_TOPMOST);
}

// No quote service is set and the local daily file ends long before today: the daily chart and the
// entry backtest (Monte Carlo with [Vostrel] RunEntryBT) run on the local bars that cover a position.
TEST_F(MenuCommands, LocalDailyBarsServeTheDailyChartAndTheEntryBacktest) {
    const std::string barFolder = sandbox->File("Bars");
    const std::string runFolder = sandbox->File("VNTRMgr");
    SetPosChartDataFolder(barFolder.c_str());
    WFOSetRootForTests(runFolder.c_str());
    const CPosRec& first = *Set().GetPos(0);
    const std::string symbol(first.symbol, static_cast<size_t>(first.SymbolLen()));
    // Weekday bars from a month before the first position to a week after the last one.
    CKLXDateTime from = first.entry, to = Set().GetPos(held - 1)->exit;
    from.ShiftDate(-30, 0);
    to.ShiftDate(7, 0);
    std::string why;
    ASSERT_GT(SeedWideDailyBars(barFolder, symbol, from, to, why), 0) << why;

    Tree().SetCurrentItem(FirstPositionItem());
    Post(ID_CMD_DAILY_CHART);
    EXPECT_TRUE(g_boxes.empty()) << BoxTexts();
    CKLXChartWnd* chart = Frame().GetRightPane()->GetChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(chart->title)).rfind("Pos#00001 ", 0), 0u)
        << static_cast<const char*>(chart->title);
    UpdateWindow(Frame().GetHwnd());
    Pump();
    EXPECT_TRUE(wintest::SaveScreenshot("Quonel-daily-chart-on-local-bars"));

    // The entry backtest: the positions of this symbol trade, the others are named.
    IniWriteString("Vostrel", "RunEntryBT", "ITM/0/1/0/1");
    Post(ID_CMD_MONTECARLO);
    ASSERT_EQ(g_boxes.size(), 1u);
    const std::string& box = g_boxes[0].text;
    EXPECT_EQ(box.rfind("Processed 4 Permutations for ITM/0/1/0/1", 0), 0u) << box;
    EXPECT_TRUE(g_boxes[0].style & KLX_MB_ICONINFORMATION) << box;
    EXPECT_NE(box.find("Not run for want of daily bars: Position#"), std::string::npos) << box;
    EXPECT_NE(box.find("in section BarMgr"), std::string::npos) << box;
    EXPECT_TRUE(prompts.opened.empty());
    IniWriteString("Vostrel", "RunEntryBT", "");
    SetPosChartDataFolder(nullptr);
    WFOSetRootForTests(nullptr);
}

TEST_F(MenuCommands, ClipboardImportLoadsTheBrokerTrades) {
    PutOnClipboard(nullptr);
    Post(ID_CMD_CLIPBOARD);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Not enough trades in found (0)");
    EXPECT_EQ(Set().GetPosCount(), held);

    g_boxes.clear();
    PutOnClipboard("U1\tBOT\t2\tES Future\t1830.25\t0\t-\tFeb 03 09:31:00\t-\t-\t-\t-\t4.50\r\n"
        "U1\tSLD\t2\tES Future\t1832.50\t0\t-\tFeb 03 10:15:30\t-\t-\t-\t-\t4.50\r\n");
    Post(ID_CMD_CLIPBOARD);
    EXPECT_EQ(Set().GetPosCount(), 1) << BoxTexts();
    ASSERT_EQ(g_boxes.size(), 1u) << BoxTexts();
    EXPECT_TRUE(g_boxes[0].style & KLX_MB_ICONINFORMATION);
    HTREEITEM positions = ChildWithImage(Tree().GetRootItem(), 1);
    EXPECT_EQ(std::string(static_cast<const char*>(Tree().GetItemText(positions))), "1 Positions");
}

TEST_F(MenuCommands, CaptureWritesTheViewAndConvertsIt) {
    const std::string converterLog = sandbox->File("pexurn.log");
    wintest::ScopedEnv log("KLX_FAKE_LOG", converterLog);
    // Without the converter in the program folder: the reason, and the bitmap stays.
    Post(ID_CMD_CAPTURE);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text.rfind("Vostrel Capture Utility missing(", 0), 0u) << g_boxes[0].text;
    EXPECT_TRUE(g_boxes[0].style & KLX_MB_ICONERROR);

    ASSERT_TRUE(CopyFileA(wintest::FakeProgram("pexurn").c_str(), sandbox->File("Pexurn.exe").c_str(), FALSE));
    struct Case {
        bool emptyDocument;
        std::string folder;  // where the capture goes
    };
    const Case cases[] = {{false, data}, {true, sandbox->Folder()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emptyDocument);
        if (c.emptyDocument) Post(ID_FILE_NEW);
        g_boxes.clear();
        Post(ID_CMD_CAPTURE);
        ASSERT_EQ(g_boxes.size(), 1u) << BoxTexts();
        const std::string& box = g_boxes[0].text;
        ASSERT_EQ(box.rfind("Captured current Image to file:\r\n", 0), 0u) << box;
        EXPECT_TRUE(g_boxes[0].style & KLX_MB_ICONINFORMATION);
        const std::string jpg = box.substr(33, box.find("\r\n", 33) - 33);
        EXPECT_TRUE(Exists(jpg)) << jpg;
        std::string folder = wintest::HostPath(c.folder.c_str());
        EXPECT_EQ(wintest::HostPath(jpg.c_str()).rfind(folder + "\\ZV_", 0), 0u) << jpg << " in " << folder;
        EXPECT_EQ(jpg.substr(jpg.size() - 4), ".jpg");
        EXPECT_FALSE(Exists(jpg.substr(0, jpg.size() - 4) + ".bmp")) << "the bitmap goes once converted";
        EXPECT_TRUE(prompts.opened.empty()) << "No: nothing opened";
    }
    // The converter was given the bitmap and the output beside it.
    EXPECT_FALSE(wintest::LinesStarting(converterLog, "ARG2=").empty());
    // Yes opens the picture.
    g_answer = KLX_IDYES;
    Post(ID_CMD_CAPTURE);
    ASSERT_EQ(prompts.opened.size(), 1u) << BoxTexts();
    EXPECT_EQ(prompts.opened[0].substr(prompts.opened[0].size() - 4), ".jpg");
}

TEST_F(MenuCommands, IdentifiersWithoutACommandRunOnlyTheCommonSteps) {
    const std::string title = Title();
    const std::string stats = IniText("Vostrel", "Stats");
    for (unsigned id : {32772u, 32786u, 32790u, 32796u, 32803u, 32871u}) {
        Post(id);
        EXPECT_TRUE(g_boxes.empty()) << id << BoxTexts();
        EXPECT_EQ(Title(), title) << id;
        EXPECT_EQ(IniText("Vostrel", "Stats"), stats) << id;
        EXPECT_EQ(Set().GetPosCount(), held) << id;
    }
}

TEST_F(MenuCommands, MenusAndAcceleratorsNameTheCommands) {
    HMENU main = GetMenu(Frame().GetHwnd());
    struct Item {
        unsigned id;
        const char* text;
    };
    const Item mainItems[] = {
        {ID_CMD_SETTINGS, "System &Setup\tCtrl+Y"},  {ID_CMD_MERGE, "&Merge single File"},
        {ID_CMD_FILTER, "&Filter Positions\tCtrl+F"}, {ID_CMD_MANAGE, "Manage Posi&tions\tCtrl+T"},
        {ID_CMD_OVERVIEW, "&Generate Overview\tCtrl+G"}, {ID_CMD_MONTECARLO, "Run Monte Carlo\tCtrl+L"},
        {ID_CMD_EQUITY, "Show &Chart"},                {ID_CMD_CAPTURE, "Capture and Print current View\tCtrl+P"},
        {ID_CMD_REDRAW, "Redraw"},
    };
    char text[128];
    for (const Item& item : mainItems) {
        ASSERT_GT(GetMenuStringA(main, item.id, text, sizeof text, MF_BYCOMMAND), 0) << item.id;
        EXPECT_STREQ(text, item.text);
    }
    HMENU positionPopup = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_POPUP_POS));
    GetMenuStringA(positionPopup, ID_CMD_VIEW_PLATFORM, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "View this Position in external Tradestation Chart");
    DestroyMenu(positionPopup);

    HACCEL keys = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ACCEL table[32];
    const int count = CopyAcceleratorTableW(keys, table, 32);
    DestroyAcceleratorTable(keys);
    const std::pair<char, unsigned> expected[] = {{'F', ID_CMD_FILTER},  {'G', ID_CMD_OVERVIEW}, {'L', ID_CMD_MONTECARLO},
                                                  {'M', ID_CMD_MERGE},   {'P', ID_CMD_CAPTURE},  {'T', ID_CMD_MANAGE},
                                                  {'Y', ID_CMD_SETTINGS}, {'N', ID_FILE_NEW},    {'O', ID_FILE_OPEN},
                                                  {'S', ID_FILE_SAVE}};
    for (const auto& [key, id] : expected) {
        bool found = false;
        for (int i = 0; i < count; ++i)
            found |= table[i].key == key && table[i].cmd == id && (table[i].fVirt & FCONTROL);
        EXPECT_TRUE(found) << "Ctrl+" << key;
    }
}

TEST_F(MenuCommands, ScreenshotAfterTheBandStyleCommand) {
    Post(ID_CMD_BAND_STYLE);
    UpdateWindow(Frame().GetHwnd());
    Pump();
    EXPECT_TRUE(wintest::SaveScreenshot("Quonel-menu-command-band-style"));
}
