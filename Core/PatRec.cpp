// CPatRec: points, the evaluation of the steps per point, scans and pivots.
#include "Core/PatRec.h"

#include <algorithm>
#include <cstdlib>

#include "Core/DataValue.h"
#include "Core/KlxDefs.h"
#include "Core/Log.h"
#include "Core/ScopeToBars.h"
#include "Core/StrUtil.h"

namespace {

constexpr int kPointsAlloc = 1000;

}  // namespace

// The reserved steps are members outside m_steps, so the loop in CalcPat does not evaluate them;
// SetCursor and CalcPat give them their results.
CPatRec::CPatRec() : m_timeNow(this), m_timeCur(this) {
    m_points.SetSizeInit(kPointsAlloc, kPointsAlloc);
    m_timeNow.m_name = "$TimeNow";
    m_timeCur.m_name = "$TimeCur";
}

CPatRec::~CPatRec() {
    for (int i = 0; i < m_points.GetSize(); ++i) delete m_points[i];
    m_points.RemoveAll();
    for (int i = 0; i < m_steps.GetSize(); ++i) delete m_steps[i];
    m_steps.RemoveAll();
}

float CPatRec::GetValY(int i) const {
    const PatRecXY* pt = GetXY(i);
    return pt ? pt->y : EMPTY_VALUE;
}

CPatRecStep* CPatRec::AddStep(const char* line, int lineNo, CTxt& error) {
    CPatRecStep* step = new CPatRecStep(this);
    step->SetLineNo(lineNo);
    if (step->InitFromTxt(line ? line : "", error) != 0) {
        delete step;
        return nullptr;
    }
    if (step->GetOp() == kPatOpSetOutput) m_hasSetOutput = 1;
    // Appended only after parsing: while a line is read, FindStepName sees just the steps before
    // it, so a step cannot refer to itself, and a step it names comes earlier in the same pass.
    m_steps.Add(step);
    return step;
}

CPatRecStep* CPatRec::FindStepName(const char* name) {
    if (!name || !*name) return nullptr;
    for (int i = 0; i < m_steps.GetSize(); ++i)
        if (StrCmpNoCase(m_steps[i]->GetName(), name, 1) == 0) return m_steps[i];
    if (StrCmpNoCase(m_timeNow.GetName(), name, 1) == 0) return &m_timeNow;
    if (StrCmpNoCase(m_timeCur.GetName(), name, 1) == 0) return &m_timeCur;
    return nullptr;
}

void CPatRec::SetCursor(int i) {
    m_cursor = i;
    const PatRecXY* pt = GetXY(i);
    // A time as HHMMSS is at most 235959, which a float holds exactly; a cursor outside the points
    // leaves $TimeCur empty.
    m_timeCur.SetResult(pt ? static_cast<float>(pt->time.GetTime()) : EMPTY_VALUE, pt ? i : -1);
}

void CPatRec::MoveCursor(int i) {
    if (m_verbose > 0) LOGTRACE("PatRec", 0, "Cursor[%5d] Move %d->%d", m_lastPoint, m_cursor, i);
    SetCursor(i);
}

void CPatRec::SetOutputLevel(float v) {
    if (v == EMPTY_VALUE) return;
    if (m_verbose > 0)
        LOGTRACE("PatRec", 0, "Output[%5d] %.0f ->%.0f", m_lastPoint, static_cast<double>(m_outputLevel),
                 static_cast<double>(v));
    m_outputLevel = v;
}

int CPatRec::TranslateScope(int length) const { return ScopeToBars(length, m_scope1, m_scope2, 0); }

int CPatRec::CalcPat(float first, float y, float third, CKLXDateTime* time, float* out) {
    PatRecXY* pt = new PatRecXY;
    if (time) pt->time = *time;
    pt->first = first;
    pt->y = y;
    pt->third = third;
    const int index = m_points.Add(pt);
    m_lastPoint = index;
    SetCursor(index);
    m_timeNow.SetResult(static_cast<float>(pt->time.GetTime()), index);
    if (m_verbose > 2)
        LOGTRACE("PatRec", 0, "PatRec[%5d] Time=%06d, Val=%10.4f/%.4f/%.4f -------- (%s)", index, pt->time.GetTime(),
                 static_cast<double>(first), static_cast<double>(y), static_cast<double>(third),
                 static_cast<const char*>(m_fnDef));
    m_outputLevel = 0;
    for (int k = 0; k < m_steps.GetSize(); ++k) {
        CPatRecStep* step = m_steps[k];
        if (!CheckStep(step)) {
            if (m_verbose > 1)
                LOGTRACE("PatRec", 0, "PatRec[%5d] FAIL Step[%2d] Line%2d, (%s)", index, k, step->GetLineNo(),
                         step->GetLineTxt());
            break;
        }
        if (!m_hasSetOutput) m_outputLevel = static_cast<float>(step->GetLineNo());
        if (m_verbose > 2)
            LOGTRACE("PatRec", 0, "PatRec[%5d] PASS Step[%2d] Line%2d, (%s)", index, k, step->GetLineNo(),
                     step->GetLineTxt());
    }
    if (out) *out = m_outputLevel;
    return 1;
}

float CPatRec::GetObjVal(const CPatRecStep* step, int i) const {
    if (!step) return EMPTY_VALUE;
    if (i < 0) i = m_cursor;
    const PatRecXY* pt = GetXY(i);
    if (!pt) return EMPTY_VALUE;
    switch (step->GetObj()) {
        case kPatObjValue: return pt->y;
        case kPatObjValueNow: return GetValY(m_lastPoint);
        case kPatObjPoints: return static_cast<float>(GetNumXY());
        case kPatObjTime: return static_cast<float>(pt->time.GetTime());
        case kPatObjStep: return step->GetReference() ? step->GetReference()->GetResult() : EMPTY_VALUE;
        default: return EMPTY_VALUE;
    }
}

int CPatRec::CheckStep(CPatRecStep* step) {
    if (!step) return 0;
    switch (step->GetOp()) {
        case kPatOpCheck: return step->CheckCond(m_cursor);
        case kPatOpScan: return Scan(step);
        case kPatOpCalc: return step->CalcStep();
        // A missing or empty value leaves the level as it was, and the step still passes.
        case kPatOpSetOutput: SetOutputLevel(step->GetFloatVal(0)); return 1;
        case kPatOpTimeDifference:
        case kPatOpTimeDifferenceNow: return TimeDifference(step);
        default: return 0;
    }
}

// Measures from the result point of the step referred to, either to the cursor (TimeDifference) or
// to the newest point (TimeDifferenceNow). Calc sets no result point, so it stays -1 and a
// difference to such a step fails.
int CPatRec::TimeDifference(CPatRecStep* step) {
    const CPatRecStep* ref = step->GetObj() == kPatObjStep ? step->GetReference() : nullptr;
    if (!ref) return 0;
    const PatRecXY* from = GetXY(ref->GetResultPoint());
    const PatRecXY* to = GetXY(step->GetOp() == kPatOpTimeDifference ? m_cursor : m_lastPoint);
    // A point without a time has no distance to another (an empty time would read as now).
    if (!from || !to || from->time.IsEmpty() || to->time.IsEmpty()) return 0;
    const int64_t seconds = from->time.GetDiffSecBig(&to->time);
    // The sign is dropped: from 10:00:00 to 10:05:00 and the reverse both give 300.
    step->m_result = static_cast<float>(seconds < 0 ? -seconds : seconds);
    return 1;
}

// Only a value strictly beyond the candidate rejects it, so two equal neighbours can both be
// pivots. Each side stops at the end of the series or at an empty value, and one point fewer than
// asked is accepted: left 3 needs two points before i.
bool CPatRec::PivotTest(int isLow, int i, int left, int right) const {
    const PatRecXY* pt = GetXY(i);
    if (!pt) return false;
    const float v = pt->y;
    auto beyond = [&](float y) { return isLow ? y < v : y > v; };
    int examined = 0;
    for (int j = i - 1; j >= 0 && examined < left; --j, ++examined) {
        const float y = m_points[j]->y;
        if (y == EMPTY_VALUE) break;
        if (beyond(y)) return false;
    }
    if (examined < left - 1) return false;
    examined = 0;
    for (int j = i + 1; j <= m_lastPoint && examined < right; ++j, ++examined) {
        const float y = m_points[j]->y;
        if (y == EMPTY_VALUE) break;
        if (beyond(y)) return false;
    }
    // With right 5 the fourth point after i already confirms the pivot; the fifth can still undo
    // it, which is why ScanRemembered waits for the whole window.
    return examined >= right - 1;
}

int CPatRec::CheckPivot(int isLow, int i, int left, int right) const {
    if (!PivotTest(isLow, i, left, right)) return 0;
    if (m_verbose > 0) LOGTRACE("PatRec", 0, "Pivot Found at [%4d] Val=%.4f", i, static_cast<double>(GetValY(i)));
    return 1;
}

// The answer of a Scan at point i: the pivot test (pivotLow 0 or 1) or the step's condition
// (pivotLow -1).
bool CPatRec::ScanTest(const CPatRecStep* step, int pivotLow, int i, int left, int right) const {
    return pivotLow >= 0 ? PivotTest(pivotLow, i, left, right) : step->CheckCond(i) != 0;
}

int CPatRec::ScanPlain(CPatRecStep* step, int pivotLow, int left, int right) {
    for (int i = m_cursor; i >= 0; --i)
        if (ScanTest(step, pivotLow, i, left, right)) return i;
    return -1;
}

// The same answer as ScanPlain. A point whose answer can no longer change (every operand a
// constant; for pivots also the whole right-hand window present) is tested once per step and
// remembered, so a series of n points costs about n tests per step instead of n * n / 2.
int CPatRec::ScanRemembered(CPatRecStep* step, int pivotLow, int left, int right) {
    // The newest point whose answer is final. With m_lastPoint 100 and right 5 it is 95: the
    // window of point 96 reaches 101, which is yet to come.
    const int settled = pivotLow >= 0 ? m_lastPoint - std::max(right, 0) : m_lastPoint;
    int i = m_cursor;
    // Unsettled points are tested afresh and, being the newest, come first, as the answer is the
    // match nearest the cursor.
    for (; i > settled && i >= 0; --i)
        if (ScanTest(step, pivotLow, i, left, right)) return i;
    if (i < 0) return -1;
    // Fills the gap since the last call in ascending order, which keeps m_scanHits sorted for the
    // binary search.
    for (int k = step->m_scanCheckedUpTo + 1; k <= i; ++k)
        if (ScanTest(step, pivotLow, k, left, right)) step->m_scanHits.push_back(k);
    // An earlier step may have moved the cursor back, so i can be below the mark; lowering the
    // mark would test points again and store hits twice.
    step->m_scanCheckedUpTo = std::max(step->m_scanCheckedUpTo, i);
    // Hits beyond i must not count: with hits 10, 40 and 70 and i 50, upper_bound finds 70, and
    // the one before it, 40, is the answer.
    auto next = std::upper_bound(step->m_scanHits.begin(), step->m_scanHits.end(), i);
    return next == step->m_scanHits.begin() ? -1 : *(next - 1);
}

int CPatRec::Scan(CPatRecStep* step) {
    int pivotLow = -1, left = 0, right = 0;
    switch (step->GetObj()) {
        case kPatObjValue:
        case kPatObjTime: break;
        case kPatObjValueNow:
            // The object is the newest value at every point: the first point tested decides.
            if (m_incrementalScan && m_cursor >= 0 && m_cursor <= m_lastPoint) {
                // The operands do not depend on the point either, so failing here means failing at
                // every earlier point.
                if (!step->CheckCond(m_cursor)) return 0;
                step->SetResult(GetObjVal(step, m_cursor), m_cursor);
                MoveCursor(m_cursor);
                return 1;
            }
            break;
        case kPatObjPivotMin:
        case kPatObjPivotMax:
            pivotLow = step->GetObj() == kPatObjPivotMin ? 1 : 0;
            left = LengthFromFloat(step->GetFloatVal(0));
            right = step->GetNumObj() > 1 ? LengthFromFloat(step->GetFloatVal(1)) : left;
            break;
        default: return 0;
    }
    // A $name operand changes with the results of other steps, so an answer remembered from an
    // earlier point could be wrong now.
    const bool remember = m_incrementalScan && step->GetObj() != kPatObjValueNow && !step->HasStepOperand();
    const int found = remember ? ScanRemembered(step, pivotLow, left, right) : ScanPlain(step, pivotLow, left, right);
    if (found < 0) return 0;
    if (pivotLow >= 0) {
        if (m_verbose > 0)
            LOGTRACE("PatRec", 0, "Pivot Found at [%4d] Val=%.4f", found, static_cast<double>(GetValY(found)));
        step->SetResult(GetValY(found), found);
    } else {
        step->SetResult(GetObjVal(step, found), found);
    }
    MoveCursor(found);
    return 1;
}
