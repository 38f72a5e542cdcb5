#pragma once
// A line through screen points, reduced to the points that change what it covers. A million values
// on a chart a thousand pixels wide fall many to a pixel column, and every drawing call costs far
// more than the point it draws: within one column a line covers the span from its lowest to its
// highest point, so the points of a column come down to the first, the lowest and the highest (in
// the order met) and the last, and the line still covers exactly the same pixels.
#include <vector>

#include "Core/Graph/KLXChartTrack.h"

class CKLXPolyline {
public:
    void Clear();
    void Add(const CKLXChartPoint& p);  // the next point of the line
    bool IsEmpty() const { return !m_open && m_points.empty(); }
    // The reduced points so far; valid until the next Add or Clear. A line that stays on one point
    // keeps two of it: a line of no length, as a line to each value would draw it.
    const std::vector<CKLXChartPoint>& Points();
    // Keeps the last point only, where the line goes on after it was drawn (nothing when empty).
    void RestartAtLast();

private:
    void CloseColumn();
    void Emit(const CKLXChartPoint& p);

    std::vector<CKLXChartPoint> m_points;
    bool m_open = false;  // a column is being gathered
    CKLXChartPoint m_first, m_low, m_high, m_last;
    bool m_lowFirst = true;  // the lowest point was met before the highest
    int m_count = 0;         // points in the open column
    int m_added = 0;         // points added since the line was cleared or restarted
};
