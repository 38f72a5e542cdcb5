// Oscillator and trend types: directional movement, relative strength, MACD, stochastic, weighted
// slopes, trend of an average, percentage from the extremes.
#include <cmath>

#include "Core/KlxDefs.h"
#include "bars/BCM.h"
#include "bars/BarCalc.h"

namespace {
float Trunc(float x) { return std::trunc(x); }
float InMoves(float diff, float minMove) { return minMove != 0 ? diff / minMove : 0.0f; }
}  // namespace

// Outputs: 0 +DI, 1 -DI, 2 ADX, 3 turn state, 4/5 the +DI and -DI turns; 10 computations so far,
// 11-13 smoothed +DM, -DM and true range, 15-17 the unsmoothed 0-2 while stacks smooth them.
int CBarCalc::CalcDirectional(CBCMBar* bar) {
    // Runs in two phases, told apart by the count in m_out[10]: the first computation seeds the
    // averages from n pairs of bars, later ones add the newest pair by smoothing.
    const int n = static_cast<int>(Trunc(m_prm[0]));
    if (n < 1) {
        // No period, no average: nothing can be measured.
        m_out[0] = m_out[1] = m_out[2] = EMPTY_VALUE;
        return 0;
    }
    double sumPlus = 0, sumMinus = 0, sumTr = 0;
    int c = 0;
    const int pairs = m_out[10] == 0 ? n : 1;
    for (int i = 0; i < pairs; ++i) {
        const CBCMBar* cur = BarBack(bar, i);
        const CBCMBar* prev = BarBack(bar, i + 1);
        // Too little history ends the sum early; the count then stays below n and the return after
        // the loop leaves the seed to a later bar.
        if (!cur || !prev) break;
        const float h = cur->bar.high, l = cur->bar.low;
        const float ph = prev->bar.high, pl = prev->bar.low, pc = prev->bar.close;
        const float up = h - ph, down = pl - l;
        // Of the two moves only the larger one counts, and only if positive: 3 up and 1 down give
        // +DM 3 and -DM 0. Equal moves give 0 for both.
        sumPlus += (up > down && up > 0) ? up : 0.0f;
        sumMinus += (down > up && down > 0) ? down : 0.0f;
        sumTr += (h > pc ? h : pc) - (l < pc ? l : pc);
        ++c;
    }
    if (m_out[10] == 0 && c < n) return 0;

    CalcPack* p0 = GetPack(0);
    CalcPack* p1 = GetPack(1);
    CalcPack* p2 = GetPack(2);
    // Puts the unsmoothed values back first. The ADX below continues from m_out[2], and starting
    // from the smoothed one would smooth it again on each bar.
    if (p0 && m_out[10] > 0) {
        m_out[0] = m_out[15];
        m_out[1] = m_out[16];
        m_out[2] = m_out[17];
    }
    const float fn = static_cast<float>(n);
    // The seed is a plain mean. After it each average moves by 1/n of its distance to the new
    // value: with n = 14, an average of 2 and a new value of 16 give 3.
    if (c == n && m_out[10] == 0) {
        m_out[10] = 1;
        m_out[11] = static_cast<float>(sumPlus / c);
        m_out[12] = static_cast<float>(sumMinus / c);
        m_out[13] = static_cast<float>(sumTr / c);
    } else {
        m_out[10] = m_out[10] + 1;
        m_out[11] = m_out[11] + (static_cast<float>(sumPlus) - m_out[11]) / fn;
        m_out[12] = m_out[12] + (static_cast<float>(sumMinus) - m_out[12]) / fn;
        m_out[13] = m_out[13] + (static_cast<float>(sumTr) - m_out[13]) / fn;
    }
    if (m_out[13] > 0) {
        m_out[0] = m_out[11] * 100 / m_out[13];
        m_out[1] = m_out[12] * 100 / m_out[13];
    } else {
        m_out[0] = m_out[1] = 0;
    }
    const float sum = m_out[0] + m_out[1];
    // The difference of the two lines as a percentage of their sum: 30 and 10 give 20 / 40 * 100 =
    // 50. Two lines at 0 give 0.
    const float dx = sum > 0 ? std::fabs(m_out[0] - m_out[1]) / sum * 100 : 0.0f;
    // For the first n computations the ADX is the running mean of dx, since there is no full
    // average to smooth yet: at count 3, a dx of 40 and a previous mean of 25 give (40 + 25 * 2) /
    // 3 = 30.
    if (m_out[10] <= fn)
        m_out[2] = m_out[10] == 1 ? dx : (dx + m_out[2] * (m_out[10] - 1)) / m_out[10];
    else
        m_out[2] = m_out[2] + (dx - m_out[2]) / fn;

    if (p0) {
        // Must come before the smoothing, which overwrites outputs 0-2 in place; the next bar
        // restores from here.
        m_out[15] = m_out[0];
        m_out[16] = m_out[1];
        m_out[17] = m_out[2];
        // Takes its output by reference, as input and result in one. A missing stack leaves that
        // line unsmoothed.
        auto smooth = [this](CalcPack* p, float& out) {
            if (!p) return;
            if (m_prm[2] >= 1) {
                p->AddEma(out);
            } else {
                p->Fill(0, 1);
                p->AddMa(out);
            }
            out = p->GetResult();
        };
        smooth(p0, m_out[0]);
        smooth(p1, m_out[1]);
        smooth(p2, m_out[2]);
    }

    const CBCMBar* prev = BarBack(bar, 1);
    const CBCMBar* two = BarBack(bar, 2);
    // Turns need two stored bars; without them the turn states stay as they are.
    if (!prev || !two) return 0;
    float g = m_out[4], h = m_out[5];
    // A turn is a peak or trough at the previous bar: 20, 25, 22 gives -1 and 25, 20, 22 gives 1.
    // With no new turn the last one stays in force.
    const float p = prev->GetValue(m_firstSlot), q = two->GetValue(m_firstSlot);
    if (m_out[0] < p && p > q)
        g = -1;
    else if (m_out[0] > p && q > p)
        g = 1;
    // The signs are reversed for -DI, so that 1 means the same for both lines: a falling -DI
    // speaks for an upward move just as a rising +DI does.
    const float pm = prev->GetValue(m_firstSlot + 1), qm = two->GetValue(m_firstSlot + 1);
    if (m_out[1] < pm && pm > qm)
        h = 1;
    else if (m_out[1] > pm && qm > pm)
        h = -1;
    // Both turns up give 100, opposite ones 50, both down 0. As long as one of them has not turned
    // yet, the state of the previous bar is carried on.
    if (g == 1 && h == 1)
        m_out[3] = 100;
    else if ((g == 1 && h == -1) || (g == -1 && h == 1))
        m_out[3] = 50;
    else if (g == -1 && h == -1)
        m_out[3] = 0;
    else
        m_out[3] = Trunc(prev->GetValue(m_firstSlot + 3));
    m_out[4] = g;
    m_out[5] = h;
    return 0;
}

// Outputs: 0 RSI, 1 smoothed change, 2 smoothed absolute change, 3 computations so far.
int CBarCalc::CalcRsi(CBCMBar* bar) {
    CBCMBar* prev = BarBack(bar, 1);
    CalcPack* p0 = GetPack(0);
    if (!prev || !p0) return 0;
    const float src = m_source;
    // The previous source is worked out anew from the bar, so this type does not depend on its
    // slots having been written.
    const float chg = src - GetSource(prev, kSourceOwn);
    m_out[0] = 0;
    const float before = m_out[3];
    m_out[3] = before + 1;
    const float cap = static_cast<float>(p0->GetCapacity());
    // Pack 0 serves the seed alone and is fed up to computation capacity + 1; after that the
    // recursive averages take over. The output is 0 during this warm-up.
    if (before <= cap) p0->AddMa(std::fabs(chg));
    if (cap >= m_out[3]) return 0;
    if (m_out[3] == cap + 1) {
        CBCMBar* start = BarBack(bar, p0->GetCapacity());
        if (!start) return 0;
        // Single changes add up to the difference between the last and the first source, so one
        // subtraction replaces a sum. If prm1 is 1/capacity, this is the mean signed change,
        // matching the mean absolute change taken from the stack.
        m_out[1] = (src - GetSource(start, kSourceOwn)) * m_prm[1];
        m_out[2] = p0->GetResult();
    } else {
        m_out[1] = m_out[1] + (chg - m_out[1]) * m_prm[1];
        m_out[2] = m_out[2] + m_prm[1] * (std::fabs(chg) - m_out[2]);
    }
    // The ratio of signed to absolute change is moved from -1..1 to 0..100: a ratio of 0.2 gives
    // (0.2 + 1) * 50 = 60. No movement at all gives the middle, 50.
    m_out[0] = m_out[2] != 0 ? m_out[1] / m_out[2] : 0.0f;
    m_out[0] = (m_out[0] + 1) * 50;
    return 0;
}

// Outputs: 0 RSI, 1 the source (kept on each bar), 2 smoothed absolute change, 3 smoothed change,
// 4 computations so far.
int CBarCalc::CalcRareRsi(CBCMBar* bar) {
    const float src = m_source;
    // Stored before the early returns, because the next bar reads it from this bar's slot to get
    // its change.
    m_out[1] = src;
    CBCMBar* prev = BarBack(bar, 1);
    CalcPack* p0 = GetPack(0);
    if (!prev || !p0) return 0;
    const float chg = src - prev->GetValue(m_firstSlot + 1);
    m_out[0] = 0;
    const float before = m_out[4];
    m_out[4] = before + 1;
    const float cap = static_cast<float>(p0->GetCapacity());
    if (before <= cap) p0->AddMa(std::fabs(chg));
    if (cap >= m_out[4]) return 0;
    // Checked after the warm-up, so the stack and the count in output 4 advance even while the
    // result is EMPTY_VALUE.
    if (m_prm[0] == 0) {
        // The smoothing length divides: without one there is no RSI.
        m_out[0] = EMPTY_VALUE;
        return 0;
    }
    // The same seed and smoothing as in CalcRsi, but dividing by prm0 where that one multiplies by
    // prm1.
    if (m_out[4] == cap + 1) {
        CBCMBar* start = BarBack(bar, p0->GetCapacity());
        if (!start) return 0;
        m_out[3] = (src - start->GetValue(m_firstSlot + 1)) / m_prm[0];
        m_out[2] = p0->GetResult();
    } else {
        m_out[3] = m_out[3] + (chg - m_out[3]) / m_prm[0];
        m_out[2] = m_out[2] + (std::fabs(chg) - m_out[2]) / m_prm[0];
    }
    m_out[0] = m_out[2] != 0 ? m_out[3] / m_out[2] : 0.0f;
    m_out[0] = (m_out[0] + 1) * 50;
    return 0;
}

// Output 0 is the average in pack 0 minus the one in pack 1, output 1 the smoothed difference and
// output 2 what remains between them. A missing later stack gives -2, by which time the earlier
// ones have already taken the source.
int CBarCalc::CalcMacd(CBCMBar*) {
    CalcPack* p0 = GetPack(0);
    if (!p0) return 0;
    p0->AddEma(m_source);
    CalcPack* p1 = GetPack(1);
    if (!p1) return -2;
    p1->AddEma(m_source);
    m_out[0] = p0->GetResult() - p1->GetResult();
    // Converted before it enters pack 2, so that all three outputs are in minimum moves.
    if (m_type == kCalcMACDT) m_out[0] = InMoves(m_out[0], MinMove());
    CalcPack* p2 = GetPack(2);
    if (!p2) return -2;
    p2->AddEma(m_out[0]);
    m_out[1] = p2->GetResult();
    m_out[2] = m_out[0] - m_out[1];
    return 0;
}

// Outputs: 0 %K, 1 %D, 2 cross state (1.. after a cross up, -1.. after a cross down), 3 K - D.
int CBarCalc::CalcStochastic(CBCMBar* bar) {
    CalcPack* p0 = GetPack(0);
    if (!p0) return 0;
    // Highest and lowest values may come from different sources, chosen by prm3 and prm4; from
    // these two stacks only the extremes are read.
    p0->AddMa(GetSource(bar, static_cast<int>(Trunc(m_prm[3]))));
    CalcPack* p1 = GetPack(1);
    if (!p1) return -2;
    p1->AddMa(GetSource(bar, static_cast<int>(Trunc(m_prm[4]))));
    float hh = 0, ll = 0;
    if (!p0->FindMax(&hh) || !p1->FindMin(&ll)) return -3;
    CalcPack* p2 = GetPack(2);
    CalcPack* p3 = GetPack(3);
    CalcPack* p4 = GetPack(4);
    if (!p2) return -3;
    if (!p3 || !p4) return -4;
    const float r = hh - ll;
    // A range of 0 says nothing about the position within it: the smoothing stacks are not fed,
    // and %K and %D keep their last values.
    if (r > 0) {
        p2->AddMa(m_source - ll);
        p3->AddMa(r);
        if (p3->GetResult() > 0) {
            // A ratio of two averages, not an average of ratios, so bars with a wide range weigh
            // more: averages of 3 and 4 give 75.
            const float k = p2->GetResult() * 100 / p3->GetResult();
            p4->AddMa(k);
            m_out[0] = k;
            m_out[1] = p4->GetResult();
        }
    }
    const float d = m_out[0] - m_out[1];
    // Compares with the difference kept from the bar before, so m_out[3] may be replaced only
    // after these tests. Differences of -2, 0, 3 give states 1 and then 2; before the first cross
    // the state stays 0.
    if (m_out[3] < 0 && d >= 0)
        m_out[2] = 1;
    else if (m_out[3] > 0 && d < 0)
        m_out[2] = -1;
    else if (m_out[2] > 0)
        m_out[2] = m_out[2] + 1;
    else if (m_out[2] < 0)
        m_out[2] = m_out[2] - 1;
    m_out[3] = d;
    return 0;
}

int CBarCalc::CalcWeightedSlope(CBCMBar* bar) {
    CalcPack* p0 = GetPack(0);
    if (!p0) return 0;
    const int n = p0->GetCapacity();
    if (n >= BarCount()) return 0;
    const float src = m_source;
    const int type = m_mgr ? m_mgr->m_intervalType : 1;
    const int interval = m_mgr ? m_mgr->m_interval : 0;
    // The stack is filled anew on each bar, from the farthest bar to the nearest, because all
    // slopes are measured against the current source. The last push, for the nearest bar, is the
    // one that asks for the weighted average.
    for (int k = n; k >= 1; --k) {
        const CBCMBar* back = BarBack(bar, k);
        if (!back) continue;
        const float v = GetSource(back, kSourceOwn);
        if (v == EMPTY_VALUE) continue;
        // Relative to the source: a source of 0 gives no slope (0).
        float e = src != 0 ? (src - v) * m_prm[2] / src : 0.0f;
        // A slope of 0.5 over 5 bars gives 0.5 * 100 / 5 = 10 for type 0. Other types divide by
        // time: with an interval of 5 and k = 2 the length is 15, giving 0.5 * 60 / 15 = 2.
        if (type == 0) {
            e = e * 100 / static_cast<float>(k);
        } else {
            const int length = interval * (k + 1);
            if (length > 0) e = e * 60 / static_cast<float>(length);
        }
        if (k == 1)
            p0->AddWgtAvg(e);
        else
            p0->Add(e);
    }
    m_out[0] = p0->GetResult();
    return 0;
}

// Outputs: 0 the average, 1 source - average, 2 trend (1 up, -1 down, 0 none), 3 bars in this
// trend, 4 the average's move in minimum moves; 10 the previous trend.
int CBarCalc::CalcTrendOfAverage(CBCMBar*) {
    CalcPack* p0 = GetPack(0);
    CalcPack* p1 = GetPack(1);
    if (!p0 || !p1) return 0;
    p0->AddMa(m_source);
    m_out[0] = p0->GetResult();
    m_out[1] = m_source - m_out[0];
    m_out[2] = 0;
    m_out[4] = 0;
    p1->Add(m_out[0]);
    // The current average is already in pack 1, so prm2 counts it too: a value of 5 reads index 4.
    // With too little history the move and the trend stay 0.
    const int back = static_cast<int>(Trunc(m_prm[2])) - 1;
    float v = 0;
    if (back >= 0 && p1->GetStackVal(&v, static_cast<unsigned long>(back), 0)) {
        m_out[4] = InMoves(m_out[0] - v, MinMove());
        // The threshold itself is enough for a trend. With prm3 = 0 an unchanged average counts as
        // up, since that side is tested first.
        if (m_out[4] >= m_prm[3])
            m_out[2] = 1;
        else if (m_out[4] <= -m_prm[3])
            m_out[2] = -1;
    }
    // Output 2 was cleared above, so the old trend has to come from m_out[10]. Having no trend is
    // counted as a run as well: trends 1, 1, 0, 1 give 1, 2, 1, 1.
    m_out[3] = m_out[2] != m_out[10] ? 1 : m_out[3] + 1;
    m_out[10] = m_out[2];
    return 0;
}

int CBarCalc::CalcPercentFromExtremes(CBCMBar* bar) {
    m_out[0] = m_out[1] = 0;
    const int n = static_cast<int>(Trunc(m_prm[0]));
    // Both outputs stay 0 until there are prm0 bars, counting the current one.
    if (bar->bar.barNo < n) return 0;
    float hh = bar->bar.high, ll = bar->bar.low;
    for (int k = 0; k < n; ++k) {
        const CBCMBar* b = BarBack(bar, k);
        if (!b) break;
        const float h = b->bar.high, l = b->bar.low;
        if (h > hh) hh = h;
        if (l < ll) ll = l;
    }
    // Percent of a price of 0 is not defined: 0.
    const float high = bar->bar.high, low = bar->bar.low;
    // A high of 110 over a lowest low of 99 gives 11 * 100 / 110 = 10. The other side relates to
    // the low: a low of 100 under a highest high of 105 gives 5.
    if (high != 0) m_out[0] = (high - ll) * 100 / high;
    if (low != 0) m_out[1] = (hh - low) * 100 / low;
    return 0;
}
