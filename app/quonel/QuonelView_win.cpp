/*
 * Shows the set's grid as a virtual list, with an optional chart window lying over it. FillList
 * turns the grid header into columns and tells the control how many rows exist; from then on the
 * control asks OnGetDispInfo for each text it draws, which is read straight from the set. The list
 * therefore has to be filled again when the grid changes, or its count and columns no longer
 * match. The chart is a child of the list window and is created, resized and destroyed separately
 * from the list's contents.
 */
#include "app/quonel/QuonelView.h"
#include <commctrl.h>
#include "Core/WideText.h"
#include "app/quonel/ListText.h"
#include "app/quonel/Resource.h"
#include "positions/PosSet.h"

namespace {
constexpr int kMargins[] = {70, 50, 50, 50};  // left, top, right, bottom of the chart's plot
}  // namespace

CQuonelView::~CQuonelView() { DestroyChart(); }

bool CQuonelView::CreateView(HWND parent, const RECT& rect, UINT id) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS;
    if (!CreateEx(0, WC_LISTVIEWW, "", style, rect, parent, id)) return false;
    SendMsg(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
            LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    return true;
}

void CQuonelView::ClearList() {
    // The count drops to zero first, so the control has no rows to request texts for while its
    // columns go.
    SendMsg(LVM_SETITEMCOUNT, 0);
    SendMsg(LVM_DELETEALLITEMS);
    // Removing column 0 shifts the others down, so the same index is deleted until the control
    // reports that none is left.
    while (SendMsg(LVM_DELETECOLUMN, 0)) {
    }
    m_columns = 0;
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CQuonelView::FillList() {
    ClearList();
    const CTxtArray& header = m_set.GetGridHeader();
    CScopedWindowDC dc(m_hWnd);
    HFONT font = GetFont();
    // Widths are measured in the list's own font; the device context starts with a different one,
    // which is put back before the context is released.
    HGDIOBJ oldFont = font ? SelectObject(dc.Get(), font) : nullptr;
    for (int i = 0; i < header.GetSize(); ++i) {
        QuonelListColumn column = ParseListHeader(header.GetAtTxt(i));
        std::wstring measure = WideFromAnsi(column.measureText);
        SIZE size = {};
        GetTextExtentPoint32W(dc.Get(), measure.c_str(), static_cast<int>(measure.size()), &size);
        std::wstring caption = WideFromAnsi(column.caption);
        LVCOLUMNW lvc = {};
        lvc.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        lvc.fmt = column.rightAlign ? LVCFMT_RIGHT : LVCFMT_LEFT;
        // The extra 12 pixels leave room for the cell's inner margins: a measured text of 48
        // pixels gives a column of 60.
        lvc.cx = size.cx + 12;
        lvc.pszText = caption.data();
        lvc.iSubItem = i;
        if (SendMsg(LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lvc)) >= 0) ++m_columns;
    }
    if (oldFont) SelectObject(dc.Get(), oldFont);
    // The count change itself repaints nothing; the InvalidateRect below redraws the whole list
    // once.
    SendMsg(LVM_SETITEMCOUNT, static_cast<WPARAM>(m_set.GetGridRows().GetSize()), LVSICF_NOINVALIDATEALL);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool CQuonelView::OnGetDispInfo(NMHDR& header) {
    if (header.code == LVN_GETDISPINFOW) {
        auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
        // A request without a text part or a usable buffer counts as handled, with nothing
        // written.
        if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return true;
        GetListCell(m_set.GetGridRows().GetAtTxt(info.item.iItem), info.item.iSubItem, m_cell);
        std::wstring text = WideFromAnsi(m_cell);
        // The copy is cut to fit and always terminated: a buffer of 260 takes at most 259
        // characters.
        lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
        return true;
    }
    if (header.code == LVN_GETDISPINFOA) {
        auto& info = reinterpret_cast<NMLVDISPINFOA&>(header);
        if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return true;
        GetListCell(m_set.GetGridRows().GetAtTxt(info.item.iItem), info.item.iSubItem, m_cell);
        lstrcpynA(info.item.pszText, m_cell, info.item.cchTextMax);
        return true;
    }
    return false;
}

CKLXChartWnd* CQuonelView::CreateChart() {
    if (m_chart) return m_chart.get();
    auto chart = std::make_unique<CKLXChartWnd>();
    RECT client = GetClientRect();
    // The chart becomes a member only once its window exists. On failure the local pointer frees
    // it and m_chart stays null, so a later call can try again.
    if (!chart->Create(&client, m_hWnd, IDC_CHART, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP) &&
        !chart->IsWindow())
        return nullptr;
    chart->SetMargins({kMargins[0], kMargins[1], kMargins[2], kMargins[3]});
    chart->SetChartRect({client.left, client.top, client.right, client.bottom});
    m_chart = std::move(chart);
    return m_chart.get();
}

void CQuonelView::DestroyChart() {
    if (!m_chart) return;
    m_chart->DestroyWindow();
    m_chart.reset();
}

void CQuonelView::ResizeChart() {
    if (!m_chart || !m_chart->IsWindow()) return;
    RECT client = GetClientRect();
    MoveWindow(m_chart->GetHwnd(), 0, 0, client.right, client.bottom, TRUE);
    m_chart->SetChartRect({client.left, client.top, client.right, client.bottom});
}

void CQuonelView::SetListStyle(unsigned command) {
    DWORD view = 0;
    switch (command) {
        case ID_VIEW_SMALLICON: view = LVS_SMALLICON; break;
        case ID_VIEW_LARGEICON: view = LVS_ICON; break;
        case ID_VIEW_LIST: view = LVS_LIST; break;
        case ID_VIEW_DETAILS: view = LVS_REPORT; break;
        case ID_VIEW_LINEUP: SendMsg(LVM_ARRANGE, LVA_SNAPTOGRID); return;
        default: return;
    }
    LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    // The view type is a two-bit value, not separate flags, so the old one must be cleared first:
    // report (1) combined with small icon (2) would give 3, which is the list view.
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | view);
}

unsigned CQuonelView::GetListStyleCommand() const {
    switch (GetWindowLongPtrW(m_hWnd, GWL_STYLE) & LVS_TYPEMASK) {
        case LVS_SMALLICON: return ID_VIEW_SMALLICON;
        case LVS_ICON: return ID_VIEW_LARGEICON;
        case LVS_LIST: return ID_VIEW_LIST;
        default: return ID_VIEW_DETAILS;
    }
}
