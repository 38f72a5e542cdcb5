#pragma once
// CKLXPortfolio: the portfolio window. A child window of class "KLX_Portfolio_Window" that shows
// the open positions of its model (ui/PortfolioModel.h) as a stack of tiles - a header with the
// totals, then per position its symbol, size and profit line and a bar on which stop, entry,
// target and current price lie on a percent or amount scale - with the price under the mouse, a
// tooltip of the position and a popup menu (right button) whose commands it runs itself.
//
//   auto* portfolio = new CKLXPortfolio;         // drawing defaults and settings of [Portfolio]
//   portfolio->Create(&rect, parent, 2001, WS_CHILD | WS_VISIBLE);
//   portfolio->portfolioFile = "C:/Database/TOLV/Main.txt";
//   portfolio->host = &myHost;                    // adds, modifies and closes positions
//
// Destroying it releases the process's drawing resources (the next user rebuilds them).
#include "Core/ScopedWin.h"
#include "ui/PortfolioLayout.h"
#include "ui/PortfolioModel.h"
#include "ui/PaintBuffer.h"
#include "ui/Wnd.h"

constexpr int KLX_PORTFOLIO_TIP_MAX = 1014;  // characters of a tooltip text shown

class CKLXPortfolio : public CWnd, public CKLXPortfolioModel {
public:
    CKLXPortfolio();
    ~CKLXPortfolio() override;

    // Creates the window and its tooltip control. 1; 0 when the window cannot be made (a window
    // without tooltips still counts).
    using CWnd::Create;
    int Create(const RECT* rect, HWND parent, unsigned id, unsigned long style);

    // The whole window's picture into dc (client: the client rectangle), as a paint does.
    void Paint(HDC dc, const RECT& client);
    // The tiles, bars and texts into dc over the drawing area (client rectangle).
    void DrawPortfolio(HDC dc);

    HWND GetToolTipHwnd() const { return m_tooltip; }
    const CTxt& GetTipText() const { return m_tipText; }  // the last tooltip text built
    COLORREF GetBackgroundColour() const { return m_backgroundColour; }
    int IsCursorInBar() const { return m_cursorInBar; }
    // The off-screen buffer kept between paints, of the client area's size; freed with the window.
    const CPaintBuffer& GetPaintBuffer() const { return m_paintBuffer; }

protected:
    bool OnPaint() override;
    bool OnEraseBkgnd(HDC dc) override;
    void OnDestroy() override;
    bool OnMouse(UINT message, int x, int y, WPARAM keys) override;
    bool OnCommand(const CCommand& cmd) override;
    void* BoxOwner() const override;
    // Shows the popup menu at the screen point and answers the command chosen (0: none).
    virtual unsigned TrackMenu(HMENU menu, POINT screen);

private:
    void OnMouseMove(int x, int y, WPARAM keys);
    void ShowPopupMenu(int x, int y);
    void DrawNotice(HDC dc);
    void DrawEmpty(HDC dc);
    void DrawHeader(HDC dc);
    void DrawTile(HDC dc, const KlxPortfolioFrame& frame, const KlxPortfolioScale& scale, int i, bool scaleOn);
    void DrawScale(HDC dc, const KlxPortfolioFrame& frame, const KlxPortfolioScale& scale,
                   const KlxPortfolioTile& tile, bool firstTile);
    void UpdateTip(int x, int y, WPARAM keys);

    COLORREF m_backgroundColour = 0;
    CScopedBrush m_background;
    RECT m_area = {};          // drawing area of the last paint
    int m_tileLeft = 5;
    int m_gap = 10;
    int m_cursorInBar = 0;     // the last paint found the cursor price inside the current bar
    CScopedWindow m_tooltip;
    CTxt m_tipText;
    CScopedMenu m_menu;
    bool m_comInitialised = false;
    CPaintBuffer m_paintBuffer;
};
