#pragma once
// CKLXPortfolioHost: what the program that shows a portfolio window supplies. The window calls it
// to add, modify and close positions, to report clicks and to ask for tooltip texts; the host is
// not owned by the window and must outlive it.
class CKLXPortfolio;
class CKLXPortfolioPos;
class CTxt;

// Mouse messages handed to OnPortfolioEvent.
constexpr int KLX_PORTFOLIO_LBUTTONDOWN = 513;
constexpr int KLX_PORTFOLIO_LBUTTONUP = 514;

class CKLXPortfolioHost {
public:
    virtual ~CKLXPortfolioHost() = default;
    // Tooltip of position into text; left empty, the window shows its own. The result is ignored.
    virtual int GetPosTipText(CKLXPortfolioPos* position, CTxt* text) = 0;
    // A left button down or up (message 513/514) over position, null beside every tile. Ignored.
    virtual int OnPortfolioEvent(CKLXPortfolio* window, int message, CKLXPortfolioPos* position) = 0;
    // Two operations the window never calls: a host may use them for its own purposes.
    virtual int OnPortfolioReserved1() { return 0; }
    virtual int OnPortfolioReserved2() { return 0; }
    // Fills the fresh record; >= 0 keeps it (the window adds and saves it), < 0 discards it.
    virtual int AddPosition(CKLXPortfolioPos* newPosition) = 0;
    // Changes position (null when none is current); >= 0 makes the window save the portfolio.
    virtual int ModifyPosition(CKLXPortfolioPos* position) = 0;
    // Closes position (may be null). The result is ignored.
    virtual int ClosePosition(CKLXPortfolioPos* position) = 0;
};
