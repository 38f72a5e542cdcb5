/*
 * Computes a moving average from four regressions over response-corrected values, smoothed by a
 * weighted average. KLX_RareAvg finds the entry for its key, drops the newest bar when the same
 * bar comes again, then calls AddBar and Calc in that order, because Calc works on the newest bar.
 * The bars and running stacks live in the entry from call to call, so the list's lock is held from
 * the search to the result. Failures inside reach the caller as EMPTY_VALUE.
 */
#include "indicators/RareAvg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <new>
#include <string>

#include "Core/KlxDefs.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "backtest/FaultGuard.h"
#include "indicators/CalcPackRegrD.h"
#include "indicators/CallerMemory.h"
#include "indicators/FnLibrary.h"
#include "indicators/KLX_FUNC1.h"

namespace {

constexpr int kBarBlock = 100000;  // the bar list grows in blocks of this many slots
constexpr int kMoveLength = 30;

// v^(0.01 x respFac), formed as 2^(log2(v) x (1 + 0.01 x respFac)) / v in extended precision with
// 0.01 as a single-precision constant.
long double ResponsePower(float v, int respFac) {
    // The value v must be above 0, which Calc ensures. With respFac 60, v = 2 gives about 2^0.6 =
    // 1.52 and v = 0.5 about 0.66; v = 1 gives 1 for any factor.
    const long double exponent = 1.0L + static_cast<long double>(0.01f) * respFac;
    return std::exp2(std::log2(static_cast<long double>(v)) * exponent) / v;
}

}  // namespace

CRareAvgEntry::CRareAvgEntry(const char* symbol, int len, int wgtScope, int respFac, int barType, int interval)
    : symbol(symbol), len(len), wgtScope(wgtScope), respFac(respFac), interval(interval), barType(barType) {
    m_bars.SetSizeInit(kBarBlock, kBarBlock);
}

CRareAvgEntry::~CRareAvgEntry() { Reset(); }

bool CRareAvgEntry::HasKey(const char* sym, int l, int w, int r, int type, int iv) const {
    // The cheap number tests come first, so the text is compared only when they all match.
    return len == l && wgtScope == w && respFac == r && barType == type && interval == iv &&
           StrCmpNoCase(symbol.GetData() ? symbol.GetData() : "", sym, 1) == 0;
}

void CRareAvgEntry::Reset() {
    // The list holds plain pointers, so the bars are deleted before it is emptied. lastBarNumber
    // and estOffset survive a reset.
    for (int i = 0; i < m_bars.GetSize(); ++i) delete static_cast<CRareAvgBar*>(m_bars.GetAt(i));
    m_bars.RemoveAll();
    m_final.Release();
    m_short.Release();
    m_moves.Release();
    lastDate = 0;
    newest = -1;
}

int CRareAvgEntry::AddBar(int date, int time, float value) {
    // An equal date continues the series, as intraday bars need; only an earlier date or an entry
    // without a date restarts it.
    if (date < lastDate || lastDate <= 0) Reset();
    auto* bar = new (std::nothrow) CRareAvgBar{value, value, value, date, time};
    if (!bar) return -1;
    const int before = m_bars.GetSize();
    m_bars.Add(bar);
    // The size before and after Add shows whether the bar was taken; otherwise it would belong to
    // nobody and leak.
    if (m_bars.GetSize() == before) {  // the list could not grow
        delete bar;
        return -1;
    }
    lastDate = date;
    ++newest;
    return 0;
}

int CRareAvgEntry::DropNewest() {
    const int n = m_bars.GetSize();
    if (n > 0) {
        delete static_cast<CRareAvgBar*>(m_bars.GetAt(n - 1));
        m_bars.RemoveAt(n - 1, 1);
        // lastDate stays as it is, so adding the bar again with the same date appends it instead
        // of restarting the series.
        --newest;
    }
    return m_bars.GetSize();
}

CRareAvgBar* CRareAvgEntry::GetBar(int index) const {
    if (index < 0 || index >= m_bars.GetSize()) return nullptr;
    return static_cast<CRareAvgBar*>(m_bars.GetAt(index));
}

float CRareAvgEntry::GetValue(int offset) const {
    // Offset 0 is the newest bar and -1 the one before it.
    const CRareAvgBar* bar = GetBar(newest + offset);
    return bar ? bar->raw : 0.0f;
}

int CRareAvgEntry::Estimate(int order, int offset, int endIndex, float* out) {
    CalcPackRegrD regr;
    regr.SetMaxOrder(order);
    regr.SetOffset(0);
    // Bar indexes above 1010 are folded below 1000, so that the x values stay small.
    const int x = endIndex > 1010 ? endIndex % 1000 : endIndex;
    // Formed in 64 bits so that the subtraction cannot overflow; a negative n adds no points to
    // the fit.
    const int64_t n = static_cast<int64_t>(len) - offset;
    if (n >= 0) {
        // The window is the n + 1 bars ending at endIndex; only the bars present take part.
        const int64_t shift = static_cast<int64_t>(endIndex) - x;  // bar index = shift + k
        // With endIndex 2345, len 10 and offset 3, x is 345, shift 2000 and n 7, so k runs from
        // 338 to 345 and reads bars 2338 to 2345. The bound -shift keeps the bar index from going
        // below 0 when the window is longer than the series.
        const int64_t first = std::max<int64_t>(x - n, -shift);
        const int64_t last = std::min<int64_t>(x, GetBarCount() - 1 - shift);
        for (int64_t k = first; k <= last; ++k)
            regr.AddXY(static_cast<float>(k), GetBar(static_cast<int>(shift + k))->working);
    }
    regr.Recalc();
    if (regr.CalcPoint(static_cast<float>(x), out)) return 0;
    *out = EMPTY_VALUE;
    return -1;
}

int CRareAvgEntry::Calc(int lenArg, int wgtScopeArg, int respFacArg, float* out) {
    CRareAvgBar* bar = GetNewest();
    if (!bar) return -1;
    const float cur = bar->raw;
    const int L = std::max(lenArg, 1);
    if (L <= 1) {
        *out = cur;
        return 0;
    }
    const int W = std::max(wgtScopeArg, 1);
    // The regressions end at p, the bar before the newest, so a corrected working value of the
    // newest bar first counts in the call for the next bar.
    const int p = newest - 1;
    const int g = std::max(1, (L - 1) / 2);
    // This keeps the shorter window from vanishing: for L = 3, g is 1 and the default offset of 3
    // becomes 1. The changed offset stays in the entry.
    if (estOffset >= L) estOffset = g;

    int fac = respFacArg;
    // The marker factors answer at once, before any running stack is touched: a straight fit, a
    // second-order fit or the raw value. Any other negative factor becomes 60.
    if (fac == -SYSTEM_MARKER) return Estimate(1, 0, p, out);
    if (fac == -(SYSTEM_MARKER + 1)) return Estimate(2, 0, p, out);
    if (fac == -(SYSTEM_MARKER + 2)) {
        *out = cur;
        return 0;
    }
    if (fac < 0) fac = 60;

    // Linearly weighted average of the raw values over g bars, the newest weighing most.
    if (newest == 0) {
        // On the first bar of a series the stack has no storage, so its mode and length are set
        // again.
        m_short.SetWeightedMode(1);
        m_short.Init(g);
    }
    const int n = std::min({GetBarCount(), g, m_short.GetCapacity()});
    // The weights are set anew on each bar because n grows with the series: with g = 4, the third
    // bar gets 3, 2, 1 and the fourth 4, 3, 2, 1.
    for (int i = 0; i < n; ++i) m_short.SetWgtVal(static_cast<float>(n - i), i);
    m_short.AddWgtAvg(cur);
    // For L = 10, g is 4, so bars 0 to 4 end here. The stack has already taken the value, so it is
    // filled by the time the regressions start.
    if (p < g) {  // the regression window is not filled yet
        if (barType > 1) return -2;
        *out = m_short.GetResult();
        return 0;
    }

    // Response correction: a move larger than the recent moves grows, a smaller one shrinks.
    if (m_moves.GetCount() == 0) m_moves.Init(kMoveLength);
    const float prev = GetBar(p)->raw;
    // A value of 0 has no percent move and would divide by zero below, so its working value stays
    // raw.
    if (cur != 0) {
        const float d = cur - prev;
        const float t = std::min(std::fabs(d) * 100.0f / std::fabs(cur), 100.0f);
        m_moves.AddMa(t);
        // The correction waits for more than five moves, and the average already includes the move
        // just added. From 100 to 102, t is about 1.96; with an average of 0.98, v is 2, and
        // factor 60 sets the working value to about 103.03.
        if (m_moves.GetCount() > 5 && t > 0) {
            const float average = m_moves.GetResult();
            const float v = average > 0 ? t / average : 1.0f;
            if (fac > 0)
                bar->working = static_cast<float>(static_cast<long double>(prev) + d * ResponsePower(v, fac));
        }
    }

    // Straight and second-order fits, each over the full and the shortened window, count equally
    // in the mean.
    const int orders[4] = {1, 1, 2, 2};
    const int offsets[4] = {0, estOffset, 0, estOffset};
    float e[4];
    for (int i = 0; i < 4; ++i) {
        if (Estimate(orders[i], offsets[i], p, &e[i]) < 0) {
            *out = EMPTY_VALUE;
            return -(i + 1);
        }
    }
    const float r = (e[0] + e[1] + e[2] + e[3]) * 0.25f;
    *out = r;
    bar->result = r;

    if (m_final.GetCount() == 0) {
        m_final.SetWeightedMode(1);
        // The weights run from W down to 1 and are set only when the stack got its full length.
        // With W = 1 the mean of the fits is the result as it stands.
        if (W > 1 && m_final.Init(W) && m_final.GetCapacity() == W)
            for (int i = 0; i < W; ++i) m_final.SetWgtVal(static_cast<float>(W - i), i);
    }
    if (W > 1) {
        m_final.AddWgtAvg(r);
        *out = m_final.GetResult();
        bar->result = *out;
    }
    // Bars with a smaller p have returned above, so this smooths the step from the plain average
    // to the regressions.
    if (p == g) {  // the first bar with a full window leans on the plain weighted average too
        *out = (m_short.GetResult() + bar->result) * 0.5f;
        bar->result = *out;
    }
    return 0;
}

CRareAvgList::CRareAvgList() { m_entries.SetSizeInit(1000, -1); }

CRareAvgEntry* CRareAvgList::FindOrAdd(const char* symbol, int len, int wgtScope, int respFac, int barType,
                                       int interval) {
    // A linear search; the caller must hold the list's lock. The entry returned stays owned by the
    // list and is valid until DeleteAll.
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        auto* entry = static_cast<CRareAvgEntry*>(m_entries.GetAt(i));
        if (entry->HasKey(symbol, len, wgtScope, respFac, barType, interval)) return entry;
    }
    auto* entry = new (std::nothrow) CRareAvgEntry(symbol, len, wgtScope, respFac, barType, interval);
    if (!entry) return nullptr;
    const int before = m_entries.GetSize();
    m_entries.Add(entry);
    if (m_entries.GetSize() == before) {
        delete entry;
        return nullptr;
    }
    LOGTRACE(nullptr, 1, "RareAvg: Initializing Sym=%.1000s, BarType=%d, Len=%d (%p)", symbol, barType, len,
             static_cast<void*>(entry));
    return entry;
}

CRareAvgEntry* CRareAvgList::GetAt(int i) const {
    if (i < 0 || i >= m_entries.GetSize()) return nullptr;
    return static_cast<CRareAvgEntry*>(m_entries.GetAt(i));
}

void CRareAvgList::DeleteAll() {
    for (int i = 0; i < m_entries.GetSize(); ++i) delete static_cast<CRareAvgEntry*>(m_entries.GetAt(i));
    m_entries.RemoveAll();
}

float KLX_FN_CC KLX_RareAvg(const char* symbol, int len, int wgtScope, float value, int date, int time,
                            int respFac, int trace, int barType, int interval, int barNumber) {
    int stage = 0;
    std::string sym;
    const bool hasSymbol = FnReadText(symbol, sym);
    if (hasSymbol && CBtText::TooLong(sym)) return EMPTY_VALUE;  // no key or log line of it
    int recalc = 0;
    if (date < 0) {  // the current bar once more
        // INT_MIN has no positive counterpart in an int, so it becomes INT_MAX.
        date = date == INT_MIN ? INT_MAX : -date;
        recalc = 1;
    }
    if (wgtScope < 1) {
        // A missing scope follows the length: 30 gives 10, 10 gives 5, and 3 gives 1, which is
        // raised to 2.
        wgtScope = len > 12 ? len / 3 : len / 2;
        if (wgtScope < 2) wgtScope = 2;
    }
    // A factor of 100 or more repeats the bar factor / 100 times: the caller would set the cost
    // of the call without a bound.
    if (respFac > kMaxRareAvgRespFac) {
        LOGTRACE("RareAvg", 1, "RareAvg: Response factor %d above %d (Sym=%.1000s)", respFac, kMaxRareAvgRespFac,
                 sym.c_str());
        return EMPTY_VALUE;
    }
    CRareAvgList& list = FnObjects().rareAvg;
    std::lock_guard<std::mutex> hold(list.Lock());
    try {
        stage = 2;
        CRareAvgEntry* entry = hasSymbol ? list.FindOrAdd(sym.c_str(), len, wgtScope, respFac, barType, interval)
                                         : nullptr;
        // Without a readable symbol, or when memory for an entry runs out, the value passes
        // through unaveraged.
        if (!entry) return value;
        stage = 3;
        // A repeated bar number means the bar is still forming, so its value replaces the last
        // one.
        if (barNumber == entry->lastBarNumber) recalc = 1;
        // A new day starts a new series of intraday bars.
        if (barType <= 1 && interval == 0 && date != entry->lastDate && entry->GetBarCount() > 1) entry->Reset();
        stage = 4;
        int repeat = 1;
        int fac = respFac;
        if (fac >= 100) {
            // A factor of 260 adds the bar twice with factor 60. The entry's key keeps 260, so it
            // shares no series with a plain 60.
            repeat = fac / 100;
            fac %= 100;
        }
        // One bar was stored repeat times, so as many copies are dropped before it is added again.
        if (recalc)
            for (int i = 0; i < repeat; ++i) entry->DropNewest();
        entry->lastBarNumber = barNumber;
        stage = 5;
        float out = EMPTY_VALUE;
        for (int i = 0; i < repeat; ++i) {
            if (entry->AddBar(date, time, value) < 0 || entry->Calc(len, wgtScope, fac, &out) < 0) return EMPTY_VALUE;
        }
        stage = 6;
        if (fac == 61)
            LOGTRACE(nullptr, 1,
                     "ret = RareAvg(nScopeRegr,nScopeWgt,%11.5ff,%d,%4d,nRespFac,%d,%d,%d); // RespFac=%d, "
                     "Res=%11.5f, Bar=%5d",
                     value, date, time, trace, barType, interval, fac, out, entry->GetBarCount());
        return out;
    } catch (const std::exception& e) {
        // Exceptions end here instead of leaving the exported function, and stage tells how far
        // the call got.
        LOGTRACE("RareAvg", 1,
                 "RareAvg: Internal Error1 occured Stage=%d (Sym=%.1000s, Val=%f, Date=%d, Time=%d, Err=%.1000s)",
                 stage, sym.c_str(), value, date, time, e.what());
    } catch (...) {
        LOGTRACE("RareAvg", 1, "RareAvg: Internal Error2 occured Stage=%d (Sym=%.1000s, Val=%f, Date=%d, Time=%d)",
                 stage, sym.c_str(), value, date, time);
    }
    return EMPTY_VALUE;
}
