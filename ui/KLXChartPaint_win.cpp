// Painting the chart: background and edge, the axes with their ticks, labels and grid, captions
// and title, and the triangle markers and line objects of each layer.
#include "ui/KLXChartWnd.h"
#include "Core/Graph/KLXGraph.h"
#include "ui/ChartTriangleDraw.h"
#include "ui/GraphObjects.h"
#include <cmath>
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
    const int count = indexXAxis ? ChartTruncInt(static_cast<double>(xMax) - xMin) + 1 : ticks;
    auto position = [&](int i) {
        return indexXAxis ? xMin + static_cast<float>(i)
                          : static_cast<float>(i) * (xMax - xMin) / static_cast<float>(ticks) + xMin;
    };
    CKLXChartTrack* drawable = GetFirstDrawableTrack();
    // The label index of an index-axis position: the value at that X in the first drawable track.
    auto indexLabel = [&](float pos) -> const char* {
        return GetLabel(drawable ? drawable->FindX(pos) : ChartTruncInt(pos));
    };

    for (int i = 0; i < count; ++i) {
        const float pos = position(i);
        if (indexXAxis && !indexLabel(pos)) continue;
        CKLXChartPoint p;
        ValueToPoint(pos, GetYAxisMin(), &p);
        MoveToEx(dc, p.x, axisRow - xTickLength, nullptr);
        LineTo(dc, p.x, axisRow + xTickLength);
    }

    CKLXChartPoint top;
    ValueToPoint(GetXAxisMin(), GetYAxisMax(), &top);
    bool drawnOne = false;
    int lastRight = 0;
    const int labels = GetLabelCount();
    for (int i = 0; i <= count; ++i) {
        const float pos = position(i);
        CTxt text;
        if (xLabelMode == 0) {
            text.Format("%.0f", static_cast<double>(pos));
        } else if (indexXAxis) {
            const char* label = indexLabel(pos);
            if (!label) continue;  // no label: no grid line either
            text = label;
        } else {
            int index = ticks >= labels - 1 ? i : ChartTruncInt(static_cast<double>(labels) * i / ticks + 0.5);
            if (index > labels - 1) index = labels - 1;
            text = GetLabel(index);
        }
        CKLXChartPoint p;
        ValueToPoint(pos, GetYAxisMin(), &p);
        if (text.IsFilled()) {
            const SIZE size = TextSize(dc, text);
            const int left = p.x - size.cx / 2;
            if (!drawnOne || left > lastRight + 2) {
                TextOutA(dc, left, axisRow + xTickLength, text, text.GetLength());
                drawnOne = true;
                lastRight = left + size.cx;
            }
        }
        if (verticalGrid) {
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

    SelectObject(dc, NamedFont("Chart Header"));
    size = TextSize(dc, title);
    RECT above = {plot.left, plot.top - 2 * size.cy, plot.right, plot.top - size.cy};
    if (title.IsFilled()) DrawTextIn(dc, title, above, DT_CENTER | DT_VCENTER);
}
