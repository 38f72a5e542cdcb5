// The three position orders of a set and the sort that brings positions and statistics into one.
#include <algorithm>
#include <utility>
#include <vector>

#include "positions/PosArrays.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "positions/PosSortKeys.h"

namespace {

const CPosRec* SlotRec(const void* slot) { return *static_cast<CPosRec* const*>(slot); }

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
    const int c = ComparePosTimes(x->entry, y->entry);
    return c != 0 ? c : CompareBarNumbers(x, y);
}

int CPosSet::ComparePosByExit(const void* a, const void* b) {
    const CPosRec* x = SlotRec(a);
    const CPosRec* y = SlotRec(b);
    const int c = ComparePosTimes(x->exit, y->exit);
    return c != 0 ? c : CompareBarNumbers(x, y);
}

int CPosSet::SortPos() {
    // The keys give the order of the comparison functions above; positions equal in every field
    // compared keep their order in the list.
    PosSortKeyFn key = PosKeyEntry;
    if (sortByBarNumber == 1)
        key = PosKeyBar;
    else if (sortByExit == 1)
        key = PosKeyExit;
    // A list whose keys never fall is in order already: the stable sort would leave it as it is.
    const int count = m_positions.GetSize();
    bool ordered = true;
    uint64_t last = 0;
    for (int i = 0; i < count && ordered; ++i) {
        const CPosRec* p = m_positions[i];
        const uint64_t k = p ? key(*p) : 0;
        ordered = i == 0 || k >= last;
        last = k;
    }
    if (!ordered) {
        // Groups list the positions by index: when there are any, they follow the new order.
        std::vector<std::pair<const void*, int>> before;
        if (m_groups.GetSize() > 0) {
            before.reserve(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) before.emplace_back(m_positions.GetAt(i), i);
            std::sort(before.begin(), before.end());
        }
        SortPosListByKey(m_positions, m_positions, key);
        if (!before.empty()) {
            std::vector<int> newIndex(static_cast<size_t>(count));
            std::vector<char> taken(static_cast<size_t>(count), 0);
            for (int i = 0; i < count; ++i) {
                const void* p = m_positions.GetAt(i);
                auto at = std::lower_bound(before.begin(), before.end(), std::make_pair(p, -1));
                // A pointer held in several slots: each of its old slots takes one of its new slots.
                while (taken[static_cast<size_t>(at - before.begin())]) ++at;
                taken[static_cast<size_t>(at - before.begin())] = 1;
                newIndex[static_cast<size_t>(at->second)] = i;
            }
            for (int g = 0; g < m_groups.GetSize(); ++g)
                m_groups[g]->stats.RenumberIndexes(newIndex.data(), count);
        }
    }

    // The running values of the statistics depend on the order in which positions were added: they
    // are added again in the set's order unless they already follow it.
    const bool same = ordered && m_statsInStep && m_stats.ListsInOrder(m_positions);
    if (!same) {
        m_stats.Reset(static_cast<float>(m_stats.GetVal(0, PosVal::kEquStart)));
        m_stats.ListIndexesInto(&m_positions, count);
        for (int i = 0; i < count; ++i) {
            PrefetchPos(m_positions, i + POS_PREFETCH_AHEAD);
            m_stats.AddIndex(i, joinRoot, m_peakOffset);
        }
        m_stats.Compact();
    }
    m_statsInStep = true;
    return 0;
}
