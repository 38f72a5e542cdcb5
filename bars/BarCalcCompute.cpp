// The per-bar frame of every indicator type and the simple types built on one average.
#include <cmath>

#include "Core/KlxDefs.h"
#include "Core/LogDateWindow.h"
#include "bars/BCM.h"
#include "bars/BarCalc.h"

namespace {
float Trunc(float x) { return std::trunc(x); }
}  // namespace

// Callers must test for null, also when stepping back one bar: the first bar has none before it,
// and without a manager nothing but "0 back" can be answered.
CBCMBar* CBarCalc::BarBack(CBCMBar* bar, int back) const {
    if (!bar) return nullptr;
    if (back <= 0) return bar;  // the bar in progress is not in the list: it is its own "0 back"
    return m_mgr ? m_mgr->GetBarBack(bar->bar.barNo, back) : nullptr;
}

// Widens the bar's range to the previous close so that a gap counts as movement: a high of 105 and
// a low of 103 after a close of 100 give 5, not 2. The first bar has its plain range.
float CBarCalc::TrueRange(CBCMBar* bar) const {
    const float h = bar->bar.high, l = bar->bar.low;
    const CBCMBar* prev = BarBack(bar, 1);
    if (!prev) return h - l;
    const float pc = prev->bar.close;
    return (h > pc ? h : pc) - (l < pc ? l : pc);
}

// Can be 0 when the manager says so; divide by it only after a test.
float CBarCalc::MinMove() const { return m_mgr ? m_mgr->m_minMove : 0.01f; }

// Without a manager the count is 0, so the tests of the form capacity >= BarCount() hold the
// calculation back.
int CBarCalc::BarCount() const { return m_mgr ? m_mgr->GetSize(0) : 0; }

// Fits a least-squares line through nParam stack values and returns its value at index 0. For 3,
// 2, 1 at indices 0, 1, 2: sx = 3, d = -6, sxy = 4, sy = 6, so b = (12 - 18) / -6 = 1 and the
// result is (6 - 3) / 3 + 1 * 2 = 3.
float RegressionValue(CalcPack* pack, float nParam) {
    if (!pack) return EMPTY_VALUE;
    const double n = nParam;
    const double sx = n * (n - 1) / 2;
    // This is the usual denominator with its sign turned, so b is the slope towards index 0 and
    // not towards higher indices. That is why the last line adds b * (n - 1) to arrive at index 0.
    const double d = sx * sx - n * (n - 1) * n * (2 * n - 1) * static_cast<double>(0.16666667f);
    if (n <= 1 || d == 0) return EMPTY_VALUE;
    double sxy = 0, sy = 0;
    // The sums cover the values held while the formula divides by nParam, so a half-filled stack
    // would bend the line; both callers first compare the capacity with BarCount().
    const int held = pack->GetCount() < pack->GetCapacity() ? pack->GetCount() : pack->GetCapacity();
    for (int k = 0; k < held; ++k) {
        float v = 0;
        if (!pack->GetStackVal(&v, static_cast<unsigned long>(k), 0)) continue;
        sxy += k * static_cast<double>(v);
        sy += v;
    }
    const double b = (sxy * n - sy * sx) / d;
    return static_cast<float>((sy - sx * b) / n + b * (n - 1));
}

// Returns 0 when the bar was computed, 1 when it had been computed before, and a negative number
// for a null bar, an unknown type or a failure within the type.
int CBarCalc::CalcBar(CBCMBar* bar, const float* source, CBCMBar* other) {
    if (!bar) return -1;
    // The stacks and counters in m_out advance with each computation, so a second pass over the
    // same bar would count it twice.
    if (m_lastBarNo == bar->bar.barNo) return 1;
    // Has to be decided before m_lastBarNo is overwritten. An indicator that starts in the middle
    // of a series also gets a first bar, which Heikin-Ashi needs to seed its open.
    m_firstBar = (bar->bar.barNo == 1 || m_lastBarNo < 1) ? 1 : 0;
    m_lastBarNo = bar->bar.barNo;
    m_source = source ? *source : GetSource(bar, kSourceOwn);
    Trace(6001);
    if (m_type < 1 || m_type > kCalcLastType) return -1;
    const int result = ComputeType(bar, other);
    // The bar counts as done even after a failure: m_lastBarNo is already set, so calling again
    // with it returns 1. The last output and the slots stay untouched.
    if (result < 0) return result;
    if (m_type == kCalcGAPA || m_type == kCalcGAPT) {
        m_lastOutput = m_out[0];  // the gap types wrote their slots themselves
        return 0;
    }

    m_lastOutput = m_out[0];
    // Several types read the previous bar's slots back through GetValue (Bollinger slopes,
    // directional turns, the rare RSI), so their history depends on this write.
    if (m_write == 1 && m_mgr) {
        Trace(6002);
        m_mgr->SetBarValues(bar->bar.barNo, m_firstSlot, m_outputCount, m_out);
        Trace(6003);
    }
    TraceValues(bar);
    Trace(8001);
    return 0;
}

void CBarCalc::Trace(int marker) const {
    if (m_mgr) m_mgr->Trace(marker);
}

// Writes one log line per computed bar, if the settings ask for it and the manager is not working
// within a bar.
void CBarCalc::TraceValues(const CBCMBar* bar) {
    const CBGMSettings* pool = GetPool();
    if (!pool || pool->m_valueTrace != 1 || !m_mgr || m_mgr->m_intrabar != 0) return;
    const int decimals = pool->m_decimals;
    CTxt name, src, line, v, barTxt;
    GetName(&name);
    src.MakeValueTxt(m_source, decimals);
    // Widths such as %-8.8s pad and cut alike, so the columns line up whatever the length of a
    // name. The casts are needed because variadic arguments are not converted to character
    // pointers.
    line.Format("[%2d]%-8.8s%-10.10s Src=%-8.8s Val=", m_firstSlot, static_cast<const char*>(name),
                static_cast<const char*>(m_suffix), static_cast<const char*>(src));
    // The second limit keeps the loop inside the outputs should the configured count be larger.
    for (int i = 0; i < m_outputCount && i < kOutputs; ++i) {
        v.MakeValueTxt(m_out[i], decimals);
        if (i) line += ",";
        line += v;
    }
    bar->bar.GetTxt(barTxt, 1, 4);
    const CKLXDateTime& t = bar->bar.dt;
    LOGTRACEDT(&t, "KLXTRD", 3, "BarCalc Bar=%04d-%02d-%02d %02d:%02d:%02d %s (%s)", t.GetYear(), t.month,
               t.day, t.hour, t.minute, t.second, static_cast<const char*>(line),
               static_cast<const char*>(barTxt));
}

// Related types share a method, which looks at m_type again for the differences. The second series
// is passed on to the bands against another series and to no other type here.
int CBarCalc::ComputeType(CBCMBar* bar, CBCMBar* other) {
    switch (m_type) {
        case kCalcBoll:
        case kCalcBollZScore:
        case kCalcBollAngle:
        case kCalcBollAngle3:
            return CalcBollinger(bar);
        case kCalcDMI:
        case kCalcBSDMI:
            return CalcDirectional(bar);
        case kCalcRSI:
        case kCalcRSI2:
            return CalcRsi(bar);
        case kCalcRareRSI:
            return CalcRareRsi(bar);
        case kCalcAngleW:
        case kCalcAngleW2:
        case kCalcAngleW3:
            return CalcWeightedSlope(bar);
        case kCalcATRRng:
            return CalcAtrBand(bar);
        case kCalcPOCK:
            return CalcBandsAgainst(bar, other);
        case kCalcBBonBB:
            return CalcBandsOfBands(bar);
        case kCalcMACD:
        case kCalcMACD2:
        case kCalcMACDT:
            return CalcMacd(bar);
        case kCalcStoch:
            return CalcStochastic(bar);
        case kCalcMATrend:
            return CalcTrendOfAverage(bar);
        case kCalcPerChg:
            return CalcPercentFromExtremes(bar);
        case kCalcHakinAshiRange:
        case kCalcHakinAshiCnt:
        case kCalcHakinAshiCntOpp:
        case kCalcHakinAshiAcc:
            return CalcHeikinAshi(bar);
        case kCalcGAPA:
        case kCalcGAPT:
            return CalcOpeningGap(bar);
        case kCalcZZHookP:
        case kCalcZZHookA:
        case kCalcZZ:
            return CalcZigzag(bar);
        case kCalcDC:
        case kCalcHLRng:
            return CalcChannel(bar);
        case kCalcPivH:
        case kCalcPivL:
            return CalcSinglePivot(bar);
        case kCalcMMBox:
        case kCalcDblMMBox:
        case kCalcDblMMExp:
            return CalcRangeBox(bar);
        case kCalcAngleExp:
            return CalcRangeSlope(bar);
        case kCalcOutCnt:
            return CalcCloseCount(bar);
        default:
            return CalcAverages(bar);
    }
}

// Types of one stack (or none): averages, ATR, regression, detrending, momentum, pass-throughs.
int CBarCalc::CalcAverages(CBCMBar* bar) {
    const float src = m_source;
    CalcPack* p0 = GetPack(0);
    CalcPack* p1 = GetPack(1);
    switch (m_type) {
        case kCalcMovAvg:
        case kCalcExpAvg:
        case kCalcWgtAvg:
            if (!p0) return 0;
            // The three averages differ in how the value enters the stack; the result is read in
            // the same way.
            if (m_type == kCalcMovAvg)
                p0->AddMa(src);
            else if (m_type == kCalcExpAvg)
                p0->AddEma(src);
            else
                p0->AddWAvg(src);
            m_out[0] = p0->GetResult();
            return 0;
        case kCalcAngMa: {
            if (!p0) return 0;
            p0->AddMa(src);
            m_out[0] = p0->GetResult();
            m_out[1] = 0;
            if (!p1) return 0;
            // Pack 1 keeps the history of the average itself, so the slope compares the average
            // now with the one prm1 entries back: 100.5 against 100 with a minimum move of 0.25
            // gives 2.
            p1->Add(m_out[0]);
            const float back = Trunc(m_prm[1]);
            float v = 0;
            // In minimum moves; a minimum move of 0 measures nothing: 0.
            if (back >= 0 && p1->GetStackVal(&v, static_cast<unsigned long>(back), 0) && MinMove() != 0)
                m_out[1] = (m_out[0] - v) / MinMove();
            return 0;
        }
        case kCalcATR:
            if (!p0) return 0;
            // The average runs over the true range; the configured source plays no part.
            p0->AddMa(TrueRange(bar));
            m_out[0] = p0->GetResult();
            return 0;
        case kCalcRegr:
            if (!p0) return 0;
            p0->Add(src);
            // With a capacity of 20 the first value appears when the manager has 21 bars; until
            // then the output is left alone while the stack fills.
            if (p0->GetCapacity() < BarCount()) m_out[0] = RegressionValue(p0, m_prm[0]);
            return 0;
        case kCalcDeTrend: {
            if (!p0) return 0;
            p0->AddMa(src);
            if (p0->GetCapacity() >= BarCount()) return 0;
            // Half the period plus one, cut to a whole number: a prm0 of 20 gives 11, and so does
            // 21. The source is then compared with the average that many entries back.
            const int h = static_cast<int>(Trunc(m_prm[0] * 0.5f + 1));
            if (!p1) return -2;
            // Averages are collected only after the warm-up return above, so the output stays 0
            // for some bars more, until index h can be read.
            p1->Add(p0->GetResult());
            float v = 0;
            m_out[0] = (h >= 0 && p1->GetStackVal(&v, static_cast<unsigned long>(h), 0)) ? src - v : 0;
            return 0;
        }
        case kCalcJurJMA:
        case kCalcRareAvg:
            m_out[0] = src;
            return 0;
        case kCalcJurRSX:
            m_out[0] = 50.0f;
            return 0;
        case kCalcMom: {
            m_out[0] = 0;
            if (!p0) return 0;
            p0->Add(src);
            float v = 0;
            const int cap = p0->GetCapacity();
            // A full stack of 10 holds the current source and nine earlier ones, and index 9 is
            // read. Until it is full the momentum is 0.
            if (cap > 0 && p0->GetCount() >= cap &&
                p0->GetStackVal(&v, static_cast<unsigned long>(cap - 1), 0))
                m_out[0] = src - v;
            return 0;
        }
        case kCalcMADiff:
            if (!p0) return 0;
            p0->AddMa(src);
            m_out[0] = p0->GetResult();
            m_out[1] = src - m_out[0];
            return 0;
        case kCalcShowTime:
            // Seconds of the day turned into minutes: 34200 becomes 570.
            m_out[0] = static_cast<float>(bar->bar.dt.GetTimeSec()) * 0.016666668f;
            return 0;
        default:
            return 0;  // EXT, EBC, MTX: the frame alone
    }
}
