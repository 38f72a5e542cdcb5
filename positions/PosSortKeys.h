#pragma once
// Position lists put in order by a 64-bit key per position. Each key is read once and the keys are
// sorted with their pointers (a stable radix sort), so a million positions are ordered without a
// comparison ever reaching back into the records. Positions with equal keys keep their order.
#include <cstdint>

class CPosRec;
class SPtrArray;

using PosSortKeyFn = uint64_t (*)(const CPosRec& p);

// Fills dest (which may be src itself) with src's pointers in ascending key order; dest ends with
// exactly src's count. A slot holding null sorts with key 0.
void SortPosListByKey(const SPtrArray& src, SPtrArray& dest, PosSortKeyFn key);

// Keys of the position orders. Date-times occupy the top 48 bits (year down to second), the
// unsigned bar number the low 16.
uint64_t PosKeyEntry(const CPosRec& p);
uint64_t PosKeyExit(const CPosRec& p);
uint64_t PosKeyBar(const CPosRec& p);
// Larger profit first, then the larger bar number.
uint64_t PosKeyResultDescending(const CPosRec& p);
// Larger return percent first, then the larger bar number.
uint64_t PosKeyPercentDescending(const CPosRec& p);
