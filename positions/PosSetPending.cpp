// Members of the set whose part of the program is not in this build yet: the view builder, the
// chart callbacks that draw and the settings dialog's combo box. Each answers POSSET_NOT_AVAILABLE
// (with a message where the caller takes one) and changes nothing; the answers that need no chart
// (no chart attached, frame and per-track calls) are the real ones.
#include "positions/PosSet.h"

int CPosSet::NotAvailable(const char* member, CTxt* error) {
    if (error) error->Format("%s is not available in this build", member);
    return POSSET_NOT_AVAILABLE;
}

int CPosSet::FillCompStatsCombo(void*) { return NotAvailable("CPosSet::FillCompStatsCombo", nullptr); }

int CPosSet::ShowView(const char*, CTxt* error, int) { return NotAvailable("CPosSet::ShowView", error); }

int CPosSet::RefreshView(CTxt* error) { return ShowView(lastViewCommand, error, 0); }

int CPosSet::BeginLayer(int layer) {
    if (layer != 0 || !chart) return 0;
    return NotAvailable("CPosSet::BeginLayer", nullptr);
}

int CPosSet::EndLayer(int) { return 0; }

int CPosSet::OnResize(int) { return 0; }

int CPosSet::GetTipText(CKLXChartTrack* track, int, float, float, CTxt*) {
    if (!track) return 0;
    return NotAvailable("CPosSet::GetTipText", nullptr);
}

int CPosSet::OnChartEvent(CKLXChart*, int, float, float, KlxChartMousePoint*, int) {
    if (!priceTrack) return 0;  // gestures start once a single-position chart was shown
    return NotAvailable("CPosSet::OnChartEvent", nullptr);
}

int CPosSet::DrawValue(CKLXChartTrack*, int index, KlxColorRef* colour, float, float, int, int, int*,
                       KlxDrawContext*) {
    if (!colour) {  // before a track: the equity colouring starts again
        colourFirstPending = 1;
        colourHighest = colourLowest = 0;
        return 1;
    }
    if (index == KLX_CHART_DRAW_FRAME) return 0;
    return NotAvailable("CPosSet::DrawValue", nullptr);
}
