// Time spans to bar counts.
#include "Core/ScopeToBars.h"

#include <climits>
#include <cmath>
#include <cstdint>

int ScopeToBars(int length, int scope1, int scope2, int mode) {
    if (length >= 0) return length;
    // Widened before the negation, because -INT_MIN does not fit an int.
    const int64_t seconds = -static_cast<int64_t>(length);
    const int perBar = scope2 / 3;
    int64_t bars = 0;
    if (scope1 >= 1) {
        bars = seconds / scope1;
    } else if (scope1 == 0 && perBar != 0) {
        // With scope2 = 180 perBar is 60, so 90 seconds give floor(1.5 + 0.5) = 2 bars.
        bars = static_cast<int64_t>(std::floor(static_cast<double>(seconds) / perBar + 0.5));
    } else {
        // No interval known: a span cannot be turned into bars.
        bars = mode == 1 ? 0 : 1;
    }
    if (bars < 0) bars = 0;
    if (mode == 0 && bars < 1) bars = 1;
    return bars > INT_MAX ? INT_MAX : static_cast<int>(bars);
}

int LengthFromFloat(float v) {
    constexpr float kLimit = 1e9f;
    if (std::isnan(v)) return 0;
    // The limits, which also catch infinities, come before the cast because converting an
    // out-of-range float to int is undefined.
    if (v > kLimit) return static_cast<int>(kLimit);
    if (v < -kLimit) return static_cast<int>(-kLimit);
    return static_cast<int>(v);
}
