/*
 * Keeps running moving averages of a price series and scores each new price by its place between
 * the lowest and highest of them. KLX_TrendReversal finds or creates the entry for a symbol, bar
 * type and interval, and Score feeds the price to that entry's stacks, so a result depends on the
 * calls before it. The list's own methods do not take its mutex: the caller must hold Lock() from
 * the search to the end of scoring.
 */
#include "indicators/TrendRev.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "Core/CalcPack.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "indicators/CallerMemory.h"
#include "indicators/FnLibrary.h"
#include "indicators/KLX_FUNC1.h"
#include "indicators/PlatformDates.h"

namespace {
constexpr const char* kVersion = "1.2c";
}

CTrendRevEntry::CTrendRevEntry(const char* symbol, int barType, int interval, int fast, int slow)
    : symbol(symbol), barType(barType), interval(interval), fast(fast), slow(slow) {}

CTrendRevEntry::~CTrendRevEntry() {
    for (int i = 0; i < m_ladder.GetSize(); ++i) delete static_cast<CalcPack*>(m_ladder.GetAt(i));
    m_ladder.RemoveAll();
}

int CTrendRevEntry::BuildLadder() {
    if (steps <= 0) steps = 10;
    // A band narrower than the steps would give a step of 0 and a ladder without end: one length
    // per bar length then.
    const int64_t step = std::max<int64_t>(1, (static_cast<int64_t>(slow) - fast) / steps);
    // Lengths 10 to 120 in 11 steps give a step of 10 and 12 stacks. The division rounds down, so
    // 10 to 35 gives a step of 2 and ends at 34. The 64-bit counter keeps length + step from
    // overflowing near the largest int.
    for (int64_t length = fast; length <= slow; length += step) {
        auto* stack = new (std::nothrow) CalcPack;
        if (!stack) break;
        stack->Init(static_cast<int>(length));
        const int before = m_ladder.GetSize();
        m_ladder.Add(stack);
        if (m_ladder.GetSize() == before) {
            delete stack;
            break;
        }
    }
    return 0;
}

int CTrendRevEntry::GetLength(int i) const { return static_cast<CalcPack*>(m_ladder.GetAt(i))->GetCapacity(); }

// With averages from 100 to 108, a price of 103.5 gives k = 3 and a score of -25. factor scales
// only the spread, which is the band in ten-thousandths of the lowest average.
int CTrendRevEntry::Score(float price, float factor, float* score, float* spread) {
    *score = 0;
    *spread = 0;
    std::vector<float> averages;
    averages.reserve(static_cast<size_t>(m_ladder.GetSize()));
    for (int i = 0; i < m_ladder.GetSize(); ++i) {
        auto* stack = static_cast<CalcPack*>(m_ladder.GetAt(i));
        // Every stack must receive the price, even one that has no average yet, or their histories
        // would drift apart.
        if (stack->AddMa(price)) averages.push_back(stack->GetResult());
    }
    if (averages.empty()) return -1;
    std::sort(averages.begin(), averages.end());
    const float lo = averages.front();
    const float hi = averages.back();
    const float band = hi - lo;
    // Equal averages, or a single one, leave no band to divide by: both outputs stay 0.
    if (band <= 0) return 0;
    *spread = band * factor * 10000 / lo;
    if (price < lo) {
        *score = -100;
        return 1;
    }
    if (price > hi) {
        *score = 100;
        return 2;
    }
    // Eighths of the band; 0.04 as a single-precision constant lies a little below 0.04, so a
    // price at a boundary falls into the eighth below it and a price at hi scores 75.
    const int k = static_cast<int>(static_cast<double>(price - lo) * 200 / band * static_cast<double>(0.04f));
    *score = static_cast<float>(k * 25 - 100);
    return 0;
}

// fast and slow are not part of the key, so a call with other lengths goes on with the ladder
// built when the entry was added.
CTrendRevEntry* CTrendRevList::FindEntry(const char* symbol, int barType, int interval) const {
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        auto* entry = static_cast<CTrendRevEntry*>(m_entries.GetAt(i));
        if (entry->barType == barType && entry->interval == interval &&
            StrCmpNoCase(entry->symbol.GetData() ? entry->symbol.GetData() : "", symbol, 1) == 0)
            return entry;
    }
    return nullptr;
}

CTrendRevEntry* CTrendRevList::AddSym(const char* symbol, int barType, int interval, int fast, int slow) {
    auto* entry = new (std::nothrow) CTrendRevEntry(symbol, barType, interval, fast, slow);
    if (!entry) return nullptr;
    const int ladder = entry->BuildLadder();
    LOGTRACE("TrendRev", 1, "AddSym (Ver=%s) ret=%4d, Sym=%-10.10s, Bar=%d/%3d, Fast=%4d, Slow=%4d, Steps=%4d, Exp=%d",
             kVersion, ladder, symbol, barType, interval, fast, slow, entry->steps, entry->exponential);
    const int before = m_entries.GetSize();
    m_entries.Add(entry);
    if (m_entries.GetSize() == before) {
        delete entry;
        return nullptr;
    }
    return entry;
}

void CTrendRevList::RemoveEntry(CTrendRevEntry* entry) {
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        if (m_entries.GetAt(i) == entry) {
            m_entries.RemoveAt(i, 1);
            delete entry;
            return;
        }
    }
}

void CTrendRevList::DeleteAll() {
    for (int i = 0; i < m_entries.GetSize(); ++i) delete static_cast<CTrendRevEntry*>(m_entries.GetAt(i));
    m_entries.RemoveAll();
}

int KLX_FN_CC KLX_TrendReversal(int, const char* symbol, int date, int time, int barType, int interval,
                                float price, float factor, int fast, int slow, float* score, float* spread) {
    float s = 0, w = 0;
    int rc;
    std::string sym;
    if (date < 900000) {
        rc = -1;
    } else if (!FnReadName(symbol, sym)) {
        rc = -2;
    } else {
        CKLXDateTime dt;
        FnSetPlatformDT(dt, date, time);
        CTrendRevList& list = FnObjects().trendRev;
        std::lock_guard<std::mutex> hold(list.Lock());
        CTrendRevEntry* entry = list.FindEntry(sym.c_str(), barType, interval);
        // An equal date-time keeps the entry and adds its price once more. An earlier one discards
        // the history, because averages from the end of one pass would distort the start of the
        // next.
        if (entry && dt.Compare(&entry->last, 6) < 0) {  // a new pass over the bars
            list.RemoveEntry(entry);
            entry = nullptr;
        }
        if (!entry) entry = list.AddSym(sym.c_str(), barType, interval, fast, slow);
        if (entry) {
            entry->last = dt;
            rc = entry->Score(price, factor, &s, &w);
        } else {
            rc = -1;
        }
    }
    // The single & makes both writes run even if the first fails. After an error the outputs are
    // still written, as zeros, and a failed write replaces rc with -3.
    const bool written = FnWriteFloat(score, s) & FnWriteFloat(spread, w);
    return written ? rc : -3;
}
