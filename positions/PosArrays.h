#pragma once
// Growth of the position lists: they are presized for 10000 positions and grow by doubling beyond,
// so loading a million positions copies the list about seven times instead of a hundred.
#include "Core/PtrArray.h"

constexpr int POS_LIST_PRESIZE = 10000;

// Gives a list its first allocation of POS_LIST_PRESIZE slots on its first append.
inline void PresizePosList(SPtrArray& list) { list.SetSizeInit(POS_LIST_PRESIZE, POS_LIST_PRESIZE); }

// Appends p, doubling the capacity when the list is full; returns p's index.
inline int AddToPosList(SPtrArray& list, void* p) {
    const int n = list.GetSize();
    if (n > 0 && n == list.GetCapacity()) list.SetSize(n <= 0x3FFFFFFF ? 2 * n : 0x7FFFFFFF);
    return list.Add(p);
}
