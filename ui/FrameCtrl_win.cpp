/*
 * Draws a button as a captioned frame from the colours, font, caption and alignment kept in the
 * object. Setters store their value, rebuild the font if its description changed and, except for
 * SetRounded, call Repaint; OnPaint then hands the paint context and client area to Paint, which
 * does all the drawing. PreSubclassWindow loads the font description from the window, so font
 * settings made before it runs are overwritten, while colours and alignment set earlier are kept.
 */
#include "ui/FrameCtrl.h"
#include <cstdlib>
#include <cstring>

namespace {
const int kCaptionInset = 10;  // from the frame's side to the caption of a group frame
const int kBandInset = 2;      // from the panel's side to the caption in the title band
const int kCorner = 10;        // ellipse of the rounded corners

// The caption's left and right in the frame r: inset from the aligned side, or centred.
void PlaceCaption(RECT& t, const RECT& r, int width, int alignment, int inset) {
    // With a frame from 1 to 199 and a caption 60 wide, centring gives left 1 + (198 - 60) / 2 =
    // 70, right alignment with inset 10 gives 129, and left alignment gives 11. A caption wider
    // than the frame is not cut here; centred, it overhangs both sides.
    if (alignment == 1)
        t.left = r.left + (r.right - r.left - width) / 2;
    else if (alignment == 2)
        t.left = r.right - inset - width;
    else
        t.left = r.left + inset;
    t.right = t.left + width;
}

// The blanks are measured and filled as part of the caption, which leaves a gap between the text
// and the frame line on each side.
CTxt Padded(const char* text) {
    CTxt padded(" ");
    padded += text;
    padded += " ";
    return padded;
}
}  // namespace

CFrameCtrl::CFrameCtrl()
    : m_frameColor(GetSysColor(COLOR_BTNSHADOW)),
      m_titleBkColor(GetSysColor(COLOR_BTNFACE)),
      m_bodyBkColor(GetSysColor(COLOR_BTNFACE)),
      m_textColor(GetSysColor(COLOR_WINDOWTEXT)) {
    // While the stored caption is empty, Paint shows the window's own text.
    m_caption.MakeEmpty();
}

bool CFrameCtrl::Create(const char* className, const char* text, DWORD style, const RECT& rect, HWND parent,
                        UINT id) {
    return CWnd::Create(className, text, style | BS_ICON, rect, parent, id);
}

bool CFrameCtrl::PreCreateWindow(CREATESTRUCTW& cs) {
    cs.style |= BS_ICON;
    return true;
}

void CFrameCtrl::PreSubclassWindow() {
    // Needed for a window that was made without the style; where creation already set the bit,
    // this changes nothing.
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetWindowLongPtrW(m_hWnd, GWL_STYLE) | BS_ICON);
    HFONT font = GetFont();
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    GetObjectA(font, sizeof m_logFont, &m_logFont);
    RebuildFont();
}

// m_logFont is the master description and m_font is made from it, so a change to any of its fields
// shows only after this call.
void CFrameCtrl::RebuildFont() { m_font.Reset(CreateFontIndirectA(&m_logFont)); }

void CFrameCtrl::Repaint() {
    // Before the window exists, setters only store their values.
    if (!IsWindow()) return;
    // RDW_UPDATENOW paints before the call returns, so a chain of three repainting setters paints
    // the control three times.
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The parent paints what shows behind the rounded corners.
    HWND parent = GetParent(m_hWnd);
    if (!parent) return;
    RECT area = GetWindowRect();
    // A null source window means screen coordinates; the rectangle is converted as two points into
    // the parent's client coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    InvalidateRect(parent, &area, TRUE);
    UpdateWindow(parent);
}

CFrameCtrl& CFrameCtrl::SetFrameColor(COLORREF color) {
    m_frameColor = color;
    Repaint();
    return *this;
}

CFrameCtrl& CFrameCtrl::SetTextColor(COLORREF color) {
    m_textColor = color;
    Repaint();
    return *this;
}

CFrameCtrl& CFrameCtrl::SetBkColors(COLORREF title, COLORREF body) {
    m_titleBkColor = title;
    m_bodyBkColor = body;
    Repaint();
    return *this;
}

CFrameCtrl& CFrameCtrl::SetBkColor(COLORREF color) { return SetBkColors(color, color); }

CFrameCtrl& CFrameCtrl::SetTitleBand(int band) {
    m_titleBand = band;
    Repaint();
    return *this;
}

CFrameCtrl& CFrameCtrl::SetRounded(int rounded) {
    m_rounded = rounded != 0 ? 1 : 0;
    return *this;
}

CFrameCtrl& CFrameCtrl::SetText(const char* text) {
    if (!IsWindow()) return *this;
    // Only the stored caption changes, not the window text; a null text becomes just the two
    // padding blanks.
    m_caption = Padded(text ? text : "");
    Repaint();
    return *this;
}

CFrameCtrl& CFrameCtrl::SetFontBold(int bold) {
    m_logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    RebuildFont();
    Repaint();
    return *this;
}

CFrameCtrl& CFrameCtrl::SetFontName(const char* face, BYTE charSet) {
    std::memset(m_logFont.lfFaceName, 0, sizeof m_logFont.lfFaceName);
    // Copying at most 31 characters into the zeroed array keeps the closing null.
    std::strncpy(m_logFont.lfFaceName, face ? face : "", LF_FACESIZE - 1);
    m_logFont.lfCharSet = charSet;
    RebuildFont();
    Repaint();
    return *this;
}

CFrameCtrl& CFrameCtrl::SetFontUnderline(BYTE underline) {
    m_logFont.lfUnderline = underline;
    RebuildFont();
    Repaint();
    return *this;
}

CFrameCtrl& CFrameCtrl::SetFontItalic(BYTE italic) {
    m_logFont.lfItalic = italic;
    RebuildFont();
    Repaint();
    return *this;
}

CFrameCtrl& CFrameCtrl::SetFontSize(int points) {
    // A font of that size in tenths of a point for the screen, in the current face; its height and
    // width become the control's. The measuring font is deleted again.
    CScopedWindowDC screen(nullptr);
    // At 96 dots per inch, 10 points give 96 * 10 * 10 / 720 = 13 pixels, rounded down.
    POINT size = {0, GetDeviceCaps(screen, LOGPIXELSY) * points * 10 / 720};
    POINT origin = {0, 0};
    DPtoLP(screen, &size, 1);
    DPtoLP(screen, &origin, 1);
    LOGFONTA wanted = {};
    // Subtracting the converted origin leaves a pure distance. The negative sign asks for
    // character height rather than cell height.
    wanted.lfHeight = -std::abs(size.y - origin.y);
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(wanted.lfFaceName, m_logFont.lfFaceName, sizeof wanted.lfFaceName);
    CScopedFont measured(CreateFontIndirectA(&wanted));
    // If the font cannot be made, the computed height stays, with width 0, which lets GDI choose
    // the width.
    LOGFONTA made = wanted;
    if (measured.IsValid()) GetObjectA(measured, sizeof made, &made);
    m_logFont.lfHeight = made.lfHeight;
    m_logFont.lfWidth = made.lfWidth;
    RebuildFont();
    Repaint();
    return *this;
}

CFrameCtrl& CFrameCtrl::SetLogFont(LOGFONTA font) {
    m_logFont = font;
    RebuildFont();
    Repaint();
    return *this;
}

CFrameCtrl& CFrameCtrl::SetAlignment(int alignment) {
    m_alignment = (alignment == 1 || alignment == 2) ? alignment : 0;
    Repaint();
    return *this;
}

bool CFrameCtrl::OnPaint() {
    CScopedPaint paint(m_hWnd);
    Paint(paint, GetClientRect());
    return true;
}

void CFrameCtrl::Paint(HDC dc, const RECT& client) {
    RECT r = client;
    // Leaves a one-pixel margin: a client area of 200 by 100 gives a frame from (1, 1) to (199,
    // 99).
    InflateRect(&r, -1, -1);
    // Objects made here outlive the state scope, which deselects them before they are deleted.
    CScopedPen pen(CreatePen(PS_SOLID, 1, m_frameColor));
    CScopedBrush titleBrush(CreateSolidBrush(m_titleBkColor));
    CScopedBrush bodyBrush(CreateSolidBrush(m_bodyBkColor));
    CScopedDCState state(dc);
    SelectObject(dc, m_font.IsValid() ? static_cast<HGDIOBJ>(m_font.Get()) : GetStockObject(SYSTEM_FONT));

    CTxt caption = m_caption;
    if (caption.IsEmpty()) {
        // The fallback is read at each paint and not stored, so a changed window text appears at
        // the next one.
        CTxt text = GetWindowTxt();
        if (text.IsFilled()) caption = Padded(text);
    }
    SIZE extent = {0, 0};
    if (caption.IsFilled()) GetTextExtentPoint32A(dc, caption, caption.GetLength(), &extent);
    int a = extent.cx, b = extent.cy;

    SelectObject(dc, pen);
    RECT t = {};
    if (!m_titleBand) {
        t.top = r.top;
        t.bottom = r.top + b;
        PlaceCaption(t, r, a, m_alignment, kCaptionInset);
        // The empty brush leaves the inside of a group frame unpainted. The top line runs through
        // the middle of the caption: with r.top 1 and text height 16, the caption spans 1 to 17
        // and the line lies at 9.
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        if (m_rounded)
            RoundRect(dc, r.left, r.top + b / 2, r.right, r.bottom, kCorner, kCorner);
        else
            Rectangle(dc, r.left, r.top + b / 2, r.right, r.bottom);
        // The caption's background hides the frame line behind it.
        IntersectClipRect(dc, t.left, t.top, t.right, t.bottom);
        // The clip set above also holds for the text drawn at the end, so DT_NOCLIP cannot carry
        // it outside t.
        FillRect(dc, &t, titleBrush);
    } else {
        SelectObject(dc, titleBrush);
        RoundRect(dc, r.left, r.top, r.right, r.bottom, kCorner, kCorner);
        // The title brush has filled the whole panel, and the body now covers all below the band.
        // With r.top 1 and text height 16, the body starts at 21 and the caption spans 3 to 19,
        // two pixels clear on both sides.
        RECT body = {r.left, r.top + b + 4, r.right, r.bottom};
        FillRect(dc, &body, bodyBrush);
        t.top = r.top + kBandInset;
        t.bottom = r.top + b + kBandInset;
        PlaceCaption(t, r, a, m_alignment, kBandInset);
    }
    ::SetTextColor(dc, m_textColor);
    SetBkMode(dc, TRANSPARENT);
    if (caption.IsFilled()) DrawTextA(dc, caption, -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}
