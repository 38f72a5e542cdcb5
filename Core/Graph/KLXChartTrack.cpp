// Tracks: values in X order, lookups, hit test, scaling onto the owner's axis; triangle corners.
#include "Core/Graph/KLXChartTrack.h"
#include "Core/Graph/KLXChart.h"
#include <cmath>

float PointDistance(const CKLXChartPoint* a, const CKLXChartPoint* b) {
    if (!a || !b) return 0;
    // Two int coordinates can lie further apart than an int holds, hence the 64-bit differences.
    const int64_t dx = static_cast<int64_t>(a->x) - b->x, dy = static_cast<int64_t>(a->y) - b->y;
    return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

int CKLXChartTrack::FindX(float x) const {
    for (int i = GetCount() - 1; i >= 0; --i)
        if (XAt(i) == x) return i;
    return -1;
}

int CKLXChartTrack::GetPoint(int i, CKLXChartPoint* out) const {
    // The check against the number of values also covers m_points, since InsertValue and Clear
    // keep both lists equally long.
    if (!InRange(i)) return -1;
    if (out) *out = m_points[i];
    return i;
}

CKLXDateTime* CKLXChartTrack::GetTime(int i) const {
    return (i >= 0 && i < static_cast<int>(m_times.size())) ? m_times[i] : nullptr;
}

// Times are indexed apart from the values: InsertValue does not shift them when it puts a value in
// front.
void CKLXChartTrack::SetTime(int i, CKLXDateTime* dt) {
    if (i < 0) return;
    if (i >= static_cast<int>(m_times.size())) m_times.resize(static_cast<size_t>(i) + 1, nullptr);
    m_times[i] = dt;
}

int CKLXChartTrack::HitTest(const CKLXChartPoint* mouse, int* index, int near) const {
    if (index) *index = -1;
    const int n = GetPointCount();
    if (n == 0 || !mouse) return 0;
    if (n == 1) {
        if (index) *index = 0;
        return 1;
    }
    // X values ascend and the mapping keeps their order, so the points run left to right: the
    // first one right of the mouse by binary search.
    int lo = 0, hi = n;
    // With points at x 10, 20, 30 and the mouse at 20 the search ends on index 2, as a point
    // exactly under the mouse is not right of it. At 30 or beyond nothing is hit.
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (m_points[mid].x > mouse->x) hi = mid;
        else lo = mid + 1;
    }
    const int hit = lo < n ? lo : -1;
    if (hit < 0) return 0;
    if (near && PointDistance(mouse, &m_points[hit]) >= 4) return 0;
    if (index) *index = hit;
    return 1;
}

float CKLXChartTrack::ScaleToAxis(float y) const {
    if (!owner) return EMPTY_VALUE;
    const float axisMin = owner->GetYAxisMin(), axisMax = owner->GetYAxisMax();
    const float span = yMax - yMin;
    if (!(span > 0) || !std::isfinite(span)) return axisMin;  // all values equal: no span to stretch
    // On an axis from 0 to 200 with overlayPercent 80, a y of 25 in a range of 0 to 50 gives 0.5 *
    // 0.8 * 200 = 80.
    return axisMin + (axisMax - axisMin) * ((y - yMin) / span * owner->overlayPercent * 0.01f);
}

int CKLXChartTrack::InsertValue(float x, float y) {
    int i = GetCount();
    if (i == 0) m_firstX = x;
    // The X values stay counted while each value comes right after the last, one further on.
    if (m_xCounted && x == CountedX(i) && (i == 0 || x > CountedX(i - 1))) {
        // The value must also exceed its predecessor, because far from zero a float cannot show a
        // step of one: 16777216 + 1 rounds back to 16777216. Such an equal X has to go in before
        // the others, which counting cannot express.
        m_y.push_back(y);
        m_points.emplace_back();
        ++m_changes;
        return i;
    }
    if (m_xCounted) {
        // The first X out of step writes out the counted ones: after 5, 6, 7 a 9 arrives where 8
        // was due, so m_x becomes 5, 6, 7 and then takes the 9. Only Clear returns to counting.
        // The capacity of m_y carries over any room asked for in Reserve.
        m_x.reserve(m_y.capacity());
        for (int k = 0; k < i; ++k) m_x.push_back(CountedX(k));
        m_xCounted = false;
    }
    while (i > 0 && x <= m_x[i - 1]) --i;
    m_x.insert(m_x.begin() + i, x);
    m_y.insert(m_y.begin() + i, y);
    // The new point stays at (0, 0) until the chart maps the track again, which the raised change
    // count brings about.
    m_points.insert(m_points.begin() + i, CKLXChartPoint{});
    ++m_changes;
    return i;
}

void CKLXChartTrack::Reserve(int values) {
    if (values <= 0) return;
    m_y.reserve(static_cast<size_t>(values));
    m_points.reserve(static_cast<size_t>(values));
    if (!m_xCounted) m_x.reserve(static_cast<size_t>(values));
}

void CKLXChartTrack::Clear() {
    m_x.clear();
    m_xCounted = true;
    m_y.clear();
    m_points.clear();
    m_times.clear();
    yMax = yMin = EMPTY_VALUE;
    // The count goes on rather than back to 0, so a track refilled with as many values is not
    // taken for the one mapped before.
    ++m_changes;
}

int CKLXChartTriangle::SetTriangle(int x, int y, int horizontal, int vertical, int length, int width) {
    if (length < 4) length = 4;
    if (width < 4) width = 4;
    const int half = width / 2;
    // Here (x, y) is the tip. Pointing up from (100, 50) with length 10 and width 8, the base
    // corners are (96, 60) and (104, 60), and 104 is returned.
    corners[0] = {x, y};
    if (horizontal == 0) {
        const int base = vertical > 0 ? y - length : y + length;
        corners[1] = {x - half, base};
        corners[2] = {x + half, base};
        return x + half;
    }
    if (horizontal > 0) {
        corners[1] = {x + length, y + half};
        corners[2] = {x, y + width};
        return y + half;
    }
    corners[0] = {x + width, y};
    corners[1] = {x, y + length / 2};
    corners[2] = {x + width, y + length};
    return y + length / 2;
}
