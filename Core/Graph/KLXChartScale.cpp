// The axis scales and the mapping between values and pixels of the plot rectangle.
#include "Core/Graph/KLXChart.h"
#include "Core/Graph/KLXGraph.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
constexpr int kDefaultAxisLineHeight = 9;  // a font entry's line height until it is measured
constexpr int kMaxYTicks = 10000;

// trunc toward zero into 64 bits, limited to +-2^62 (NaN gives 0).
int64_t TruncInt64(double v) {
    if (!(v == v)) return 0;
    return static_cast<int64_t>(std::fmax(-4.6e18, std::fmin(4.6e18, v)));
}

// v limited to [lo, hi]; NaN gives lo.
float Limit(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}
}  // namespace

int ChartTruncInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

int CKLXChart::GetAxisLineHeight() const {
    if (m_axisLineHeight > 0) return m_axisLineHeight;
    CKLXGraph* graph = CKLXGraph::Instance();
    CKLX_Font* font = graph ? graph->GetFontObject("Chart Axis", 0) : nullptr;
    return (font && font->lineHeight > 0) ? font->lineHeight : kDefaultAxisLineHeight;
}

int CKLXChart::CalcScale(int xTicks) {
    CalcScaleX(xTicks);
    CalcScaleY();
    return 0;
}

int CKLXChart::CalcScaleX(int xTicks) {
    m_xAxisMin = m_xMin;
    m_xAxisMax = m_xMax;
    int ticks = ChartTruncInt(static_cast<double>(m_xMax) - m_xMin);
    if (xTicks > 0 && ticks > xTicks) ticks = xTicks;
    m_xTicks = ticks > 0 ? ticks : 1;
    return 0;
}

int CKLXChart::CalcScaleY() {
    const int plotWidth = m_plot.right - m_plot.left;
    if (plotWidth < 1) return 1;
    const float lo = m_yMin - yMargin, hi = m_yMax + yMargin;

    // The number of steps follows the plot's width (not its height, where the labels stand).
    const int h = GetAxisLineHeight();
    int steps = plotWidth / (h + h / 5) - 1;
    if (steps > 20) steps = 20;
    const float raw = steps > 1 ? (hi - lo) / steps : hi - lo;

    // Round the step to 1, 2, 5 or 10 times a power of ten, through its "%8.2E" text.
    char text[64];
    snprintf(text, sizeof(text), "%8.2E", static_cast<double>(raw));
    char* e = strchr(text, 'E');
    const long exponent = e ? atol(e + 1) : 0;
    if (e) *e = 0;  // the mantissa is the text before the E
    const float mantissa = static_cast<float>(atof(text));
    const float rounded = mantissa < 1.5f ? 1 : mantissa < 3.5f ? 2 : mantissa < 7.5f ? 5 : 10;
    snprintf(text, sizeof(text), "%.0fE%ld", static_cast<double>(rounded), exponent);
    float step = static_cast<float>(atof(text));
    if (yStepUnit > 0) {
        const float units = step / yStepUnit;
        if (units - std::trunc(units) > 0) step = (std::trunc(units) + 1) * yStepUnit;
    }
    if (!(step > 0) || !std::isfinite(step)) step = 1;  // a range no step can divide
    // Far from zero a float cannot show a small step (3e9 + 1 is 3e9 again): the step grows to one
    // the axis values can tell apart, so the axis keeps a span and its ticks.
    long exponent10 = exponent;
    const float magnitude = std::fmax(std::fabs(lo), std::fabs(hi));
    const float resolution = std::nextafter(magnitude, std::numeric_limits<float>::infinity()) - magnitude;
    while (std::isfinite(resolution) && step < 16 * resolution && std::isfinite(step * 10)) {
        step *= 10;
        ++exponent10;
    }
    m_yStep = step;
    if (exponent10 > 0) m_yLabelFormat = "%.0f";
    else m_yLabelFormat.Format("%%.%ldf", 1 - exponent10);

    // The axis counted in whole steps, in 64 bits: values beyond the int range count too.
    int64_t first = TruncInt64(lo / step);
    if (lo < 0) --first;
    m_yAxisMin = static_cast<float>(first) * step;
    const int64_t k = TruncInt64(hi / step) + 1;
    const int64_t top = k > 1 ? k : 1;  // the first maximum, in steps
    const int64_t span = top - first;
    int64_t count = span < 8 ? span + 1 : span + 2;
    if (static_cast<float>(top) * step == m_yMax) ++count;
    const int64_t ticks = count < 2 ? count : count - 1;
    m_yAxisMax = static_cast<float>(first + ticks) * step;
    m_yTicks = static_cast<int>(ticks < 0 ? 0 : ticks > kMaxYTicks ? kMaxYTicks : ticks);
    if (m_yMin == EMPTY_VALUE && m_yMax == EMPTY_VALUE) m_yTicks = 0;  // no values: no ticks
    return 0;
}

void CKLXChart::SetChartRect(const KlxChartRect& client) {
    m_plot = {client.left + m_margins.left, client.top + m_margins.top, client.right - m_margins.right,
              client.bottom - m_margins.bottom};
}

int CKLXChart::ValueToPoint(float x, float y, CKLXChartPoint* out) const {
    if (!out) return 0;
    x = Limit(x, m_xAxisMin, m_xAxisMax);
    y = Limit(y, m_yAxisMin, m_yAxisMax);
    const float xSpan = m_xAxisMax - m_xAxisMin, ySpan = m_yAxisMax - m_yAxisMin;
    const float fx = xSpan > 0 ? (x - m_xAxisMin) / xSpan : 0;
    const float fy = ySpan > 0 ? (y - m_yAxisMin) / ySpan : 0;
    const int width = m_plot.right - m_plot.left, height = m_plot.bottom - m_plot.top;
    out->x = ChartTruncInt(ChartTruncInt(static_cast<double>(width) * fx) + 0.5 + m_plot.left);
    out->y = ChartTruncInt(m_plot.bottom - (ChartTruncInt(static_cast<double>(height) * fy) + 0.5));
    return 1;
}

int CKLXChart::PointToValue(const CKLXChartPoint* point, float* x, float* y) const {
    if (y) *y = 0;
    if (!point || point->x < m_plot.left || point->x >= m_plot.right || point->y < m_plot.top ||
        point->y >= m_plot.bottom)
        return 0;
    const float width = static_cast<float>(m_plot.right - m_plot.left);
    const float height = static_cast<float>(m_plot.bottom - m_plot.top);
    if (x) *x = static_cast<float>(point->x - m_plot.left) / width * (m_xMax - m_xMin) + m_xAxisMin;
    if (y) *y = m_yAxisMax - static_cast<float>(point->y - m_plot.top) / height * (m_yAxisMax - m_yAxisMin);
    return 1;
}
