#pragma once
// In-place sort of fixed-size records with a caller comparison, and the sign function that
// comparisons of positions use.

// The caller's order: negative when a sorts before b, 0 when equal, positive when after.
// a and b point at two records inside the array being sorted.
using SortCompareFn = int (*)(const void* a, const void* b);

// Sorts count records of size bytes starting at base into ascending order of cmp. Not stable: the
// order of records that compare equal is not kept. Records above 7 bytes are exchanged through one
// process-wide swap buffer that grows to the largest record size sorted and lives until the process
// ends. One thread at a time; a comparison may start another sort on the same thread.
void SortRecords(void* base, int count, unsigned size, SortCompareFn cmp);

// Bytes in the process-wide swap buffer (0 while none is allocated); tests watch its reuse.
unsigned SortRecordsSwapBufferSize();

// -1 for a negative v, 0 for 0, 1 for a positive v.
inline int SignOf(int v) { return (v > 0) - (v < 0); }
