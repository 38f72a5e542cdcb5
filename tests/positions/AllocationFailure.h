#pragma once
// Memory that runs out, on purpose: the positions tests replace the global operator new, which
// counts its calls and, when asked, makes exactly one of them throw std::bad_alloc.

// From now on, the n-th allocation through operator new (1: the next one) throws; 0 disarms.
void FailNthAllocation(long n);
// Allocations through operator new since the last FailNthAllocation call.
long AllocationsSinceArmed();
// Whether the armed allocation has failed.
bool AllocationFailed();
