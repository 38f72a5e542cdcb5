// CalcPackLineOp: the per-bar results: pivots, runs, zero crossings, the regression forecast and
// the reads of a linked operation.
#include <cmath>
#include <utility>

#include "Core/CalcPackLineOp.h"
#include "Core/DataValue.h"
#include "Core/KlxDefs.h"
#include "Core/Log.h"
#include "Core/ScopeToBars.h"

namespace {

constexpr uint16_t kPivots = CalcPackIdxPt::kPivMin | CalcPackIdxPt::kPivMax;

// A length parameter in bars, with the fallback for lengths below one bar.
int BarsOf(float param, int scope1, int scope2, int fallback) {
    const int bars = ScopeToBars(LengthFromFloat(param), scope1, scope2, 0);
    return bars < 1 ? fallback : bars;
}

}  // namespace

// --------------------------------------------------------------------------- pivots

// The pivot candidate at bar c: high while no bar among the length bars before it and the right
// length bars after it lies above mid, low while none lies below. A bar before the first value
// counts as EMPTY_VALUE. 1 when still a candidate of either kind.
int CalcPackLineOp::PivotSides(int c, float mid, bool* high, bool* low) const {
    *high = *low = true;
    const int right = static_cast<int>(m_dir);
    for (int k = 1; k <= m_length; ++k) {
        const float y = GetEnvValDirect(c - k);
        if (y > mid) *high = false;
        if (y < mid) *low = false;
        if (!*high && !*low) return 0;
    }
    for (int k = 1; k <= right; ++k) {
        const float y = GetEnvValDirect(c + k);
        if (y > mid) *high = false;
        if (y < mid) *low = false;
        if (!*high && !*low) return 0;
    }
    return 1;
}

// The angle test: the change per hour from each bar to mid, over the length bars before c
// (largest at least the left angle, smallest above 0), then over the right length bars after it
// (largest at least the right angle). Each side stops at an empty value. 1 passed.
int CalcPackLineOp::PivotAngle(int c, float mid) const {
    const double perHour = static_cast<double>(m_scope1) * m_length;
    // Without a bar interval the change per hour is unknown: no pivot can show its angle.
    if (perHour <= 0) {
        if (m_verbose >= 1)
            LOGTRACE("LineOp", 0, "Pivot AngleL [%5d] bAngle=%d, Mid=%8.4f, Angle=%6.1f/%6.1f", c, 0,
                     static_cast<double>(mid), 0.0, static_cast<double>(m_cnt));
        return 0;
    }
    auto angleAt = [&](int bar) { return std::fabs(static_cast<double>(GetEnvValDirect(bar)) - mid) * 3600 / perHour; };
    double largest = 0, smallest = 100000;
    for (int k = 1; k <= m_length; ++k) {
        if (GetEnvValDirect(c - k) == EMPTY_VALUE) break;
        const double angle = angleAt(c - k);
        if (angle > largest) largest = angle;
        if (angle < smallest) smallest = angle;
    }
    const int left = (largest >= m_cnt && smallest > 0) ? 1 : 0;
    if (m_verbose >= 1)
        LOGTRACE("LineOp", 0, "Pivot AngleL [%5d] bAngle=%d, Mid=%8.4f, Angle=%6.1f/%6.1f", c, left,
                 static_cast<double>(mid), largest, static_cast<double>(m_cnt));
    if (!left) return 0;
    largest = 0;
    const int right = static_cast<int>(m_dir);
    for (int k = 1; k <= right; ++k) {
        if (GetEnvValDirect(c + k) == EMPTY_VALUE) break;
        const double angle = angleAt(c + k);
        if (angle > largest) largest = angle;
    }
    const int passed = largest >= m_accu ? 1 : 0;
    if (m_verbose >= 1)
        LOGTRACE("LineOp", 0, "Pivot AngleR [%5d] bAngle=%d, Mid=%8.4f, Angle=%6.1f/%6.1f", c, passed,
                 static_cast<double>(mid), largest, static_cast<double>(m_accu));
    return passed;
}

int CalcPackLineOp::CalcPivot(float* out) {
    const int n = GetNumEnvVal();
    if (n < 1) return 0;
    if (n == 1) {
        ReleaseEnvPt(100, 100);
        CalcPackIdxPt* first = AddEnvPt(0, GetEnvValDirect(0));
        first->flags = CalcPackIdxPt::kFix | kPivots;
        LogPt(first);
        if (m_flags & kAngle) {
            // The left and right minimum angles live in the run state's count and accumulation.
            m_cnt = std::fabs(m_params[2]) < 1 ? 1 : std::fabs(m_params[2]);
            m_accu = m_params[3] >= 1 ? m_params[3] : m_cnt;
        }
    }
    if (m_length == 0) {
        m_length = BarsOf(m_params[0], m_scope1, m_scope2, 2);
        m_dir = static_cast<float>(m_params[1] != 0 ? BarsOf(m_params[1], m_scope1, m_scope2, 2) : m_length);
    }
    if (n < m_length + 1) return 0;
    const int c = n - static_cast<int>(m_dir) - 1;
    // A right length above the left one reaches before the first value: no bar to test yet.
    if (c < 0) return 0;
    const float mid = GetEnvValDirect(c);
    bool high = false, low = false;
    if (!PivotSides(c, mid, &high, &low)) return 0;

    const CalcPackIdxPt* lastPivot = FindEnvPtByFlg(kPivots, nullptr);
    if (!lastPivot) {
        LOGTRACE("LineOp", 0, "Pivot: Initial Point missing (%s)", static_cast<const char*>(m_description));
        return 0;
    }
    if (m_verbose >= 2) {
        CTxt text;
        lastPivot->GetTxtPackIdxPt(text);
        LOGTRACE("LineOp", 0, "Pivot at [%5d] Mid=%8.4f, LastPt=%s", c, static_cast<double>(mid),
                 static_cast<const char*>(text));
    }
    if ((m_flags & kAngle) && !PivotAngle(c, mid)) return 0;
    // The same value as the last pivot is no new pivot.
    if (mid == lastPivot->value) return 0;

    CalcPackIdxPt* pt = AddEnvPt(c, mid);
    pt->flags = low ? CalcPackIdxPt::kPivMin : CalcPackIdxPt::kPivMax;
    LogPt(pt);
    *out = mid;
    int result = PivotSwing(pt, lastPivot, mid);
    if ((m_flags & kLow) && (pt->flags & CalcPackIdxPt::kPivMax)) result = 0;
    if ((m_flags & kHigh) && (pt->flags & CalcPackIdxPt::kPivMin)) result = 0;
    if ((m_flags & kPositive) && *out < 0) result = 0;
    if ((m_flags & kNegative) && *out > 0) result = 0;
    return result;
}

// Whether the new pivot pt counts as a swing from the last pivot (P3 the minimum swing).
int CalcPackLineOp::PivotSwing(CalcPackIdxPt* pt, const CalcPackIdxPt* lastPivot, float mid) {
    const float minSwing = m_params[2];
    if (minSwing == 0 || (m_flags & kAngle)) return 1;
    const bool isLow = (pt->flags & CalcPackIdxPt::kPivMin) != 0;
    const bool lastIsLow = (lastPivot->flags & CalcPackIdxPt::kPivMin) != 0;
    const float d = lastPivot->value - mid;
    if ((isLow && d >= minSwing) || (!isLow && -d >= minSwing)) {
        SetPivot(pt);
        return 1;
    }
    if (isLow && d > 0) {
        const CalcPackIdxPt* earlierHigh = FindEnvPtByFlg(CalcPackIdxPt::kPivMax, pt);
        return (lastIsLow || (earlierHigh && earlierHigh->value > mid)) ? 1 : 0;
    }
    if (!isLow && d < 0) {
        if (lastIsLow) return 1;
        const CalcPackIdxPt* before = GetEnvPt(FindEnvPtIdx(pt) - 1);
        if (!before) return 0;
        if ((before->flags & CalcPackIdxPt::kPivMax) && before->value < mid) return 1;
        if (before->flags & CalcPackIdxPt::kPivMin) {
            const CalcPackIdxPt* earlierLow = FindEnvPtByFlg(CalcPackIdxPt::kPivMin, before);
            if (earlierLow && earlierLow->value < mid) return 1;
        }
    }
    return 0;
}

void CalcPackLineOp::SetPivot(CalcPackIdxPt* p) {
    if (!p) return;
    const bool isLow = (p->flags & CalcPackIdxPt::kPivMin) != 0;
    const uint16_t kind = isLow ? CalcPackIdxPt::kPivMin : CalcPackIdxPt::kPivMax;
    const CalcPackIdxPt* anchor = FindEnvPtByFlg(CalcPackIdxPt::kFix | kind, p);
    if (!anchor) anchor = FindEnvPtByFlg(CalcPackIdxPt::kFix, p);
    if (!anchor) return;
    p->flags |= CalcPackIdxPt::kFix;
    LogPt(p);
    int from = FindEnvPtIdx(anchor), to = FindEnvPtIdx(p);
    if (from > to) std::swap(from, to);
    // The opposite extreme between the anchor and p is a turn of the swing too.
    CalcPackIdxPt* extreme = nullptr;
    for (int k = from + 1; k < to; ++k) {
        CalcPackIdxPt* q = m_points[k];
        if (isLow) {
            if ((q->flags & CalcPackIdxPt::kPivMax) && (!extreme || q->value > extreme->value)) extreme = q;
        } else {
            if ((q->flags & CalcPackIdxPt::kPivMin) && (!extreme || q->value < extreme->value)) extreme = q;
        }
    }
    if (extreme) {
        extreme->flags |= CalcPackIdxPt::kFix;
        LogPt(extreme);
    }
}

// --------------------------------------------------------------------------- runs

void CalcPackLineOp::StartRun(float v, float dir) {
    m_prevCnt = m_cnt;
    m_prevAccu = m_accu;
    m_runStartBefore = m_prevRunStart;
    m_prevRunStart = m_runStart;
    m_dir = dir;
    m_cnt = 0;
    m_accu = 0;
    m_turn = dir;
    m_runStart = v;
}

int CalcPackLineOp::CalcAccu(float* out) {
    const int n = GetNumEnvVal();
    if (n < 1) return 0;
    m_turn = 0;
    if (n == 1)
        m_dir = m_cnt = m_accu = m_prevCnt = m_prevAccu = m_turn = m_runStart = m_prevRunStart = m_runStartBefore = 0;
    if (m_params[0] == EMPTY_VALUE) return 0;
    const float v = GetEnvValDirect(n - 1);
    const float change = v - m_params[0];
    if (m_flags & kSync) {
        if (m_params[1] != 0 && m_params[1] != EMPTY_VALUE) {
            StartRun(v, 1);
        } else {
            m_cnt += 1;
            m_accu += change;
        }
    } else {
        const float s = change > 0 ? 1.0f : (change < 0 ? -1.0f : 0.0f);
        if (m_dir == 0) {
            if (s == 0) return 0;
            m_dir = m_turn = s;
            m_runStart = v;
        }
        if (s != 0 && s != m_dir && std::fabs(change) >= m_params[1]) StartRun(v, s);
        m_cnt += 1;
        m_accu += change;
    }
    if (m_verbose >= 1)
        LOGTRACE("LineOp", 0, "[%5d] Dir=%2.0f, Cnt=%5.0f, Accu=%7.3f", n - 1, static_cast<double>(m_dir),
                 static_cast<double>(m_cnt), static_cast<double>(m_accu));
    *out = m_accu;
    return 1;
}

// --------------------------------------------------------------------------- zero crossing

int CalcPackLineOp::CalcZeroCross(float* out) {
    const int n = GetNumEnvVal();
    if (n <= 2) return 0;
    const float a = GetEnvValDirect(n - 1);
    // A missing newest value crosses nothing.
    if (IsEmptyValue(a)) return 0;
    int j = n - 2;
    for (; j >= 0; --j) {
        const float w = GetEnvValDirect(j);
        if (!IsEmptyValue(w) && w != a) break;
    }
    if (j < 0) return 0;
    const float w = GetEnvValDirect(j);
    const bool atZero = (m_flags & kIncludeZero) && std::fabs(a) < 0.001f;
    const bool up = !(m_flags & kNegative) && w <= 0 && (a > 0 || atZero);
    const bool down = !(m_flags & kPositive) && w >= 0 && (a < 0 || atZero);
    if (!up && !down) return 0;
    *out = a;
    return 1;
}

// --------------------------------------------------------------------------- regression forecast

// Fits the W values that end W bars before the newest and forecasts the bar after them. The
// positions are counted from the window's start, so the fit keeps its digits at any bar number.
int CalcPackLineOp::CalcRegression(float* out) {
    const int n = GetNumEnvVal();
    if (n < 1) return 0;
    if (n == 1 || m_length == 0) {
        m_length = BarsOf(m_params[1], m_scope1, m_scope2, 10);
        const int order = LengthFromFloat(m_params[0]);
        m_regr.SetMaxOrder(order < 1 ? 1 : order);
    }
    const int window = m_length;
    // The fit starts at n - 2W: until then it would reach before the first value.
    if (n - window < window) return 0;
    const int start = n - 2 * window;
    m_regr.Reset();
    for (int k = start; k < n - window; ++k) m_regr.AddXY(static_cast<float>(k - start), GetEnvValDirect(k));
    if (m_regr.Recalc() != 0) return 0;
    return m_regr.CalcPoint(static_cast<float>(window), out);
}

// --------------------------------------------------------------------------- linked reads

int CalcPackLineOp::CalcResultLink(float* out) {
    if (m_mainOp == kLineOpPivot) return ReadLinkedPivots(out);
    if (m_mainOp == kLineOpAccu) return ReadLinkedRun(out);
    return 0;
}

int CalcPackLineOp::ReadLinkedPivots(float* out) {
    ++m_linkCalls;
    const bool wantLow = (m_flags & kLow) != 0, wantHigh = (m_flags & kHigh) != 0;
    auto wanted = [&](const CalcPackIdxPt* p) {
        return (wantLow && (p->flags & CalcPackIdxPt::kPivMin)) || (wantHigh && (p->flags & CalcPackIdxPt::kPivMax));
    };
    const int points = m_link->GetNumEnvPt();
    const bool more = points > m_linkPointCount;
    m_linkPointCount = points;
    if (more && (m_flags & kPivot)) {
        const CalcPackIdxPt* newest = m_link->GetLastEnvPt();
        if (newest && wanted(newest)) {
            *out = newest->value;
            return 1;
        }
    }
    if (!(m_flags & kLastPivot)) return 0;
    const int wantedCount = LengthFromFloat(m_params[0]);
    int seen = 0;
    for (int k = points - 1; k >= 0; --k) {
        const CalcPackIdxPt* p = m_link->GetEnvPt(k);
        if ((m_flags & kFixed) && (p->flags & CalcPackIdxPt::kFix)) continue;
        if (!wanted(p)) continue;
        if (seen++ == wantedCount) {
            *out = (m_flags & kIndex) ? static_cast<float>(p->index) : p->value;
            return 1;
        }
    }
    return 0;
}

int CalcPackLineOp::ReadLinkedRun(float* out) {
    const CalcPackLineOp& run = *m_link;
    if (run.m_dir == 0) return 0;
    const bool last = (m_flags & kLast) != 0;
    if (m_flags & kAvg) {
        const float count = last ? run.m_prevCnt : run.m_cnt;
        const float accu = last ? run.m_prevAccu : run.m_accu;
        *out = count < 1 ? 0 : accu / count;
        return 1;
    }
    const float signedCount = last ? -run.m_dir * run.m_prevCnt : run.m_dir * run.m_cnt;
    if (m_flags & kCnt) {
        *out = signedCount;
        return 1;
    }
    if (m_flags & kAge) {
        *out = signedCount * (m_params[0] < 1 ? 1 : m_params[0]);
        return 1;
    }
    if (m_flags & kTrigger) {
        if (run.m_turn == 0) return 0;
        *out = run.m_turn;
        return 1;
    }
    if (m_flags & kDiff) {
        const float newer = last ? run.m_prevRunStart : run.m_runStart;
        const float older = last ? run.m_runStartBefore : run.m_prevRunStart;
        *out = (newer == 0 || older == 0) ? 0 : newer - older;
        return 1;
    }
    *out = last ? run.m_prevAccu : run.m_accu;
    return 1;
}
