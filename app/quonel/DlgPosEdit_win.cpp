/*
 * Lets the user browse, edit, add and delete the positions of a set in a modal dialog whose
 * template is built in memory. A selected grid row is resolved to a position, m_fields turns it
 * into texts, and DoDataExchange carries those to the controls; saving runs the same path
 * backwards through ReadFields. Edits act on the set in memory, and the position file is written
 * only through Commit. The grid stores no texts, so FillGrid has to run after the set changes to
 * bring the row count and the cached texts up to date.
 */
#include "app/quonel/DlgPosEdit.h"

#include <commctrl.h>

#include "Core/Graph/DynDlgTemplate.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/WideText.h"
#include "app/quonel/PositionFileWrite.h"
#include "app/quonel/QuonelTexts.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "ui/Controls.h"

namespace {

using namespace PosEditCtl;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;

// The two units added to y centre the 8-unit text on a 12-unit edit box: a label given y = 182
// covers 184 to 192 beside a box covering 182 to 194.
void Label(CDynDlgTemplate& t, short x, short y, short cx, const char* text) {
    t.AddItem(x, y + 2, cx, 8, 0xFFFF, kChild | SS_LEFT, "Static", text);
}

// One side of a position (entry or exit) in its group box: date picker, time and price.
void SideGroup(CDynDlgTemplate& t, short x, const char* caption, int dateId, int timeId, int priceId) {
    // The box is 204 wide, so the entry group at x = 7 ends at 211 and the exit group at 218
    // leaves a gap of 7. A wider box needs that second x moved too.
    t.AddItem(x, 200, 204, 50, 0xFFFF, kChild | BS_GROUPBOX, "Button", caption);
    Label(t, x + 7, 212, 24, "Date:");
    t.AddItem(x + 32, 212, 84, 13, static_cast<unsigned short>(dateId), kChild | WS_TABSTOP | DTS_SHORTDATEFORMAT,
              "SysDateTimePick32", "");
    Label(t, x + 7, 230, 24, "Time:");
    t.AddItem(x + 32, 230, 84, 12, static_cast<unsigned short>(timeId), kEdit, "Edit", "");
    Label(t, x + 122, 212, 24, "Price:");
    t.AddItem(x + 146, 212, 52, 12, static_cast<unsigned short>(priceId), kEdit, "Edit", "");
}

// The Tab key goes through the controls in template order, so moving an AddItem call changes the
// keyboard order as well.
void BuildTemplate(CDynDlgTemplate& t) {
    t.SetHeader(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 560, 300);
    t.SetTitle(CDlgPosEdit::kTitle);
    t.SetFont(8, "MS Shell Dlg");
    // A virtual list: it holds the number of rows and asks for the texts of the rows it draws.
    t.AddItem(7, 7, 546, 168, kGrid,
              kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, "SysListView32",
              "");
    Label(t, 7, 182, 28, "Symbol:");
    t.AddItem(36, 182, 60, 12, kSymbol, kEdit, "Edit", "");
    Label(t, 104, 182, 36, "Direction:");
    // The height of 60 includes the dropped-down list. CBS_DROPDOWN gives the box an edit part, so
    // DoDataExchange can treat it as a text like the other fields.
    t.AddItem(142, 182, 54, 60, kDirection, kChild | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN, "ComboBox", "");
    Label(t, 204, 182, 30, "Volume:");
    t.AddItem(236, 182, 56, 12, kVolume, kEdit, "Edit", "");
    Label(t, 300, 182, 44, "Point Factor:");
    t.AddItem(346, 182, 44, 12, kPointFactor, kEdit, "Edit", "");
    SideGroup(t, 7, "Entry Details", kEntryDate, kEntryTime, kEntryPrice);
    SideGroup(t, 218, "Exit Details", kExitDate, kExitTime, kExitPrice);
    t.AddItem(7, 258, 72, 14, kRecompute, kButton, "Button", "Net &Profit/Loss:");
    t.AddItem(82, 259, 60, 12, kProfit, kEdit, "Edit", "");
    Label(t, 150, 259, 44, "Commisions:");
    t.AddItem(196, 259, 56, 12, kCommission, kEdit, "Edit", "");
    t.AddItem(258, 258, 50, 14, kSetCommission, kButton, "Button", "Set Comm");
    t.AddItem(312, 258, 50, 14, kSetSize, kButton, "Button", "Set Size");
    t.AddItem(430, 182, 123, 15, kSave, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, "Button", "&SAVE POS");
    t.AddItem(430, 200, 123, 15, kAdd, kButton, "Button", "&ADD POS");
    t.AddItem(430, 218, 123, 15, kDelete, kButton, "Button", "&Delete Position(s)");
    t.AddItem(430, 236, 123, 15, kLoad, kButton, "Button", "&Load selecetd Position");
    t.AddItem(430, 258, 123, 15, kCommit, kButton, "Button", "&COMMIT ALL CHANGES");
    t.AddItem(430, 278, 123, 15, kClose, kButton, "Button", "SAVE + &CLOSE");
}

// A picker that reports no valid date leaves value as it was, and an invalid value leaves the
// picker as it was. Only a missing picker gives false.
bool ExchangeDate(HWND picker, bool save, CKLXDateTime& value) {
    if (!picker) return false;
    SYSTEMTIME st = {};
    if (save) {
        if (SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID) value.SetDT(&st);
    } else if (value.IsValid()) {
        value.GetSYSTEMTIME(&st);
        SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    }
    return true;
}

}  // namespace

// The date picker and list view classes must be registered before the dialog is created, since a
// template that names an unknown class makes the creation fail.
INT_PTR CDlgPosEdit::Run(HWND owner) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_DATE_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    CDynDlgTemplate dialogTemplate;
    BuildTemplate(dialogTemplate);
    return RunModal(dialogTemplate, owner);
}

// With save true the controls are copied to m_fields, otherwise m_fields to the controls. A new
// field needs its line here, or its typed text does not reach m_fields.Read.
bool CDlgPosEdit::DoDataExchange(bool save) {
    ExchangeText(save, kSymbol, m_fields.symbol);
    ExchangeText(save, kDirection, m_fields.direction);
    ExchangeText(save, kVolume, m_fields.volume);
    ExchangeDate(GetDlgItem(kEntryDate), save, m_fields.entryDate);
    ExchangeText(save, kEntryTime, m_fields.entryTime);
    ExchangeText(save, kEntryPrice, m_fields.entryPrice);
    ExchangeDate(GetDlgItem(kExitDate), save, m_fields.exitDate);
    ExchangeText(save, kExitTime, m_fields.exitTime);
    ExchangeText(save, kExitPrice, m_fields.exitPrice);
    ExchangeText(save, kProfit, m_fields.profit);
    ExchangeText(save, kCommission, m_fields.commission);
    ExchangeText(save, kPointFactor, m_fields.pointFactor);
    return true;
}

int CDlgPosEdit::OnInitDialog() {
    ShowPos(m_set ? m_set->GetPos(0) : nullptr);
    // The grid must be attached before its columns are measured and before FillGrid, which returns
    // at once while m_grid has no window.
    m_grid.SubclassWindow(GetDlgItem(kGrid));
    m_grid.SetReportStyle(0);
    for (int c = 0; c < kPosEditColumns; ++c) {
        const PosEditColumn& column = kPosEditColumnTable[c];
        // LVM_GETSTRINGWIDTH measures the bare text without cell padding, hence the 12 pixels
        // added below: a sample 60 pixels wide gives a column of 72.
        const int width = static_cast<int>(m_grid.SendMsg(LVM_GETSTRINGWIDTHA, 0,
                                                          reinterpret_cast<LPARAM>(column.widthSample)));
        m_grid.InsertColumn(c, column.caption, width + 12);
        if (column.rightAligned) {
            LVCOLUMNA format = {};
            // The mask limits the call to the alignment, so the caption and width just set stay.
            format.mask = LVCF_FMT;
            format.fmt = LVCFMT_RIGHT;
            SendMessageA(m_grid.GetHwnd(), LVM_SETCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&format));
        }
    }
    CComboBox direction(GetDlgItem(kDirection));
    direction.AddString("Long");
    direction.AddString("Short");
    UpdateData(false);
    FillGrid();
    return 1;
}

void CDlgPosEdit::FillGrid() {
    if (!m_set || !m_grid.IsWindow()) return;
    // Row i shows position i; the rows after the last position (at least up to row 199) are blank
    // and point at no position. The texts come when a row is drawn (OnGridText), so the editor opens
    // as fast on a million positions as on ten.
    const int n = m_set->GetPosCount();
    // OnGridText knows its cached row by address and index only. A position edited in place keeps
    // both, so without this reset its old texts would be drawn.
    m_textRow = nullptr;
    // LVSICF_NOSCROLL keeps the list where the user scrolled it when the count changes.
    m_grid.SendMsg(LVM_SETITEMCOUNT, static_cast<WPARAM>(n > kPosEditEmptyRows ? n : kPosEditEmptyRows),
                   LVSICF_NOSCROLL);
    RedrawWindow(m_grid.GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

// Works without a window too: m_fields is filled, and the controls follow only when the dialog
// exists. On -1 the controls are not touched.
int CDlgPosEdit::ShowPos(const CPosRec* p) {
    if (m_fields.Show(p) < 0) return -1;
    if (m_hWnd) UpdateData(false);
    return 0;
}

// Takes the typed values into p, or into a new position when p is null, as OnAdd passes it. When
// Read refuses the input, its message is shown and the typed texts stay in the controls for
// correction.
int CDlgPosEdit::ReadFields(CPosRec* p) {
    if (!m_set) return -1;
    UpdateData(true);
    CTxt message;
    if (m_fields.Read(*m_set, p, message) < 0) {
        Tell(message);
        return -1;
    }
    FillGrid();
    return 0;
}

bool CDlgPosEdit::OnCommand(const CCommand& cmd) {
    static const CCommandEntry<CDlgPosEdit> map[] = {
        {KLX_CN_COMMAND, kDelete, kDelete, &CDlgPosEdit::OnDelete},
        {KLX_CN_COMMAND, kLoad, kLoad, &CDlgPosEdit::OnLoad},
        {KLX_CN_COMMAND, kAdd, kAdd, &CDlgPosEdit::OnAdd},
        {KLX_CN_COMMAND, kRecompute, kRecompute, &CDlgPosEdit::OnRecompute},
        {KLX_CN_COMMAND, kCommit, kCommit, &CDlgPosEdit::OnCommit},
        {KLX_CN_COMMAND, kSetCommission, kSetCommission, &CDlgPosEdit::OnSetComm},
        {KLX_CN_COMMAND, kSetSize, kSetSize, &CDlgPosEdit::OnSetSize},
    };
    return RouteCommand(*this, map, cmd) || CDialog::OnCommand(cmd);
}

bool CDlgPosEdit::OnNotify(const NMHDR& header, LRESULT& result) {
    // A list view asks for texts in the A or the W form, depending on the format agreed with its
    // parent, so both codes lead to OnGridText, which tells them apart by header.code.
    static const CNotifyEntry<CDlgPosEdit> map[] = {
        {static_cast<unsigned>(NM_CLICK), kGrid, kGrid, &CDlgPosEdit::OnGridClick},
        {static_cast<unsigned>(NM_DBLCLK), kGrid, kGrid, &CDlgPosEdit::OnGridClick},
        {static_cast<unsigned>(LVN_GETDISPINFOA), kGrid, kGrid, &CDlgPosEdit::OnGridText},
        {static_cast<unsigned>(LVN_GETDISPINFOW), kGrid, kGrid, &CDlgPosEdit::OnGridText},
    };
    return RouteNotify(*this, map, header, result);
}

// Returns the pressed button's id; callers go on only with KLX_IDYES. noByDefault makes No the
// default button, which the deletion and the two bulk changes use.
int CDlgPosEdit::Ask(const char* question, bool noByDefault) {
    unsigned style = KLX_MB_YESNO | KLX_MB_ICONQUESTION | KLX_MB_TOPMOST;
    if (noByDefault) style |= KLX_MB_DEFBUTTON2;
    return KlxMsgBox(m_hWnd, question, kQuonelBoxTitle, style);
}

void CDlgPosEdit::Tell(const char* text) { KlxMsgBox(m_hWnd, text, "", KLX_MB_OK); }

// The grid can have more rows than the set has positions: with 3 positions, rows 0 to 2 give one,
// while row 3 and -1 give null.
CPosRec* CDlgPosEdit::PositionAt(int row) const {
    return m_set && row >= 0 && row < m_set->GetPosCount() ? m_set->GetPos(row) : nullptr;
}

// Null stands both for no selection and for a selected blank row. No message is shown, so clicking
// a blank row just leaves the fields as they are.
CPosRec* CDlgPosEdit::FirstSelectedPosition() {
    return m_grid.GetSelectedRows() > 0 ? PositionAt(m_grid.GetSelectedRow(0)) : nullptr;
}

void CDlgPosEdit::OnGridText(unsigned, const NMHDR& header, LRESULT& result) {
    result = 0;
    // The A and W forms of the notification differ only in the character type of the text.
    LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(&header))->item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    const CPosRec* p = PositionAt(item.iItem);
    const char* text = "";
    if (p && item.iSubItem >= 0 && item.iSubItem < kPosEditColumns) {
        // A row is drawn a cell at a time: its texts are made once.
        if (p != m_textRow || item.iItem != m_textRowIndex) {
            PosEditGridRow(*p, item.iItem, m_rowTexts);
            m_textRow = p;
            m_textRowIndex = item.iItem;
        }
        text = m_rowTexts[item.iSubItem];
    }
    if (header.code == LVN_GETDISPINFOW) {
        const std::wstring wide = WideFromAnsi(text);
        // The item is viewed through the A structure, but in the W form its buffer takes wide
        // characters, hence the cast. lstrcpyn cuts the text to cchTextMax - 1 characters and ends
        // it with a null.
        lstrcpynW(reinterpret_cast<LPWSTR>(item.pszText), wide.c_str(), item.cchTextMax);
    } else {
        lstrcpynA(item.pszText, text, item.cchTextMax);
    }
}

// Blank rows in the selection are dropped. An empty result has already been reported to the user,
// so callers simply return.
std::vector<CPosRec*> CDlgPosEdit::SelectedPositions() {
    std::vector<CPosRec*> positions;
    const int n = m_grid.GetSelectedRows();
    for (int i = 0; i < n; ++i)
        if (CPosRec* p = PositionAt(m_grid.GetSelectedRow(i))) positions.push_back(p);
    if (positions.empty()) Tell("Select the Rows - no rows have been selecetd!");
    return positions;
}

// After a Yes, p is still null and ReadFields adds a new position. The dialog is not ended here,
// so the user can go on editing.
void CDlgPosEdit::OnOK() {
    CPosRec* p = FirstSelectedPosition();
    if (!p && Ask("No Position selected - Add as new Position?", false) != KLX_IDYES) return;
    ReadFields(p);
}

void CDlgPosEdit::OnLoad(unsigned) {
    if (const CPosRec* p = FirstSelectedPosition()) ShowPos(p);
}

void CDlgPosEdit::OnGridClick(unsigned, const NMHDR&, LRESULT& result) {
    OnLoad(kLoad);
    result = 0;
}

void CDlgPosEdit::OnAdd(unsigned) { ReadFields(nullptr); }

void CDlgPosEdit::OnDelete(unsigned) {
    if (!m_set) return;
    const int n = m_grid.GetSelectedRows();
    if (n <= 0) {
        Tell("Select the Row(s) - no row(s) have been selecetd!");
        return;
    }
    CTxt question;
    if (n > 1) question.Format("Are you sure you want to delete %d postions?", n);
    else question = "Are you sure you want to delete this postion?";
    if (Ask(question, true) != KLX_IDYES) return;
    // With rows 2 and 5 selected, 5 goes first and row 2 still stands for the same position.
    // Deleting the grid row together with the position keeps both numberings in step for the next
    // turn.
    for (int i = n - 1; i >= 0; --i) {
        const int row = m_grid.GetSelectedRow(i);
        // From the last row up: the rows above keep their positions' indexes.
        CPosRec* p = PositionAt(row);
        if (p && m_set->DeletePos(p) >= 0) m_grid.DeleteRow(row);
    }
    // Restores the minimum number of rows and drops the cached texts, which may belong to a
    // deleted position.
    FillGrid();
}

// Computes from what is typed, not from the stored position, and refreshes only the profit box.
// The set itself is not changed.
void CDlgPosEdit::OnRecompute(unsigned) {
    UpdateData(true);
    m_fields.profit = m_fields.RecomputedProfit();
    SetItemText(kProfit, m_fields.profit);
}

// An unnamed set or a declined confirmation ends this before anything is saved. m_written takes
// the file name only on success, while the writer's message is shown for either outcome.
bool CDlgPosEdit::Commit() {
    if (!m_set) return false;
    if (m_set->filePath.IsEmpty()) {
        // Without a file the writer would make one named ".qonl" in the current folder.
        Tell("These positions have no position file yet: close the editor and save them with File > Save As.");
        return false;
    }
    if (!ConfirmPositionFileWrite(*m_set, m_hWnd)) return false;
    CTxt message;
    const int result = m_set->SaveZVM(message, 0, 1);
    if (result >= 0) m_written = m_set->SavedFileName();
    Tell(message);
    return result >= 0;
}

void CDlgPosEdit::OnCommit(unsigned) { Commit(); }

void CDlgPosEdit::OnSetComm(unsigned) {
    const std::vector<CPosRec*> positions = SelectedPositions();
    if (positions.empty()) return;
    // m_fields holds the texts of the last exchange, so the commission typed since then has to be
    // fetched before it is parsed.
    UpdateData(true);
    const float fee = PosEditNumber(m_fields.commission);
    CTxt question;
    question.Format("Set the commission to %.2f$ for all the %d selected positions?", static_cast<double>(fee),
                    static_cast<int>(positions.size()));
    if (Ask(question, true) != KLX_IDYES) return;
    PosEditSetCommission(positions, fee);
    FillGrid();
}

void CDlgPosEdit::OnSetSize(unsigned) {
    const std::vector<CPosRec*> positions = SelectedPositions();
    if (positions.empty()) return;
    UpdateData(true);
    const float factor = PosEditNumber(m_fields.pointFactor);
    CTxt question;
    question.Format("Multiply the position sizes by factor %.1fx for all the %d selected positions?",
                    static_cast<double>(factor), static_cast<int>(positions.size()));
    if (Ask(question, true) != KLX_IDYES) return;
    CTxt message;
    // A negative result is a refusal: its message is shown and the grid is not refilled.
    if (PosEditScaleSizes(positions, factor, message) < 0) {
        Tell(message);
        return;
    }
    FillGrid();
}

// No to the first question keeps the editor open; the second decides whether Commit runs. The base
// class is called by name because this class's own OnOK would store the fields instead of ending
// the dialog.
void CDlgPosEdit::OnCancel() {
    if (Ask("Are you sure you want to close?", false) != KLX_IDYES) return;
    if (Ask("Save Changes?", false) == KLX_IDYES) Commit();
    CDialog::OnOK();
}
