#pragma once
// Where the portfolio window draws: the tile of each position, its price bar with the range from
// stop to target, the current-price bar, the cursor line and the scale with its labels. Pure
// arithmetic on pixels and prices, so that the layout is the same wherever it is computed.
#include "Core/Graph/KLXGraph.h"
#include "Core/Txt.h"

class CKLXPortfolioPos;

// Scales of the tiles (the RefMode setting).
constexpr int KLX_PORTFOLIO_GLOBAL_PERCENT = 1;  // every bar over the largest percent of all
constexpr int KLX_PORTFOLIO_GLOBAL_AMOUNT = 2;   // every bar over the largest amount of all
constexpr int KLX_PORTFOLIO_LOCAL_PERCENT = 3;   // each bar over its own largest percent

// 1 when value >= band, -1 when value <= -band, else 0.
int SignClass(double value, double band);
// A round step (1, 2 or 5 times a power of ten) for labels (at most 20) over value; 0 when value
// is no positive number.
double NiceStep(int labels, double value);
// The scale label of tick index with value over range in mode: "+2.5%", "+2K$", "0$", "+10%"; the
// tick at the entry (index 0) carries no sign. Returns the length.
int GetScaleLabel(int mode, int index, double value, double range, CTxt* out);

// What all tiles of one paint share.
struct KlxPortfolioFrame {
    KlxRect area;      // drawing area without the notice rows
    int gap = 10;      // from the area's top to the first tile
    int count = 0;     // positions
    int w99 = 0, h99 = 0;  // size of "+99.99" in the price font
    int refMode = KLX_PORTFOLIO_GLOBAL_PERCENT;
    double maxPct = 0, maxAmt = 0;  // largest GetMaxPercent and GetMaxAmount of all positions
    int Pitch() const;  // area height / count + 1
};

// The scale: ticks 0..ticks at value j x step and offset TickOffset(j) from the bar's centre.
struct KlxPortfolioScale {
    double step = 0, range = 0;
    int ticks = 0;  // 0: only the entry tick
    int half = 0;
    int TickOffset(int j) const;
};
KlxPortfolioScale PortfolioScale(const KlxPortfolioFrame& frame, int half);

// One tile, laid out for position i.
struct KlxPortfolioTile {
    KlxRect tile;
    KlxRect bar;
    int centre = 0, half = 0;
    int rangeLeft = 0, rangeRight = 0;  // stop side to target side
    double targetLimit = 0, stopLimit = 0;  // the scale lines drawn lie between them (scale units)
    bool hasCurrent = false;  // a current-price bar
    int currentClass = 0;     // SignClass of its percent: the colour
    int currentLeft = 0, currentRight = 0;
    bool hasCursor = false;   // the cursor price gives an offset
    double cursorOffset = 0;  // pixels from the centre
};
// Lays out the tile of position i and stores the tile, the bar and its pixels per percent in the
// position. cursorPrice: of the current position (0 for the others and when none).
KlxPortfolioTile LayoutPortfolioTile(const KlxPortfolioFrame& frame, int i, CKLXPortfolioPos& position,
                                     double cursorPrice);
