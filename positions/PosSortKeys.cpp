// Keyed ordering of position lists: keys read once, then a stable least-significant-digit radix
// sort of key and pointer pairs.
#include "positions/PosSortKeys.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "Core/PtrArray.h"
#include "positions/PosArrays.h"
#include "positions/PosRec.h"

namespace {

struct KeyedPos {
    uint64_t key;
    void* p;
};

// Sorts by key, ties in their present order: one pass per 11-bit digit of the key (six in all),
// passes in which every key holds the same digit skipped.
void RadixSort(std::vector<KeyedPos>& items) {
    constexpr int kBits = 11;
    constexpr int kDigits = (64 + kBits - 1) / kBits;
    constexpr uint64_t kMask = (1u << kBits) - 1;
    const size_t n = items.size();
    if (n < 2) return;
    std::vector<size_t> counts(size_t(kDigits) << kBits);
    for (const KeyedPos& e : items)
        for (int d = 0; d < kDigits; ++d) ++counts[(size_t(d) << kBits) + ((e.key >> (kBits * d)) & kMask)];
    std::vector<KeyedPos> scratch(n);
    KeyedPos* from = items.data();
    KeyedPos* to = scratch.data();
    for (int d = 0; d < kDigits; ++d) {
        size_t* c = counts.data() + (size_t(d) << kBits);
        const int shift = kBits * d;
        if (c[(from[0].key >> shift) & kMask] == n) continue;
        size_t start = 0;
        for (uint64_t b = 0; b <= kMask; ++b) {
            const size_t count = c[b];
            c[b] = start;
            start += count;
        }
        for (size_t i = 0; i < n; ++i) to[c[(from[i].key >> shift) & kMask]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data()) std::copy(from, from + n, items.data());
}

uint64_t DateTimeBits(const CKLXDateTime& t) {
    return (uint64_t(t.year) << 40) | (uint64_t(t.month) << 32) | (uint64_t(t.day) << 24) |
           (uint64_t(t.hour) << 16) | (uint64_t(t.minute) << 8) | uint64_t(t.second);
}

// Unsigned bits in the order of the floats (0 and -0 alike); not-a-number above every number.
uint32_t FloatOrderBits(float v) {
    if (v == 0) v = 0;
    const uint32_t u = std::bit_cast<uint32_t>(v);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

uint64_t Descending(float v, uint16_t bar) { return (uint64_t(~FloatOrderBits(v)) << 16) | uint16_t(~bar); }

}  // namespace

void SortPosListByKey(const SPtrArray& src, SPtrArray& dest, PosSortKeyFn key) {
    const int n = src.GetSize();
    std::vector<KeyedPos> items(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        PrefetchPos(src, i + POS_PREFETCH_AHEAD);
        void* p = src.GetAt(i);
        items[i] = {p ? key(*static_cast<const CPosRec*>(p)) : 0, p};
    }
    RadixSort(items);

    if (&dest != &src) {
        dest.RemoveAll();
        if (n > 0 && dest.SetSize(n) < 0) return;
    }
    for (int i = 0; i < n; ++i) dest.SetAtGrow(i, items[i].p);
}

uint64_t PosKeyEntry(const CPosRec& p) { return (DateTimeBits(p.entry) << 16) | p.barNumber; }
uint64_t PosKeyExit(const CPosRec& p) { return (DateTimeBits(p.exit) << 16) | p.barNumber; }
uint64_t PosKeyBar(const CPosRec& p) { return p.barNumber; }
uint64_t PosKeyResultDescending(const CPosRec& p) { return Descending(p.profit, p.barNumber); }
uint64_t PosKeyPercentDescending(const CPosRec& p) { return Descending(p.GetReturnPercent(), p.barNumber); }
