// Screen points of the tracks, mapped again only when what they depend on changed: a repaint of a
// chart with a million values then costs no mapping while the mouse moves over it.
#include "Core/Graph/KLXChart.h"

// Gathers from the track and its reference what MapTrack reads, so two equal states mean the
// points are still right. The Y ranges are taken only for scaled tracks: a new yMin on a plain
// track moves none of its points and must not cause a mapping.
CKLXChart::MapState CKLXChart::MapStateOf(const CKLXChartTrack& track) const {
    MapState state;
    state.changes = track.GetChangeCount();
    state.flags = track.flags & (KLX_TRACK_REF_SCALED | KLX_TRACK_SELF_SCALED);
    state.active = track.active;
    if (state.flags) {
        state.yMin = track.yMin;
        state.yMax = track.yMax;
    }
    if (track.flags & KLX_TRACK_REF_SCALED) {
        const CKLXChartTrack* ref = track.referenceTrack ? track.referenceTrack : &track;
        state.reference = ref;
        state.refMin = ref->yMin;
        state.refMax = ref->yMax;
    }
    return state;
}

// With both scaling flags set the order counts: the value goes through the reference's range
// first, and that result through the track's own.
void CKLXChart::MapTrack(CKLXChartTrack& track) const {
    const CKLXChartTrack* ref = track.referenceTrack ? track.referenceTrack : &track;
    const bool byReference = track.flags & KLX_TRACK_REF_SCALED, bySelf = track.flags & KLX_TRACK_SELF_SCALED;
    const int n = track.GetPointCount();
    for (int i = 0; i < n; ++i) {
        float y = track.m_y[i];
        if (byReference) y = ref->ScaleToAxis(y);
        if (bySelf) y = track.ScaleToAxis(y);
        ValueToPoint(track.XAt(i), y, &track.m_points[i]);
    }
}

int CKLXChart::UpdatePoints() {
    const ScaleState scale{m_xAxisMin, m_xAxisMax, m_yAxisMin, m_yAxisMax, overlayPercent, m_plot};
    // The scale applies to every track, so a change forgets all recorded states at once.
    if (!(scale == m_mappedScale)) {
        m_mapped.clear();
        m_mappedScale = scale;
    }
    int mapped = 0;
    for (int t = 0; t < m_tracks.GetSize(); ++t) {
        CKLXChartTrack& track = *m_tracks[t];
        if (!track.active || track.GetPointCount() == 0) continue;
        const MapState state = MapStateOf(track);
        auto known = m_mapped.begin();
        while (known != m_mapped.end() && known->first != &track) ++known;
        // Inactive and empty tracks were passed over above and keep their old record, which is
        // compared again once they take part.
        if (known != m_mapped.end() && known->second == state) continue;
        MapTrack(track);
        ++mapped;
        if (known != m_mapped.end()) known->second = state;
        else m_mapped.emplace_back(&track, state);
    }
    return mapped;
}
