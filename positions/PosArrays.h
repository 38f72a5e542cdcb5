#pragma once
// Position lists: their growth (presized for 10000 positions, doubling beyond, so loading a million
// positions copies the list about seven times instead of a hundred) and their passes.
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "Core/KLXDateTime.h"
#include "Core/PtrArray.h"

constexpr int POS_LIST_PRESIZE = 10000;

// Gives a list its first allocation of POS_LIST_PRESIZE slots on its first append.
inline void PresizePosList(SPtrArray& list) { list.SetSizeInit(POS_LIST_PRESIZE, POS_LIST_PRESIZE); }

// Appends p, doubling the capacity when the list is full; returns p's index. The array leaves an
// entry out when it cannot grow: that is memory running out, thrown as std::bad_alloc so that the
// loaders give the set back as it was instead of losing the entry (p is then not in the list).
inline int AddToPosList(SPtrArray& list, void* p) {
    const int n = list.GetSize();
    if (n > 0 && n == list.GetCapacity()) list.SetSize(n <= 0x3FFFFFFF ? 2 * n : 0x7FFFFFFF);
    const int index = list.Add(p);
    if (list.GetSize() != n + 1) throw std::bad_alloc();
    return index;
}

// Passes over a position list in list order read records that lie anywhere in memory: asking for
// the record a few places ahead keeps several reads in flight.
constexpr int POS_PREFETCH_AHEAD = 16;
inline void PrefetchPos(const SPtrArray& list, int i) {
    if (i < list.GetSize()) __builtin_prefetch(list.GetAt(i));
}

// A date-time's six bytes, from the year down to the second, as one number in their order (0 for
// the empty value).
inline uint64_t PosTimeKey(const CKLXDateTime& t) {
    if constexpr (std::endian::native == std::endian::little) {
        // Six one-byte fields from the year on, without padding (the date-time is six bytes): one
        // load, turned so that the year comes out on top.
        uint64_t bytes = 0;
        std::memcpy(&bytes, &t, sizeof t);
        return __builtin_bswap64(bytes) >> 16;
    }
    return static_cast<uint64_t>(t.year) << 40 | static_cast<uint64_t>(t.month) << 32 |
           static_cast<uint64_t>(t.day) << 24 | static_cast<uint64_t>(t.hour) << 16 |
           static_cast<uint64_t>(t.minute) << 8 | t.second;
}

// Date-times in the order of CKLXDateTime::Compare to the second. Compared as numbers: a call of
// memcmp for six bytes cost the statistics of a million positions more than the comparison itself.
inline int ComparePosTimes(const CKLXDateTime& a, const CKLXDateTime& b) {
    const uint64_t x = PosTimeKey(a), y = PosTimeKey(b);
    return (x > y) - (x < y);
}
