// CBCM: life cycle, bars and lookups, names, decimals, value slots.
#include "bars/BCM.h"

#include "Core/KlxDefs.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "bars/BTSession.h"
#include "bars/BarCalc.h"

namespace {
constexpr int kBarPresize = 100000;

// The array holds pointers, so the sort passes pointers to those pointers.
int CompareBcmBars(const void* a, const void* b) {
    const CBCMBar* x = *static_cast<CBCMBar* const*>(a);
    const CBCMBar* y = *static_cast<CBCMBar* const*>(b);
    return CompareBars(&x->bar, &y->bar);
}

// A completed bar keeps its prices, except that an open below the low is the low and a close of 0
// or less (a bar that never traded a close) is the high.
void CorrectBar(CBarMgrData& b) {
    const float low = b.low, high = b.high;
    // With low 10.00 an open of 9.50 becomes 10.00; with high 12.00 a close of 0 becomes 12.00. An
    // open above the high is left alone.
    if (b.open < low) b.open = low;
    if (b.close <= 0) b.close = high;
}
}  // namespace

CBCM::CBCM() : m_builder(this) { m_bars.SetSizeInit(kBarPresize, kBarPresize); }

CBCM::~CBCM() { Release(); }

void CBCM::Release() {
    ReleaseBars();
    ReleaseTracks();
    ReleaseStrategies();
    m_builder.Reset();
    // Cleared last: ReleaseBars reads the trace level through Settings(), which goes to the pool
    // while this pointer is set.
    m_pool = nullptr;
}

void CBCM::ReleaseBars() {
    // The counts are taken before the lists are emptied because the trace line below still needs
    // them.
    const int bars = m_bars.GetSize(), entries = m_symbolEntries.GetSize();
    for (int i = 0; i < bars; ++i) delete m_bars[i];
    m_bars.RemoveAll();
    // The list stores untyped pointers; the cast back to CTxt lets delete[] run the destructors of
    // both texts.
    for (int i = 0; i < entries; ++i) delete[] static_cast<CTxt*>(m_symbolEntries[i]);
    m_symbolEntries.RemoveAll();
    if (bars > 0 && Settings().m_verbose >= 3) {
        CTxt name;
        GetIntervalName(&name, 1);
        LOGTRACE("KLXTRD", 1, "BCM %s Int=%s Released %d Bars, %d Symbols", GetSymbol(),
                 static_cast<const char*>(name), bars, entries);
    }
}

void CBCM::ReleaseTracks() {
    m_valueNames.RemoveAll();
    for (int i = 0; i < m_tracks.GetSize(); ++i) delete m_tracks[i];
    m_tracks.RemoveAll();
    for (int i = 0; i < m_pivots.GetSize(); ++i) delete m_pivots[i];
    m_pivots.RemoveAll();
}

void CBCM::ReleaseStrategies() {
    const int n = m_strategies.GetSize();
    if (n > 0 && m_verbose == 1) {
        CTxt last;
        if (m_lastSetup) last.Format(" LastSetup=%d", m_lastSetupNo);
        LOGTRACE("KLXTRD", 1, "BCM Releasing %d Strategies%s", n, static_cast<const char*>(last));
    }
    // With the cursor option the sessions are only dropped from the list, not deleted. Without it,
    // a session whose m_tickMode is 1 is likewise left alive, and the others are deleted here.
    if (!(m_options & kOptionCursor)) {
        for (int i = 0; i < n; ++i) {
            CBTSession* s = m_strategies[i];
            if (s && s->m_tickMode != 1) delete s;
        }
    }
    m_strategies.RemoveAll();
    m_lastSetup = nullptr;
    m_lastSetupNo = 0;
}

int CBCM::AddTrack(CBarCalc* track) {
    if (!track) return -1;
    track->m_mgr = this;
    return m_tracks.Add(track);
}

// --- bars

CBCMBar* CBCM::AddBuiltBar(const CBarMgrData* data) {
    if (!data) return nullptr;
    auto* b = new CBCMBar;
    b->bar = *data;
    CorrectBar(b->bar);
    m_bars.Add(b);
    m_lastBarTime = data->dt;
    return b;
}

int CBCM::AddBar(const CKLXDateTime* dt, float open, float high, float low, float close, float volume,
                 int barNo, int sort) {
    // A null dt leaves the default-constructed date and time, which then also becomes
    // m_lastBarTime.
    CKLXDateTime when;
    if (dt) when = *dt;
    CBarMgrData data;
    data.dt = when;
    data.barNo = barNo;
    data.open = open;
    data.high = high;
    data.low = low;
    data.close = close;
    data.volume = volume;
    // Scan 0 looks only at indexes barNo - 1 and barNo - 2. Any negative result, including the one
    // for a number of 0 or less, leads to an append.
    int index = FindBarIdx(barNo, 0);
    CBCMBar* b = index >= 0 ? m_bars[index] : nullptr;
    if (b) {
        b->bar = data;  // the number is the same: overwritten as given
    } else {
        b = new CBCMBar;
        b->bar = data;
        CorrectBar(b->bar);
        index = m_bars.Add(b);
    }
    m_lastBarTime = when;
    if (sort == 1) {
        m_bars.Sort(CompareBcmBars);
        // Sorting may have moved the bar, so its index is looked up again by pointer.
        index = m_bars.GetPtrIndex(b);
    }
    return index;
}

int CBCM::GetSize(int cursorMode) {
    const int n = m_bars.GetSize();
    if (cursorMode != 1) return n;
    // The cursor is clamped in place to 0..n, so asking for the size can change m_cursor.
    if (m_cursor < 0) m_cursor = 0;
    if (m_cursor > n) m_cursor = n;
    return m_cursor;
}

int CBCM::FindBarIdx(int barNo, int scan) const {
    const int n = m_bars.GetSize();
    if (n == 0) return -2;
    if (barNo <= 0) return -5;
    // Tries the two likely places first. In a series numbered from 1, bar 7 is at index 6; in one
    // numbered from 2, it is at index 5.
    if (barNo - 1 < n && m_bars[barNo - 1]->bar.barNo == barNo) return barNo - 1;
    if (barNo - 2 >= 0 && barNo - 2 < n && m_bars[barNo - 2]->bar.barNo == barNo) return barNo - 2;
    if (scan == 0) return -3;
    // The full search runs from the end, so of two bars with the same number the later one is
    // found.
    for (int i = n - 1; i >= 0; --i)
        if (m_bars[i]->bar.barNo == barNo) return i;
    return -4;
}

CBCMBar* CBCM::GetBarBack(int barNo, int back) {
    // kOptionCursor is 1, so the masked value is exactly the 1 that GetSize tests for. The size
    // then serves as the bar number.
    if (barNo <= 0) barNo = GetSize(m_options & kOptionCursor);
    if (back < 0) back = 0;
    // Number 10 with back 3 looks for bar 7. Going back past bar 1 gives a number of 0 or less,
    // which FindBarIdx refuses, and the result is null.
    const int index = FindBarIdx(barNo - back, 1);
    return index >= 0 ? m_bars[index] : nullptr;
}

// --- names

const char* CBCM::GetSymbol() {
    // The id is copied into the symbol once; after that a change of m_id no longer shows here.
    if (m_symbol.IsEmpty()) m_symbol = static_cast<const char*>(m_id);
    return m_symbol;
}

int CBCM::GetIntervalName(CTxt* out, int mode) const {
    if (!out) return 0;
    const int n = m_interval;
    switch (m_intervalType) {
        case 0:
            out->Format(mode == 2 ? "%04dTicks" : mode == 3 ? "%dT" : "%dTick", n);
            break;
        case 1:
            out->Format(mode == 2 ? "%03dMin" : mode == 3 ? "%dM" : "%dMin", n);
            break;
        case 2:
            *out = mode == 3 ? "Day" : "Daily";
            break;
        case 3:
            *out = mode == 3 ? "Week" : "Weekly";
            break;
        case 4:
            *out = mode == 3 ? "Month" : "Monthly";
            break;
        case 10:
            // An interval of 3 gives "0003LB" in mode 2, "3L" in mode 3 and "3LB" otherwise.
            out->Format(mode == 2 ? "%04dLB" : mode == 3 ? "%dL" : "%dLB", n);
            break;
        case 11:
            out->Format(mode == 2 ? "%03dTick" : mode == 3 ? "%dT" : "Mom%04d", n);
            break;
        default:
            break;  // other types leave the text as it was
    }
    return out->GetLength();
}

const char* CBCM::GetIntervalCode() {
    // Built once and kept: a later change of interval or type shows only after m_intervalCode is
    // emptied. A type without a case leaves it empty and is tried again at the next call.
    if (m_intervalCode.IsEmpty()) {
        switch (m_intervalType) {
            case 0:
                m_intervalCode.Format("%dt", m_interval);
                break;
            case 1:
                m_intervalCode.Format("%dm", m_interval);
                break;
            case 2:
                m_intervalCode = "DAY";
                break;
            case 3:
                m_intervalCode = "WK";
                break;
            case 4:
                m_intervalCode = "MON";
                break;
            case 10:
                m_intervalCode.Format("%dl", m_interval);
                break;
            default:
                break;
        }
    }
    return m_intervalCode;
}

int CBCM::SetDecimals() {
    // Both values are compared as whole hundredths, so the inexact float 0.01 still matches: point
    // value 1.00 and minimum move 0.01 give 100 and 1, which is stock mode.
    m_stockMode = (RoundToInt(m_pointValue, 100) == 100 && RoundToInt(m_minMove, 100) == 1) ? 1 : 0;
    // With a pool the decimals go into the shared settings, where the other managers of that pool
    // read them too.
    CBGMSettings& settings = Settings();
    settings.m_decimals = 2;
    if (m_minMove < 0.001f) {
        // Six-character symbols are currency pairs, quoted to a tenth of a pip.
        GetSymbol();
        // The call above has filled m_symbol from m_id if it was empty, so the length tested is
        // that of the symbol in use.
        if (m_symbol.GetLength() == 6) {
            m_minMove = 0.00001f;
            settings.m_decimals = 5;
        } else {
            settings.m_decimals = 4;
        }
    }
    return m_stockMode;
}

// --- value slots

int CBCM::SetBarValues(int barNo, int firstSlot, int count, const float* values) {
    // barNo is used as a position counted from 1; the numbers stored in the bars are not searched.
    CBCMBar* b = GetBar(barNo - 1);
    if (!b) return -1;
    // Null values write nothing and still return 0.
    for (int i = 0; i < count && values; ++i) b->SetValue(firstSlot + i, values[i]);
    return 0;
}

int CBCM::SetTrackValues(CBCMBar* bar, const CBarCalc* track) {
    if (!bar || !track) return -1;
    // Outputs go to consecutive slots: first slot 4 and three outputs fill slots 4, 5 and 6. The
    // count is capped at kOutputs whatever the track states.
    for (int i = 0; i < track->m_outputCount && i < CBarCalc::kOutputs; ++i)
        bar->SetValue(track->m_firstSlot + i, track->m_out[i]);
    return 0;
}

void CBCM::ClearBarValues() {
    // RemoveAll on a bar empties its setup numbers as well as its values; prices and activeSetup
    // stay.
    for (int i = 0; i < m_bars.GetSize(); ++i) m_bars[i]->RemoveAll();
    m_valueNames.RemoveAll();
}

void CBCM::ResetTrackHistory() {
    for (int i = 0; i < m_tracks.GetSize(); ++i) m_tracks[i]->ReleaseVals();
}
