#pragma once
// CKLXChartWnd: the chart window. It paints the chart model it is (Core/Graph/KLXChart.h) - frame,
// tick marks, axes and grid, captions and title, the tracks with their markers and bars, triangle
// markers and line objects in three layers, and a value readout that follows the mouse - shows
// tooltips for the values under the mouse, and hands mouse clicks and popup-menu commands
// (64001-64099) to its data interface. Drawing resources come from CKLXGraph by name.
//
//   auto* chart = new CKLXChartWnd;             // reads [CHART] AxisMarkX, AxisMarkY, ChartVerbose
//   chart->Create(&rect, parent, 1999, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
//   chart->SetMargins({70, 50, 50, 50});
//   chart->dataInterface = positionSet;         // not owned
//
// Every paint goes through an off-screen buffer the window keeps while its size stays, and the
// background is never erased separately.
#include "Core/Graph/KLXChart.h"
#include "Core/Graph/KLXChartPolyline.h"
#include "Core/Graph/KLXDrawContext.h"
#include "Core/ScopedWin.h"
#include "ui/PaintBuffer.h"
#include "ui/Wnd.h"

constexpr unsigned KLX_CHART_FIRST_COMMAND = 64001;  // popup-menu items the data source shows
constexpr unsigned KLX_CHART_LAST_COMMAND = 64099;
constexpr int KLX_CHART_TIP_MAX = 1014;  // characters of a tooltip text shown

class CKLXChartWnd : public CWnd, public CKLXChart {
public:
    CKLXChartWnd();
    ~CKLXChartWnd() override;

    // Creates the window of class "KLX_Chart_Window" (no title) and its tooltip control. 1; 0 when
    // the window cannot be made, or when the tooltips cannot (the window then exists without them).
    using CWnd::Create;
    int Create(const RECT* rect, HWND parent, unsigned id, unsigned long style);
    HWND GetParentHwnd() const { return m_parent; }

    // Draws the whole chart into dc, as a paint does into its buffer: client is the client area,
    // cursor the mouse in client pixels.
    void Paint(HDC dc, const RECT& client, POINT cursor);
    // The readout text at the readout point (the cursor, or the plot's top-right corner).
    CTxt ReadoutText(CKLXChartPoint readout) const;

    HWND GetToolTipHwnd() const { return m_tooltip; }
    const CTxt& GetTipText() const { return m_tipText; }  // the last text given to the tooltip
    // The off-screen buffer kept between paints, of the client area's size; freed with the window.
    const CPaintBuffer& GetPaintBuffer() const { return m_paintBuffer; }

protected:
    bool OnPaint() override;
    bool OnEraseBkgnd(HDC dc) override;
    void OnDestroy() override;
    bool OnMouse(UINT message, int x, int y, WPARAM keys) override;
    bool OnCommand(const CCommand& cmd) override;

private:
    void DrawAxes(HDC dc);
    void DrawXAxisLabels(HDC dc, int axisRow);
    void DrawYAxisLabels(HDC dc, int axisColumn);
    void DrawCaptions(HDC dc);
    void DrawTracks(HDC dc);
    void DrawTrack(HDC dc, CKLXChartTrack& track, bool perValue);
    void DrawCursor(HDC dc);
    void DrawLayer(HDC dc, int layer);
    void OnMouseMove(int x, int y, WPARAM keys);
    CTxt FormatY(float v) const;
    KlxDrawContext* Context() { return &m_context; }

    HWND m_parent = nullptr;
    CScopedBrush m_background;
    CScopedWindow m_tooltip;
    CTxt m_tipText;
    KlxDrawContext m_context;
    CKLXPolyline m_line;  // the track line being drawn, kept between paints for its buffer
    CPaintBuffer m_paintBuffer;
    POINT m_paintedMouse = {};  // the mouse (client pixels) the last paint drew the readout at
    bool m_paintedMouseKnown = false;
};
