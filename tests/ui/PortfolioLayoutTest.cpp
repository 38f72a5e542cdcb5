// The portfolio window's layout: tile pitch, bars and ranges in the three scales, current-price
// bars, the cursor offset, round scale steps and scale labels.
#include "PortfolioTestSupport.h"
#include "ui/PortfolioLayout.h"
#include <cmath>
#include <memory>

using namespace portfoliotest;

namespace {
// A 600 x 301 drawing area from row 50, three tiles, "+99.99" 40 x 20 pixels.
KlxPortfolioFrame Frame(int refMode, double maxPct, double maxAmt, int count = 3) {
    KlxPortfolioFrame frame;
    frame.area = {0, 50, 600, 351};
    frame.count = count;
    frame.w99 = 40;
    frame.h99 = 20;
    frame.refMode = refMode;
    frame.maxPct = maxPct;
    frame.maxAmt = maxAmt;
    return frame;
}

TEST(PortfolioLayout, SignClassAndNiceSteps) {
    EXPECT_EQ(SignClass(0.1, 0.1), 1);
    EXPECT_EQ(SignClass(0.05, 0.1), 0);
    EXPECT_EQ(SignClass(-0.05, 0.1), 0);
    EXPECT_EQ(SignClass(-0.1, 0.1), -1);
    struct Case {
        int labels;
        double value, step;
    };
    const Case cases[] = {
        {4, 8000, 2000}, {4, 8, 2},    {1, 7, 10},   {0, 1.2, 1},      {5, 27, 5},
        {4, 0.35, 0.1},  {30, 40, 2},  // labels limited to 20
        {4, 0, 0},       {4, -5, 0},   // no range: no step
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(NiceStep(c.labels, c.value), c.step) << c.labels << " " << c.value;
}

TEST(PortfolioLayout, ScaleLabels) {
    struct Case {
        int mode, index;
        double value, range;
        const char* label;
    };
    const Case cases[] = {
        {1, 1, 2.5, 4, "+2.5%"}, {1, 2, 4, 8, "+4%"},     {1, 0, 0, 4, "0.0%"},   {1, 0, 0, 8, "0%"},
        {2, 1, 2000, 8000, "+2K$"}, {2, 3, 600, 5000, "+600$"}, {2, 0, 0, 8000, "0$"}, {3, 1, 10, 100, "+10%"},
        {3, 0, 0, 100, "0%"},
    };
    for (const Case& c : cases) {
        CTxt label;
        EXPECT_EQ(GetScaleLabel(c.mode, c.index, c.value, c.range, &label), static_cast<int>(strlen(c.label)));
        EXPECT_STREQ(label, c.label) << c.mode << " " << c.index;
    }
}

TEST(PortfolioLayout, TileAndBarGeometry) {
    const KlxPortfolioFrame frame = Frame(1, 8, 800);
    EXPECT_EQ(frame.Pitch(), 101);
    std::unique_ptr<CKLXPortfolioPos> a(MakePosition("AAPL", 100, 100, 104, 98, 0));
    const KlxPortfolioTile t = LayoutPortfolioTile(frame, 1, *a, 0);
    EXPECT_EQ(t.tile, (KlxRect{5, 161, 590, 257}));
    EXPECT_EQ(t.bar, (KlxRect{127, 178, 565, 252}));
    EXPECT_EQ(t.centre, 346);
    EXPECT_EQ(t.half, 219);
    EXPECT_EQ(a->tileRect, t.tile);
    EXPECT_EQ(a->barLeft, 127);
    EXPECT_EQ(a->barBottom, 252);
    EXPECT_DOUBLE_EQ(a->pixelsPerUnit, 219 / 8.0);  // the global largest percent: the scale drawn
    EXPECT_FALSE(t.hasCurrent);
}

TEST(PortfolioLayout, RangesInTheThreeScales) {
    // Largest percents 4 (target side) and 8 (stop side); amounts 400 and 800.
    std::unique_ptr<CKLXPortfolioPos> a(MakePosition("AAPL", 100, 100, 104, 98, 0));
    std::unique_ptr<CKLXPortfolioPos> b(MakePosition("IBM", 100, 100, 106, 92, 0));
    struct Case {
        int mode;
        int aLeft, aRight, bLeft, bRight;  // offsets from the centre
    };
    const Case cases[] = {
        {KLX_PORTFOLIO_GLOBAL_PERCENT, -54, 109, -219, 164},
        {KLX_PORTFOLIO_GLOBAL_AMOUNT, -54, 109, -219, 164},
        {KLX_PORTFOLIO_LOCAL_PERCENT, -109, 219, -219, 164},
    };
    for (const Case& c : cases) {
        const KlxPortfolioFrame frame = Frame(c.mode, 8, 800, 2);
        const KlxPortfolioTile ta = LayoutPortfolioTile(frame, 0, *a, 0);
        const KlxPortfolioTile tb = LayoutPortfolioTile(frame, 1, *b, 0);
        EXPECT_EQ(ta.rangeLeft - ta.centre, c.aLeft) << c.mode;
        EXPECT_EQ(ta.rangeRight - ta.centre, c.aRight) << c.mode;
        EXPECT_EQ(tb.rangeLeft - tb.centre, c.bLeft) << c.mode;
        EXPECT_EQ(tb.rangeRight - tb.centre, c.bRight) << c.mode;
    }
    const KlxPortfolioTile local = LayoutPortfolioTile(Frame(3, 8, 800, 2), 0, *a, 0);
    EXPECT_DOUBLE_EQ(local.targetLimit, 100);
    EXPECT_DOUBLE_EQ(local.stopLimit, -50);
    const KlxPortfolioTile amount = LayoutPortfolioTile(Frame(2, 8, 800, 2), 0, *a, 0);
    EXPECT_DOUBLE_EQ(amount.targetLimit, 400);
    EXPECT_DOUBLE_EQ(amount.stopLimit, -200);
}

TEST(PortfolioLayout, CurrentPriceBars) {
    struct Case {
        double current;
        int cls, left, right;  // offsets from the centre
    };
    const Case cases[] = {
        {1000.5, 0, -5, 5},     // 0.05 % above the entry: a narrow neutral bar
        {1001, 1, 0, 5},        // 0.1 %: a gain
        {980, -1, -109, 0},     // 2 % loss of the largest 4 (global percent, largest of all 4)
        {1060, 1, 0, 223},      // beyond the target: 4 pixels out of the bar
        {900, -1, -223, 0},     // beyond the stop: the same on the loss side
    };
    const KlxPortfolioFrame frame = Frame(KLX_PORTFOLIO_GLOBAL_PERCENT, 4, 400);
    for (const Case& c : cases) {
        std::unique_ptr<CKLXPortfolioPos> p(MakePosition("AAPL", 100, 1000, 1040, 980, c.current));
        const KlxPortfolioTile t = LayoutPortfolioTile(frame, 0, *p, 0);
        ASSERT_TRUE(t.hasCurrent);
        EXPECT_EQ(t.currentClass, c.cls) << c.current;
        EXPECT_EQ(t.currentLeft - t.centre, c.left) << c.current;
        EXPECT_EQ(t.currentRight - t.centre, c.right) << c.current;
    }
}

TEST(PortfolioLayout, CursorOffsetOfTheCurrentPosition) {
    std::unique_ptr<CKLXPortfolioPos> p(MakePosition("AAPL", 100, 100, 104, 98, 0));
    const KlxPortfolioTile t = LayoutPortfolioTile(Frame(1, 8, 800), 0, *p, 102);
    EXPECT_TRUE(t.hasCursor);
    EXPECT_DOUBLE_EQ(t.cursorOffset, 2 * 219 / 8.0);
    EXPECT_FALSE(LayoutPortfolioTile(Frame(1, 8, 800), 0, *p, 100).hasCursor) << "at the entry";
    EXPECT_FALSE(LayoutPortfolioTile(Frame(1, 8, 800), 0, *p, 0).hasCursor);
    // The price under a pixel reads back the price the cursor stands at.
    EXPECT_NEAR(p->GetPriceAtX(t.centre + static_cast<int>(std::lround(t.cursorOffset))), 102, 0.01);
}

// The price under the mouse is the price of the scale drawn: on a position's drawn target line it
// reads the target, in every mode, also when another position holds the largest range.
TEST(PortfolioLayout, PriceUnderTheMouseOnTheDrawnLines) {
    std::unique_ptr<CKLXPortfolioPos> a(
        MakePosition("AAPL", 100, 100, 104, 98, 0));  // own largest 4 %, 400 $
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        const KlxPortfolioTile t = LayoutPortfolioTile(Frame(mode, 8, 800, 2), 0, *a, 0);
        EXPECT_NEAR(a->GetPriceAtX(t.rangeRight), 104, 0.05);
        EXPECT_NEAR(a->GetPriceAtX(t.rangeLeft), 98, 0.05);
        EXPECT_DOUBLE_EQ(a->GetPriceAtX(t.centre), 100);
        // The cursor line is drawn where the mouse is.
        const double price = a->GetPriceAtX(t.centre + 60);
        const KlxPortfolioTile cursor = LayoutPortfolioTile(Frame(mode, 8, 800, 2), 0, *a, price);
        EXPECT_NEAR(cursor.cursorOffset, 60, 1e-6);
    }
    // A short gains to the left of the centre in the amount scale too.
    std::unique_ptr<CKLXPortfolioPos> s(MakePosition("IBM", -100, 100, 96, 102, 0));
    const KlxPortfolioTile t = LayoutPortfolioTile(Frame(KLX_PORTFOLIO_GLOBAL_AMOUNT, 8, 800, 2), 1, *s, 0);
    EXPECT_NEAR(s->GetPriceAtX(t.rangeRight), 96, 0.05);
}

TEST(PortfolioLayout, ScalesOfTheThreeModes) {
    // Half bar 219 over 54 pixels per label: room for four labels.
    KlxPortfolioFrame frame = Frame(KLX_PORTFOLIO_GLOBAL_AMOUNT, 8, 8000);
    frame.w99 = 54;
    KlxPortfolioScale scale = PortfolioScale(frame, 219);
    EXPECT_DOUBLE_EQ(scale.step, 2000);
    EXPECT_DOUBLE_EQ(scale.range, 8000);
    EXPECT_EQ(scale.ticks, 4);
    EXPECT_EQ(scale.TickOffset(1), 54);
    EXPECT_EQ(scale.TickOffset(4), 219);

    frame.refMode = KLX_PORTFOLIO_GLOBAL_PERCENT;
    scale = PortfolioScale(frame, 219);
    EXPECT_DOUBLE_EQ(scale.step, 2);
    EXPECT_EQ(scale.ticks, 4);

    frame.refMode = KLX_PORTFOLIO_LOCAL_PERCENT;
    scale = PortfolioScale(frame, 219);
    EXPECT_DOUBLE_EQ(scale.step, 10);
    EXPECT_EQ(scale.ticks, 10);
    EXPECT_EQ(scale.TickOffset(5), 109);
}

TEST(PortfolioLayout, PositionsWithoutRangeDivideByNothing) {
    // Target and stop not set: every largest percent and amount is 0.
    std::unique_ptr<CKLXPortfolioPos> p(MakePosition("AAPL", 100, 100, 0, 0, 101));
    KlxPortfolioFrame frame = Frame(KLX_PORTFOLIO_GLOBAL_PERCENT, p->GetMaxPercent(), p->GetMaxAmount());
    for (int mode = 1; mode <= 3; ++mode) {
        frame.refMode = mode;
        const KlxPortfolioScale scale = PortfolioScale(frame, 219);
        if (mode != KLX_PORTFOLIO_LOCAL_PERCENT) {
            EXPECT_EQ(scale.ticks, 0) << mode;
            EXPECT_EQ(scale.TickOffset(0), 0) << mode;
        }
        const KlxPortfolioTile t = LayoutPortfolioTile(frame, 0, *p, 101);
        EXPECT_EQ(t.rangeLeft, t.centre) << mode;
        EXPECT_EQ(t.rangeRight, t.centre) << mode;
        EXPECT_FALSE(t.hasCursor) << mode;
        EXPECT_EQ(t.currentRight - t.centre, 223) << mode;
        EXPECT_DOUBLE_EQ(t.stopLimit, 0) << mode;
    }
    EXPECT_EQ(p->pixelsPerUnit, 0);
    EXPECT_EQ(p->GetPriceAtX(400), 0);
    KlxPortfolioFrame empty;
    EXPECT_EQ(empty.Pitch(), 0);
}
}  // namespace
