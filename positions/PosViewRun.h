#pragma once
// The state of one run of CPosSet::ShowView, shared by the files of the view builder.
#include <memory>

#include "Core/CalcPack.h"
#include "Core/Txt.h"
#include "positions/PosSet.h"
#include "positions/PosStats.h"

class CKLXChart;
class CKLXChartTrack;

struct CPosSet::ViewRun {
    CTxt* error = nullptr;
    CTxt command;        // as given
    CTxt name;           // the first field
    int n = 0, m = 0;    // the second and third fields, 0 when missing
    CTxt title;          // fields 3 and following ("PosAll" chart title)
    int maxGridLines = 20;
    int statsGrid = 0;   // [Vostrel] Stats
    CPosStats* stats = nullptr;  // the statistics of the command (the set's, a group's or scratch)
    std::unique_ptr<CPosStats> scratch;
    std::vector<std::unique_ptr<CPosRec>> scratchPositions;  // live until the command ends
    int bollingerLength = 5;
    bool binaryExport = false;
    enum Kind { kNone, kPositions, kGroup, kGroupType, kPosChart } kind = kNone;

    void Fail(const char* text) const {
        if (error) *error = text;
    }
};

// The chart tracks of one equity-style view and the Bollinger stack beside them.
struct PosEquityTracks {
    CKLXChartTrack* main = nullptr;
    CKLXChartTrack* up = nullptr;
    CKLXChartTrack* down = nullptr;
    CKLXChartTrack* middle = nullptr;
    CalcPack stack;
    int length = 5;
    float deviations = 2;
    // Pushes y at x onto the Bollinger tracks (when they exist).
    void AddBollinger(CKLXChart& chart, float x, float y);
};

// Adds a track; null when the name exists (the builder then skips its flags and values).
CKLXChartTrack* PosAddTrack(CKLXChart& chart, const char* name, uint32_t colour, int penStyle, int width,
                            uint32_t flags, int markers);
// The drawdown value of running value e against peak, as the equity views plot it (before the sign).
float PosDrawdownValue(const CPosSet& set, double e, double peak);
