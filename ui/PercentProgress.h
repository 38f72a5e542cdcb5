#pragma once
// The arithmetic of the percent progress control, apart from its window: where the bar ends and
// what the percent text says. A range whose lower limit is not below its upper one has no bar
// (fraction 0) instead of a division by zero.
#include <string>

// The part of the range that position has reached: (position - lower) / (upper - lower), not
// clamped; 0 when upper <= lower.
double ProgressFraction(int position, int lower, int upper);

// The bar's length in pixels for a client extent of the given size: truncated toward zero.
int ProgressBarLength(double fraction, int extent);

// "25%" (a whole percentage, truncated) for decimals <= 0, else "33.3%" with that many decimals
// (at most 9).
std::string ProgressPercentText(double fraction, int decimals);
