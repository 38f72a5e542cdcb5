#pragma once
// Lengths that callers give either as bar counts or as time spans.

// A length >= 0 is a bar count and comes back unchanged. A negative length -s is a span of s
// seconds: with scope1 (the bar interval in seconds) >= 1 it is s / scope1 bars (integer division);
// with scope1 = 0 it is floor(s / (scope2 / 3) + 0.5) with scope2 / 3 an integer division; with
// scope1 < 0, or with scope2 / 3 = 0 (no interval to convert with), it is 1 (0 when mode is 1).
// A negative result becomes 0, and unless mode is non-zero a result below 1 becomes 1.
int ScopeToBars(int length, int scope1, int scope2, int mode);

// A length from a float parameter: truncated towards zero, NaN as 0, and kept within
// -1e9 .. 1e9 so that window arithmetic on it cannot overflow.
int LengthFromFloat(float v);
