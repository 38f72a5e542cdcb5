// Painting the tracks (lines, markers, bars, per-value calls of the data interface) and the value
// readout.
#include "ui/KLXChartWnd.h"
#include "Core/Log.h"
#include "ui/GraphObjects.h"
#include <cmath>
#include <deque>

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

namespace {
// The pens and brushes of one track's colours, each made once per paint: the equity colouring
// switches between a few colours hundreds of thousands of times on a long track.
class TrackPens {
public:
    explicit TrackPens(const CKLXChartTrack& track) : m_style(track.penStyle), m_width(track.width) {}
    void Select(HDC dc, KlxColorRef colour) {
        Entry* e = nullptr;
        for (Entry& known : m_entries)
            if (known.colour == colour) e = &known;
        if (!e) {
            m_entries.push_back({colour, CScopedPen(CreatePen(m_style, m_width, colour)),
                                 CScopedBrush(CreateSolidBrush(colour))});
            e = &m_entries.back();
        }
        SelectObject(dc, e->pen);
        SelectObject(dc, e->brush);
    }

private:
    struct Entry {
        KlxColorRef colour;
        CScopedPen pen;
        CScopedBrush brush;
    };
    int m_style, m_width;
    std::deque<Entry> m_entries;  // selected objects stay where they are while others are added
};
}  // namespace

void CKLXChartWnd::DrawTrack(HDC dc, CKLXChartTrack& track, bool perValue) {
    KlxColorRef colour = track.colour;
    TrackPens pens(track);  // outlives the dc state, which deselects them
    CScopedDCState state(dc);
    pens.Select(dc, colour);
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
    // The line goes out in runs of one colour, each as one polyline of its reduced points: a
    // million values cost a few calls, and the pixels are those of a line to every value. A run
    // ends where the colour changes or something else is drawn over it (a marker, a bar, a value
    // the data source draws itself); the line goes on from where the dc's pen then stands.
    // A dashed pen starts its pattern again at every line drawn: such a track keeps a line to each
    // value, so that its dashes fall where they always did.
    static_assert(sizeof(CKLXChartPoint) == sizeof(POINT), "screen points are POINTs");
    const bool solid = track.penStyle == PS_SOLID;
    m_line.Clear();
    bool fromPen = false;  // the next point of the line continues from the dc's current position
    // A marker drawn again where the last one stands, in its colour, changes no pixel when all
    // drawn since are lines of no length on its point, which it covers: a long track makes its
    // new highs many times over in one pixel, between values that stay in that pixel. Such lines
    // wait (their colours in order) until the next marker shows whether they are drawn.
    bool markerStands = false;
    CKLXChartPoint lastMarker;
    KlxColorRef lastMarkerColour = 0;
    std::vector<KlxColorRef> dotsOnMarker;
    auto drawDots = [&] {
        if (dotsOnMarker.empty()) return;
        const POINT dot[2] = {{lastMarker.x, lastMarker.y}, {lastMarker.x, lastMarker.y}};
        for (KlxColorRef dotColour : dotsOnMarker) {
            pens.Select(dc, dotColour);
            Polyline(dc, dot, 2);
        }
        dotsOnMarker.clear();
        pens.Select(dc, colour);
    };
    auto drawRun = [&] {
        const std::vector<CKLXChartPoint>& run = m_line.Points();
        if (run.size() > 1) {
            bool onMarker = markerStands;
            for (size_t k = 0; k < run.size() && onMarker; ++k)
                onMarker = run[k].x == lastMarker.x && run[k].y == lastMarker.y;
            if (onMarker) {
                dotsOnMarker.push_back(colour);
            } else {
                drawDots();
                Polyline(dc, reinterpret_cast<const POINT*>(run.data()), static_cast<int>(run.size()));
                markerStands = false;
            }
        }
        m_line.RestartAtLast();
    };
    auto lineTo = [&](const CKLXChartPoint& p) {
        if (!solid) {
            LineTo(dc, p.x, p.y);
            markerStands = false;
            return;
        }
        if (fromPen) {
            POINT at = {};
            GetCurrentPositionEx(dc, &at);
            m_line.Clear();
            m_line.Add({at.x, at.y});
            fromPen = false;
        }
        m_line.Add(p);
    };
    if (!perValue && line && !(flags & KLX_TRACK_BARS) && (!markers || (flags & KLX_TRACK_NO_MARKERS))) {
        if (!solid) {
            Polyline(dc, reinterpret_cast<const POINT*>(points), n);
            return;
        }
        for (int i = 0; i < n; ++i) m_line.Add(points[i]);
        drawRun();
        return;
    }

    for (int i = 0; i < n; ++i) {
        const CKLXChartPoint& p = points[i];
        if (i == 0 && line) {
            if (solid)
                m_line.Add(p);
            else
                MoveToEx(dc, p.x, p.y, nullptr);
        }
        int markerSwitch = (flags & KLX_TRACK_NO_MARKERS) ? 0 : 1;
        const float x = track.GetX(i), y = track.GetY(i);
        if (perValue) {
            const KlxColorRef before = colour;
            // The two int arguments of the interface are reserved: 0.
            const int answer = dataInterface->DrawValue(&track, i, &colour, x, y, 0, 0, &markerSwitch, Context());
            if (answer < 0) {  // drawn by the data source
                const KlxColorRef own = colour;
                colour = before;
                drawRun();
                drawDots();
                colour = own;
                fromPen = true;
                markerStands = false;
                continue;
            }
            if (colour != before) {
                const KlxColorRef next = colour;
                colour = before;  // the run so far is in the colour it was drawn with
                drawRun();
                colour = next;
                pens.Select(dc, colour);  // the new colour stays for the following values
            }
        }
        if (line) lineTo(p);
        if (markers && markerSwitch == 1) {
            drawRun();
            if (markerStands && p.x == lastMarker.x && p.y == lastMarker.y && colour == lastMarkerColour) {
                dotsOnMarker.clear();  // covered by the marker that stands there
            } else {
                drawDots();
                marker(p, flags & KLX_TRACK_SQUARES);
                markerStands = true;
                lastMarker = p;
                lastMarkerColour = colour;
            }
        }
        if (flags & KLX_TRACK_BARS) {
            drawRun();
            drawDots();
            markerStands = false;
            CKLXChartPoint base, top = p;
            ValueToPoint(x, 0, &base);
            if (!(flags & KLX_TRACK_SELF_SCALED)) ValueToPoint(x, y, &top);
            MoveToEx(dc, base.x, base.y, nullptr);
            LineTo(dc, top.x, top.y);
            fromPen = true;
        }
    }
    drawRun();
    drawDots();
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
