// The position editor as a user drives it: fields typed into its controls, its buttons clicked,
// boxes answered; what it commits is read back from the position file. Saves a screenshot.
#include <gtest/gtest.h>

#include "Core/WinPrelude.h"
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Core/MsgBox.h"
#include "app/quonel/DlgPosEdit.h"
#include "app/quonel/PosEditReload.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "support/ListViewText_win.h"
#include "ui/DialogDriver.h"
#include "win/WinTestSupport.h"

using namespace PosEditCtl;

namespace {

// Boxes answered from a list (Yes once it is used up), their texts kept; the editor's thread asks,
// the driving thread reads.
class ScriptedBoxes {
public:
    // The texts and answers are static because Box is a plain function with no object to reach.
    // They outlive a test, so each new recorder has to empty them before it installs Box.
    ScriptedBoxes() {
        std::lock_guard<std::mutex> lock(Mutex());
        Texts().clear();
        Answers().clear();
        KlxSetMsgBox(Box);
    }
    ~ScriptedBoxes() { KlxSetMsgBox(nullptr); }
    // Answers are used up in order, one per box, so each must be queued before the click that
    // raises its box and after the boxes that come earlier.
    void Then(int answer) {
        std::lock_guard<std::mutex> lock(Mutex());
        Answers().push_back(answer);
    }
    size_t Count() const {
        std::lock_guard<std::mutex> lock(Mutex());
        return Texts().size();
    }
    std::string Text(size_t i) const {
        std::lock_guard<std::mutex> lock(Mutex());
        return i < Texts().size() ? Texts()[i] : std::string();
    }
    // Returns a copy made under the lock, so the caller can go through it while the editor's
    // thread adds more.
    std::vector<std::string> All() const {
        std::lock_guard<std::mutex> lock(Mutex());
        return Texts();
    }

private:
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& Texts() {
        static std::vector<std::string> t;
        return t;
    }
    static std::deque<int>& Answers() {
        static std::deque<int> a;
        return a;
    }
    // The lock is held while the text is stored and the answer taken. A thread that sees Count
    // rise therefore knows this box already has its answer, and whatever it queues next goes to a
    // later box.
    static int Box(void*, const char* text, const char*, unsigned) {
        std::lock_guard<std::mutex> lock(Mutex());
        Texts().push_back(text ? text : "");
        if (Answers().empty()) return KLX_IDYES;
        const int answer = Answers().front();
        Answers().pop_front();
        return answer;
    }
};

// Entry is at 10:00:00 and exit at 15:00:00 of the same day. A negative volume makes a short
// position: -50 shows in the grid as "Short" and "50".
CPosRec* NewPos(const char* symbol, uint32_t date, int volume, float entryPrice, float exitPrice, float profit) {
    auto* p = new CPosRec();
    p->SetSymbol(symbol);
    p->entry.SetDT(date, 100000);
    p->exit.SetDT(date, 150000);
    p->volume = volume;
    p->entryPrice = entryPrice;
    p->exitPrice = exitPrice;
    p->profit = profit;
    return p;
}

// Replaces the selection: item index -1 addresses every row, and a zero state under the selected
// mask clears them first. An empty list therefore leaves nothing selected.
void Select(HWND grid, const std::vector<int>& rows) {
    LVITEMA clear = {};
    clear.stateMask = LVIS_SELECTED;
    SendMessageA(grid, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    for (int row : rows) {
        LVITEMA item = {};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SendMessageA(grid, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
}

// The message is sent, so the control has taken the text before the next step clicks a button that
// reads it.
void SetText(uitest::DialogDriver& d, int id, const char* text) {
    SendMessageA(d.Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// The set of a position file of two positions in the sandbox, loaded as the document shows it.
class PosEditor : public wintest::WindowTest {
protected:
    // The positions go through a save and a load, so the set under test has a real file behind it
    // for the commit and the reload. SaveZVM answers 0 on success, LoadZVM the number of
    // positions.
    void SetUp() override {
        wintest::WindowTest::SetUp();
        // A skip in the base SetUp returns here as usual, so this override has to stop by itself.
        if (IsSkipped()) return;
        CPosSet source;
        source.AddPos(NewPos("AAPL", 20230102, 100, 180, 182, 200));
        source.AddPos(NewPos("MSFT", 20230103, -50, 370, 368, 100));
        source.SortPos();
        source.filePath = file.c_str();
        CTxt message;
        ASSERT_EQ(source.SaveZVM(message, 0, 0), 0) << static_cast<const char*>(message);
        CTxt error;
        ASSERT_EQ(set.LoadZVM(file.c_str(), error, 0, 0), 2) << static_cast<const char*>(error);
    }
    int LoadBack(CPosSet& into) {
        CTxt error;
        return into.LoadZVM(file.c_str(), error, 0, 0);
    }

    // The order matters: file is built from sandbox, so sandbox must be declared first, and it is
    // also destroyed after the members below it.
    AppIniSandbox sandbox;
    std::string file = sandbox.File("Pos.qonl");
    CPosSet set;
    ScriptedBoxes boxes;
};

}  // namespace

TEST_F(PosEditor, AddsScalesDeletesAndCommitsToThePositionFile) {
    // The driver must exist before Run, which returns when the dialog closes; the steps in the
    // lambda work on the open dialog in the meantime.
    uitest::DialogDriver driver(CDlgPosEdit::kTitle, [&](uitest::DialogDriver& d) {
        HWND grid = d.Control(kGrid);
        // Two positions still give 200 rows; those past the positions are blank, as row 2 shows
        // below.
        EXPECT_EQ(SendMessageA(grid, LVM_GETITEMCOUNT, 0, 0), 200);
        EXPECT_EQ(ListViewCell(grid, 0, 1), "AAPL");
        EXPECT_EQ(ListViewCell(grid, 1, 2), "Short");
        EXPECT_EQ(ListViewCell(grid, 1, 3), "50");
        EXPECT_EQ(ListViewCell(grid, 1, 4), "01/03/2023 10:00:00");
        EXPECT_EQ(ListViewCell(grid, 2, 1), "");
        EXPECT_EQ(d.Text(kSymbol), "AAPL");  // the first position in the fields
        EXPECT_EQ(d.Text(kEntryTime), "1/2/2023 10:00:00");

        // A new short position typed in, prices in 32nds.
        SetText(d, kSymbol, "nvda");
        SetText(d, kDirection, "Short");
        SetText(d, kVolume, "1,500");
        SetText(d, kEntryTime, "3/15/2024 15:00:00");  // after the exit: swapped
        // The part after the apostrophe counts 32nds: 112 + 16/32 = 112.5, shown in the grid as
        // 112.50000.
        SetText(d, kEntryPrice, "112'16");
        SetText(d, kExitTime, "3/15/2024 09:30:00");
        SetText(d, kExitPrice, "113");
        SetText(d, kProfit, "-750.00$");
        SetText(d, kCommission, "3.00$");
        d.Click(kAdd);
        EXPECT_TRUE(d.WaitUntil([&] { return ListViewCell(grid, 2, 1) == "NVDA"; }));
        EXPECT_EQ(ListViewCell(grid, 2, 3), "1500");
        // Just the times change places: the entry is now 09:30 but keeps the entry price typed for
        // it, 112.5.
        EXPECT_EQ(ListViewCell(grid, 2, 4), "03/15/2024 09:30:00");
        EXPECT_EQ(ListViewCell(grid, 2, 5), "112.50000");

        // Sizes of the first two positions doubled.
        Select(grid, {0, 1});
        // Size and profit are both multiplied: 100 becomes 200, the short 50 becomes 100, and the
        // first profit goes from 200 to 400. No answer is queued, so the question gets Yes.
        SetText(d, kPointFactor, "2");
        d.Click(kSetSize);
        EXPECT_TRUE(d.WaitUntil([&] { return ListViewCell(grid, 0, 3) == "200"; }));
        EXPECT_EQ(ListViewCell(grid, 1, 3), "100");
        EXPECT_EQ(ListViewCell(grid, 0, 8), "400.00$");

        // The second one deleted.
        Select(grid, {1});
        d.Click(kDelete);
        // Deleting row 1 moves NVDA up from row 2, which turns blank.
        EXPECT_TRUE(d.WaitUntil([&] { return ListViewCell(grid, 1, 1) == "NVDA"; }));
        EXPECT_EQ(ListViewCell(grid, 2, 1), "");

        Sleep(300);  // the grid's paint
        EXPECT_TRUE(wintest::SaveScreenshot("PosEditor"));
        // Read before the click, so that a box that appears at once still counts as new.
        const size_t before = boxes.Count();
        d.Click(kCommit);
        EXPECT_TRUE(d.WaitUntil([&] { return boxes.Count() > before; }));
        // Queued after the commit's box has been seen; any earlier, that box would have used up
        // the first answer. The close then asks twice, and No to the second skips another save.
        boxes.Then(KLX_IDYES);  // "Are you sure you want to close?"
        boxes.Then(KLX_IDNO);   // "Save Changes?"
        d.Click(kClose);
    });
    CDlgPosEdit editor(&set);
    // Run answers IDOK even though the changes were declined at the close.
    EXPECT_EQ(editor.Run(nullptr), IDOK);
    ASSERT_TRUE(driver.Seen().found);
    EXPECT_FALSE(driver.Seen().closedByDriver);
    EXPECT_EQ(driver.Seen().Count("SysDateTimePick32"), 2);
    EXPECT_STREQ(static_cast<const char*>(editor.WrittenFile()), static_cast<const char*>(set.SavedFileName()));

    const std::vector<std::string> texts = boxes.All();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "Multiply the position sizes by factor 2.0x for all the 2 selected positions?");
    EXPECT_EQ(texts[1], "Are you sure you want to delete this postion?");
    // A find at position 0 tests the start of the text, as the path after it differs from run to
    // run.
    EXPECT_EQ(texts[2].rfind("Saved 2 Positions to ", 0), 0u) << texts[2];
    EXPECT_EQ(texts[3], "Are you sure you want to close?");
    EXPECT_EQ(texts[4], "Save Changes?");

    CPosSet back;
    // Two of the three positions remain, since MSFT was deleted before the commit.
    ASSERT_EQ(LoadBack(back), 2);
    const CPosRec& kept = *back.GetPos(0);
    EXPECT_EQ(std::string(kept.symbol, 4), "AAPL");
    EXPECT_EQ(kept.volume, 200);
    EXPECT_FLOAT_EQ(kept.profit, 400);
    const CPosRec& added = *back.GetPos(1);
    EXPECT_EQ(std::string(added.symbol, 4), "NVDA");
    // The direction is stored in the sign: "1,500" with Short becomes -1500.
    EXPECT_EQ(added.volume, -1500);
    // The date and time read as one number, year first and seconds last: 20240315093000 is
    // 09:30:00 on March 15, 2024.
    EXPECT_EQ(added.entry.GetDT(), 20240315093000);
    EXPECT_EQ(added.exit.GetDT(), 20240315150000);
    EXPECT_FLOAT_EQ(added.entryPrice, 112.5f);
    EXPECT_FLOAT_EQ(added.profit, -750);
    EXPECT_FLOAT_EQ(added.fee, 3);
}

TEST_F(PosEditor, RefusalsChangeNothingAndClosingWithoutSavingIsUndoneByTheReload) {
    uitest::DialogDriver driver(CDlgPosEdit::kTitle, [&](uitest::DialogDriver& d) {
        HWND grid = d.Control(kGrid);
        // For clicks that raise a box: the count is taken first, then the wait ends once it has
        // grown. A click that raises none would wait in vain.
        auto clickAndWait = [&](int id) {
            const size_t before = boxes.Count();
            d.Click(id);
            return d.WaitUntil([&] { return boxes.Count() > before; });
        };
        Select(grid, {});
        EXPECT_TRUE(clickAndWait(kDelete));
        EXPECT_TRUE(clickAndWait(kSetCommission));
        EXPECT_TRUE(clickAndWait(kSetSize));
        // This No goes to the question whether to add the fields as a new position, the fourth
        // box.
        boxes.Then(KLX_IDNO);
        EXPECT_TRUE(clickAndWait(kSave));  // nothing selected: not added as new
        // A symbol made of blanks counts as missing.
        SetText(d, kSymbol, "   ");
        EXPECT_TRUE(clickAndWait(kAdd));
        Select(grid, {0});
        SetText(d, kPointFactor, "-1");
        EXPECT_TRUE(clickAndWait(kSetSize));  // the question
        // One click raises two boxes here, and clickAndWait sees the first. Five came before it,
        // so the question is the sixth and the refusal the seventh. Going on too early could let
        // the refusal take an answer meant for the close.
        EXPECT_TRUE(d.WaitUntil([&] { return boxes.Count() >= 7; }));  // the refusal
        EXPECT_EQ(ListViewCell(grid, 0, 3), "100");
        EXPECT_EQ(ListViewCell(grid, 2, 1), "");

        // A change that is not committed: the selected position's volume saved in memory.
        SetText(d, kSymbol, "AAPL");
        SetText(d, kVolume, "7");
        d.Click(kSave);
        // Saving to a selected row raises no box, so the grid cell is what shows that the change
        // has arrived.
        EXPECT_TRUE(d.WaitUntil([&] { return ListViewCell(grid, 0, 3) == "7"; }));
        // Esc asks first; No keeps the editor open.
        boxes.Then(KLX_IDNO);
        EXPECT_TRUE(clickAndWait(kClose));
        EXPECT_TRUE(IsWindow(d.Dialog()));
        // The second attempt needs two answers: Yes to closing, No to saving.
        boxes.Then(KLX_IDYES);
        boxes.Then(KLX_IDNO);
        d.Click(kClose);
    });
    CDlgPosEdit editor(&set);
    EXPECT_EQ(editor.Run(nullptr), IDOK);
    EXPECT_FALSE(driver.Seen().closedByDriver);
    const std::vector<std::string> texts = boxes.All();
    // Seven boxes from the refusals, one from the close that was turned down, and two from the
    // close that went through.
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], "Select the Row(s) - no row(s) have been selecetd!");
    EXPECT_EQ(texts[1], "Select the Rows - no rows have been selecetd!");
    EXPECT_EQ(texts[2], "Select the Rows - no rows have been selecetd!");
    EXPECT_EQ(texts[3], "No Position selected - Add as new Position?");
    EXPECT_EQ(texts[4], "Symbol missing");
    EXPECT_EQ(texts[5], "Multiply the position sizes by factor -1.0x for all the 1 selected positions?");
    EXPECT_NE(texts[6].find("above 0"), std::string::npos) << texts[6];
    // Nothing was committed, so there is no written file, although the set in memory already holds
    // the new volume.
    EXPECT_TRUE(editor.WrittenFile().IsEmpty());
    EXPECT_EQ(set.GetPos(0)->volume, 7);  // in memory until the reload

    CTxt error;
    // With no written file the reload still brings back the two positions as first saved, so the
    // volume goes from 7 to 100.
    EXPECT_EQ(PosEditReload(set, editor.WrittenFile(), error), 2) << static_cast<const char*>(error);
    EXPECT_EQ(set.GetPos(0)->volume, 100);
    CPosSet back;
    ASSERT_EQ(LoadBack(back), 2);
    EXPECT_EQ(back.GetPos(0)->volume, 100);
}

TEST_F(PosEditor, AnEmptySetShowsEmptyFieldsAndRows) {
    CPosSet empty;
    uitest::DialogDriver driver(CDlgPosEdit::kTitle, [&](uitest::DialogDriver& d) {
        HWND grid = d.Control(kGrid);
        EXPECT_EQ(SendMessageA(grid, LVM_GETITEMCOUNT, 0, 0), 200);
        // The first and the last of the 200 rows, in each column, stand for the whole grid.
        for (int row : {0, 199})
            for (int c = 0; c < kPosEditColumns; ++c) EXPECT_EQ(ListViewCell(grid, row, c), "") << row << "," << c;
        EXPECT_EQ(ListViewHeader(grid, 0), "Seq#");
        EXPECT_EQ(ListViewHeader(grid, 10), "CostBasis");
        for (int id : {kSymbol, kVolume, kEntryTime, kEntryPrice, kExitTime, kExitPrice, kProfit, kCommission,
                       kPointFactor})
            EXPECT_EQ(d.Text(id), "") << id;
        boxes.Then(KLX_IDYES);
        boxes.Then(KLX_IDNO);
        d.Click(kClose);
    });
    CDlgPosEdit editor(&empty);
    EXPECT_EQ(editor.Run(nullptr), IDOK);
    EXPECT_FALSE(driver.Seen().closedByDriver);
    // Opening and closing the editor must not turn blank rows into positions.
    EXPECT_EQ(empty.GetPosCount(), 0);
}

// The grid is virtual: one row per position (at least 200), the texts of a row made when the grid
// draws it, so the editor opens as fast on a large set as on a small one. A row far down shows its
// position and loads it into the fields.
TEST_F(PosEditor, ALargeSetIsShownRowByRowAsTheGridDrawsIt) {
    CPosSet large;
    char symbol[16];
    // The volumes run from 1 to 1000, so the volume in a row tells which position it shows.
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(symbol, sizeof symbol, "S%d", i);
        large.AddPos(NewPos(symbol, 20230102, 1 + i, 10, 11, 1));
    }
    large.SortPos();
    // Taken after the sort, because sorting decides which position ends up in the last row; the
    // expected texts come from it and not from the loop's order.
    const CPosRec& last = *large.GetPos(999);
    // The length comes from SymbolLen, so the text does not rely on a terminator in the field.
    const std::string lastSymbol(last.symbol, static_cast<size_t>(last.SymbolLen()));
    uitest::DialogDriver driver(CDlgPosEdit::kTitle, [&](uitest::DialogDriver& d) {
        HWND grid = d.Control(kGrid);
        EXPECT_TRUE(GetWindowLongW(grid, GWL_STYLE) & LVS_OWNERDATA) << "rows drawn on demand";
        // Above 200 positions the row count follows the set.
        EXPECT_EQ(SendMessageA(grid, LVM_GETITEMCOUNT, 0, 0), 1000);
        // The sequence column counts from 1, so row 999 reads 1000.
        EXPECT_EQ(ListViewCell(grid, 999, 0), "1000");
        EXPECT_EQ(ListViewCell(grid, 999, 1), lastSymbol);
        EXPECT_EQ(ListViewCell(grid, 999, 3), std::to_string(last.volume));
        // Loading a row this far down shows that the fields are filled from the position itself,
        // whether or not the grid has drawn the row.
        Select(grid, {999});
        d.Click(kLoad);
        EXPECT_TRUE(d.WaitUntil([&] { return d.Text(kSymbol) == lastSymbol; })) << d.Text(kSymbol);
        // Scrolls the last row into view so that the screenshot shows it.
        SendMessageA(grid, LVM_ENSUREVISIBLE, 999, FALSE);
        Sleep(300);  // the grid's paint
        EXPECT_TRUE(wintest::SaveScreenshot("PosEditor-large-set"));
        boxes.Then(KLX_IDYES);
        boxes.Then(KLX_IDNO);
        d.Click(kClose);
    });
    CDlgPosEdit editor(&large);
    EXPECT_EQ(editor.Run(nullptr), IDOK);
    ASSERT_TRUE(driver.Seen().found);
    EXPECT_FALSE(driver.Seen().closedByDriver);
}
