/*
 * Keeps the range, position, text and colours of a progress bar and draws them itself. Messages
 * enter through OnMessage, which stores the new state or hands it to a setter; every position
 * change ends in SetPos, which repaints at once when the bar's pixel edge has moved. Colour and
 * text changes only invalidate the window and leave the drawing to a later WM_PAINT. That message
 * runs Paint on the buffer kept between paints, and Paint works from the stored state alone, so it
 * can also draw into another device context.
 */
#include "ui/PercentProgressCtrl.h"
#include "Core/WideText.h"
#include <algorithm>
#include "ui/DoubleBufferDC.h"
#include "ui/PercentProgress.h"

// Without a window this does nothing, so colours and text visibility can be set before the control
// is created.
void CPercentProgressCtrl::Invalidate() {
    if (IsWindow()) InvalidateRect(m_hWnd, nullptr, TRUE);
}

COLORREF CPercentProgressCtrl::SetBarColor(COLORREF color) {
    // Invalidating before the assignment is harmless: it only marks the area, and the later
    // WM_PAINT reads the new colour.
    Invalidate();
    COLORREF previous = m_barColor;
    m_barColor = color;
    return previous;
}

COLORREF CPercentProgressCtrl::SetBkColor(COLORREF color) {
    Invalidate();
    COLORREF previous = m_bkColor;
    m_bkColor = color;
    return previous;
}

COLORREF CPercentProgressCtrl::SetTextColor(COLORREF color) {
    Invalidate();
    COLORREF previous = m_textColor;
    m_textColor = color;
    return previous;
}

void CPercentProgressCtrl::ShowText(int show) {
    if (IsWindow() && show != m_showText) Invalidate();
    m_showText = show;
}

COLORREF CPercentProgressCtrl::BarColor() const {
    return m_barColor == kDefaultColor ? GetSysColor(COLOR_HIGHLIGHT) : m_barColor;
}

COLORREF CPercentProgressCtrl::BackgroundColor() const {
    return m_bkColor == kDefaultColor ? GetSysColor(COLOR_WINDOW) : m_bkColor;
}

int CPercentProgressCtrl::SetPos(int position) {
    if (!IsWindow()) return -1;
    int previous = m_position;
    m_position = position;
    RECT client = GetClientRect();
    int edge = ProgressBarLength(ProgressFraction(m_position, m_lower, m_upper), client.right - client.left);
    // With the range 0..1000 and a client 150 pixels wide, positions 500 and 501 both end at pixel
    // 75, so going from one to the other repaints nothing.
    if (edge != m_lastBarEdge) {
        m_lastBarEdge = edge;
        // RDW_UPDATENOW paints before the call returns, so the bar advances even while the caller
        // is busy and dispatches no messages.
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return previous;
}

std::string CPercentProgressCtrl::GetShownText() const {
    if (!m_text.empty()) return AnsiFromWide(m_text);
    return ProgressPercentText(ProgressFraction(m_position, m_lower, m_upper), m_decimals);
}

void CPercentProgressCtrl::Paint(HDC dc, const RECT& client) {
    if (m_lower >= m_upper) return;
    const COLORREF bar = BarColor(), rest = BackgroundColor();
    const double f = ProgressFraction(m_position, m_lower, m_upper);
    const bool vertical = IsWindow() && (GetWindowLongPtrW(m_hWnd, GWL_STYLE) & PBS_VERTICAL);
    RECT barRect = client, restRect = client;
    if (vertical) {
        // A vertical bar grows from the bottom: at a quarter of a client 100 pixels high the split
        // is at 75 and the bar covers rows 75 to 99.
        int split = client.bottom - ProgressBarLength(f, client.bottom - client.top);
        barRect.top = restRect.bottom = split;
    } else {
        int split = client.left + ProgressBarLength(f, client.right - client.left);
        barRect.right = restRect.left = split;
    }
    CScopedBrush barBrush(CreateSolidBrush(bar)), restBrush(CreateSolidBrush(rest));
    // A position below the range turns the bar's rectangle inside out, one above it the rest's;
    // that part is skipped and the other fills the client.
    if (barRect.right > barRect.left && barRect.bottom > barRect.top) FillRect(dc, &barRect, barBrush);
    if (restRect.right > restRect.left && restRect.bottom > restRect.top) FillRect(dc, &restRect, restBrush);
    if (!m_showText || vertical) return;

    // The caller's text is used in its wide form, since the ANSI round trip through GetShownText
    // could lose characters.
    std::wstring text = m_text.empty() ? WideFromAnsi(GetShownText().c_str()) : m_text;
    CScopedDCState state(dc);
    HWND parent = IsWindow() ? GetParent(m_hWnd) : nullptr;
    // The font is borrowed from the parent; the saved state puts the previous one back on return.
    if (parent) SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(parent, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    const struct {
        RECT clip;
        COLORREF color;
    } parts[] = {{barRect, m_textColor == kDefaultColor ? rest : m_textColor},
                 {restRect, m_textColor == kDefaultColor ? bar : m_textColor}};
    // The text is drawn twice at the same place, centred in the whole client, once clipped to the
    // bar and once to the rest. A letter crossing the split thus changes colour in the middle.
    for (const auto& part : parts) {
        // Each pass restores the clip region when it ends; otherwise the second intersection would
        // be taken with the bar's clip and leave nothing to draw on.
        CScopedDCState clipped(dc);
        IntersectClipRect(dc, part.clip.left, part.clip.top, part.clip.right, part.clip.bottom);
        ::SetTextColor(dc, part.color);
        RECT all = client;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &all,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// The object can outlive its window, so the buffer is released here and not left to the
// destructor.
void CPercentProgressCtrl::OnDestroy() { m_paintBuffer.Free(); }

bool CPercentProgressCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;  // painting covers the whole client area
        return true;
    case WM_PAINT: {
        CScopedPaint paint(m_hWnd);
        if (m_lower >= m_upper) return true;  // the paint validated the area; nothing shows
        const RECT client = GetClientRect();
        // Declared after paint, so it is destroyed first, while the paint context is still open.
        CDoubleBufferDC buffer(paint, m_paintBuffer, SIZE{client.right - client.left, client.bottom - client.top});
        Paint(buffer, client);
        result = 0;
        return true;
    }
    case WM_SIZE:
        result = DefaultProc(message, wParam, lParam);
        // No edge inside the range is -1, so the next SetPos there repaints even if the edge comes
        // out as before.
        m_lastBarEdge = -1;
        return true;
    case WM_SETTEXT: {
        result = DefaultProc(message, wParam, lParam);
        const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
        // Null and empty text both bring the percentage back.
        std::wstring now = text ? text : L"";
        if (now != m_text) {
            m_text = now;
            Invalidate();
        }
        return true;
    }
    // Answers with the caller's text only, so it is empty while the percentage shows. A buffer of
    // 5 characters receives "Load" from "Loading", and the result is 4.
    case WM_GETTEXT: {
        // n - 1 characters and the terminator; a buffer of size 0 gets nothing.
        size_t size = static_cast<size_t>(wParam);
        wchar_t* buffer = reinterpret_cast<wchar_t*>(lParam);
        if (!buffer || size == 0) {
            result = 0;
            return true;
        }
        size_t n = std::min(size - 1, m_text.size());
        m_text.copy(buffer, n);
        buffer[n] = 0;
        result = static_cast<LRESULT>(n);
        return true;
    }
    case WM_GETTEXTLENGTH:
        result = static_cast<LRESULT>(m_text.size());
        return true;
    case PBM_SETRANGE:
        // Both limits are unsigned 16-bit here, 0 to 65535; negative or larger ones need
        // PBM_SETRANGE32.
        m_lower = LOWORD(lParam);
        m_upper = HIWORD(lParam);
        result = 0;
        return true;
    case PBM_SETRANGE32:
        m_lower = static_cast<int>(wParam);
        m_upper = static_cast<int>(lParam);
        result = 0;
        return true;
    case PBM_GETRANGE:
        // The structure is optional; wParam alone chooses which limit is returned.
        if (PBRANGE* range = reinterpret_cast<PBRANGE*>(lParam)) {
            range->iLow = m_lower;
            range->iHigh = m_upper;
        }
        result = wParam ? m_lower : m_upper;
        return true;
    case PBM_SETPOS:
        result = SetPos(static_cast<int>(wParam));
        return true;
    case PBM_GETPOS:
        result = m_position;
        return true;
    case PBM_DELTAPOS:
        // The cast back to int lets a negative delta move the bar backwards. The result is the
        // position before the move, as for PBM_SETPOS.
        result = SendMsg(PBM_SETPOS, static_cast<WPARAM>(m_position + static_cast<int>(wParam)));
        return true;
    case PBM_SETSTEP:
        result = m_step;
        m_step = static_cast<int>(wParam);
        return true;
    case PBM_STEPIT:
        result = SendMsg(PBM_SETPOS, static_cast<WPARAM>(m_position + m_step));
        return true;
    case PBM_SETBARCOLOR:
        result = static_cast<LRESULT>(SetBarColor(static_cast<COLORREF>(lParam)));
        return true;
    case CCM_SETBKCOLOR:
        result = static_cast<LRESULT>(SetBkColor(static_cast<COLORREF>(lParam)));
        return true;
    case kSetTextColor:
        result = static_cast<LRESULT>(SetTextColor(static_cast<COLORREF>(lParam)));
        return true;
    case kShowText:
        ShowText(static_cast<int>(wParam));
        result = 0;
        return true;
    default:
        return CWnd::OnMessage(message, wParam, lParam, result);
    }
}
