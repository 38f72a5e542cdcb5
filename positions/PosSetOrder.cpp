// The three position orders of a set and the sort that brings positions and statistics into one.
#include <cstring>

#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

const CPosRec* SlotRec(const void* slot) { return *static_cast<CPosRec* const*>(slot); }

// The six date-time bytes run from the year down to the second, so their byte order is the
// field-by-field order.
int CompareTimes(const CKLXDateTime& a, const CKLXDateTime& b) {
    const int c = std::memcmp(&a, &b, sizeof(CKLXDateTime));
    return (c > 0) - (c < 0);
}

int CompareBarNumbers(const CPosRec* a, const CPosRec* b) {
    return static_cast<int>(a->barNumber) - static_cast<int>(b->barNumber);
}

}  // namespace

int CPosSet::ComparePosByBar(const void* a, const void* b) {
    return CompareBarNumbers(SlotRec(a), SlotRec(b));
}

int CPosSet::ComparePosByEntry(const void* a, const void* b) {
    const CPosRec* x = SlotRec(a);
    const CPosRec* y = SlotRec(b);
    const int c = CompareTimes(x->entry, y->entry);
    return c != 0 ? c : CompareBarNumbers(x, y);
}

int CPosSet::ComparePosByExit(const void* a, const void* b) {
    const CPosRec* x = SlotRec(a);
    const CPosRec* y = SlotRec(b);
    const int c = CompareTimes(x->exit, y->exit);
    return c != 0 ? c : CompareBarNumbers(x, y);
}

int CPosSet::SortPos() {
    SortCompareFn order = ComparePosByEntry;
    if (sortByBarNumber == 1)
        order = ComparePosByBar;
    else if (sortByExit == 1)
        order = ComparePosByExit;
    m_positions.Sort(order);

    // The running values of the statistics depend on the order in which positions were added.
    const int n = m_positions.GetSize();
    bool same = m_statsInStep && m_stats.GetPosCount() == n;
    for (int i = 0; same && i < n; ++i) same = m_stats.GetPos(i) == m_positions[i];
    if (!same) {
        m_stats.Reset(static_cast<float>(m_stats.GetVal(0, PosVal::kEquStart)));
        for (int i = 0; i < n; ++i) m_stats.Add(m_positions[i], joinRoot, m_peakOffset);
    }
    m_statsInStep = true;
    return 0;
}
