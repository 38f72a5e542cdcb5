#pragma once
// The chart data interface: what a chart window calls back on the object whose numbers it draws.
// The chart knows tracks of numbers only; markers, segment colours, price bars, tooltips, mouse
// gestures and the chart's popup menu come from the data object through these six operations, in
// this slot order. The chart holds a non-owning pointer to its data object and never deletes it.
//
// The platform's types appear only as small types of our own, so the interface stays portable:
// colours as 0x00BBGGRR numbers, points in window pixels and the drawing context as an opaque
// pointer that the chart's platform layer defines.
#include <cstdint>

class CKLXChart;
class CKLXChartTrack;
class CTxt;

using KlxColorRef = uint32_t;  // 0x00BBGGRR, the layout of the Windows COLORREF
struct KlxChartMousePoint {
    int32_t x = 0;  // pixels from the window's left edge
    int32_t y = 0;  // pixels from the window's top edge
};
struct KlxDrawContext;  // the platform's device context, defined by the chart's drawing layer

// Codes and messages the chart passes.
constexpr int KLX_CHART_DRAW_FRAME = -10;  // DrawValue once per paint, before any track
constexpr int KLX_CHART_DRAW_TRACK = -9;   // DrawValue before each track (null colour pointer)
constexpr int KLX_CHART_MSG_COMMAND = 273;
constexpr int KLX_CHART_MSG_MOUSEMOVE = 512;
constexpr int KLX_CHART_MSG_LBUTTONDOWN = 513;
constexpr int KLX_CHART_MSG_LBUTTONUP = 514;
constexpr int KLX_CHART_MSG_RBUTTONDOWN = 516;
constexpr int KLX_CHART_MSG_RBUTTONUP = 517;

class CKLXChartDataInterface {
public:
    // Around the triangle markers of a layer on every paint: 0 with the axes, 1 before the tracks,
    // 2 after them. The results are ignored by the chart.
    virtual int BeginLayer(int layer) = 0;
    virtual int EndLayer(int layer) = 0;
    // The mouse rests on value index of track (X and Y values x, y); text arrives empty and is
    // shown when the call leaves it filled. Result ignored.
    virtual int GetTipText(CKLXChartTrack* track, int index, float x, float y, CTxt* text) = 0;
    // Mouse messages (512 move, 513/514 left down/up, 516/517 right down/up) with the values under
    // the mouse (0 outside the plot), the mouse point and the key-state flags as extra; message 273
    // with x = y = 0, no point and the command identifier as extra. Result ignored.
    virtual int OnChartEvent(CKLXChart* chart, int message, float x, float y, KlxChartMousePoint* point,
                             int extra) = 0;
    // index KLX_CHART_DRAW_FRAME: once per paint, colour = the background (answer ignored).
    // index KLX_CHART_DRAW_TRACK, null colour: before a track; 1 asks for the per-value calls, a
    // negative result skips the track. Otherwise once per value with the colour about to be used,
    // the draw flag and the context: negative when the data object drew the value itself, else the
    // chart draws it in *colour, with a point marker when *drawFlag is 1.
    virtual int DrawValue(CKLXChartTrack* track, int index, KlxColorRef* colour, float x, float y,
                          int reserved1, int reserved2, int* drawFlag, KlxDrawContext* dc) = 0;
    // From the main frame after its window was resized (argument 1). Result ignored.
    virtual int OnResize(int reason) = 0;

protected:
    // Not virtual and not public: the chart never deletes its data object, and the six operations
    // keep slots 0 to 5.
    ~CKLXChartDataInterface() = default;
};
