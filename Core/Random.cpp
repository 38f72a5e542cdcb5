/*
 * Draws pseudo-random integers from one process-wide state, so each draw moves the sequence on for
 * every caller. KlxRandom advances the state and KlxRandomBelow draws through it.
 */
#include "Core/Random.h"

static uint32_t g_randomState = 1;

void KlxSeedRandom(uint32_t seed) { g_randomState = seed; }

int KlxRandom() {
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int>((g_randomState >> 16) & 0x7FFF);
}

int KlxRandomBelow(int k) {
    if (k <= 1) return 0;
    if (k <= KLX_RAND_MAX) {
        // For k = 10 the limit is 32759: the 32760 accepted values hold each remainder 3276 times.
        const int limit = 32766 - (32767 % k);
        int r;
        do r = KlxRandom();
        while (r > limit);
        return r % k;
    }
    // Larger ranges: 45 random bits from three draws, with the same rejection of the uneven tail.
    const uint64_t span = uint64_t(1) << 45;
    const uint64_t uk = static_cast<uint64_t>(k);
    const uint64_t limit = span - (span % uk);
    uint64_t r;
    do {
        // Separate statements fix the order: the first draw gives the highest bits.
        r = static_cast<uint64_t>(KlxRandom());
        r = (r << 15) | static_cast<uint64_t>(KlxRandom());
        r = (r << 15) | static_cast<uint64_t>(KlxRandom());
    } while (r >= limit);
    return static_cast<int>(r % uk);
}
