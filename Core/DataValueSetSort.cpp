// CDataValueSet: sorting through the pointer index and rewriting the block in index order.
//
// Every ordering is total (equal keys keep block order, NaN after all numbers), so that the
// result is the same in every build whatever sort the run-time library has.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "Core/DataValueSet.h"

namespace {

// -1, 0 or 1; NaN sorts after every number.
template <class T>
int CompareKeys(T a, T b) {
    bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

float RecordY(const CDataValue* c) {
    const float* rec = static_cast<const float*>(c->GetValPtr());
    return rec ? rec[3] : EMPTY_VALUE;
}

}  // namespace

void CDataValueSet::CopyToSortArray() {
    m_sort.RemoveAll();
    for (int i = 0; i < m_count; ++i) m_sort.Add(&m_vals[i]);
}

// Fills the index and sorts it by cmp (a three-way comparison of two cells), ties in block order.
template <class Cmp>
void CDataValueSet::SortBy(Cmp cmp) {
    CopyToSortArray();
    if (m_count < 2) return;
    std::vector<CDataValue*> order(static_cast<size_t>(m_count));
    for (int i = 0; i < m_count; ++i) order[static_cast<size_t>(i)] = &m_vals[i];
    std::sort(order.begin(), order.end(), [&cmp](const CDataValue* a, const CDataValue* b) {
        int r = cmp(a, b);
        return r != 0 ? r < 0 : a < b;
    });
    for (int i = 0; i < m_count; ++i) m_sort.SetAt(i, order[static_cast<size_t>(i)]);
}

void CDataValueSet::SortDbl() {
    SortBy([](const CDataValue* a, const CDataValue* b) {
        return CompareKeys(a->GetDoubleVal(), b->GetDoubleVal());
    });
}

void CDataValueSet::SortFlt() {
    SortBy([](const CDataValue* a, const CDataValue* b) {
        return CompareKeys(a->GetFloatVal(), b->GetFloatVal());
    });
}

void CDataValueSet::SortInt() {
    SortBy([](const CDataValue* a, const CDataValue* b) {
        int x = 0, y = 0;
        a->GetIntVal(&x);
        b->GetIntVal(&y);
        return x < y ? -1 : (x > y ? 1 : 0);
    });
}

// The six bytes of a date-time order like the date-time itself (year, month, day, hour, minute,
// second, each unsigned), which is the full-depth comparison of CKLXDateTime.
void CDataValueSet::SortDate() {
    SortBy([](const CDataValue* a, const CDataValue* b) {
        const void* x = a->GetDT();
        const void* y = b->GetDT();
        if (!x || !y) return x ? -1 : (y ? 1 : 0);
        int r = std::memcmp(x, y, 6);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    });
}

void CDataValueSet::SortRngY() {
    SortBy([](const CDataValue* a, const CDataValue* b) { return CompareKeys(RecordY(a), RecordY(b)); });
}

int CDataValueSet::FindSortValueByFloat(float v) const {
    for (int i = 0; i < m_sort.GetSize(); ++i) {
        const CDataValue* c = m_sort.GetAt(i);
        if (c && c->IsEqual(v)) return i;
    }
    return -1;
}

// The cells are moved, not copied, into a block of exactly count slots, so that nothing of them
// changes on the way (a copy would strip texts and lose the kinds that a copy converts).
// As after a release, the block size becomes the count, and the strip option, the user value, the
// extremes and the index are reset.
int CDataValueSet::CopyFromSortArray() {
    if (m_sort.GetSize() != m_count) return -1;
    int n = m_count;
    std::vector<char> taken(static_cast<size_t>(n), 0);
    for (int k = 0; k < n; ++k) {
        int idx = FindValueByPtr(m_sort.GetAt(k));
        if (idx < 0 || taken[static_cast<size_t>(idx)]) return -1;  // not a permutation of the cells
        taken[static_cast<size_t>(idx)] = 1;
    }
    if (n == 0) {
        ReleaseData(0);
        m_blockSize = 1;
        return 0;
    }
    CDataValue* block = new (std::nothrow) CDataValue[static_cast<size_t>(n)];
    if (!block) return -1;
    for (int k = 0; k < n; ++k) block[k] = std::move(*m_sort.GetAt(k));
    ReleaseData(0);
    m_vals = block;
    m_alloc = n;
    m_count = n;
    m_blockSize = n;
    return n;
}
