#include <chrono>
#include <cstdint>
#include <vector>

#include "Core/PtrArray.h"
#include "Core/Random.h"

namespace {

// The positions not taken yet, as a Fenwick tree of 0/1 counts: finding and removing the b-th
// remaining position costs O(log N) instead of shifting a list.
class RemainingPositions {
public:
    explicit RemainingPositions(int n) : m_tree(static_cast<size_t>(n) + 1, 0) {
        for (int i = 1; i <= n; ++i) {
            m_tree[i] += 1;
            const int parent = i + (i & -i);
            if (parent <= n) m_tree[parent] += m_tree[i];
        }
        m_topBit = 1;
        while (m_topBit * 2 <= n) m_topBit *= 2;
    }

    // Removes the remaining position with b remaining positions before it; returns it (0-based).
    int TakeAt(int b) {
        int pos = 0;  // the largest prefix holding at most b remaining positions
        int left = b;
        for (int bit = m_topBit; bit > 0; bit /= 2) {
            const int next = pos + bit;
            if (next < static_cast<int>(m_tree.size()) && m_tree[next] <= left) {
                pos = next;
                left -= m_tree[next];
            }
        }
        for (int i = pos + 1; i < static_cast<int>(m_tree.size()); i += i & -i) m_tree[i] -= 1;
        return pos;
    }

private:
    std::vector<int> m_tree;  // 1-based
    int m_topBit = 1;
};

}  // namespace

void SIntArray::Shuffle(int keepSeed) {
    const int n = GetSize();
    if (n < 2) return;
    if (keepSeed == 0) {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        KlxSeedRandom(static_cast<uint32_t>(static_cast<uint64_t>(ticks) % 1000000u));
    } else {
        KlxRandom();  // one value is skipped before the draws
    }
    // Draw for k = N down to 1 an index among the k positions left and take that position next.
    std::vector<void*> result;
    result.reserve(static_cast<size_t>(n));
    RemainingPositions remaining(n);
    for (int k = n; k >= 1; --k) result.push_back(SPtrArray::GetAt(remaining.TakeAt(KlxRandomBelow(k))));
    for (int i = 0; i < n; ++i) SPtrArray::SetAt(i, result[static_cast<size_t>(i)]);
}
