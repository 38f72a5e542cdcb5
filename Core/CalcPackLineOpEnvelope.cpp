// CalcPackLineOp: the envelope points as a polyline over bar indexes, the cross-over test, the hull
// pruning and the envelope builder.
//
// The envelope is the lower one under the Low keyword and the upper one under High (Low wins when
// both are given): straight segments that the series does not cross, pruned to a hull, with
// breaks where the series leaves a segment by at least the envelope threshold in percent.
#include <cmath>

#include "Core/CalcPackLineOp.h"
#include "Core/KlxDefs.h"
#include "Core/Log.h"

// --------------------------------------------------------------------------- polyline

int CalcPackLineOp::GetEnvVal(int bar, float* out) const {
    const int n = m_points.GetSize();
    for (int k = 0; k + 1 < n; ++k) {
        const CalcPackIdxPt* p = m_points[k];
        const CalcPackIdxPt* q = m_points[k + 1];
        // A segment holds the bars from its start up to the bar before its end; an empty range
        // (q not after p) holds none, so the division below always has a positive divisor.
        if (bar >= p->index && bar < q->index) {
            *out = p->value + static_cast<float>(bar - p->index) * (q->value - p->value) /
                                  static_cast<float>(q->index - p->index);
            return 1;
        }
    }
    if (n > 0 && m_points[n - 1]->index == bar) {
        *out = m_points[n - 1]->value;
        return 1;
    }
    return 0;
}

int CalcPackLineOp::GetEnvValContinued(int bar, float* out) const {
    const int n = m_points.GetSize();
    if (n < 2) return 0;
    const CalcPackIdxPt* last = m_points[n - 1];
    const CalcPackIdxPt* before = m_points[n - 2];
    if (last->index > before->index)
        *out = last->value + static_cast<float>(bar - last->index) * (last->value - before->value) /
                                 static_cast<float>(last->index - before->index);
    else
        *out = last->value;
    return 1;
}

int CalcPackLineOp::GetExtendedLine(const CalcPackIdxPt* older, const CalcPackIdxPt* newer, int bar, float* out) const {
    if (!older || !newer) return 0;
    // Two points at one bar define no line.
    if (newer->index == older->index) return 0;
    *out = newer->value + (newer->value - older->value) / static_cast<float>(newer->index - older->index) *
                              static_cast<float>(bar - newer->index);
    return 1;
}

// From the newest point on, skipping Gone points: the first one not at bar is the newer point, the
// next one the older point.
bool CalcPackLineOp::LinePoints(int bar, const CalcPackIdxPt** older, const CalcPackIdxPt** newer) const {
    *older = *newer = nullptr;
    for (int k = m_points.GetSize() - 1; k >= 0; --k) {
        const CalcPackIdxPt* p = m_points[k];
        if (p->IsGone()) continue;
        if (!*newer) {
            if (p->index != bar) *newer = p;
            continue;
        }
        *older = p;
        return true;
    }
    return false;
}

int CalcPackLineOp::GetExtendedLine(int bar, float* out, int* outIndex) const {
    const CalcPackIdxPt *older = nullptr, *newer = nullptr;
    LinePoints(bar, &older, &newer);
    if (outIndex) *outIndex = newer ? newer->index : -1;
    return GetExtendedLine(older, newer, bar, out);
}

int CalcPackLineOp::GetLastBegin(int bar) const {
    const int n = m_points.GetSize();
    for (int k = n - 2; k >= 0; --k) {
        const CalcPackIdxPt* p = m_points[k];
        const CalcPackIdxPt* q = m_points[k + 1];
        const bool lastSegment = k == n - 2;
        if (bar >= p->index && (bar < q->index || (lastSegment && bar == q->index))) return p->index;
    }
    return -1;
}

int CalcPackLineOp::GetShadowCnt(int bar) const {
    ShowEnvPt(-1);
    const int n = m_points.GetSize();
    if (n == 0) return 0;
    const CalcPackIdxPt* last = m_points[n - 1];
    if (last->index != bar) return bar - last->index;
    // A single point at the bar itself casts no shadow.
    return n >= 2 ? bar - m_points[n - 2]->index : 0;
}

void CalcPackLineOp::DeleteGone() {
    for (int k = m_points.GetSize() - 1; k >= 0; --k) {
        if (!m_points[k]->IsGone()) continue;
        delete m_points[k];
        m_points.RemoveAt(k);
    }
}

float CalcPackLineOp::PolylineOr(int bar, float fallback) const {
    float v = 0;
    return GetEnvVal(bar, &v) ? v : fallback;
}

// Whether the polyline value lies beyond the line on the envelope's side: below it for the
// lower envelope, above it for the upper one.
bool CalcPackLineOp::BeyondLine(float value, float line) const {
    if (IsLowSide()) return value < line;
    if (IsHighSide()) return value > line;
    return false;
}

// --------------------------------------------------------------------------- cross-over and hull

// The range checks shared by the cross-over test and the envelope builder: 0, or the code after
// logging the reason (category "CalcPack").
int CalcPackLineOp::RangeError(const char* who, int first, int last) const {
    const int n = GetNumEnvVal();
    if (n == 0) {
        LOGTRACE("CalcPack", 0, "%s: No Data", who);
        return -2;
    }
    if (first < 0) {
        LOGTRACE("CalcPack", 0, "%s: iIdxMin invalid: %d", who, first);
        return -3;
    }
    if (first >= n) {
        LOGTRACE("CalcPack", 0, "%s: iIdxMin invalid: %d (Max %d)", who, first, n - 1);
        return -4;
    }
    if (last < 0) {
        LOGTRACE("CalcPack", 0, "%s: iIdxMax invalid: %d", who, last);
        return -5;
    }
    if (last >= n) {
        LOGTRACE("CalcPack", 0, "%s: iIdxMax invalid: %d (Max %d)", who, last, n - 1);
        return -6;
    }
    if (last < first) {
        LOGTRACE("CalcPack", 0, "%s: Invalid Range Min=%d, Max=%d", who, first, last);
        return -7;
    }
    return 0;
}

int CalcPackLineOp::CheckCrossOver(int first, int last, float start, float slope) const {
    if (const int rc = RangeError("CheckCrosOver", first, last)) return rc;
    for (int bar = first; bar <= last; ++bar) {
        float env = 0;
        if (!GetEnvVal(bar, &env)) continue;
        const float line = start + static_cast<float>(bar - first) * slope;
        if (BeyondLine(env, line)) return bar;
    }
    return kNoCrossOver;
}

int CalcPackLineOp::AdjustCrossOver(CalcPackIdxPt* p) {
    if (!p) {
        for (int k = 1; k < m_points.GetSize(); ++k)
            if (!m_points[k]->IsGone()) AdjustCrossOver(m_points[k]);
        return 0;
    }
    // Walking back from p: a point that lies inside the line from its predecessor to p is no
    // corner of the hull.
    for (int k = FindEnvPtIdx(p) - 1; k >= 1; --k) {
        CalcPackIdxPt* q = m_points[k];
        if ((q->flags & CalcPackIdxPt::kFix) || q->IsGone()) break;
        float line = 0;
        if (!GetExtendedLine(m_points[k - 1], p, q->index, &line)) continue;
        // Inside the hull is above the line for the lower envelope, below it for the upper one.
        if (BeyondLine(line, q->value)) q->SetGone();
    }
    return 0;
}

// --------------------------------------------------------------------------- envelope

int CalcPackLineOp::FindEnvelope(int first, int last) {
    if (const int rc = RangeError("FindEnvelope", first, last)) return rc;
    // Without an envelope at the first bar yet, the envelope starts at the series itself.
    const float startValue = PolylineOr(first, GetEnvValDirect(first));
    CalcPackIdxPt* anchor = AddEnvPt(first, startValue);
    anchor->flags |= CalcPackIdxPt::kFix;
    CalcPackIdxPt* open = AddEnvPt(first, startValue);
    if (last == first) return 0;

    float prevSlope = 0;
    bool freshStart = true;
    for (int b = first + 1; b <= last; ++b) {
        open->index = b;
        int turn = -1;
        bool isBreak = false;
        const CalcPackIdxPt *lineOlder = nullptr, *lineNewer = nullptr;
        float line = 0, poly = 0;
        LinePoints(b, &lineOlder, &lineNewer);
        // A zero line or envelope value gives no percentage: no break there.
        if (GetExtendedLine(lineOlder, lineNewer, b, &line) && line != 0 && GetEnvVal(b - 1, &poly) && poly != 0) {
            const float offLine = std::fabs(open->value - line) * 100 / line;
            const float offPoly = std::fabs(open->value - poly) * 100 / poly;
            if (offLine >= m_envThreshold && offPoly >= m_envThreshold) {
                isBreak = true;
                turn = b - 1;
            }
        }
        const float value = GetEnvValDirect(b);
        const float slope = b > anchor->index ? (value - anchor->value) / static_cast<float>(b - anchor->index) : 0;
        if (!isBreak && !freshStart) {
            if (IsLowSide() && slope > prevSlope) turn = b - 1;
            if (IsHighSide() && slope < prevSlope) turn = b - 1;
        }
        freshStart = false;
        if (turn < 0) {
            prevSlope = slope;
            const int crossing = CheckCrossOver(anchor->index, b, anchor->value, slope);
            if (crossing == kNoCrossOver) continue;
            if (crossing < 0) {
                LOGTRACE("CalcPack", 0, "FindEnvelope: CheckCrossOver Error%d ir Idx=%d", crossing, b);
                return -6;
            }
            turn = crossing;
        }
        open->index = turn;
        if (isBreak) GetExtendedLine(lineOlder, lineNewer, turn, &open->value);
        DeleteGone();
        AdjustCrossOver(open);
        DeleteGone();
        anchor = open;
        open = AddEnvPt(b, value);
        if (isBreak) {
            anchor->flags |= CalcPackIdxPt::kFix;
            open->flags |= CalcPackIdxPt::kFix;
            anchor = open;
            if (b < last) open = AddEnvPt(b, value);
            freshStart = true;
        }
        prevSlope = anchor->index == b ? 0 : (value - anchor->value) / static_cast<float>(b - anchor->index);
    }
    DeleteGone();
    AdjustCrossOver(nullptr);
    DeleteGone();
    return 0;
}
