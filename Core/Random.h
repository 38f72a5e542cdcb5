#pragma once
// The process-wide pseudo-random generator whose values run 0 .. 32767.
// It is the classic linear congruential generator of the Windows C runtime, implemented here so
// that native and Windows builds draw the same numbers from the same seed.
#include <cstdint>

constexpr int KLX_RAND_MAX = 32767;

void KlxSeedRandom(uint32_t seed);  // like srand()
int KlxRandom();                    // like rand(): 0 .. KLX_RAND_MAX

// A uniform draw from 0 .. k-1 for any k >= 1 (k = 1 gives 0 without drawing).
// For k below 32768 it draws exactly as the classic rejection rule "r <= 32766 - (32767 mod k)"
// and answers r mod k; larger k combine several draws.
int KlxRandomBelow(int k);
