#pragma once
// CPercentProgressCtrl: a progress bar that paints itself: the bar in one colour, the rest in
// another and, across a horizontal bar, the percentage reached (or a text of the caller's) in the
// opposite colours over the two parts. It answers the standard progress-bar messages (PBM_*) from
// its own state, so a dialog drives it like the common progress control:
//
//   CPercentProgressCtrl progress;
//   progress.Create(PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, rect, dialog, 1200);
//   progress.SendMsg(PBM_SETRANGE32, 0, 200);
//   progress.SendMsg(PBM_SETPOS, 50);  // shows "25%"
//
// Colours: kDefaultColor stands for the system's colours (bar COLOR_HIGHLIGHT, rest COLOR_WINDOW)
// and, for the text, for the opposite colour of the part it crosses. Starts with the range 0..100,
// step 10, the percent text shown and no decimals.
#include "Core/ScopedWin.h"
#include "ui/PaintBuffer.h"
#include "ui/Wnd.h"
#include <commctrl.h>
#include <string>

class CPercentProgressCtrl : public CWnd {
public:
    static constexpr COLORREF kDefaultColor = 0xFF000000;
    static constexpr UINT kSetTextColor = WM_USER + 100;  // lParam colour; previous colour
    static constexpr UINT kShowText = WM_USER + 101;      // wParam flag; 0

    // The setters behind PBM_SETBARCOLOR, CCM_SETBKCOLOR, kSetTextColor and kShowText; the colour
    // setters return the previous colour.
    COLORREF SetBarColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    COLORREF SetTextColor(COLORREF color);
    void ShowText(int show);
    void SetDecimals(int decimals) { m_decimals = decimals; }  // 0 or less: a whole percentage

    // PBM_SETPOS: the previous position; -1 when the control has no window.
    int SetPos(int position);
    int GetPos() const { return m_position; }
    int GetLastBarEdge() const { return m_lastBarEdge; }  // pixels; -1 after a size change
    // The text painted across the bar: the window text when set, else the percentage.
    std::string GetShownText() const;

    // Paints the control into dc for a client rectangle (what WM_PAINT does through its
    // off-screen buffer); nothing when the range is empty.
    void Paint(HDC dc, const RECT& client);
    // The off-screen buffer kept between paints, of the client area's size; freed with the window.
    const CPaintBuffer& GetPaintBuffer() const { return m_paintBuffer; }

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnDestroy() override;

private:
    void Invalidate();
    COLORREF BarColor() const;
    COLORREF BackgroundColor() const;

    COLORREF m_textColor = kDefaultColor;
    int m_position = 0;
    int m_step = 10;
    int m_upper = 100;
    int m_lower = 0;
    std::wstring m_text;   // shown instead of the percentage when not empty
    int m_showText = 1;
    int m_lastBarEdge = -1;
    COLORREF m_barColor = kDefaultColor;
    COLORREF m_bkColor = kDefaultColor;
    int m_decimals = 0;
    CPaintBuffer m_paintBuffer;
};
