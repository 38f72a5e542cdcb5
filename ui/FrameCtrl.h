#pragma once
// CFrameCtrl: a button control that paints itself as a captioned frame, either a group frame with
// its caption on the top line or a panel with a filled title band over a filled body. Setters
// chain:
//
//   CFrameCtrl frame;
//   frame.Create("BUTTON", "Parameters", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, rect, dialog, 1003);
//   frame.SetFrameColor(RGB(0, 0, 128)).SetAlignment(1).SetFontBold(1);
//
// Every setter but SetRounded repaints the control and the parent behind it at once.
#include "Core/ScopedWin.h"
#include "ui/Controls.h"

class CFrameCtrl : public CButton {
public:
    CFrameCtrl();

    // The button's creation with BS_ICON added (the control paints its caption itself).
    bool Create(const char* className, const char* text, DWORD style, const RECT& rect, HWND parent,
                UINT id) override;

    CFrameCtrl& SetFrameColor(COLORREF color);
    CFrameCtrl& SetTextColor(COLORREF color);
    CFrameCtrl& SetBkColors(COLORREF title, COLORREF body);
    CFrameCtrl& SetBkColor(COLORREF color);  // title and body
    CFrameCtrl& SetTitleBand(int band);      // 0 group frame, other: panel with a title band
    CFrameCtrl& SetRounded(int rounded);     // rounded corners; shown at the next paint
    // The caption " text " (padded with one blank each side); ignored before the window exists.
    CFrameCtrl& SetText(const char* text);
    CFrameCtrl& SetFontBold(int bold);
    CFrameCtrl& SetFontName(const char* face, BYTE charSet);  // face cut to 31 characters
    CFrameCtrl& SetFontUnderline(BYTE underline);
    CFrameCtrl& SetFontItalic(BYTE italic);
    CFrameCtrl& SetFontSize(int points);  // height and width of that point size on the screen
    CFrameCtrl& SetLogFont(LOGFONTA font);
    CFrameCtrl& SetAlignment(int alignment);  // 1 centre, 2 right, any other value left (0)

    // Paints the control into dc for a client area of the given size (what WM_PAINT does).
    void Paint(HDC dc, const RECT& client);

    const CTxt& GetCaption() const { return m_caption; }
    int GetAlignment() const { return m_alignment; }
    int IsRounded() const { return m_rounded; }
    const LOGFONTA& GetLogFont() const { return m_logFont; }

protected:
    bool PreCreateWindow(CREATESTRUCTW& cs) override;
    void PreSubclassWindow() override;
    bool OnPaint() override;

private:
    void RebuildFont();
    void Repaint();

    CTxt m_caption;
    COLORREF m_frameColor;
    COLORREF m_titleBkColor;
    COLORREF m_bodyBkColor;
    COLORREF m_textColor;
    int m_titleBand = 0;
    int m_rounded = 1;
    int m_alignment = 0;
    LOGFONTA m_logFont = {};
    CScopedFont m_font;
};
