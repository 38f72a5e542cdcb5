#pragma once
// CKLXChart: the chart's data and settings - tracks of values against a numeric X and Y axis,
// X labels, the data ranges, both axis scales and the mapping between values and pixels of the
// plot rectangle, triangle markers and line objects, captions and drawing switches. All of it is
// portable and works without a window; the chart window (ui/KLXChartWnd.h) paints it and calls the
// data interface back.
//
// Screen points are mapped again (UpdatePoints) only when something they depend on changed: the
// axis scale, the plot rectangle, the overlay percent, a track's values, flags, active state or
// reference track (and that track's range).
#include "Core/Graph/KLXChartDataInterface.h"
#include "Core/Graph/KLXChartLabels.h"
#include "Core/Graph/KLXChartTrack.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"
#include <vector>

// A rectangle in client pixels (the layout of a Windows RECT).
struct KlxChartRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const KlxChartRect&) const = default;
};

// trunc toward zero into an int, limited to the int range (NaN gives 0): pixels and indexes from
// float values, which may lie far beyond the int range.
int ChartTruncInt(double v);

class CKLXChart {
public:
    CKLXChart();
    virtual ~CKLXChart();
    CKLXChart(const CKLXChart&) = delete;
    CKLXChart& operator=(const CKLXChart&) = delete;

    // --- tracks and values
    // The new track's index; -1 for a null or empty name or one that exists (ignoring case).
    int AddTrack(const char* name, uint32_t colour, int penStyle, int width);
    // -1 null name, -2 empty name, -3 no such track (nothing added, no label); else as below.
    int AddValue(const char* trackName, float x, float y, const char* label);
    // Adds (x, y) in X order, appends label (when not null) to the X labels and widens the ranges.
    // Returns the track's value count - 1; -3 for a null track.
    int AddValueToTrack(CKLXChartTrack* track, float x, float y, const char* label);
    int InsertValue(CKLXChartTrack* track, float x, float y);  // -1 null track, else the index
    CKLXChartTrack* GetTrack(int i) const { return m_tracks.GetAt(i); }
    int GetTrackCount() const { return m_tracks.GetSize(); }
    CKLXChartTrack* FindTrack(const char* name) const;
    // The first active track with at least two values (so at least one screen point); null: none.
    CKLXChartTrack* GetFirstDrawableTrack() const;
    void RemoveTracks();  // ranges, scale and cursor track reset; labels, markers, captions stay

    // --- labels
    const char* GetLabel(int i) const;  // null outside the list or for an empty label
    int GetLabelCount() const { return xLabels.GetSize(); }
    void RemoveLabels() { xLabels.RemoveAll(); }

    // --- triangles and lines (owned)
    int AddTriangle(CKLXChartTriangle* triangle, int layer);  // its index
    CKLXChartTriangle* GetTriangle(int i) const { return m_triangles.GetAt(i); }
    int GetTriangleCount() const { return m_triangles.GetSize(); }
    void RemoveTriangles();
    int AddLine(CKLXChartLine* line);  // its index
    CKLXChartLine* GetLine(int i) const { return m_lines.GetAt(i); }
    int GetLineCount() const { return m_lines.GetSize(); }
    void RemoveLines();

    // --- ranges and scale
    // 'X': the X data range, any other letter the Y range (max non-zero: the maximum);
    // EMPTY_VALUE while no counted value exists.
    float GetRange(char axis, int max) const;
    float GetMaxY(int data) const { return data ? m_yMax : m_yAxisMax; }
    float GetMinY(int data) const { return data ? m_yMin : m_yAxisMin; }
    float GetYAxisMin() const { return m_yAxisMin; }
    float GetYAxisMax() const { return m_yAxisMax; }
    float GetXAxisMin() const { return m_xAxisMin; }
    float GetXAxisMax() const { return m_xAxisMax; }
    int GetXTickCount() const { return m_xTicks; }
    int GetYTickCount() const { return m_yTicks; }
    float GetYStep() const { return m_yStep; }
    const CTxt& GetYLabelFormat() const { return m_yLabelFormat; }
    int CalcScale(int xTicks);  // CalcScaleX, then CalcScaleY; 0
    int CalcScaleX(int xTicks);
    int CalcScaleY();  // 1 (nothing changed) when the plot is less than one pixel wide, else 0
    // The line height of the "Chart Axis" font, which sets the number of Y steps. 0 (the default):
    // asked from the drawing tables; a missing font or a height of 0 counts as the default height.
    void SetAxisLineHeight(int height) { m_axisLineHeight = height; }
    int GetAxisLineHeight() const;

    // --- plot rectangle and mapping
    void SetMargins(const KlxChartRect& margins) { m_margins = margins; }
    const KlxChartRect& GetMargins() const { return m_margins; }
    void SetChartRect(const KlxChartRect& client);  // the plot: client less the margins
    const KlxChartRect& GetPlotRect() const { return m_plot; }
    int ValueToPoint(float x, float y, CKLXChartPoint* out) const;  // 0 for a null out, else 1
    // 1 inside the plot (right and bottom edge excluded), else 0 with y 0 and x unchanged.
    int PointToValue(const CKLXChartPoint* point, float* x, float* y) const;
    // Maps every value of every active track to its screen point, when anything it depends on
    // changed since the last time. Returns the number of tracks mapped again.
    int UpdatePoints();

    // --- what the data source sets and the window draws
    CKLXChartDataInterface* dataInterface = nullptr;  // not owned
    void* contextRecord = nullptr;                     // a record of the data source; only stored
    CTxt xCaption = "X", yCaption = "Y", title, subtitle, footnote, cursorText;
    CKLXLabelList xLabels;   // one text per value added with a label, in call order
    CTxtArray yValueLabels;  // "value|label" entries replacing the numeric Y labels when not empty
    void* emptyBitmap = nullptr;  // shown when no track is drawable (an HBITMAP; not owned)
    int horizontalGrid = 1, verticalGrid = 1;
    int crossHair = 0;
    int tooltips = 1;
    int yAxisLeft = 1;
    int footnoteRight = 1;
    int verbose = 0;
    int xLabelMode = 0;  // 1: labels from the X label list
    int indexXAxis = 0;  // 1: one X position per whole unit of X
    int xTickLength = 4, yTickLength = 4;
    uint32_t backgroundColour = 0xFFFFFF;
    float yStepUnit = 0;     // above 0: the Y step is a multiple of it
    float yMargin = 0;       // added below and above the Y range before scaling
    float overlayPercent = 100;
    int cursorTrack = -1;    // -1: the first drawable track
    CKLXChartPoint cursor;   // the mouse in client pixels, set by each paint

    // The chart's window (an HWND) once it exists, for the data source's popup menus.
    void* GetWindowHandle() const { return m_windowHandle; }

protected:
    void* m_windowHandle = nullptr;

private:
    struct MapState {  // what the screen points of one track were mapped from
        uint64_t changes = ~0ull;
        uint32_t flags = 0;
        int active = 0;
        const CKLXChartTrack* reference = nullptr;
        float yMin = 0, yMax = 0, refMin = 0, refMax = 0;
        bool operator==(const MapState&) const = default;
    };
    struct ScaleState {
        float xMin = 0, xMax = 0, yMin = 0, yMax = 0, overlay = 0;
        KlxChartRect plot;
        bool operator==(const ScaleState&) const = default;
    };
    MapState MapStateOf(const CKLXChartTrack& track) const;
    void MapTrack(CKLXChartTrack& track) const;

    CTypedPtrArray<SPtrArray, CKLXChartTrack*> m_tracks;
    CTypedPtrArray<SPtrArray, CKLXChartTriangle*> m_triangles;
    CTypedPtrArray<SPtrArray, CKLXChartLine*> m_lines;
    float m_xMax = EMPTY_VALUE, m_xMin = EMPTY_VALUE, m_yMax = EMPTY_VALUE, m_yMin = EMPTY_VALUE;
    float m_xAxisMax = 0, m_xAxisMin = 0, m_yAxisMax = 0, m_yAxisMin = 0;
    int m_xTicks = 0;
    float m_yStep = 0;
    int m_yTicks = 0;
    CTxt m_yLabelFormat;
    KlxChartRect m_margins{80, 50, 70, 40};
    KlxChartRect m_plot;
    int m_axisLineHeight = 0;
    ScaleState m_mappedScale;
    std::vector<std::pair<const CKLXChartTrack*, MapState>> m_mapped;
};
