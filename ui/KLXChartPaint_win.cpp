// Painting the chart: background and edge, the axes with their ticks, labels and grid, captions
// and title, and the triangle markers and line objects of each layer.
#include "ui/KLXChartWnd.h"
#include "Core/Graph/KLXGraph.h"
#include "ui/ChartTriangleDraw.h"
#include "ui/GraphObjects.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
SIZE TextSize(HDC dc, const char* text) {
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
    return size;
}

void DrawTextIn(HDC dc, const char* text, RECT box, UINT format) {
    DrawTextA(dc, text, -1, &box, format | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

// The last index of a track whose X value equals x (as CKLXChartTrack::FindX finds it), for x
// ascending from one call to the next: the track's X values ascend, so the search goes on from
// where the previous one stopped. It gallops (steps 1, 2, 4, ...) and halves the last step, so
// the next value costs a probe and an axis that skips most positions does not walk along the
// whole track.
class CAscendingXFinder {
public:
    explicit CAscendingXFinder(const CKLXChartTrack* track) : m_track(track) {}
    int Find(float x) {
        const int n = m_track->GetCount();
        int low = m_next, high = m_next;  // every index below low has an X value <= x
        for (long long step = 1; high < n && m_track->GetX(high) <= x; step *= 2) {
            low = high + 1;
            high = step < n - high ? high + static_cast<int>(step) : n;
        }
        while (low < high) {  // the first index from low whose X value lies above x, at most high
            const int middle = low + (high - low) / 2;
            if (m_track->GetX(middle) <= x)
                low = middle + 1;
            else
                high = middle;
        }
        m_next = low;
        return m_next > 0 && m_track->GetX(m_next - 1) == x ? m_next - 1 : -1;
    }

private:
    const CKLXChartTrack* m_track;
    int m_next = 0;  // the first index whose X value lies above the last x asked for
};

// The width of a text in the DC's font from its characters' advance widths, which a text's
// extent sums (0 for every character when the font gives no widths).
class CAdvanceWidths {
public:
    explicit CAdvanceWidths(HDC dc) {
        if (!GetCharWidth32A(dc, 0, 255, m_widths))
            for (int& w : m_widths) w = 0;
    }
    int Width(const char* text) const {
        int width = 0;
        for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
            width += m_widths[*c];
        return width;
    }

private:
    int m_widths[256];
};

void DrawLineObject(HDC dc, const CKLXChartLine& line) {
    if (line.from.x == 0 && line.from.y == 0 && line.to.x == 0 && line.to.y == 0) return;
    CScopedPen pen(CreatePen(line.penStyle, line.width, line.colour));
    CScopedDCState state(dc);
    SelectObject(dc, pen);
    const int x1 = line.from.x, y1 = line.from.y, x2 = line.to.x, y2 = line.to.y;
    if (line.rectangle) {
        POINT outline[5] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
        Polyline(dc, outline, 5);
    } else {
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
    }
}
}  // namespace

void DrawChartTriangle(HDC dc, const CKLXChartTriangle& triangle) {
    const CKLXChartPoint* c = triangle.corners;
    if (c[0].x == 0 && c[0].y == 0 && c[1].x == 0 && c[1].y == 0) return;
    CScopedPen pen(CreatePen(PS_SOLID, triangle.penWidth, triangle.penColour));
    CScopedBrush brush(CreateSolidBrush(triangle.fillColour));
    CScopedDCState state(dc);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    SetPolyFillMode(dc, WINDING);
    POINT points[3] = {{c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}};
    Polygon(dc, points, 3);
}

void CKLXChartWnd::DrawLayer(HDC dc, int layer) {
    if (dataInterface) dataInterface->BeginLayer(layer);
    for (int i = 0; i < GetTriangleCount(); ++i)
        if (GetTriangle(i)->layer == layer) DrawChartTriangle(dc, *GetTriangle(i));
    if (dataInterface) dataInterface->EndLayer(layer);
    for (int i = 0; i < GetLineCount(); ++i)
        if (GetLine(i)->layer == layer) DrawLineObject(dc, *GetLine(i));
}

void CKLXChartWnd::Paint(HDC dc, const RECT& client, POINT mouse) {
    CScopedDCState state(dc);
    FillRect(dc, &client, m_background);
    RECT grown = client;
    grown.left -= 1;
    grown.top -= 1;
    DrawEdge(dc, &grown, EDGE_ETCHED, BF_LEFT | BF_TOP);

    if (!GetFirstDrawableTrack()) {
        if (emptyBitmap) {
            CScopedMemDC source(CreateCompatibleDC(dc));
            CScopedSelect selected(source, static_cast<HBITMAP>(emptyBitmap));
            BITMAP info = {};
            GetObjectW(static_cast<HBITMAP>(emptyBitmap), sizeof(info), &info);
            BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        }
        return;
    }
    SetChartRect({grown.left, grown.top, grown.right, grown.bottom});
    m_context.dc = dc;
    if (dataInterface && GetTrack(0))
        dataInterface->DrawValue(GetTrack(0), KLX_CHART_DRAW_FRAME, &backgroundColour, 0, 0, 0, 0, nullptr, Context());
    DrawAxes(dc);
    cursor = {mouse.x, mouse.y};
    UpdatePoints();
    DrawTracks(dc);
    DrawCursor(dc);
    m_context.dc = nullptr;
}

void CKLXChartWnd::DrawAxes(HDC dc) {
    DrawLayer(dc, 0);
    CScopedDCState state(dc);
    SelectObject(dc, NamedPen("Axis Marks"));
    SelectObject(dc, NamedBrush("Axis"));
    SelectObject(dc, NamedFont("Chart Axis"));
    const KlxChartRect& plot = GetPlotRect();

    // Frame from the axis minima to the axis maxima.
    CKLXChartPoint low, high;
    ValueToPoint(GetXAxisMin(), GetYAxisMin(), &low);
    ValueToPoint(GetXAxisMax(), GetYAxisMax(), &high);
    if (GetXTickCount() < 2) high.x = low.x + (plot.right - plot.left);
    POINT frame[5] = {{low.x, low.y}, {high.x, low.y}, {high.x, high.y}, {low.x, high.y}, {low.x, low.y}};
    Polyline(dc, frame, 5);

    // The Y axis is the column of the X axis minimum (of the maximum with the axis on the right).
    CKLXChartPoint axis;
    ValueToPoint(yAxisLeft ? GetXAxisMin() : GetXAxisMax(), GetYAxisMin(), &axis);
    for (int i = 0; i < GetYTickCount(); ++i) {
        CKLXChartPoint tick;
        ValueToPoint(GetXAxisMin(), GetYAxisMin() + static_cast<float>(i) * GetYStep(), &tick);
        MoveToEx(dc, axis.x - yTickLength, tick.y, nullptr);
        LineTo(dc, axis.x + yTickLength, tick.y);
    }

    SelectObject(dc, NamedPen("Axis Line"));
    SetTextColor(dc, NamedColour("Grid"));
    SetBkMode(dc, TRANSPARENT);
    DrawXAxisLabels(dc, axis.y);
    DrawYAxisLabels(dc, axis.x);

    // Footnote inside the plot near its bottom, subtitle left above it.
    if (footnote.IsFilled()) {
        const SIZE size = TextSize(dc, footnote);
        RECT box;
        box.top = plot.bottom - size.cy * 3 / 2;
        box.bottom = plot.bottom;
        if (footnoteRight) {
            box.right = plot.right - size.cy;
            box.left = box.right - size.cx;
        } else {
            box.left = plot.left + size.cy;
            box.right = box.left + size.cx;
        }
        DrawTextIn(dc, footnote, box, DT_CENTER | DT_VCENTER);
    }
    if (subtitle.IsFilled()) {
        const SIZE size = TextSize(dc, subtitle);
        const int charWidth = subtitle.GetLength() > 0 ? size.cx / subtitle.GetLength() : 0;
        RECT box = {plot.left + 2 * charWidth, plot.top - size.cy * 3 / 2, plot.right, plot.top};
        DrawTextIn(dc, subtitle, box, DT_LEFT | DT_VCENTER);
    }
    DrawCaptions(dc);
}

void CKLXChartWnd::DrawXAxisLabels(HDC dc, int axisRow) {
    const float xMin = GetXAxisMin(), xMax = GetXAxisMax();
    const int ticks = GetXTickCount() > 0 ? GetXTickCount() : 1;
    const int count =
        indexXAxis ? std::min(ChartTruncInt(static_cast<double>(xMax) - xMin), INT_MAX - 1) + 1 : ticks;
    auto position = [&](int i) {
        return indexXAxis ? xMin + static_cast<float>(i)
                          : static_cast<float>(i) * (xMax - xMin) / static_cast<float>(ticks) + xMin;
    };
    const CKLXChartTrack* drawable = GetFirstDrawableTrack();
    // The label of an index-axis position: the label of the value at that X in the first drawable
    // track. Each loop asks for ascending positions, so one walk along the track serves it.
    auto indexLabel = [&](float pos, CAscendingXFinder& finder) -> const char* {
        return GetLabel(drawable ? finder.Find(pos) : ChartTruncInt(pos));
    };

    // An index axis has a position per value, often many per pixel column. Ticks closer than
    // kTickGap pixels to the previous one and grid lines closer than kGridGap are left out (they
    // would only merge into a solid band), and a label is measured only when its advance widths let
    // it start right of the previous label's end: a label starting further left is not drawn
    // anyway. So the loops go on from the first position that can draw something, and a paint
    // costs the walk along the track and a few steps per pixel column.
    constexpr int kTickGap = 4, kGridGap = 8;
    auto column = [&](int i) {
        CKLXChartPoint p;
        ValueToPoint(position(i), GetYAxisMin(), &p);
        return p.x;
    };
    // The first position from `from` to `last` at pixel column x or right of it (last + 1 when
    // none is). A position's column never decreases with the position, so a search over the very
    // mapping the loops draw with finds it exactly: an estimate from the pixels per position had to
    // leave a margin for the rounding, and the positions in that margin were walked one by one. The
    // search gallops from `from` (steps 1, 2, 4, ...) and halves the last step, so a position near
    // `from` costs a probe or two and a far one about twice the logarithm of its distance.
    auto firstAtOrRightOf = [&](int x, int from, int last) {
        if (!indexXAxis) return from;
        const long long end = static_cast<long long>(last) + 1;
        long long low = from, high = low, step = 1;
        while (high < end && column(static_cast<int>(high)) < x) {
            low = high + 1;
            high = std::min(end, high + step);
            step *= 2;
        }
        while (low < high) {
            const long long middle = low + (high - low) / 2;
            if (column(static_cast<int>(middle)) >= x)
                high = middle;
            else
                low = middle + 1;
        }
        return static_cast<int>(std::min<long long>(low, INT_MAX));
    };
    CAscendingXFinder tickFinder(drawable);
    int lastTick = INT_MIN / 2;
    for (int i = 0; i < count; i = firstAtOrRightOf(lastTick + kTickGap, i + 1, count - 1)) {
        const float pos = position(i);
        if (indexXAxis && !indexLabel(pos, tickFinder)) continue;
        CKLXChartPoint p;
        ValueToPoint(pos, GetYAxisMin(), &p);
        if (p.x - lastTick < kTickGap) continue;
        lastTick = p.x;
        MoveToEx(dc, p.x, axisRow - xTickLength, nullptr);
        LineTo(dc, p.x, axisRow + xTickLength);
    }

    CKLXChartPoint top;
    ValueToPoint(GetXAxisMin(), GetYAxisMax(), &top);
    bool drawnOne = false;
    int lastRight = 0, lastGrid = INT_MIN / 2;
    const int labels = GetLabelCount();
    CAscendingXFinder labelFinder(drawable);
    const CAdvanceWidths advances(dc);
    // The positions [first, end) that lie at pixel column x, all found when the first of them is
    // mapped: a label that does not fit yet is followed by the next position, often in the same
    // column, and its column is then known without mapping it.
    struct {
        int first = 0, end = 0, x = 0;
    } run;
    auto columnOfLabel = [&](int i) {
        if (i < run.first || i >= run.end) {
            run.first = i;
            run.x = column(i);
            run.end = firstAtOrRightOf(run.x + 1, i + 1, count);
        }
        return run.x;
    };
    auto nextLabel = [&](int i) {
        if (!drawnOne) return i + 1;
        const int target = std::min(verticalGrid ? lastGrid + kGridGap : INT_MAX, lastRight + 3);
        if (i + 1 >= run.first && i + 1 < run.end) {
            if (run.x >= target) return i + 1;
            return firstAtOrRightOf(target, run.end, count);  // the rest of the run lies left of it
        }
        return firstAtOrRightOf(target, i + 1, count);
    };
    for (int i = 0; i <= count; i = nextLabel(i)) {
        const float pos = position(i);
        char number[32];
        const char* text;
        if (xLabelMode == 0) {
            snprintf(number, sizeof number, "%.0f", static_cast<double>(pos));
            text = number;
        } else if (indexXAxis) {
            text = indexLabel(pos, labelFinder);
            if (!text) continue;  // no label: no grid line either
        } else {
            int index = ticks >= labels - 1 ? i : ChartTruncInt(static_cast<double>(labels) * i / ticks + 0.5);
            if (index > labels - 1) index = labels - 1;
            text = GetLabel(index);
        }
        CKLXChartPoint p;
        p.x = columnOfLabel(i);
        if (text && *text &&
            (!drawnOne || (p.x > lastRight + 2 && p.x - advances.Width(text) / 2 > lastRight + 2))) {
            const SIZE size = TextSize(dc, text);
            const int left = p.x - size.cx / 2;
            if (!drawnOne || left > lastRight + 2) {
                TextOutA(dc, left, axisRow + xTickLength, text, static_cast<int>(strlen(text)));
                drawnOne = true;
                lastRight = left + size.cx;
            }
        }
        if (verticalGrid && p.x - lastGrid >= kGridGap) {
            lastGrid = p.x;
            MoveToEx(dc, p.x, axisRow, nullptr);
            LineTo(dc, p.x, top.y);
        }
    }
}

CTxt CKLXChartWnd::FormatY(float v) const {
    CTxt text;
    const char* format = GetYLabelFormat();
    text.Format(*format ? format : "%.2f", static_cast<double>(v));  // the format is the scale's own
    return text;
}

void CKLXChartWnd::DrawYAxisLabels(HDC dc, int axisColumn) {
    CKLXChartPoint right;
    ValueToPoint(GetXAxisMax(), GetYAxisMin(), &right);
    for (int i = 0; i <= GetYTickCount(); ++i) {
        const float v = GetYAxisMin() + static_cast<float>(i) * GetYStep();
        CTxt text;
        if (yValueLabels.GetSize() > 0) {
            CTxt key;
            key.MakeValueTxt(v, 2);
            if (yValueLabels.FindValue(key, text, 0) < 0) continue;  // neither label nor grid line
        } else {
            text = FormatY(v);
        }
        CKLXChartPoint tick;
        ValueToPoint(GetXAxisMin(), v, &tick);
        const SIZE size = TextSize(dc, text);
        const int x = yAxisLeft ? axisColumn - yTickLength - size.cx : axisColumn + yTickLength;
        TextOutA(dc, x, tick.y - size.cy / 2, text, text.GetLength());
        if (horizontalGrid) {
            MoveToEx(dc, axisColumn, tick.y, nullptr);
            LineTo(dc, right.x, tick.y);
        }
    }
}

void CKLXChartWnd::DrawCaptions(HDC dc) {
    const KlxChartRect& plot = GetPlotRect();
    CKLX_Font* textFont = NamedFontEntry("Chart Text");
    SelectObject(dc, textFont ? static_cast<HFONT>(textFont->font.Get()) : nullptr);
    SIZE size = TextSize(dc, xCaption);
    RECT below = {plot.left, plot.bottom + 2 * size.cy, plot.right, plot.bottom + 3 * size.cy};
    DrawTextIn(dc, xCaption, below, DT_CENTER | DT_VCENTER);

    // The Y caption reads upwards, centred along the plot.
    size = TextSize(dc, yCaption);
    KlxFontDesc turned = textFont ? textFont->desc : KlxFontDesc{};
    turned.escapement = 900;
    CGdiObject upwards(KlxGdiCreateFont(turned));
    if (upwards.Get()) {
        CScopedSelect selected(dc, static_cast<HFONT>(upwards.Get()));
        const int x = yAxisLeft ? plot.left - 60 : plot.right + 50;
        const int y = plot.top + (plot.bottom - plot.top + size.cx) / 2;
        TextOutA(dc, x, y, yCaption, yCaption.GetLength());
    }

    // The title is centred over the plot. One wider than the plot takes the chart's whole width,
    // and one wider than that is shortened at its end with an ellipsis: its start (the position's
    // number) stays readable instead of being cut on both sides.
    SelectObject(dc, NamedFont("Chart Header"));
    size = TextSize(dc, title);
    RECT above = {plot.left, plot.top - 2 * size.cy, plot.right, plot.top - size.cy};
    if (size.cx > plot.right - plot.left) {
        above.left = plot.left - GetMargins().left + 2;
        above.right = plot.right + GetMargins().right - 2;
    }
    if (title.IsFilled())
        DrawTextA(dc, title, -1, &above,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}
