// CDataValueSet: index ranges, extremes and distinct values.
#include <utility>

#include "Core/DataValueSet.h"

// Turns loose index ranges into valid ones and walks the cells for extremes and distinct values.
// Both extreme searches clamp their range here first, while the distinct-value walks read the
// whole block in block order, not the sort index. A negative end means the last cell and reversed
// ends are swapped: with 10 cells, 8..3 becomes 3..8 and 12..-1 becomes 9..9. An empty set gives
// 0..0, so callers must still cope with a cell 0 that does not exist.
void CDataValueSet::CheckRange(int* from, int* to) const {
    int f = from ? *from : 0, t = to ? *to : -1;
    int n = m_count;
    if (t < 0) t = n - 1;
    if (f >= n) f = n - 1;
    if (t >= n) t = n - 1;
    if (f < 0) f = 0;
    if (t < 0) t = 0;
    if (t < f) std::swap(f, t);
    if (from) *from = f;
    if (to) *to = t;
}

int CDataValueSet::GetMinMax(int from, int to) {
    CheckRange(&from, &to);
    m_max = m_min = EMPTY_VALUE;
    bool first = true;
    for (int i = from; i <= to; ++i) {
        float v = GetValFloat(static_cast<unsigned long>(i));
        // Empty cells and the missing cell 0 of an empty set both read as 1e9, so without any
        // value both extremes stay 1e9.
        if (v == EMPTY_VALUE) continue;
        if (first) {
            m_min = m_max = v;
            first = false;
        } else if (v < m_min) {
            m_min = v;
        } else if (v > m_max) {
            m_max = v;
        }
    }
    return 0;
}

int CDataValueSet::GetMinMaxTime(CDataValueSet* collect, CDataValue* min, CDataValue* max, int from, int to) {
    CheckRange(&from, &to);
    // Decided once before the loop, because the first append makes collect non-empty.
    bool collecting = collect && collect != this && collect->GetNumVal() == 0;
    int visited = 0;
    for (int i = from; i <= to; ++i) {
        const CDataValue* c = GetVal(static_cast<unsigned long>(i));
        if (!c) continue;
        ++visited;
        if (i == from) {
            if (min) min->SetVal(c, 1);
            if (max) max->SetVal(c, 1);
        } else {
            if (min && min->Compare(c) > 0) min->SetVal(c, 1);
            if (max && max->Compare(c) < 0) max->SetVal(c, 1);
        }
        if (collecting) collect->AddVal(c);
    }
    return visited;
}

int CDataValueSet::CalcValueVariationsFltSort(CDataValueSet* out) const {
    if (!out || out == this) return out ? out->GetNumVal() : 0;
    float last = 0;
    bool first = true;
    for (int i = 0; i < m_count; ++i) {
        float v = m_vals[i].GetFloatVal();
        // Skipped cells leave last alone, so 2, empty, 2 yields a single 2.
        if (v == EMPTY_VALUE) continue;
        // The first value always counts, also a 0 behind empty cells.
        if (first || v != last) out->AddFloatVal(v);
        last = v;
        first = false;
    }
    return out->GetNumVal();
}

int CDataValueSet::CalcValueVariationsFltNoSort(CDataValueSet* out) const {
    if (!out || out == this) return out ? out->GetNumVal() : 0;
    float last = 0;
    bool first = true;
    for (int i = 0; i < m_count; ++i) {
        float v = m_vals[i].GetFloatVal();
        if (v == EMPTY_VALUE) continue;
        // Comparing with last spares the search through out for repeats: 2, 2, 5, 2 searches three
        // times and appends 2 and 5.
        if ((first || v != last) && !out->FindValueByFloat(v)) out->AddFloatVal(v);
        last = v;
        first = false;
    }
    return out->GetNumVal();
}
