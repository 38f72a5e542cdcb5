// The record grid against a fake owner: row and selection operations, the current cell under
// clicks and keys, colours and the current cell's frame by their pixels, tooltips, the popup menu
// and its commands, and in-place editing.
#include "HostWindow.h"
#include "win/WinTestSupport.h"
#include "Core/MsgBox.h"
#include "ui/MemoryBitmap.h"
#include "ui/RecordListCtrl.h"
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace uitest;

namespace {
// Drives a real list view with mouse and key messages, then checks the grid's state, what its
// parent was told, and the pixels on its window. The fixture builds four rows of three columns
// under FakeOwner, which keeps the label edit notifications and command ids for the tests to
// compare. Clicks go through the message queue and keys straight to the window, so a click has to
// pump messages before its result can be checked. A test that may raise a message box holds a
// Boxes object, which answers in place of a user.
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);
const UINT kGridId = 1500;

// Boxes answered by the test, their texts and styles recorded.
struct Boxes {
    // Static, because Box is a plain callback with no object to reach. The value therefore
    // outlives a Boxes object.
    static int& Answer() {
        static int answer = KLX_IDYES;
        return answer;
    }
    static std::vector<std::string>& Texts() {
        static std::vector<std::string> texts;
        return texts;
    }
    static int Box(void*, const char* text, const char*, unsigned) {
        Texts().push_back(text ? text : "");
        return Answer();
    }
    // Texts and answer are left over from an earlier test, so each new object starts with no texts
    // and the answer Yes.
    Boxes() {
        Texts().clear();
        Answer() = KLX_IDYES;
        KlxSetMsgBox(Box);
    }
    ~Boxes() { KlxSetMsgBox(nullptr); }
};

// Holds a copy of the text, since the notification's pointer need not stay valid after the call.
// hasText tells a null text, meaning a cancelled edit, from an empty one; text is "" in both
// cases.
struct Event {
    UINT code;
    int row, column;
    bool hasText;
    std::string text;
};

// The grid's owner: records its notifications and commands; opens an editor when asked and
// stores the edited text, as an owner may.
class FakeOwner : public HostWindow {
public:
    using HostWindow::HostWindow;
    // Set by the fixture after the grid exists, because the grid needs this window as its parent
    // first.
    CRecordListCtrl* grid = nullptr;
    // Off by default, so that a test can count the requests for an editor without one opening and
    // taking the focus.
    bool answerWithEditor = false;
    std::vector<Event> events;
    std::vector<unsigned> commands;

    // Returns copies in order of arrival, so index 0 is the oldest event with that code and later
    // events do not change a result already taken.
    std::vector<Event> Of(UINT code) const {
        std::vector<Event> found;
        for (const Event& e : events)
            if (e.code == code) found.push_back(e);
        return found;
    }

protected:
    bool OnNotify(const NMHDR& header, LRESULT& result) override {
        // A list view sends its parent many other notifications; they are reported as unhandled
        // and stay out of the events.
        if (header.code != LVN_BEGINLABELEDITA && header.code != LVN_ENDLABELEDITA) return false;
        const NMLVDISPINFOA& info = reinterpret_cast<const NMLVDISPINFOA&>(header);
        // Recorded before the reaction below, so that whatever opening or closing an editor
        // triggers comes later in the list.
        events.push_back({header.code, info.item.iItem, info.item.iSubItem, info.item.pszText != nullptr,
                          info.item.pszText ? info.item.pszText : ""});
        if (header.code == LVN_BEGINLABELEDITA && answerWithEditor) grid->EditCell(info.item.iItem, info.item.iSubItem);
        if (header.code == LVN_ENDLABELEDITA) {
            // Null text leaves the cell as it was. The text is stored before CloseEditor, while
            // the editor it came from is still open.
            if (info.item.pszText) grid->SetItemText(info.item.iItem, info.item.iSubItem, info.item.pszText);
            grid->CloseEditor();
        }
        result = 0;
        return true;
    }
    bool OnCommand(const CCommand& cmd) override {
        commands.push_back(cmd.id);
        return true;
    }
};

class CountingHandler : public CRecordGridHandler {
public:
    int calls = 0;
    void OnRightClick(CRecordListCtrl&) override { ++calls; }
};

class RecordGrid : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it creates windows.
        if (IsSkipped()) return;
        owner = std::make_unique<FakeOwner>(RECT{40, 40, 520, 340});
        ASSERT_TRUE(grid.Create("SysListView32", "", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_SHOWSELALWAYS,
                                RECT{10, 10, 460, 280}, owner->GetHwnd(), kGridId));
        owner->grid = &grid;
        // The window is created without LVS_REPORT, and the columns and cell rectangles used by
        // the tests need the report view.
        EXPECT_EQ(1, grid.SetReportStyle(0));
        grid.InsertColumn(0, "Symbol", 100);
        grid.InsertColumn(1, "Entry", 100);
        grid.InsertColumn(2, "Exit", 100);
        for (int row = 0; row < 4; ++row) {
            grid.AddEmptyRow();
            for (int column = 0; column < 3; ++column) {
                char text[16];
                // The text names its own cell, "r2c1" for row 2, column 1, so a wrong row or
                // column shows in a failed comparison.
                snprintf(text, sizeof text, "r%dc%d", row, column);
                grid.SetItemText(row, column, text);
            }
            // Data starts at 100 so that it cannot be mistaken for a row number: row 2 carries
            // 102.
            grid.SetItemData(row, 100 + row);
        }
        SetFocus(grid.GetHwnd());
        PumpMessages();
    }
    void TearDown() override {
        // Owner is still null after a skipped SetUp, and the reset then does nothing. The grid is
        // a plain member and lives until the fixture is destroyed.
        owner.reset();
        WindowTest::TearDown();
    }
    RECT CellRect(int row, int column) {
        // LVM_GETSUBITEMRECT reads its input from the rectangle: the kind of bounds in left and
        // the column in top.
        RECT cell = {LVIR_BOUNDS, column, 0, 0};
        grid.SendMsg(LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
        // For column 0 the message returns the bounds of the whole row, so the right edge is cut
        // back to the column's width, 100 pixels here.
        if (column == 0) cell.right = cell.left + static_cast<int>(grid.SendMsg(LVM_GETCOLUMNWIDTH, 0));
        return cell;
    }
    // A click as the mouse makes it: button down and up, then the queue handled.
    void Click(int row, int column, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
        RECT cell = CellRect(row, column);
        // 40 pixels from the left lies well inside a column 100 pixels wide.
        LPARAM at = MAKELPARAM(cell.left + 40, (cell.top + cell.bottom) / 2);
        // Both messages are queued before either is handled, because a list view can run its own
        // message loop on button down and wait there for the button up.
        PostMessageW(grid.GetHwnd(), down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, at);
        PostMessageW(grid.GetHwnd(), up, 0, at);
        PumpMessages();
    }
    // Sent, not posted, so the grid has handled the key when this returns. No character message
    // follows, as nothing translates the key.
    void Key(WPARAM key) { grid.SendMsg(WM_KEYDOWN, key, 0); }
    // Adds the row to the selection without a click. The mask limits the change to the selected
    // state, and rows selected before stay selected.
    void Select(int row) {
        LVITEMA item = {};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        grid.SendMsg(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    // What the grid shows, copied from its window.
    void Shown(CMemoryBitmap& bitmap) {
        // RDW_UPDATENOW paints before the call returns; without it the copy below could still hold
        // the previous picture.
        RedrawWindow(grid.GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages();
        CScopedWindowDC dc(grid.GetHwnd());
        BitBlt(bitmap.GetHdc(), 0, 0, bitmap.Width(), bitmap.Height(), dc, 0, 0, SRCCOPY);
    }
    // Counts exact colour matches, leaving out the right and bottom edges as usual for a RECT.
    static int Count(const CMemoryBitmap& bitmap, const RECT& r, COLORREF color) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += bitmap.Pixel(x, y) == color;
        return n;
    }

    std::unique_ptr<FakeOwner> owner;
    CRecordListCtrl grid;
};
}  // namespace

TEST_F(RecordGrid, RowAndSelectionOperations) {
    LONG_PTR style = GetWindowLongPtrW(grid.GetHwnd(), GWL_STYLE);
    // The view types are values in a two-bit field, not separate flags. LVS_LIST is 3 and contains
    // the bit of LVS_REPORT, 1, so the field is compared as a whole.
    EXPECT_EQ(LVS_REPORT, style & LVS_TYPEMASK);
    EXPECT_FALSE(style & LVS_EDITLABELS);
    LRESULT extended = grid.SendMsg(LVM_GETEXTENDEDLISTVIEWSTYLE);
    EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(extended & LVS_EX_HEADERDRAGDROP);

    EXPECT_EQ(-1, grid.FindEmptyRow());
    // The four rows all have text, so a fifth is appended at index 4. The second call finds that
    // row and adds nothing.
    EXPECT_EQ(0, grid.EnsureEmptyRow());
    EXPECT_EQ(5, grid.GetItemCount());
    EXPECT_EQ(4, grid.FindEmptyRow());
    grid.EnsureEmptyRow();
    EXPECT_EQ(5, grid.GetItemCount()) << "one empty row is enough";
    grid.SetItemText(4, 2, "only the third column");
    EXPECT_EQ(4, grid.FindEmptyRow()) << "columns 0 and 1 decide";
    grid.SetItemText(4, 1, "x");
    EXPECT_EQ(-1, grid.FindEmptyRow());

    // Data 102 sits at row index 2 and the answer is 3: a found row is counted from 1, while a
    // miss gives -1.
    EXPECT_EQ(3, grid.FindRowByData(102));
    EXPECT_EQ(-1, grid.FindRowByData(999));
    EXPECT_EQ(0, grid.GetSelectedData());
    Select(1);
    Select(2);
    Select(3);
    // Without records the result is the data of the first selected row, row 1.
    EXPECT_EQ(101, grid.GetSelectedData());
    grid.Records().push_back(101);
    EXPECT_EQ(2, grid.GetSelectedData()) << "with records: the row number of the data";
    grid.Records().clear();
    EXPECT_EQ(3, grid.GetSelectedRows());
    // The argument is a position among the selected rows 1, 2 and 3, counted from 0. Positions
    // outside 0 to 2 give -1.
    EXPECT_EQ(1, grid.GetSelectedRow(0));
    EXPECT_EQ(3, grid.GetSelectedRow(2));
    EXPECT_EQ(-1, grid.GetSelectedRow(5));
    EXPECT_EQ(-1, grid.GetSelectedRow(-1));

    // Puts the current row on 4, the last of five. Once that row is deleted the last index is 3,
    // where the current row has to land.
    Click(4, 1);
    EXPECT_EQ(4, grid.GetCurrentRow());
    EXPECT_EQ(0, grid.DeleteRow(4));
    EXPECT_EQ(4, grid.GetItemCount());
    EXPECT_EQ(3, grid.GetCurrentRow()) << "deleting the last row moves the current row back";
    EXPECT_EQ(0, grid.DeleteRow(0));
    EXPECT_EQ(3, grid.GetCurrentRow());
}

TEST_F(RecordGrid, SecondClickInTheSameColumnAsksForAnEditor) {
    Click(1, 2);
    EXPECT_EQ(2, grid.GetCurrentColumn());
    EXPECT_EQ(1, grid.GetCurrentRow());
    EXPECT_TRUE(owner->Of(LVN_BEGINLABELEDITA).empty()) << "a first click only moves the current cell";
    // The row differs from the first click's, so it is the unchanged column that brings the
    // request, not a repeated click on one cell.
    Click(2, 2);
    ASSERT_EQ(1u, owner->Of(LVN_BEGINLABELEDITA).size());
    Event asked = owner->Of(LVN_BEGINLABELEDITA)[0];
    EXPECT_EQ(2, asked.row);
    EXPECT_EQ(2, asked.column);
    EXPECT_EQ("r2c2", asked.text);
    EXPECT_EQ(1, grid.GetPreviousRow());
    Click(2, 1);
    EXPECT_EQ(1u, owner->Of(LVN_BEGINLABELEDITA).size()) << "another column: no editor";

    grid.SetFlags(CRecordListCtrl::kFlagNoEditing);
    // Repeats the last cell, which would ask for an editor if the flag did not prevent it.
    Click(2, 1);
    EXPECT_EQ(1u, owner->Of(LVN_BEGINLABELEDITA).size()) << "editing is off";

    grid.SetFlags(CRecordListCtrl::kFlagNewRecord);
    // The current row is 2, so this click leaves the new record. That reports it to the owner as
    // done and clears the flag.
    Click(3, 1);
    EXPECT_EQ(std::vector<unsigned>{CRecordListCtrl::kCmdRecordDone}, owner->commands);
    EXPECT_EQ(0, grid.GetFlags() & CRecordListCtrl::kFlagNewRecord);
}

TEST_F(RecordGrid, KeysMoveTheCurrentCell) {
    Click(1, 1);
    struct Step {
        WPARAM key;
        int column, row;
    } steps[] = {{VK_RIGHT, 2, 1}, {VK_RIGHT, 2, 1}, {VK_TAB, 2, 1},  {VK_LEFT, 1, 1}, {VK_LEFT, 0, 1},
                 {VK_LEFT, -1, 1}, {VK_LEFT, -1, 1}, {VK_DOWN, -1, 2}, {VK_DOWN, -1, 3}, {VK_DOWN, -1, 3},
                 {VK_UP, -1, 2},   {VK_RIGHT, 0, 2}};
    // Columns run from -1, meaning no current cell, to 2, and rows stop at 3. A key at a limit
    // changes nothing: Right and Tab stay at 2, Left stays at -1. Tab moves as Right does.
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(s.column, grid.GetCurrentColumn()) << s.key;
        EXPECT_EQ(s.row, grid.GetCurrentRow()) << s.key;
    }
    EXPECT_TRUE(owner->Of(LVN_BEGINLABELEDITA).empty());
    Key(VK_F2);
    ASSERT_EQ(1u, owner->Of(LVN_BEGINLABELEDITA).size());
    EXPECT_EQ(0, owner->Of(LVN_BEGINLABELEDITA)[0].column);
}

TEST_F(RecordGrid, NewRecordAsksToAddPastTheLastColumn) {
    Boxes boxes;
    Click(1, 1);
    grid.SetFlags(CRecordListCtrl::kFlagNewRecord);
    Key(VK_TAB);
    EXPECT_EQ(2, grid.GetCurrentColumn());
    EXPECT_EQ(1u, owner->Of(LVN_BEGINLABELEDITA).size()) << "each step asks for an editor";
    // Set before the key, because Box reads the answer at the moment the box is raised.
    Boxes::Answer() = KLX_IDNO;
    Key(VK_TAB);
    EXPECT_EQ(std::vector<std::string>{"Add new Record?"}, Boxes::Texts());
    EXPECT_EQ(0, grid.GetCurrentColumn()) << "No goes back to the first column";
    EXPECT_EQ(2u, owner->Of(LVN_BEGINLABELEDITA).size());
    // Two steps take the column from 0 to 2 and ask for editors 3 and 4. The third step passes the
    // last column and raises the box again.
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Boxes::Answer() = KLX_IDYES;
    Key(VK_RIGHT);
    EXPECT_EQ(std::vector<unsigned>{CRecordListCtrl::kCmdRecordDone}, owner->commands);
    EXPECT_EQ(4u, owner->Of(LVN_BEGINLABELEDITA).size()) << "no editor after Yes";
}

TEST_F(RecordGrid, ColoursAndTheCurrentCellFrame) {
    grid.Colors().SetRowBkColor(3, kGreen);
    grid.Colors().SetRowTextColor(2, kBlue);
    // Row 2 now has blue text with one red cell, so both the cell's own colour and the fallback to
    // the row can be seen side by side.
    grid.Colors().SetCellTextColor(2, 1, kRed);
    RECT client = grid.GetClientRect();
    CMemoryBitmap shown(client.right, client.bottom);
    Shown(shown);
    RECT row3 = CellRect(3, 1), row0 = CellRect(0, 1);
    // The short text starts at the left of the cell, so a point 5 pixels from the right edge shows
    // plain background.
    EXPECT_EQ(kGreen, shown.Pixel(row3.right - 5, (row3.top + row3.bottom) / 2));
    EXPECT_EQ(kWhite, shown.Pixel(row0.right - 5, (row0.top + row0.bottom) / 2)) << "only row 3";
    EXPECT_GT(Count(shown, CellRect(0, 1), RGB(0, 0, 0)), 0) << "default text black";
    EXPECT_GT(Count(shown, CellRect(2, 1), kRed), 0) << "the cell's own colour";
    EXPECT_EQ(0, Count(shown, CellRect(2, 1), kBlue));
    EXPECT_GT(Count(shown, CellRect(2, 2), kBlue), 0) << "the rest of the row keeps its colour";
    EXPECT_EQ(0, Count(shown, CellRect(2, 2), kRed));

    Click(0, 2);
    Shown(shown);
    RECT cell = CellRect(0, 2);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(face, shown.Pixel(cell.right - 8, (cell.top + cell.bottom) / 2));
    // (the focused row's focus rectangle crosses the frame's top and bottom lines)
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), shown.Pixel(cell.left, (cell.top + cell.bottom) / 2));
    // These are the second lines from the top and bottom, taken 3 pixels in to keep clear of the
    // frame's left side.
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), shown.Pixel(cell.left + 3, cell.top + 1));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), shown.Pixel(cell.left + 3, cell.bottom - 2));
    wintest::SaveScreenshot("RecordListCtrl");

    // The click left column 2 current, so three steps lead through 1 and 0 to -1.
    Key(VK_LEFT);
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(-1, grid.GetCurrentColumn());
    Shown(shown);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(0, Count(shown, CellRect(0, column), GetSysColor(COLOR_3DDKSHADOW))) << "no frame";

    grid.ResetColors();
    Shown(shown);
    EXPECT_EQ(kWhite, shown.Pixel(row3.right - 5, (row3.top + row3.bottom) / 2));
}

TEST_F(RecordGrid, TooltipsShowTheCellText) {
    std::string longText(100, 'w');
    grid.SetItemText(1, 2, longText.c_str());
    NMTTDISPINFOW wide = {};
    wide.hdr.hwndFrom = nullptr;
    wide.hdr.idFrom = RecordCellToolId(1, 2);
    wide.hdr.code = TTN_NEEDTEXTW;
    EXPECT_EQ(0, grid.SendMsg(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&wide)));
    // The notification's own buffer holds 80 characters, so 79 of the 100 remain beside the
    // terminating null.
    EXPECT_EQ(std::wstring(79, L'w'), wide.lpszText);
    NMTTDISPINFOA narrow = {};
    // The packed number of this cell is 1, but 0 is decoded to the same cell.
    narrow.hdr.idFrom = 0;  // row 0, column 0
    narrow.hdr.code = TTN_NEEDTEXTA;
    grid.SendMsg(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&narrow));
    EXPECT_STREQ("r0c0", narrow.lpszText);
    narrow.hdr.idFrom = RecordCellToolId(3, 1);
    grid.SendMsg(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&narrow));
    EXPECT_STREQ("r3c1", narrow.szText);

    // The mouse over a cell makes that cell the one tool of the grid's tooltip.
    for (auto [row, column] : {std::pair{1, 2}, std::pair{3, 0}}) {
        RECT cell = CellRect(row, column);
        grid.SendMsg(WM_MOUSEMOVE, 0, MAKELPARAM(cell.left + 5, (cell.top + cell.bottom) / 2));
        ASSERT_NE(nullptr, grid.GetTipWindow());
        // The second pass matters here: the count is still 1 after moving to another cell, so the
        // new tool has replaced the old one.
        EXPECT_EQ(1, SendMessageW(grid.GetTipWindow(), TTM_GETTOOLCOUNT, 0, 0));
        TTTOOLINFOW tool = {};
        // The tooltip control uses cbSize to tell which layout of the structure it was given, so
        // it is set before the call.
        tool.cbSize = sizeof tool;
        ASSERT_TRUE(SendMessageW(grid.GetTipWindow(), TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
        EXPECT_EQ(RecordCellToolId(row, column), tool.uId);
    }
}

namespace {
// Runs from the message loop of the open menu. A timer repeats until it is killed, so it removes
// itself first and then closes the menu, which lets the waiting click return.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    EndMenu();
}
}  // namespace

TEST_F(RecordGrid, PopupMenuAndRecordCommands) {
    Boxes boxes;
    Click(2, 1, WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_EQ(0, GetMenuItemCount(grid.GetPopupMenu())) << "the menu is off";
    EXPECT_EQ(-1, grid.GetCurrentRow());

    grid.SetFlags(CRecordListCtrl::kFlagPopupMenu);
    // Started before the click, because the click does not return while the menu is open. With no
    // window given, the system chooses the timer's id and passes it to CloseMenu.
    SetTimer(nullptr, 0, 200, CloseMenu);
    Click(2, 1, WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_EQ(2, grid.GetCurrentRow());
    EXPECT_EQ(1, grid.GetCurrentColumn());
    ASSERT_EQ(2, GetMenuItemCount(grid.GetPopupMenu()));
    char text[64] = {};
    GetMenuStringA(grid.GetPopupMenu(), 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("Delete this Record", text);
    EXPECT_EQ(CRecordListCtrl::kCmdDeleteRecord, GetMenuItemID(grid.GetPopupMenu(), 0));
    GetMenuStringA(grid.GetPopupMenu(), 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("Add new Record", text);
    EXPECT_EQ(CRecordListCtrl::kCmdAddRecord, GetMenuItemID(grid.GetPopupMenu(), 1));

    Boxes::Answer() = KLX_IDNO;
    grid.SendMsg(WM_COMMAND, CRecordListCtrl::kCmdDeleteRecord);
    EXPECT_TRUE(owner->commands.empty()) << "No keeps the record";
    EXPECT_EQ(std::vector<std::string>{"Are you sure you want to delete selected Record?"}, Boxes::Texts());
    Boxes::Answer() = KLX_IDYES;
    // After Yes the grid passes the command id on to its owner, which merely records it here.
    grid.SendMsg(WM_COMMAND, CRecordListCtrl::kCmdDeleteRecord);
    grid.SendMsg(WM_COMMAND, CRecordListCtrl::kCmdAddRecord);
    EXPECT_EQ((std::vector<unsigned>{CRecordListCtrl::kCmdDeleteRecord, CRecordListCtrl::kCmdAddRecord}), owner->commands);

    CountingHandler handler;
    grid.SetHandler(&handler);
    // The menu flag is still set but no timer is running, so a menu opened here would hold up the
    // test.
    Click(3, 0, WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_EQ(1, handler.calls);
    EXPECT_EQ(2, grid.GetCurrentRow()) << "the handler takes the click";
    // The handler is a local object and the grid outlives it, so the pointer is taken out before
    // the test ends.
    grid.SetHandler(nullptr);
}

namespace {
// Returns 0 to accept the text, or -1 with the reason in message. The counter behind user goes up
// before the check, so it counts accepted texts as well as refused ones.
int RefuseX(void* user, CRecordListCtrl*, int row, int column, const char* text, CTxt* message) {
    ++*static_cast<int*>(user);
    if (strchr(text, 'x')) {
        message->Format("No x in row %d, column %d", row, column);
        return -1;
    }
    return 0;
}
}  // namespace

TEST_F(RecordGrid, InPlaceEditing) {
    Boxes boxes;
    owner->answerWithEditor = true;
    Click(1, 1);
    // The first click makes column 1 current; this one, in the same column, asks for an editor,
    // and the owner opens it.
    Click(1, 1);
    CRecordEdit* editor = grid.GetEditor();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(editor->GetHwnd(), GetFocus());
    EXPECT_STREQ("r1c1", editor->GetWindowTxt());
    // EM_GETSEL packs start and end into one value; 0 to 4 covers the four characters of "r1c1".
    EXPECT_EQ(MAKELRESULT(0, 4), editor->SendMsg(EM_GETSEL)) << "all text selected";
    RECT before = editor->GetWindowRect();

    // Enter stores the text and moves one column to the right.
    for (char c : std::string("a much longer text than before")) editor->SendMsg(WM_CHAR, static_cast<WPARAM>(c));
    RECT after = editor->GetWindowRect();
    EXPECT_GT(after.right - after.left, before.right - before.left) << "the editor grows with its text";
    editor->SendMsg(WM_CHAR, VK_RETURN);
    PumpMessages();
    ASSERT_EQ(1u, owner->Of(LVN_ENDLABELEDITA).size());
    Event done = owner->Of(LVN_ENDLABELEDITA)[0];
    EXPECT_TRUE(done.hasText);
    EXPECT_EQ("a much longer text than before", done.text);
    EXPECT_EQ(1, done.row);
    EXPECT_EQ(1, done.column);
    EXPECT_STREQ("a much longer text than before", grid.GetItemText(1, 1));
    EXPECT_EQ(2, grid.GetCurrentColumn());
    EXPECT_EQ(nullptr, grid.GetEditor()) << "closed by the owner";

    // Esc reports without text.
    Key(VK_F2);
    // Enter moved the current cell to column 2, so F2 has opened the editor on "r1c2".
    ASSERT_NE(nullptr, grid.GetEditor());
    grid.GetEditor()->SendMsg(WM_CHAR, 'z');
    grid.GetEditor()->SendMsg(WM_CHAR, VK_ESCAPE);
    PumpMessages();
    ASSERT_EQ(2u, owner->Of(LVN_ENDLABELEDITA).size());
    EXPECT_FALSE(owner->Of(LVN_ENDLABELEDITA)[1].hasText);
    EXPECT_STREQ("r1c2", grid.GetItemText(1, 2));

    // The validation callback refuses a text: a box with its reason, no text reported.
    int calls = 0;
    grid.SetValidation(RefuseX, &calls);
    Key(VK_F2);
    ASSERT_NE(nullptr, grid.GetEditor());
    grid.GetEditor()->SendMsg(WM_CHAR, 'x');
    // Moving the focus away ends the edit as Enter does, so the new text "x" goes to the
    // validation callback.
    SetFocus(grid.GetHwnd());
    PumpMessages();
    EXPECT_EQ(1, calls);
    ASSERT_EQ(3u, owner->Of(LVN_ENDLABELEDITA).size());
    EXPECT_FALSE(owner->Of(LVN_ENDLABELEDITA)[2].hasText);
    EXPECT_EQ(std::vector<std::string>{"No x in row 1, column 2"}, Boxes::Texts());

    // An unchanged text (ignoring case) is not validated.
    grid.SetItemText(1, 2, "abc");
    Key(VK_F2);
    ASSERT_NE(nullptr, grid.GetEditor());
    grid.GetEditor()->SetWindowTxt("ABC");
    SetFocus(grid.GetHwnd());
    PumpMessages();
    // Still 1 from the refused edit, since "ABC" differs from "abc" only in case. The owner
    // receives the new spelling all the same.
    EXPECT_EQ(1, calls);
    EXPECT_EQ("ABC", owner->Of(LVN_ENDLABELEDITA)[3].text);
}

TEST_F(RecordGrid, MultiLineEditorWrapsAndStopsAtTheGridBottom) {
    RECT cell = CellRect(3, 1);
    // Built directly over the cell instead of through the grid's editing, so that the test can
    // choose a multi-line style.
    CRecordEdit editor(grid, 3, 1, "short");
    ASSERT_TRUE(editor.CreateOver(cell, 7, ES_MULTILINE | ES_AUTOVSCROLL));
    RECT start = editor.GetWindowRect();
    std::string words;
    for (int i = 0; i < 12; ++i) words += "several words of text ";
    editor.SetWindowTxt(words.c_str());
    // Called by hand, because a multi-line edit control sends no change notification when its
    // whole text is set.
    editor.SizeToText();
    RECT taller = editor.GetWindowRect();
    EXPECT_GT(taller.bottom - taller.top, start.bottom - start.top) << "wrapped lines make it taller";
    EXPECT_FALSE(GetWindowLongPtrW(editor.GetHwnd(), GWL_STYLE) & WS_VSCROLL);
    // Doubles the text six times, from 264 characters to 16896, far more than fits above the
    // bottom of the grid.
    for (int i = 0; i < 6; ++i) words += words;
    editor.SetWindowTxt(words.c_str());
    editor.SizeToText();
    RECT capped = editor.GetWindowRect();
    // GetWindowRect gives screen coordinates. Both corners are converted to the grid's client
    // area, where the limit of 2 pixels above the bottom applies.
    MapWindowPoints(nullptr, grid.GetHwnd(), reinterpret_cast<POINT*>(&capped), 2);
    EXPECT_EQ(grid.GetClientRect().bottom - 2, capped.bottom);
    // The scroll bar appears with the capped height; the shorter text above fitted and had none.
    EXPECT_TRUE(GetWindowLongPtrW(editor.GetHwnd(), GWL_STYLE) & WS_VSCROLL);
}
