// Types that follow price patterns: Heikin-Ashi direction and run counts, opening gaps within time
// windows, zigzag pivots, price channels and single pivots.

#include "Core/KlxDefs.h"
#include "bars/BCM.h"
#include "bars/BarCalc.h"

// Types 14 to 17. The Heikin-Ashi open of a bar is the mean of the previous Heikin-Ashi open and
// close; its close is the mean of the bar's four prices. Type 14 keeps them in o1 and o2, the others
// in o3 and o4 (their o1 and o2 are run counts).
int CBarCalc::CalcHeikinAshi(CBCMBar* bar) {
    const bool range = m_type == kCalcHakinAshiRange;
    float& haOpen = range ? m_out[1] : m_out[3];
    float& haClose = range ? m_out[2] : m_out[4];
    if (m_firstBar) {
        m_out[0] = 0;
        haOpen = bar->bar.open;
        haClose = GetSource(bar, kSourceAverage);
    } else {
        haOpen = (haOpen + haClose) * 0.5f;
        haClose = GetSource(bar, kSourceAverage);
        m_out[0] = haClose > haOpen ? 1.0f : -1.0f;
    }
    if (m_type != kCalcHakinAshiCnt && m_type != kCalcHakinAshiCntOpp) return 0;
    const CBCMBar* prev = BarBack(bar, 1);
    if (!prev) return 0;

    float* o = m_out;
    if (m_type == kCalcHakinAshiCnt) {
        // Up run in o1, down run in o2; a change of direction against the stored previous bar
        // starts both anew.
        if (prev->GetValue(m_firstSlot) != o[0]) o[1] = o[2] = 0;
        if (o[0] > 0)
            o[1] += 1;
        else
            o[2] += 1;
        return 0;
    }

    // Type 16: o5 and o6 count up and down bars, o7 is the confirmed direction; a turn against it
    // is confirmed only after more than prm0 bars of the new direction.
    if (o[0] > 0)
        o[5] += 1;
    else
        o[6] += 1;
    const float prm0 = m_prm[0];
    if (o[7] != 0 && o[7] != o[0]) {
        if (prm0 > 0 && o[0] >= 0) {
            if (o[5] > prm0) {
                o[2] = 0, o[6] = 0, o[5] = 1, o[1] = 1, o[7] = 1;
            } else {
                o[2] = o[6];
            }
        } else if (prm0 > 0) {
            if (o[6] > prm0) {
                o[1] = 0, o[5] = 0, o[6] = 1, o[2] = 1, o[7] = -1;
            } else {
                o[1] = o[5];
            }
        } else {
            o[1] = o[2] = o[5] = o[6] = 0;
            if (o[0] > 0)
                o[1] = 1;
            else
                o[2] = 1;
        }
    } else if (o[0] > 0) {
        o[1] = o[5], o[6] = 0, o[7] = 1;
    } else {
        o[5] = 0, o[2] = o[6], o[7] = -1;
    }
    return 0;
}

// Types 18 and 19. Dates (YYYYMMDD) live as integer bits in o1 (the decided date), o6 (the
// reference date) and o7 (the gap date); o2, o8, o9 are the reference close, high and low; o3 the
// gap, o4 and o5 the high and low of the gap window; o0 the signal. Times are seconds since
// midnight: prm2 .. prm0 the gap window, prm0 .. prm1 the decision window, prm3 the reference bar.
int CBarCalc::CalcOpeningGap(CBCMBar* bar) {
    float* o = m_out;
    const float minGap = m_prm[4];
    if (ParamInt(m_prm[0]) < 1 || ParamInt(m_prm[1]) < 1 || ParamInt(m_prm[2]) < 1 ||
        ParamInt(m_prm[3]) < 1 || minGap <= 0)
        return 0;  // nothing computed, nothing written
    const CBarMgrData& b = bar->bar;
    const int t = b.dt.GetTimeSec();
    const int32_t date = b.dt.GetDate();
    const int gapEnd = ParamInt(m_prm[0]), decisionEnd = ParamInt(m_prm[1]);
    const int gapStart = ParamInt(m_prm[2]), refTime = ParamInt(m_prm[3]);
    const bool signalsInWindow = m_prm[5] < 1;

    if (t >= refTime && date != GetIntBits(&o[6])) {
        PutIntBits(&o[6], date);
        o[2] = b.close, o[8] = b.high, o[9] = b.low;
        o[3] = o[4] = o[5] = 0;
    }
    if (t >= gapStart && t <= gapEnd && GetIntBits(&o[6]) > 0) {
        if (date != GetIntBits(&o[7])) {
            o[3] = 0;
            PutIntBits(&o[7], date);
            if (o[2] > 0) o[3] = b.open - o[2];
            o[4] = b.high, o[5] = b.low;
            if (signalsInWindow) {
                if (o[3] >= minGap) o[0] = 1;
                if (o[3] <= -minGap) o[0] = -1;
            }
        }
        if (b.high > o[4]) o[4] = b.high;
        if (b.low < o[5]) o[5] = b.low;
        if (signalsInWindow) {
            if (o[3] > 0 && o[5] <= o[8]) o[0] = 0;  // the up gap closed
            if (o[3] < 0 && o[4] >= o[9]) o[0] = 0;  // the down gap closed
        }
    }
    if (t >= gapEnd && t < decisionEnd && GetIntBits(&o[7]) > 0 && date != GetIntBits(&o[1])) {
        PutIntBits(&o[1], date);
        o[0] = 0;
        if (o[3] >= minGap && o[5] > o[8]) o[0] = 1;
        if (o[3] <= -minGap && o[4] < o[9]) o[0] = -1;
    }
    if (t > decisionEnd) o[0] = 0;

    // Written into the given bar whatever the write flag; the frame then only keeps o0.
    for (int i = 0; i < m_outputCount && i < kOutputs; ++i) bar->SetValue(m_firstSlot + i, o[i]);
    return 0;
}

// Types 31 to 33 on the manager's pivot records: left span prm0, right span prm1.
int CBarCalc::CalcZigzag(CBCMBar* bar) {
    m_out[0] = 0;
    if (!m_mgr) return 0;
    const int index = m_mgr->FindBarIdx(bar->bar.barNo, 1);
    if (index < 0) return 0;  // the bar in progress has no pivots yet
    const int left = ParamInt(m_prm[0]), right = ParamInt(m_prm[1]);
    if (left < 0 || right < 0) return 0;  // a span of no bars (or one no int holds) finds no pivot
    const CBarMgrPivot* r = m_mgr->CheckPivot(index, left, right);
    if (!r) return 0;
    const float rValue = r->value;
    const int rDirection = r->direction;
    m_mgr->MergePivots();  // may delete the record before r, never r
    const int n = m_mgr->GetPivotCount();
    if (m_type == kCalcZZ) {
        if (n < 2) return 0;
        const CBarMgrPivot* q = m_mgr->GetPivot(n - 2);
        m_out[0] = rDirection > 0 ? 1.0f : -1.0f;
        m_out[1] = rValue;
        m_out[2] = q->direction > 0 ? 1.0f : -1.0f;
        m_out[3] = q->value;
        return 0;
    }
    if (n < 5) return 0;
    for (int k = n - 5; k <= n - 2; ++k)
        if (!m_mgr->GetPivot(k)) return 0;
    m_out[0] = rDirection < 0 ? -rValue : rValue;
    for (int k = 0; k < 4; ++k) {
        const CBarMgrPivot* p = m_mgr->GetPivot(n - 5 + k);
        const bool negate = m_type == kCalcZZHookP && p->direction < 0;
        m_out[1 + k] = negate ? -p->value : p->value;
    }
    return 0;
}

// Type 34: the channel of the source over p0 (highest) and p1 (lowest); type 43: of the highs in
// p0 and the lows in p1.
int CBarCalc::CalcChannel(CBCMBar* bar) {
    CalcPack* p0 = GetPack(0);
    CalcPack* p1 = GetPack(1);
    if (m_type == kCalcDC) {
        if (!p0) return 0;
        p0->AddMa(m_source);
        if (!p1) return -2;
        p1->AddMa(m_source);
        float hh = 0, ll = 0;
        if (!p0->FindMax(&hh) || !p1->FindMin(&ll)) return -3;
        m_out[0] = hh, m_out[1] = (hh + ll) * 0.5f, m_out[2] = ll;
        return 0;
    }
    if (!p0) return 0;
    p0->Add(bar->bar.high);
    if (!p1) return 0;
    p1->Add(bar->bar.low);
    p0->FindMax(&m_out[0]);
    p1->FindMin(&m_out[2]);
    m_out[1] = (m_out[0] + m_out[2]) * 0.5f;
    return 0;
}

// Types 35 (high) and 36 (low): a pivot prm1 bars back with prm0 bars on its left; o1 is the
// pivot's bar number.
int CBarCalc::CalcSinglePivot(CBCMBar* bar) {
    m_out[0] = 0, m_out[1] = 0;
    if (!m_mgr) return 0;
    const int direction = m_type == kCalcPivH ? 1 : -1;
    const int left = ParamInt(m_prm[0]), right = ParamInt(m_prm[1]);
    if (left < 0 || right < 0) return 0;  // a span of no bars (or one no int holds) finds no pivot
    float value = 0;
    int found = 0;
    if (m_sourceKind == kSourceSlot)
        found = m_mgr->IsExtreme(left, right, direction, &value, m_sourceSlot + 1, 0);
    else
        found = m_mgr->IsPivot(bar->bar.barNo - right - 1, direction, left, right, &value,
                               ParamInt(m_prm[2]) == 0 ? 1 : 0, ParamInt(m_prm[3]) > 0 ? 1 : 0);
    if (found == 1) {
        m_out[0] = value;
        m_out[1] = static_cast<float>(bar->bar.barNo - right);
    }
    return 0;
}
