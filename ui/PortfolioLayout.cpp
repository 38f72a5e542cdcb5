// The portfolio window's layout: tiles, bars, ranges, current-price bars and the scale.
#include "ui/PortfolioLayout.h"
#include "ui/PortfolioPos.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Truncation towards zero that stays inside int for any double (NaN gives 0).
int Trunc(double v) {
    if (!(v == v)) return 0;
    // Converting a double outside int's range is undefined in C++, so both limits are tested
    // before the cast and the result saturates.
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// value x half / divisor; 0 when there is no divisor (no range, no entry).
double Scaled(double value, int half, double divisor) { return divisor > 0 ? value * half / divisor : 0; }
}  // namespace

// The band's edges belong to the outer classes: with band 0.1, a value of 0.1 gives 1, -0.1 gives
// -1 and 0.05 gives 0.
int SignClass(double value, double band) {
    if (value >= band) return 1;
    if (value <= -band) return -1;
    return 0;
}

// The step is found by writing value / labels in scientific notation, rounding the mantissa and
// reading the text back. For 8 labels over 24000 the raw step is 3000, written "3.00E+03";
// mantissa 3 becomes 2 and the result is 2000. With one label or none the value itself is the raw
// step.
double NiceStep(int labels, double value) {
    if (!(value > 0) || !std::isfinite(value)) return 0;
    if (labels > 20) labels = 20;
    const double raw = labels > 1 ? value / labels : value;
    char text[64];
    // Printing also normalises: a raw step of 9.996 rounds up to "1.00E+01", so the mantissa
    // tested below stays under 10.
    std::snprintf(text, sizeof text, "%8.2E", raw);
    // Mantissa and exponent of the written step ("2.00E+03"): a number reader would take both.
    char* exponentMark = std::strchr(text, 'E');
    if (!exponentMark) return 0;
    *exponentMark = 0;
    double mantissa = std::atof(text);
    const long exponent = std::atol(exponentMark + 1);
    // Steps of 1, 2, 5 and 10; the portfolio's bars cut at 5.5 (the chart's axes at 7.5).
    if (mantissa < 1.5)
        mantissa = 1;
    else if (mantissa < 3.5)
        mantissa = 2;
    else if (mantissa < 5.5)
        mantissa = 5;
    else
        mantissa = 10;
    // A mantissa of 10 needs no carry into the exponent: "10E2" reads back as 1000.
    std::snprintf(text, sizeof text, "%.0fE%ld", mantissa, exponent);
    return std::atof(text);
}

int GetScaleLabel(int mode, int index, double value, double range, CTxt* out) {
    if (!out) return 0;
    if (mode == KLX_PORTFOLIO_GLOBAL_AMOUNT) {
        // The unit follows the range and not the single value, so the labels of one scale agree:
        // 2000 prints as "+2K$" over a range of 8000 and as "+2000$" over 5000.
        if (index == 0)
            *out = "0$";
        else if (range > 6000)
            out->Format("+%.0fK$", value * 0.001);
        else
            out->Format("+%.0f$", value);
    } else if (mode == KLX_PORTFOLIO_LOCAL_PERCENT) {
        out->Format("+%.0f%%", value);
    } else {
        out->Format(range > 5 ? "+%.0f%%" : "+%.1f%%", value);
    }
    if (index == 0) out->RemoveChar('+');
    return out->GetLength();
}

int KlxPortfolioFrame::Pitch() const { return count > 0 ? (area.bottom - area.top) / count + 1 : 0; }

// Multiplying before dividing keeps rounding errors from adding up: with half 150 and 4 ticks the
// offsets are 0, 37, 75, 112 and 150.
int KlxPortfolioScale::TickOffset(int j) const { return ticks > 0 ? Trunc(static_cast<double>(j) * half / ticks) : 0; }

KlxPortfolioScale PortfolioScale(const KlxPortfolioFrame& frame, int half) {
    KlxPortfolioScale scale;
    scale.half = half;
    // As many labels as text widths fit into half a bar: 300 pixels and a width of 40 give 7. A
    // width of 0 gives no labels, which NiceStep accepts.
    const int labels = frame.w99 > 0 ? half / frame.w99 : 0;
    if (frame.refMode == KLX_PORTFOLIO_GLOBAL_AMOUNT) {
        scale.step = NiceStep(labels, frame.maxAmt);
        scale.range = frame.maxAmt;
    } else if (frame.refMode == KLX_PORTFOLIO_LOCAL_PERCENT) {
        // Here each position's own largest percent counts as 100, so one fixed scale of ten ticks
        // serves all tiles.
        scale.step = 10;
        scale.range = 100;
    } else {
        scale.step = NiceStep(labels, frame.maxPct);
        scale.range = frame.maxPct;
    }
    // Without a range (all targets and stops at the entry) only the entry tick is drawn.
    scale.ticks = scale.step > 0 && scale.range > 0 ? Trunc(scale.range / scale.step) : 0;
    return scale;
}

// The maxima in frame must be complete before the first call, since they set the divisor. Besides
// returning the layout, this writes into pos what mouse handling reads later, such as the tileRect
// that GetPositionAt tests.
KlxPortfolioTile LayoutPortfolioTile(const KlxPortfolioFrame& frame, int i, CKLXPortfolioPos& pos,
                                     double cursorPrice) {
    KlxPortfolioTile t;
    const int pitch = frame.Pitch();
    const int top = frame.area.top + frame.gap + i * pitch;
    // The next tile starts one pitch lower, so 5 pixels stay free between neighbours.
    t.tile = {5, top, frame.area.right - 10, top + pitch - 5};

    const int barTop = Trunc(frame.h99 * 60 * 0.01) + top + 5;
    const int barBottom = t.tile.bottom - 5;
    const int barRight = t.tile.right - frame.w99 / 2 - 5;
    // For an area ending at 800 and w99 of 40, the tile ends at 790, the width is 588 and the bar
    // runs from 177 to 765, with its centre at 471 and half at 294.
    const int width = Trunc((t.tile.right - 5) * 75 * 0.01);
    const int barLeft = barRight - width;
    t.bar = {barLeft, barTop, barRight, barBottom};
    t.centre = barLeft + width / 2;
    t.half = width / 2;

    const double ownMax = pos.GetMaxPercent();
    pos.tileRect = t.tile;
    pos.barLeft = barLeft, pos.barTop = barTop, pos.barRight = barRight, pos.barBottom = barBottom;

    const bool amount = frame.refMode == KLX_PORTFOLIO_GLOBAL_AMOUNT;
    // The divisor is the value that fills half a bar, in dollars or percent by mode; target, stop
    // and cursor must use the same one to line up.
    const double divisor = amount ? frame.maxAmt
                                  : (frame.refMode == KLX_PORTFOLIO_LOCAL_PERCENT ? ownMax : frame.maxPct);
    // The mouse reads prices in the scale the bar and the cursor line are drawn in.
    pos.pixelsPerUnit = divisor > 0 ? t.half / divisor : 0;
    pos.amountScale = amount;
    const double target = amount ? pos.GetProfitAt(pos.targetPrice) : pos.GetTargetPercent();
    const double stop = amount ? pos.GetProfitAt(pos.stopPrice) : pos.GetStopPercent();
    // The stop value carries its sign: -2 with divisor 4 and half 294 puts the left edge 147
    // pixels left of the centre.
    t.rangeLeft = t.centre - Trunc(Scaled(-stop, t.half, divisor));
    t.rangeRight = t.centre + Trunc(Scaled(target, t.half, divisor));

    if (cursorPrice > 0) {
        const double value = amount ? pos.GetProfitAt(cursorPrice) : pos.GetPercentAt(cursorPrice);
        // The clamp keeps the offset small enough for the painter to convert it to int.
        t.cursorOffset = std::clamp(Scaled(value, t.half, divisor), -1e6, 1e6);
        t.hasCursor = t.cursorOffset != 0;
    }

    if (frame.refMode == KLX_PORTFOLIO_LOCAL_PERCENT) {
        // The limits must be in the units of the scale, here percent of ownMax: target 6 and stop
        // -3 with ownMax 6 give 100 and -50.
        t.targetLimit = ownMax > 0 ? pos.GetTargetPercent() * 100 / ownMax : 0;
        t.stopLimit = ownMax > 0 ? pos.GetStopPercent() * 100 / ownMax : 0;
    } else {
        t.targetLimit = target;
        t.stopLimit = stop;
    }

    if (pos.currentPrice > 0) {
        t.hasCurrent = true;
        const double p = pos.GetPercentAt(pos.currentPrice);
        double length = frame.refMode == KLX_PORTFOLIO_GLOBAL_PERCENT ? Scaled(p, t.half, frame.maxPct)
                        : amount ? Scaled(pos.GetProfitAt(pos.currentPrice), t.half, frame.maxAmt)
                                 : Scaled(p, t.half, ownMax);
        // Only the magnitude is kept; the side comes from the class of the percent below.
        length = std::fabs(length);
        // Beyond the target or the stop the bar sticks out of its frame by 4 pixels, no further.
        if (p > ownMax || -p > ownMax || length > t.half + 4) length = t.half + 4;
        t.currentClass = SignClass(p, 0.1);
        if (t.currentClass < 0) {
            t.currentLeft = t.centre - Trunc(length);
            t.currentRight = t.centre;
        } else if (t.currentClass > 0) {
            t.currentLeft = t.centre;
            t.currentRight = t.centre + Trunc(length);
        } else {
            // Near the entry the bar is a small stub on both sides: 0.1 percent with ownMax 4 and
            // half 294 gives 7 pixels each way.
            const int k = Trunc(Scaled(0.1, t.half, ownMax));
            t.currentLeft = t.centre - k;
            t.currentRight = t.centre + k;
        }
    }
    return t;
}
