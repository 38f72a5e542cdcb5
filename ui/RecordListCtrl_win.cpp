/*
 * Runs a list view as an editable grid. Mouse clicks pass through MoveToHit, which stores the hit
 * cell in m_currentColumn and m_currentRow; the keys change the same two fields, and custom draw
 * reads the column back to frame a cell of the focused row. m_currentColumn is a display position,
 * so ColumnAtPosition and PositionOfColumn convert wherever the list view wants a column index.
 * AskForEditor only notifies the parent, which may call EditCell in answer. CloseEditor posts a
 * message instead of destroying the editor, so the editor outlives the call that asks for its end.
 */
#include "ui/RecordListCtrl.h"
#include "Core/MsgBox.h"
#include "Core/WideText.h"
#include <algorithm>
#include <cstring>
#include <string>

namespace {
// Posted to the grid to destroy its editor after the editor's own messages are done.
const UINT kMsgDropEditor = WM_APP + 0x3A1;

COLORREF SysColor(int index) { return GetSysColor(index); }

// A rectangle's top and left edges in one colour, bottom and right in another.
void Draw3dRect(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    // The second colour owns the top-right and bottom-left corners. For {0,0,10,5} the top edge
    // fills x 0 to 8 and the left edge y 0 to 3, while the right and bottom edges run their full
    // length.
    CScopedBrush first(CreateSolidBrush(topLeft)), second(CreateSolidBrush(bottomRight));
    RECT edge = {r.left, r.top, r.right - 1, r.top + 1};
    FillRect(dc, &edge, first);
    edge = {r.left, r.top, r.left + 1, r.bottom - 1};
    FillRect(dc, &edge, first);
    edge = {r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &edge, second);
    edge = {r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(dc, &edge, second);
}
}  // namespace

CRecordListCtrl::CRecordListCtrl() : m_popup(CreatePopupMenu()) {}

CRecordListCtrl::~CRecordListCtrl() {
    // The editor holds a reference to this grid, so it goes first, while the grid's other members
    // still exist. Left to the implicit order, it would be destroyed after the members declared
    // below it.
    m_editor.reset();
    m_tips.Reset();
}

int CRecordListCtrl::SetReportStyle(uint16_t value) {
    m_reportStyle = value;
    LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    // The view type is a small number inside LVS_TYPEMASK, not a set of independent flags, so the
    // old value is cleared before LVS_REPORT is put in.
    style = (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK | LVS_EDITLABELS)) | LVS_REPORT;
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
    const LPARAM extended = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP;
    // The first argument is a mask: the two named extended styles are switched on and the others
    // stay as they are.
    SendMsg(LVM_SETEXTENDEDLISTVIEWSTYLE, static_cast<WPARAM>(extended), extended);
    return 1;
}

int CRecordListCtrl::InsertColumn(int index, const char* heading, int width) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(heading ? heading : "");
    column.cx = width;
    // The subitem number equals the insertion index, which lets the other methods use one number
    // both as column index and as subitem.
    column.iSubItem = index;
    return static_cast<int>(SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index),
                                         reinterpret_cast<LPARAM>(&column)));
}

int CRecordListCtrl::GetColumnCount() const {
    HWND header = reinterpret_cast<HWND>(SendMsg(LVM_GETHEADER));
    // Without a header control the count is 0. ColumnOrder is then empty, and both position
    // conversions answer -1.
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

CTxt CRecordListCtrl::GetItemText(int row, int column) const {
    CTxt text;
    text.MakeEmpty();
    // The buffer limits a cell to 1023 characters and the terminator; longer text comes back cut.
    // This also bounds what the editor and the tooltip get, since both read cells through this
    // method.
    std::string buffer(1024, '\0');
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = &buffer[0];
    item.cchTextMax = static_cast<int>(buffer.size());
    LRESULT got = SendMessageA(m_hWnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    if (got > 0) {
        buffer.resize(static_cast<size_t>(got));
        text = buffer.c_str();
    }
    return text;
}

bool CRecordListCtrl::SetItemText(int row, int column, const char* text) {
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text ? text : "");
    return SendMessageA(m_hWnd, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) != 0;
}

bool CRecordListCtrl::SetItemData(int row, LPARAM data) {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = data;
    return SendMessageA(m_hWnd, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0;
}

LPARAM CRecordListCtrl::GetItemData(int row) const {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // A failed read gives 0, which a caller cannot tell from a row whose item data is 0.
    if (!SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
    return item.lParam;
}

int CRecordListCtrl::AddEmptyRow() {
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    // An index equal to the row count appends. Only column 0 is set, to an empty string, so
    // FindEmptyRow can find the new row until column 0 or 1 is filled.
    item.iItem = GetItemCount();
    item.pszText = const_cast<char*>("");
    return static_cast<int>(SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

int CRecordListCtrl::FindEmptyRow() const {
    for (int row = 0, count = GetItemCount(); row < count; ++row)
        if (GetItemText(row, 0).GetLength() == 0 && GetItemText(row, 1).GetLength() == 0) return row;
    return -1;
}

int CRecordListCtrl::EnsureEmptyRow() {
    if (FindEmptyRow() < 0) AddEmptyRow();
    return 0;
}

int CRecordListCtrl::DeleteRow(int row) {
    SendMsg(LVM_DELETEITEM, static_cast<WPARAM>(row));
    if (row >= GetItemCount() - 1 && m_currentRow >= 0) --m_currentRow;
    return 0;
}

int CRecordListCtrl::FindRowByData(LPARAM data) const {
    // The result counts from 1: data found in row 2 gives 3. Subtract 1 before using it as a row
    // index, and test for -1 first.
    for (int row = 0, count = GetItemCount(); row < count; ++row)
        if (GetItemData(row) == data) return 1 + row;
    return -1;
}

LPARAM CRecordListCtrl::GetSelectedData() const {
    int row = static_cast<int>(SendMsg(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (row < 0 || row >= GetItemCount()) return 0;
    LPARAM data = GetItemData(row);
    // When m_records has entries the answer is a row number from 1, looked up by item data. If two
    // rows carry equal data, selecting the second one still gives the number of the first.
    return m_records.empty() ? data : FindRowByData(data);
}

int CRecordListCtrl::GetSelectedRows() {
    m_selection.clear();
    // Starting at -1 makes the search include row 0, and each found row is the start of the next
    // search, so the rows are collected in ascending order. The list is a snapshot: rows inserted
    // or deleted afterwards do not change it, so call this again before GetSelectedRow.
    int row = -1;
    while ((row = static_cast<int>(SendMsg(LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0)
        m_selection.push_back(row);
    return static_cast<int>(m_selection.size());
}

int CRecordListCtrl::GetSelectedRow(int i) const {
    return i >= 0 && i < static_cast<int>(m_selection.size()) ? m_selection[static_cast<size_t>(i)] : -1;
}

// The header's order array maps display positions to column indexes.
std::vector<int> CRecordListCtrl::ColumnOrder() const {
    std::vector<int> order(static_cast<size_t>(GetColumnCount()));
    if (order.empty() ||
        !SendMsg(LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(order.size()), reinterpret_cast<LPARAM>(order.data())))
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);  // no reordering known
    return order;
}

int CRecordListCtrl::ColumnAtPosition(int position) const {
    std::vector<int> order = ColumnOrder();
    if (position < 0 || position >= static_cast<int>(order.size())) return -1;
    return order[static_cast<size_t>(position)];
}

int CRecordListCtrl::PositionOfColumn(int column) const {
    std::vector<int> order = ColumnOrder();
    // A column of -1, as from a click that hit none, passes through as -1, the value for no
    // current column.
    if (column < 0 || column >= static_cast<int>(order.size())) return -1;
    auto at = std::find(order.begin(), order.end(), column);
    return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

void CRecordListCtrl::ScrollColumnIntoView(int column) {
    std::vector<int> order = ColumnOrder();
    auto at = std::find(order.begin(), order.end(), column);
    if (column < 0 || at == order.end()) return;
    // Adds up the widths of the columns displayed before this one, then shifts the sum by the left
    // edge of row 0, which turns negative as the list scrolls. With widths 100, 150 and 80, the
    // third column and a scroll of 50, before is 250 and left is 200.
    int before = 0;
    for (auto it = order.begin(); it != at; ++it)
        before += static_cast<int>(SendMsg(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(*it)));
    int width = static_cast<int>(SendMsg(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
    RECT item0 = {LVIR_BOUNDS, 0, 0, 0};
    SendMsg(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item0));
    RECT client = GetClientRect();
    int left = before + item0.left;
    // LVM_SCROLL takes a relative distance, so scrolling by the column's present client position
    // moves it towards the left edge. In a client area 250 wide, left 200 plus width 80 passes the
    // right edge, and the list is asked to scroll by 200.
    if (left < client.left || left + width > client.right)
        SendMsg(LVM_SCROLL, static_cast<WPARAM>(before + item0.left), 0);
}

void CRecordListCtrl::RepaintFocusedRow() {
    // The frame is drawn on the focused row, not on m_currentRow, so that is the row to repaint.
    // The whole row is invalidated because the frame leaves one cell and appears in another.
    int row = static_cast<int>(SendMsg(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    if (row < 0) return;
    RECT bounds = {LVIR_BOUNDS, 0, 0, 0};
    if (SendMsg(LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds)))
        InvalidateRect(m_hWnd, &bounds, TRUE);
}

void CRecordListCtrl::FinishNewRecord() {
    // The flag is cleared before the parent is told. The parent's handler already sees the record
    // as finished, and a move it causes does not report the record a second time.
    m_flags &= ~kFlagNewRecord;
    HWND parent = GetParent(m_hWnd);
    if (parent) SendMessageW(parent, WM_COMMAND, kCmdRecordDone, 0);
}

void CRecordListCtrl::AskForEditor() {
    if (m_flags & kFlagNoEditing) return;
    // The stored display position becomes a column index here, since the parent and EditCell both
    // work with indexes. After the user drags columns the two differ.
    int column = ColumnAtPosition(m_currentColumn);
    if (column < 0 || m_currentRow < 0) return;
    CTxt text = GetItemText(m_currentRow, column);
    // The text is copied into a writable local buffer because the notification structure takes a
    // non-const pointer. It lives only until SendMessageW returns, so the parent must copy the
    // text if it wants to keep it.
    std::string buffer = static_cast<const char*>(text);
    NMLVDISPINFOA info = {};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd));
    info.hdr.code = LVN_BEGINLABELEDITA;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = m_currentRow;
    info.item.iSubItem = column;
    info.item.pszText = &buffer[0];
    info.item.cchTextMax = static_cast<int>(buffer.size());
    HWND parent = GetParent(m_hWnd);
    if (parent) SendMessageW(parent, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

void CRecordListCtrl::MoveToHit(const LVHITTESTINFO& hit, int& oldColumn) {
    // Must run before m_currentRow changes, because leaving the row is what ends the entry of a
    // new record. Moving to another cell of the same row keeps the entry going.
    if ((m_flags & kFlagNewRecord) && hit.iItem != m_currentRow) FinishNewRecord();
    oldColumn = m_currentColumn;
    m_currentColumn = PositionOfColumn(hit.iSubItem);
    ScrollColumnIntoView(hit.iSubItem);
    // This is the one place that sets m_previousRow. The arrow keys change m_currentRow without
    // touching it, so it holds the row that was current before the last click.
    m_previousRow = m_currentRow;
    m_currentRow = hit.iItem;
}

LRESULT CRecordListCtrl::OnLeftButton(UINT message, WPARAM wParam, LPARAM lParam) {
    LVHITTESTINFO hit = {};
    // The coordinates are cast to short because they are signed: with the mouse captured or
    // several monitors they can be negative.
    hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    SendMsg(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    int oldColumn = -1;
    // The current cell is updated before the default handling, so painting that the list view does
    // while it selects the row already frames the new cell.
    MoveToHit(hit, oldColumn);
    LRESULT result = DefaultProc(message, wParam, lParam);
    if (m_flags & kFlagNoEditing) return result;
    // Only the header is filled in, so the row and column of this notification stay 0. The parent
    // learns the cell from GetCurrentRow and GetCurrentColumn, which are up to date by now.
    NMITEMACTIVATE click = {};
    click.hdr.hwndFrom = m_hWnd;
    click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd));
    click.hdr.code = NM_CLICK;
    HWND parent = GetParent(m_hWnd);
    if (parent) SendMessageW(parent, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    // An editor is asked for only when the click stays in the column that was current; the row is
    // not compared. With position 2 current, a click at position 2 of another row asks, while a
    // click at position 3 just moves there. In column 0 the click must also be on the label, not
    // on an icon or empty space.
    if (m_currentColumn != -1 && m_currentColumn == oldColumn && (hit.iSubItem != 0 || (hit.flags & LVHT_ONITEMLABEL)))
        AskForEditor();
    return result;
}

LRESULT CRecordListCtrl::OnRightButton(UINT message, WPARAM wParam, LPARAM lParam) {
    // A handler takes over completely: neither the current cell nor the list view's selection
    // changes. The same holds below when the menu flag is off.
    if (m_handler) {
        m_handler->OnRightClick(*this);
        return 0;
    }
    if (!(m_flags & kFlagPopupMenu)) return 0;
    LVHITTESTINFO hit = {};
    hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    SendMsg(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    int oldColumn = -1;
    MoveToHit(hit, oldColumn);
    LRESULT result = DefaultProc(message, wParam, lParam);
    while (GetMenuItemCount(m_popup) > 0) DeleteMenu(m_popup, 0, MF_BYPOSITION);
    // The menu object is kept between clicks, so the loop above empties it first; otherwise these
    // two entries would pile up with every click.
    AppendMenuA(m_popup, MF_STRING, kCmdDeleteRecord, "Delete this Record");
    AppendMenuA(m_popup, MF_STRING, kCmdAddRecord, "Add new Record");
    // The menu opens at the clicked point.
    POINT at = hit.pt;
    ClientToScreen(m_hWnd, &at);
    UINT chosen = static_cast<UINT>(
        TrackPopupMenu(m_popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, m_hWnd, nullptr));
    // With TPM_RETURNCMD the choice comes back as the return value rather than through a
    // WM_COMMAND message, so it is passed on here. Zero means the menu was left without a choice.
    if (chosen) OnRecordCommand(chosen);
    return result;
}

void CRecordListCtrl::OnRecordCommand(unsigned id) {
    HWND parent = GetParent(m_hWnd);
    // Only a deletion needs a confirmation, and any answer but yes stops it before the parent
    // hears of it. The grid removes no row itself; the parent has to act on the command.
    if (id == kCmdDeleteRecord &&
        KlxMsgBox(parent, "Are you sure you want to delete selected Record?", "", KLX_MB_YESNO) != KLX_IDYES)
        return;
    if (parent) SendMessageW(parent, WM_COMMAND, id, 0);
}

bool CRecordListCtrl::OnKey(WPARAM key, LPARAM lParam, LRESULT& result) {
    const int columns = GetColumnCount();
    switch (key) {
    case VK_TAB:
    case VK_RIGHT:
        if (m_flags & kFlagNewRecord) {
            ++m_currentColumn;
            // During entry of a new record the step past the last column offers to finish it. With
            // 3 columns and position 2 current, the position becomes 3 and the question appears; a
            // refusal starts over at position 0 and asks for an editor there.
            if (m_currentColumn >= columns) {
                if (KlxMsgBox(GetParent(m_hWnd), "Add new Record?", "", KLX_MB_YESNO) == KLX_IDYES) {
                    FinishNewRecord();
                    result = DefaultProc(WM_KEYDOWN, key, lParam);
                    return true;
                }
                m_currentColumn = 0;
            }
            AskForEditor();
            result = DefaultProc(WM_KEYDOWN, key, lParam);
            return true;
        }
        if (m_currentColumn + 1 < columns) {
            ++m_currentColumn;
            ScrollColumnIntoView(ColumnAtPosition(m_currentColumn));
            RepaintFocusedRow();
        }
        // The key is consumed here. Passed on, the right arrow would also make the list view
        // scroll sideways by its own rule.
        result = 0;
        return true;
    case VK_LEFT:
        // The position may go down to -1, where no cell is framed and F2 does nothing.
        if (m_currentColumn > -1) {
            --m_currentColumn;
            ScrollColumnIntoView(ColumnAtPosition(m_currentColumn));
            RepaintFocusedRow();
        }
        result = 0;
        return true;
    case VK_UP:
        // Returning false lets the list view move its own selection and focus as well, so this
        // only keeps m_currentRow in step with it.
        if (m_currentRow > 0) --m_currentRow;
        return false;
    case VK_DOWN:
        // The selection never moves past the last row; neither does the current row.
        if (m_currentRow + 1 < GetItemCount()) ++m_currentRow;
        return false;
    case VK_F2:
        if (m_currentColumn != -1) AskForEditor();
        return false;
    default:
        return false;
    }
}

LRESULT CRecordListCtrl::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
    const DWORD stage = draw.nmcd.dwDrawStage;
    // The list view asks stage by stage: the answer for the whole control brings one call per row,
    // and the answer for a row brings one per cell. CDRF_NOTIFYITEMDRAW has the same value as
    // CDRF_NOTIFYSUBITEMDRAW, so one return serves both stages.
    if (stage == CDDS_PREPAINT || stage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYITEMDRAW;
    const int row = static_cast<int>(draw.nmcd.dwItemSpec);
    if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        // Defaults are set for each cell because the same structure serves the cells of a row in
        // turn; without them a cell's own colour could carry over to its neighbours. The
        // post-paint request is what later gives the current cell its frame.
        draw.clrText = m_colors.GetDefaultTextColor();
        draw.clrTextBk = m_colors.GetDefaultBkColor();
        uint32_t text = m_colors.GetCellTextColor(row, draw.iSubItem), background = m_colors.GetRowBkColor(row);
        if (text != kNoGridColor) draw.clrText = text;
        if (background != kNoGridColor) draw.clrTextBk = background;
        return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    }
    if (stage == (CDDS_ITEMPOSTPAINT | CDDS_SUBITEM)) {
        int focused = static_cast<int>(SendMsg(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        // draw.iSubItem is a column index, hence the conversion. Drawing after the normal paint
        // puts the frame over the cell's finished content.
        if (m_currentColumn != -1 && row == focused && draw.iSubItem == ColumnAtPosition(m_currentColumn)) {
            DrawCurrentCell(draw.nmcd.hdc, row, draw.iSubItem);
            return CDRF_SKIPDEFAULT;
        }
    }
    return CDRF_DODEFAULT;
}

RECT CRecordListCtrl::CellRect(int row, int column) const {
    RECT cell = {};
    // For subitem 0 the bounds would cover the entire row, so column 0 uses its label rectangle.
    // In both messages the rectangle also carries the input: left holds the wanted part, and top
    // the subitem number.
    if (column == 0) {
        cell.left = LVIR_LABEL;
        SendMsg(LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    } else {
        cell.top = column;
        cell.left = LVIR_BOUNDS;
        SendMsg(LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    }
    return cell;
}

void CRecordListCtrl::DrawCurrentCell(HDC dc, int row, int column) {
    RECT item = {LVIR_BOUNDS, 0, 0, 0};
    SendMsg(LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    RECT cell = CellRect(row, column);
    // The height comes from the row, so the frame fills the row from top to bottom whichever
    // rectangle CellRect used.
    cell.top = item.top;
    cell.bottom = item.bottom;
    CScopedDCState state(dc);
    CScopedBrush face(CreateSolidBrush(SysColor(COLOR_BTNFACE)));
    FillRect(dc, &cell, face);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMsg(WM_GETFONT)));
    SIZE blank = {};
    GetTextExtentPoint32A(dc, " ", 1, &blank);
    RECT text = cell;
    // The margin is two blanks of the grid's own font on each side, so the font must be selected
    // before the blank is measured.
    text.left += 2 * blank.cx;
    text.right -= 2 * blank.cx;
    CTxt value = GetItemText(row, column);
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, SysColor(COLOR_BTNTEXT));
    DrawTextA(dc, value, value.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    Draw3dRect(dc, cell, SysColor(COLOR_BTNSHADOW), SysColor(COLOR_BTNFACE));
    RECT inner = {cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
    Draw3dRect(dc, inner, SysColor(COLOR_3DDKSHADOW), SysColor(COLOR_BTNHIGHLIGHT));
}

CTxt CRecordListCtrl::TipText(unsigned toolId) const {
    int row = 0, column = 0;
    RecordCellFromToolId(toolId, row, column);
    CTxt text = GetItemText(row, column);
    if (text.GetLength() > kRecordTipChars) {
        std::string cut(static_cast<const char*>(text), static_cast<size_t>(kRecordTipChars));
        text = cut.c_str();
    }
    return text;
}

void CRecordListCtrl::UpdateTip(int x, int y, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_tips.IsValid()) {
        m_tips.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                     UiModuleInstance(), nullptr));
        if (!m_tips.IsValid()) return;
    }
    LVHITTESTINFO hit = {};
    hit.pt = {x, y};
    SendMsg(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    unsigned id = hit.iItem >= 0 && hit.iSubItem >= 0 ? RecordCellToolId(hit.iItem, hit.iSubItem) : ~0u;
    // One tool exists at a time, and its identifier encodes the cell. Moving to another cell
    // replaces the tool, which makes the tooltip ask for the new text; ~0u stands for no tool.
    if (id != m_tipId) {
        TTTOOLINFOW tool = {};
        tool.cbSize = sizeof tool;
        tool.hwnd = m_hWnd;
        tool.uId = m_tipId;
        if (m_tipId != ~0u) SendMessageW(m_tips, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
        m_tipId = id;
        if (id != ~0u) {
            tool.uFlags = 0;  // mouse messages are relayed below (no second subclass of the grid)
            tool.uId = id;
            // The tool may cover the whole client area because the cell is known from the
            // identifier, not from the rectangle.
            tool.rect = GetClientRect();
            // The text is fetched on demand: the tooltip sends TTN_NEEDTEXT to this window, and
            // OnNotify answers it.
            tool.lpszText = LPSTR_TEXTCALLBACKW;
            SendMessageW(m_tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    MSG relayed = {};
    relayed.hwnd = m_hWnd;
    relayed.message = message;
    relayed.wParam = wParam;
    relayed.lParam = lParam;
    relayed.pt = {x, y};
    // The point in a MSG is in screen coordinates, unlike the client coordinates in lParam.
    ClientToScreen(m_hWnd, &relayed.pt);
    SendMessageW(m_tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

bool CRecordListCtrl::OnNotify(const NMHDR& header, LRESULT& result) {
    if (header.code == TTN_NEEDTEXTA) {
        NMTTDISPINFOA& info = *reinterpret_cast<NMTTDISPINFOA*>(const_cast<NMHDR*>(&header));
        CTxt text = TipText(static_cast<unsigned>(info.hdr.idFrom));
        // The copy stops at the size of szText and is always terminated. Using the structure's own
        // buffer avoids a pointer to the local text, which is gone after the return.
        lstrcpynA(info.szText, text, static_cast<int>(sizeof info.szText));
        info.lpszText = info.szText;
        result = 0;
        return true;
    }
    if (header.code == TTN_NEEDTEXTW) {
        NMTTDISPINFOW& info = *reinterpret_cast<NMTTDISPINFOW*>(const_cast<NMHDR*>(&header));
        std::wstring text = WideFromAnsi(TipText(static_cast<unsigned>(info.hdr.idFrom)));
        // The limit here counts characters, not bytes, hence the division by the element size.
        lstrcpynW(info.szText, text.c_str(), static_cast<int>(sizeof info.szText / sizeof info.szText[0]));
        info.lpszText = info.szText;
        result = 0;
        return true;
    }
    return false;
}

bool CRecordListCtrl::OnReflectedNotify(const NMHDR& header, LRESULT& result) {
    if (header.code != NM_CUSTOMDRAW) return false;
    result = OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
    return true;
}

bool CRecordListCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_LBUTTONDOWN:
        result = OnLeftButton(message, wParam, lParam);
        return true;
    case WM_RBUTTONDOWN:
        result = OnRightButton(message, wParam, lParam);
        return true;
    case WM_MOUSEMOVE:
        UpdateTip(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), message, wParam, lParam);
        return false;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Taking the focus before the list scrolls takes it away from an open editor, whose place
        // over its cell would no longer match.
        if (GetFocus() != m_hWnd) SetFocus(m_hWnd);
        return false;
    case WM_KEYDOWN:
        return OnKey(wParam, lParam, result);
    case WM_GETDLGCODE:
        // In a dialog, Tab and the arrows would otherwise move between controls and not reach
        // OnKey.
        result = DefaultProc(message, wParam, lParam) | DLGC_WANTARROWS | DLGC_WANTTAB;
        return true;
    case WM_COMMAND:
        if (LOWORD(wParam) >= kCmdAddRecord && LOWORD(wParam) <= kCmdDeleteRecord) {
            OnRecordCommand(LOWORD(wParam));
            result = 0;
            return true;
        }
        return false;
    case kMsgDropEditor:
        // The pointer in wParam is only compared, not followed. If EditCell has put another editor
        // in place since the message was posted, the late message does not close it; after a
        // second CloseEditor there is simply nothing left.
        if (m_editor && reinterpret_cast<WPARAM>(m_editor.get()) == wParam) m_editor.reset();
        result = 0;
        return true;
    default:
        return false;
    }
}

CRecordEdit* CRecordListCtrl::EditCell(int row, int column) {
    // The old editor goes even when the new cell turns out to be invalid, so a null result leaves
    // the grid with no editor.
    m_editor.reset();
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return nullptr;
    RECT cell = CellRect(row, column);
    auto editor = std::make_unique<CRecordEdit>(*this, row, column, GetItemText(row, column));
    if (!editor->CreateOver(cell, 1)) return nullptr;
    // The grid takes ownership only after the window was created, so GetEditor gives null while
    // CreateOver runs.
    m_editor = std::move(editor);
    return m_editor.get();
}

void CRecordListCtrl::CloseEditor() {
    // Posting defers the destruction until the editor's own message handler has returned;
    // destroying it at once would pull the object from under its running code.
    if (m_editor) PostMessageW(m_hWnd, kMsgDropEditor, reinterpret_cast<WPARAM>(m_editor.get()), 0);
}
