// The in-place editor of the record grid.
#include "Core/MsgBox.h"
#include "ui/RecordListCtrl.h"
#include <algorithm>
#include <cstring>
#include <string>

// The text is kept twice: m_startText stays as it was, so Leave can tell whether the user changed
// anything. A null text counts as empty.
CRecordEdit::CRecordEdit(CRecordListCtrl& grid, int row, int column, const char* text)
    : m_grid(grid), m_row(row), m_column(column), m_text(text ? text : ""), m_startText(text ? text : "") {}

bool CRecordEdit::CreateOver(const RECT& rect, UINT id, DWORD style) {
    if (!Create("EDIT", m_text, WS_CHILD | WS_VISIBLE | WS_BORDER | style, rect, m_grid.GetHwnd(), id)) return false;
    // The font is set before SizeToText, which measures in the grid's font, so that the measured
    // and the drawn text agree. Selecting everything afterwards lets the first typed character
    // replace the old text.
    SetFont(m_grid.GetFont(), false);
    SetFocus(m_hWnd);
    SizeToText();
    SendMsg(EM_SETSEL, 0, -1);
    SendMsg(EM_SCROLLCARET);
    return true;
}

void CRecordEdit::SizeToText() {
    CTxt text = GetWindowTxt();
    // An empty text is measured as "X", so the editor still gets the height of a line.
    const char* measured = text.GetLength() ? static_cast<const char*>(text) : "X";
    CScopedWindowDC dc(m_hWnd);
    // A fresh device context holds the system font, so the grid's font must be selected before
    // measuring. It is declared after dc and therefore put back before dc is released.
    CScopedSelect font(dc, m_grid.GetFont());
    RECT now = GetWindowRect();
    // The window rectangle comes in screen coordinates; it is moved into the grid's client area,
    // where the limits from GetClientRect apply.
    MapWindowPoints(nullptr, m_grid.GetHwnd(), reinterpret_cast<POINT*>(&now), 2);
    RECT client = m_grid.GetClientRect();
    if (GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ES_MULTILINE) {
        SizeMultiLine(dc, measured, now, client);
        return;
    }
    SIZE size = {};
    GetTextExtentPoint32A(dc, measured, static_cast<int>(strlen(measured)), &size);
    SGridRect grown = RecordEditSingleLine({now.left, now.top, now.right, now.bottom}, size.cx, size.cy, client.right,
                                           client.bottom);
    if (grown.right != now.right || grown.bottom != now.bottom)
        SetWindowPos(m_hWnd, nullptr, 0, 0, grown.right - grown.left, grown.bottom - grown.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Word-wrapped text measured in the editor's own width and in the width up to the grid's right
// edge: the lower of the two, 5 pixels added each way; held at the grid's bottom with a scroll bar.
void CRecordEdit::SizeMultiLine(HDC dc, const char* text, const RECT& now, const RECT& client) {
    // DT_CALCRECT draws nothing and only changes the rectangles; DT_NOPREFIX measures '&' as an
    // ordinary character.
    const UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
    RECT own = {now.left, now.top, now.right, now.bottom};
    RECT wide = {now.left, now.top, client.right, now.bottom};
    DrawTextA(dc, text, -1, &own, format);
    DrawTextA(dc, text, -1, &wide, format);
    // On equal heights the editor's own width wins, so it widens to the grid's edge only when that
    // saves lines.
    RECT best = (own.bottom - own.top) <= (wide.bottom - wide.top) ? own : wide;
    int width = std::max<int>(now.right - now.left, best.right - best.left + 5);
    int height = std::max<int>(now.bottom - now.top, best.bottom - best.top + 5);
    bool capped = now.top + height > client.bottom - 2;
    // With the top at 100, a present height of 20, a needed height of 205 and the client bottom at
    // 250, the height becomes 148 and the editor ends at 248. The outer max keeps it from
    // shrinking.
    if (capped) height = std::max<int>(now.bottom - now.top, client.bottom - 2 - now.top);
    ShowScrollBar(m_hWnd, SB_VERT, capped);
    if (width != now.right - now.left || height != now.bottom - now.top)
        SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CRecordEdit::Leave() {
    if (m_reported) return;
    // Set before anything else, because the callback, the message box or the notification below
    // can move the focus and bring WM_KILLFOCUS here again; the edit is reported once.
    m_reported = true;
    CTxt text = GetWindowTxt();
    void* user = nullptr;
    RecordValidateFn validate = m_grid.GetValidation(&user);
    if (validate && _stricmp(text, m_startText) != 0) {
        CTxt message;
        message.MakeEmpty();
        if (validate(user, &m_grid, m_row, m_column, text, &message) < 0) {
            // A refused text is reported just like Escape, with a null pszText, which in
            // LVN_ENDLABELEDIT means the edit was cancelled.
            m_escape = 1;
            KlxMsgBox(m_grid.GetHwnd(), message, "", KLX_MB_OK | KLX_MB_ICONERROR);
        }
    }
    // pszText needs a writable buffer that lives until SendMessageW returns, so the text is copied
    // into a local string.
    std::string buffer = static_cast<const char*>(text);
    NMLVDISPINFOA info = {};
    info.hdr.hwndFrom = m_grid.GetHwnd();
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd));
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = m_row;
    info.item.iSubItem = m_column;
    info.item.pszText = m_escape ? nullptr : &buffer[0];
    info.item.cchTextMax = m_escape ? 0 : static_cast<int>(buffer.size());
    HWND parent = GetParent(m_grid.GetHwnd());
    if (parent)
        SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(m_grid.GetHwnd())),
                     reinterpret_cast<LPARAM>(&info));
}

bool CRecordEdit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_GETDLGCODE:
        // Without DLGC_WANTALLKEYS a dialog would take Tab, Enter and Escape for itself, and
        // WM_CHAR below would not see them.
        result = DefaultProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
        return true;
    case WM_CHAR:
        if (wParam == VK_TAB || wParam == VK_RETURN) {
            // Posted rather than sent, so the grid gets the right arrow key only after SetFocus
            // has run Leave and the edit is reported.
            PostMessageW(m_grid.GetHwnd(), WM_KEYDOWN, VK_RIGHT, 0);
            SetFocus(m_grid.GetHwnd());
            result = 0;
            return true;
        }
        if (wParam == VK_ESCAPE) {
            // Must come before SetFocus, which sends WM_KILLFOCUS at once and so runs Leave, where
            // m_escape is read.
            m_escape = 1;
            SetFocus(m_grid.GetHwnd());
            result = 0;
            return true;
        }
        // The edit control takes the character first, so that SizeToText measures the text with
        // it.
        result = DefaultProc(message, wParam, lParam);
        SizeToText();
        return true;
    case WM_KILLFOCUS:
        result = DefaultProc(message, wParam, lParam);
        Leave();
        return true;
    default:
        return false;
    }
}
