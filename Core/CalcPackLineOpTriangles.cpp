// CalcPackLineOp: triangle lines over the envelope, one value per bar, that end at a cross-over of
// the series. Log lines of the triangle search: category "Triangle".
#include <cstdarg>
#include <cstdio>

#include "Core/CalcPackLineOp.h"
#include "Core/KlxDefs.h"
#include "Core/Log.h"

namespace {
constexpr int kFirstTriangleBar = 10;  // no triangle starts or crosses before this bar

// The trace of the triangle search: a line per bar and event, only while the operation is verbose
// (a search runs over the whole series each time a bar comes in).
__attribute__((format(printf, 2, 3))) void TraceTriangle(int verbose, const char* fmt, ...) {
    // Tested before the formatting, so a quiet search pays only for the call and its arguments.
    if (verbose < 1) return;
    char text[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    LOGTRACE("Triangle", 0, "%s", text);
}

}  // namespace

// Returns 0 and leaves out untouched for a bar outside the array or one holding EMPTY_VALUE, so
// callers preset out with the value they want for "no triangle here".
int CalcPackLineOp::GetTriVal(int i, float* out) const {
    if (i < 0 || i >= m_triangles.GetSize()) return 0;
    const float v = m_triangles.GetAt(i);
    if (v == EMPTY_VALUE) return 0;
    *out = v;
    return 1;
}

// Overwrites a bar that already has an entry. Any later bar is appended, which puts the value at
// the current size whatever i is, so bars must arrive without gaps for position and bar number to
// agree.
int CalcPackLineOp::AddTriPt(int i, float v) {
    if (i < 0) return -1;  // no bar before the first
    if (i < m_triangles.GetSize()) {
        m_triangles.SetAt(i, v);
        return i;
    }
    return m_triangles.Add(v);
}

// Refits the whole line from the two neighbouring envelope points that lie furthest apart, then
// writes it over from .. to. With points (10, 5) and (14, 7) the slope is 0.5, so bar 16 gets 7 +
// 2 * 0.5 = 8. On success out, which may be null, ends with the value at bar to. Returns 1 with
// fewer than two points and -2 when no gap is positive.
int CalcPackLineOp::SetTriangleLine(int from, int to, float* out) {
    const int n = m_points.GetSize();
    if (n < 2) return 1;
    int widest = -1, width = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const int gap = m_points[k + 1]->index - m_points[k]->index;
        // Strictly greater: of equally wide gaps the earliest wins, and width stays above 0 for
        // the division below.
        if (gap > width) {
            width = gap;
            widest = k;
        }
    }
    if (widest < 0) return -2;
    const CalcPackIdxPt* left = m_points[widest];
    const CalcPackIdxPt* right = m_points[widest + 1];
    const float slope = (right->value - left->value) / static_cast<float>(width);
    float ignored = 0;
    if (!out) out = &ignored;
    for (int bar = from; bar <= to; ++bar) {
        *out = right->value + static_cast<float>(bar - right->index) * slope;
        AddTriPt(bar, *out);
    }
    return 0;
}

// Each bar is first tested against the triangle value stored for it, then the envelope is searched
// again from envStart, and the change of the envelope decides whether a triangle starts, is
// redrawn or is erased. triStart is -1 while no triangle runs. A nonzero result of FindEnvelope
// ends the search and is passed on.
int CalcPackLineOp::FindTriangles(int first, int last) {
    if (GetNumEnvVal() == 0) {
        LOGTRACE("CalcPack", 0, "FindEnvelope: No Data");
        return -2;
    }
    int envStart = first;
    int triStart = -1;
    float prevAngle = 0;
    for (int i = first; i <= last; ++i) {
        const float value = GetEnvValDirect(i);
        TraceTriangle(m_verbose, "[%4d] Flag=%p, Val=%.4f", i, static_cast<void*>(GetLastEnvPt()),
                 static_cast<double>(value));
        float tri = 0;
        // The value tested here was written ahead by the pass for bar i - 1, so this must come
        // before anything below rewrites bar i.
        if (i >= kFirstTriangleBar && GetTriVal(i, &tri) && BeyondLine(value, tri)) {
            TraceTriangle(m_verbose, "[%4d] Crossover detected (Tri=%.4f)", i, static_cast<double>(tri));
            // Without a running triangle the length counts as 0, which is too short for any
            // positive m_minCrossOverLen.
            const int length = triStart >= 0 ? i - triStart : 0;
            if (length < m_minCrossOverLen) {
                TraceTriangle(m_verbose, "[%4d] Crossover too short (%d min %d)", i, length, m_minCrossOverLen);
            } else {
                TraceTriangle(m_verbose, "[%4d] Crossover found - resetting (Len=%d, Tri=%.4f)", i, length,
                         static_cast<double>(tri));
                // An accepted cross-over makes this bar the start of the next envelope. Skipping
                // the rest of the pass leaves the stored line up to this bar as it is, and nothing
                // is written for i + 1.
                envStart = i;
                triStart = -1;
                continue;
            }
        }
        const int pointsBefore = GetNumEnvPt();
        if (const int rc = FindEnvelope(envStart, i)) return rc;
        for (int k = pointsBefore; k < GetNumEnvPt(); ++k) ShowEnvPt(k);

        if (i > 0) {
            float env = 0, envBefore = 0;
            const bool known = GetEnvVal(i, &env) && GetEnvVal(i - 1, &envBefore);
            float angle = 0;
            bool usable = false;
            // A zero envelope gives no angle in percent.
            if (known && envBefore != 0) {
                // Change of the envelope in percent of the previous bar: 100 to 102 gives 2, which
                // is usable on the low side only. A flat envelope gives 0 and is usable on both.
                angle = (env - envBefore) * 100 / envBefore;
                usable = IsLowSide() ? angle >= 0 : (IsHighSide() && angle <= 0);
            }
            TraceTriangle(m_verbose, "[%4d] bUse=%d, Angle=%.4f(%.4f), Env=%.4f(%.4f)", i, usable ? 1 : 0,
                     static_cast<double>(angle), static_cast<double>(prevAngle), static_cast<double>(env),
                     static_cast<double>(envBefore));
            prevAngle = angle;
            if (i >= kFirstTriangleBar && usable) {
                if (triStart >= 0) {
                    SetTriangleLine(triStart, i + 1, &tri);
                } else {
                    // The triangle begins one bar back, where the measured change began, and later
                    // envelope searches start there too. The line itself is drawn from the next
                    // usable bar on.
                    triStart = envStart = i - 1;
                    AddTriPt(i - 1, envBefore);
                    TraceTriangle(m_verbose, "[%4d] Start triangle at [%d] %.4f", i, i - 1,
                             static_cast<double>(envBefore));
                }
            } else if (!usable && triStart >= 0) {
                float startValue = EMPTY_VALUE;
                GetTriVal(triStart, &startValue);
                TraceTriangle(m_verbose, "[%4d] Erase triangle [%d to %d] %.4f", i, triStart, i,
                         static_cast<double>(startValue));
                // The bars are blanked rather than removed, so positions keep matching bar
                // numbers. envStart stays at the erased triangle's start.
                for (int k = triStart; k <= i; ++k) AddTriPt(k, EMPTY_VALUE);
                triStart = -1;
            }
        }
        float here = EMPTY_VALUE;
        GetTriVal(i, &here);
        // Writes bar i even when it is empty: this is what makes the array grow by one entry per
        // bar.
        AddTriPt(i, here);
        if (here != EMPTY_VALUE) {
            float next = EMPTY_VALUE;
            GetEnvValContinued(i + 1, &next);
            // Replaces the value that SetTriangleLine put at i + 1, so the next bar is tested
            // against the continued envelope.
            AddTriPt(i + 1, next);
            TraceTriangle(m_verbose, "[%4d] Add Tripoint %.4f", i, static_cast<double>(next));
        }
    }
    return 0;
}
