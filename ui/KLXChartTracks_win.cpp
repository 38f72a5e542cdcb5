// Painting the tracks (lines, markers, bars, per-value calls of the data interface) and the value
// readout.
#include "ui/KLXChartWnd.h"
#include "Core/Log.h"
#include "ui/GraphObjects.h"
#include <cmath>

void CKLXChartWnd::DrawTracks(HDC dc) {
    CKLXChartTrack* first = GetTrack(0);
    if (!first || first->GetPointCount() == 0) return;
    if (verbose > 1) LOGTRACE("QVDChart", 1, "Chart: DrawTracks %d", GetTrackCount());
    DrawLayer(dc, 1);
    for (int t = 0; t < GetTrackCount(); ++t) {
        CKLXChartTrack& track = *GetTrack(t);
        if (!track.active || track.GetPointCount() == 0) continue;
        bool perValue = false;
        if (dataInterface) {
            const int answer = dataInterface->DrawValue(&track, KLX_CHART_DRAW_TRACK, nullptr, 0, 0, 0, 0, nullptr, Context());
            if (answer < 0) continue;
            perValue = answer == 1;
        }
        DrawTrack(dc, track, perValue);
    }
    DrawLayer(dc, 2);
}

void CKLXChartWnd::DrawTrack(HDC dc, CKLXChartTrack& track, bool perValue) {
    KlxColorRef colour = track.colour;
    CScopedPen pen(CreatePen(track.penStyle, track.width, colour));
    CScopedBrush brush(CreateSolidBrush(colour));
    CScopedDCState state(dc);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    const int half = track.width + 2;
    const uint32_t flags = track.flags;
    const CKLXChartPoint* points = track.GetPoints();
    const int n = track.GetPointCount();

    auto marker = [&](const CKLXChartPoint& p, bool square) {
        if (square) Rectangle(dc, p.x - half, p.y - half, p.x + half, p.y + half);
        else Ellipse(dc, p.x - half, p.y - half, p.x + half, p.y + half);
    };
    if (n == 1) {
        marker(points[0], true);
        return;
    }
    const bool markers = track.pointMarkers != 0;
    const bool line = !(flags & KLX_TRACK_NO_LINE);
    if (flags & KLX_TRACK_HIDDEN) return;
    // The plain case - a line and nothing else per value - as one polyline: a million values
    // cost one call.
    if (!perValue && line && !(flags & KLX_TRACK_BARS) && (!markers || (flags & KLX_TRACK_NO_MARKERS))) {
        static_assert(sizeof(CKLXChartPoint) == sizeof(POINT), "screen points are POINTs");
        Polyline(dc, reinterpret_cast<const POINT*>(points), n);
        return;
    }

    for (int i = 0; i < n; ++i) {
        const CKLXChartPoint& p = points[i];
        if (i == 0 && line) MoveToEx(dc, p.x, p.y, nullptr);
        int markerSwitch = (flags & KLX_TRACK_NO_MARKERS) ? 0 : 1;
        const float x = track.GetX(i), y = track.GetY(i);
        if (perValue) {
            const KlxColorRef before = colour;
            // The two int arguments of the interface are reserved: 0.
            const int answer = dataInterface->DrawValue(&track, i, &colour, x, y, 0, 0, &markerSwitch, Context());
            if (answer < 0) continue;  // drawn by the data source
            if (colour != before) {
                // The new colour stays for the following values. Select before the old objects go.
                CScopedPen newPen(CreatePen(track.penStyle, track.width, colour));
                CScopedBrush newBrush(CreateSolidBrush(colour));
                SelectObject(dc, newPen);
                SelectObject(dc, newBrush);
                pen = std::move(newPen);
                brush = std::move(newBrush);
            }
        }
        if (line) LineTo(dc, p.x, p.y);
        if (markers && markerSwitch == 1) marker(p, flags & KLX_TRACK_SQUARES);
        if (flags & KLX_TRACK_BARS) {
            CKLXChartPoint base, top = p;
            ValueToPoint(x, 0, &base);
            if (!(flags & KLX_TRACK_SELF_SCALED)) ValueToPoint(x, y, &top);
            MoveToEx(dc, base.x, base.y, nullptr);
            LineTo(dc, top.x, top.y);
        }
    }
}

CTxt CKLXChartWnd::ReadoutText(CKLXChartPoint readout) const {
    if (cursorText.IsFilled()) return cursorText;
    float x = 0, y = 0;
    PointToValue(&readout, &x, &y);
    const int i = ChartTruncInt(x - 0.5f);
    CTxt text;
    text.Format("[%.0f]", static_cast<double>(x));
    if (const char* label = GetLabel(i)) {
        text += "=";
        text += label;
    }
    text += ",   ";
    text += yCaption;
    CKLXChartTrack* track = cursorTrack >= 0 ? GetTrack(cursorTrack) : nullptr;
    if (!track) track = GetFirstDrawableTrack();
    if (track && track->GetY(i) != EMPTY_VALUE) {
        text += "=";
        text += FormatY(track->GetY(i));
    }
    text += " (";
    text += FormatY(y);
    text += ")";
    return text;
}

void CKLXChartWnd::DrawCursor(HDC dc) {
    const KlxChartRect& plot = GetPlotRect();
    CKLXChartPoint readout = cursor;
    if (!(readout.x >= plot.left && readout.x < plot.right && readout.y >= plot.top && readout.y < plot.bottom))
        readout = {plot.right - 1, plot.top + 1};
    CScopedPen crossPen(crossHair ? CreatePen(PS_SOLID, 1, NamedColour("Grid")) : nullptr);
    CScopedDCState state(dc);
    if (crossHair) {
        SelectObject(dc, crossPen);
        MoveToEx(dc, readout.x, plot.top, nullptr);
        LineTo(dc, readout.x, plot.bottom);
        MoveToEx(dc, plot.left, readout.y, nullptr);
        LineTo(dc, plot.right, readout.y);
    }
    const CTxt text = ReadoutText(readout);
    SelectObject(dc, NamedFont("Chart Text"));
    SetTextColor(dc, NamedColour("Grid"));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
    TextOutA(dc, plot.right, plot.top - 2, text, text.GetLength());
}
