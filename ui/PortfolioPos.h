#pragma once
// CKLXPortfolioPos: one open position of the portfolio window - symbol, size, entry, target, stop
// and current price - with its profit and percent figures, its texts and the screen places the
// last paint gave it. The window owns its positions; hosts fill fresh records and update prices.
#include "Core/Graph/KLXGraph.h"
#include "Core/KLXDateTime.h"
#include "Core/Txt.h"
#include <cstdint>

// Kinds of symbol (ClassifySymbol): a share, a future (last character a digit), a currency pair.
constexpr char KLX_PORTFOLIO_SHARE = 'S';
constexpr char KLX_PORTFOLIO_FUTURE = 'F';
constexpr char KLX_PORTFOLIO_CURRENCY = 'X';

// Text formats of GetText.
enum KlxPortfolioText {
    KLX_PTXT_PRICES = 1,        // "sym,vol,entry,target,stop (current)"
    KLX_PTXT_PRICES_DATES = 2,  // as 1 with the second and the entry date-time
    KLX_PTXT_TILE = 3,          // size, percent, profit and current price: a tile's second line
    KLX_PTXT_FILE = 4,          // a line of the portfolio and mirror files
    KLX_PTXT_MENU = 5,          // "sym - size": popup menu items
    KLX_PTXT_SUMMARY = 6,       // "sym: size Entry=.., Target=.., Stop=.."
    KLX_PTXT_SNAPSHOT = 7,      // a line of the snapshot CSV
    KLX_PTXT_TOOLTIP = 8,       // the position's tooltip
};

class CKLXPortfolioPos {
public:
    CTxt symbol;
    CTxt name;                // optional description, shown as "(name)"
    double entryPrice = 0;
    double currentPrice = 0;  // set by the host; 0: no price yet
    double targetPrice = 0;
    double stopPrice = 0;
    int32_t volume = 0;       // shares or contracts; negative: short
    double multiplier = 1.0;  // value of one point per unit (Multi.ini)
    CKLXDateTime entryTime;
    CKLXDateTime secondTime;  // shown in text format 2 only
    // Set by each paint: the tile, the price bar and its scale.
    KlxRect tileRect;
    int barLeft = 0, barTop = 0, barRight = 0, barBottom = 0;
    // The scale the bar is drawn in: pixels per percent, or per dollar of profit when amountScale
    // is set; 0 when the bar has no scale.
    double pixelsPerUnit = 0;
    bool amountScale = false;
    char kind = KLX_PORTFOLIO_SHARE;
    int decimals = 2;             // price decimals: 2, or 5 for currency pairs

    // Sets kind and decimals from the symbol: 1 share, 2 future, 3 currency pair, -1 empty symbol.
    int ClassifySymbol();
    // Classifies, then takes the multiplier of the symbol (futures: its first two characters) from
    // the multipliers file; a missing file, key or a value that is no positive number leaves it.
    double ApplyMultiplier();

    // Profit of the whole position at price (multiplier x volume x move); 0 without a price, an
    // entry or a size, and for a share of volume 1 or -1 (a position shown without size).
    double GetProfitAt(double price) const;
    // Move from the entry in percent, negated for a short; 0 without a price or an entry.
    double GetPercentAt(double price) const;
    // |entry x volume|; 0 for volumes -1..1 or without an entry.
    double GetCost() const;
    double GetTargetPercent() const { return GetPercentAt(targetPrice); }
    double GetStopPercent() const { return GetPercentAt(stopPrice); }
    double GetMaxPercent() const;  // max(target percent, -stop percent)
    double GetMaxAmount() const;   // max(profit at target, -profit at stop)
    // The price at pixel x of the position's bar in the scale the last paint drew it in; 0 before a
    // paint and where that scale has no price (no range, or no profit in the amount scale).
    double GetPriceAtX(int x) const;

    // "Long", "Short", "%d Long", "25K Short" ...
    int GetSizeText(CTxt& out) const;
    // One of the KlxPortfolioText formats into out; decimals below 1: the position's own. The
    // snapshot format first sets an entry date-time that is not valid to now. Returns 0.
    int GetText(CTxt* out, int format, int decimals);
};
