#pragma once
// The chart's series: a track of float values kept in X order, each with its screen point, and
// the small records the chart draws besides (screen points, triangle markers, line objects).
// Missing values are EMPTY_VALUE (1e9) throughout.
#include "Core/KlxDefs.h"
#include "Core/Txt.h"
#include <cstdint>
#include <vector>

class CKLXChart;
class CKLXDateTime;

// A pixel position in the chart's client area (the layout of a Windows POINT).
struct CKLXChartPoint {
    int32_t x = 0;
    int32_t y = 0;
};
// Euclidean distance in pixels from the integer squares; 0 when either is null.
float PointDistance(const CKLXChartPoint* a, const CKLXChartPoint* b);

// Track flags.
constexpr uint32_t KLX_TRACK_NO_MARKERS = 0x01;    // no point markers even with point markers on
constexpr uint32_t KLX_TRACK_BARS = 0x02;          // a vertical bar from 0 to each value
constexpr uint32_t KLX_TRACK_REF_SCALED = 0x04;    // drawn scaled by the reference track's Y range; not counted
constexpr uint32_t KLX_TRACK_SQUARES = 0x08;       // square markers (else circles)
constexpr uint32_t KLX_TRACK_HIDDEN = 0x10;        // values not drawn (a single value still gets its square)
constexpr uint32_t KLX_TRACK_NO_LINE = 0x20;       // no line between the values
constexpr uint32_t KLX_TRACK_SELF_SCALED = 0x40;   // drawn scaled by its own Y range; not counted

class CKLXChartTrack {
public:
    CKLXChartTrack() = default;
    virtual ~CKLXChartTrack() = default;
    CKLXChartTrack(const CKLXChartTrack&) = delete;
    CKLXChartTrack& operator=(const CKLXChartTrack&) = delete;

    int GetCount() const { return static_cast<int>(m_y.size()); }
    // Value i; EMPTY_VALUE outside 0 .. count - 1. GetValue is GetY.
    float GetX(int i) const { return InRange(i) ? XAt(i) : EMPTY_VALUE; }
    float GetY(int i) const { return InRange(i) ? m_y[i] : EMPTY_VALUE; }
    float GetValue(int i) const { return GetY(i); }
    // The highest index whose X equals x exactly; -1 when none.
    int FindX(float x) const;
    // Screen point i (valid until the next value is inserted); null outside the list.
    CKLXChartPoint* GetPointPtr(int i) { return InRange(i) ? &m_points[i] : nullptr; }
    const CKLXChartPoint* GetPointPtr(int i) const { return InRange(i) ? &m_points[i] : nullptr; }
    int GetPoint(int i, CKLXChartPoint* out) const;  // i, or -1 outside the list (out unchanged)
    const CKLXChartPoint* GetPoints() const { return m_points.data(); }
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    // The date-time stored for value index i (borrowed, never freed); null when none.
    CKLXDateTime* GetTime(int i) const;
    void SetTime(int i, CKLXDateTime* dt);  // grows the list with null entries
    // The first screen point right of the mouse (near: only within 4 pixels); 1 with its index,
    // else 0 with index -1. A single point is always hit.
    int HitTest(const CKLXChartPoint* mouse, int* index, int near) const;
    // y on the owner's Y axis when this track's Y range is stretched over overlay percent of it;
    // EMPTY_VALUE without owner. All values equal: the axis minimum.
    float ScaleToAxis(float y) const;
    // Inserts (x, y) in X order before equal X values; returns the index.
    int InsertValue(float x, float y);
    // Makes room for values values in all, so that a track filled value by value (a million on a
    // position list's chart) takes its memory once instead of copying itself as it grows.
    void Reserve(int values);
    // Deletes the values and points, resets the Y range; date-times are forgotten, not freed.
    void Clear();
    // Counts the changes of the values, so the chart knows when their points are out of date.
    uint64_t GetChangeCount() const { return m_changes; }
    bool IsCounted() const { return active && !(flags & (KLX_TRACK_REF_SCALED | KLX_TRACK_SELF_SCALED)); }

    uint32_t flags = 0;
    float yMax = EMPTY_VALUE;
    float yMin = EMPTY_VALUE;
    CKLXChartTrack* referenceTrack = nullptr;  // null: the track itself
    int pointMarkers = 0;
    int active = 1;
    CTxt name;
    uint32_t colour = 0xFF0000;  // 0x00BBGGRR, blue
    int penStyle = 0;
    int width = 1;
    CKLXChart* owner = nullptr;

private:
    friend class CKLXChart;
    bool InRange(int i) const { return i >= 0 && i < GetCount(); }
    // An index axis gives value i the X of the first value + i: such X values are worked out, not
    // kept (a million-value equity chart spares 4 MB a track).
    float CountedX(int i) const { return static_cast<float>(static_cast<double>(m_firstX) + i); }
    float XAt(int i) const { return m_xCounted ? CountedX(i) : m_x[static_cast<size_t>(i)]; }

    std::vector<float> m_x, m_y;  // m_x is empty while the X values are counted
    bool m_xCounted = true;
    float m_firstX = 0;
    std::vector<CKLXChartPoint> m_points;
    std::vector<CKLXDateTime*> m_times;
    uint64_t m_changes = 0;
};

// A filled triangle of three corners.
struct CKLXChartTriangle {
    // Places the corners from (x, y) (Algorithms of the triangle markers): horizontal 0 up or (with
    // vertical > 0) down, > 0 pointing right, < 0 pointing left. Length and width below 4 become 4.
    // Returns the coordinate of the next marker beside it.
    int SetTriangle(int x, int y, int horizontal, int vertical, int length, int width);

    uint32_t fillColour = 0;         // black
    uint32_t penColour = 0xFFFFFF;   // white
    CKLXChartPoint corners[3];
    int penWidth = 2;
    int layer = 0;  // 0 with the axes, 1 before the tracks, 2 after them
};

// A straight line or a rectangle outline between two points.
struct CKLXChartLine {
    uint32_t colour = 0;
    CKLXChartPoint from, to;
    int width = 1;
    int penStyle = 0;
    int layer = 0;
    int rectangle = 0;  // 1: the outline of the rectangle the two points span
};
