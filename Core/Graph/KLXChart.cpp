// The chart's lists: tracks and their values, labels, triangles, lines, and the data ranges.
#include "Core/Graph/KLXChart.h"
#include "Core/StrUtil.h"
#include <cmath>

CKLXChart::CKLXChart() = default;

CKLXChart::~CKLXChart() {
    RemoveLabels();
    RemoveTracks();
    RemoveTriangles();
    RemoveLines();
}

CKLXChartTrack* CKLXChart::FindTrack(const char* name) const {
    if (!name) return nullptr;
    for (int i = 0; i < m_tracks.GetSize(); ++i)
        if (StrCmpNoCase(m_tracks[i]->name, name, 1) == 0) return m_tracks[i];
    return nullptr;
}

int CKLXChart::AddTrack(const char* name, uint32_t colour, int penStyle, int width) {
    if (!name || !*name || FindTrack(name)) return -1;
    auto* track = new CKLXChartTrack();
    track->name = name;
    track->colour = colour;
    track->penStyle = penStyle;
    track->width = width;
    track->owner = this;
    return m_tracks.Add(track);
}

int CKLXChart::AddValue(const char* trackName, float x, float y, const char* label) {
    if (!trackName) return -1;
    if (!*trackName) return -2;
    CKLXChartTrack* track = FindTrack(trackName);
    if (!track) return -3;
    return AddValueToTrack(track, x, y, label);
}

namespace {
void Widen(float& lo, float& hi, float v) {
    if (v > hi) hi = v;
    if (v < lo) lo = v;
}
}  // namespace

int CKLXChart::AddValueToTrack(CKLXChartTrack* track, float x, float y, const char* label) {
    if (!track) return -3;
    // A value that is not a finite number is kept but widens no range: a range it entered could
    // not be scaled or mapped to pixels.
    const bool finite = std::isfinite(x) && std::isfinite(y);
    if (std::isfinite(y)) {
        if (track->yMax == EMPTY_VALUE) track->yMax = track->yMin = y;
        else Widen(track->yMin, track->yMax, y);
    }
    track->InsertValue(x, y);
    if (label) {
        // A chart of a whole position list labels each of its million values: the list doubles
        // when full, where the array's own step would copy it once per 1,024 labels.
        if (xLabels.GetSize() == xLabels.GetCapacity()) xLabels.Reserve(2 * xLabels.GetSize());
        xLabels.Add(label);
    }
    if (finite && track->IsCounted()) {
        if (m_xMax == EMPTY_VALUE) {
            m_xMax = m_xMin = x;
            m_yMax = m_yMin = y;
        } else {
            Widen(m_xMin, m_xMax, x);
            Widen(m_yMin, m_yMax, y);
        }
    }
    return track->GetCount() - 1;
}

int CKLXChart::InsertValue(CKLXChartTrack* track, float x, float y) {
    return track ? track->InsertValue(x, y) : -1;
}

CKLXChartTrack* CKLXChart::GetFirstDrawableTrack() const {
    for (int i = 0; i < m_tracks.GetSize(); ++i) {
        CKLXChartTrack* t = m_tracks[i];
        if (t->active && t->GetPointCount() >= 1 && t->GetCount() >= 2) return t;
    }
    return nullptr;
}

void CKLXChart::RemoveTracks() {
    for (int i = 0; i < m_tracks.GetSize(); ++i) delete m_tracks[i];
    m_tracks.RemoveAll();
    m_mapped.clear();
    m_xMax = m_xMin = m_yMax = m_yMin = EMPTY_VALUE;
    m_xAxisMax = m_xAxisMin = m_yAxisMax = m_yAxisMin = 0;
    m_yStep = 0;
    m_yTicks = m_xTicks = 0;
    cursorTrack = -1;
}

const char* CKLXChart::GetLabel(int i) const {
    const char* label = xLabels.GetAtTxt(i);
    return (label && *label) ? label : nullptr;
}

int CKLXChart::AddTriangle(CKLXChartTriangle* triangle, int layer) {
    if (!triangle) return -1;
    triangle->layer = layer;
    return m_triangles.Add(triangle);
}

void CKLXChart::RemoveTriangles() {
    for (int i = 0; i < m_triangles.GetSize(); ++i) delete m_triangles[i];
    m_triangles.RemoveAll();
}

int CKLXChart::AddLine(CKLXChartLine* line) { return line ? m_lines.Add(line) : -1; }

void CKLXChart::RemoveLines() {
    for (int i = 0; i < m_lines.GetSize(); ++i) delete m_lines[i];
    m_lines.RemoveAll();
}

float CKLXChart::GetRange(char axis, int max) const {
    if (axis == 'X') return max ? m_xMax : m_xMin;
    return max ? m_yMax : m_yMin;
}
