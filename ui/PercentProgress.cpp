/*
 * Turns a position into a fraction of its range, and the fraction into whole pixels or percent
 * text; the fraction is not clamped, so results can be negative or exceed the extent.
 */
#include "ui/PercentProgress.h"
#include <cmath>
#include <cstdio>
#include <limits>

double ProgressFraction(int position, int lower, int upper) {
    if (upper <= lower) return 0.0;
    // Subtracting as doubles keeps a range such as INT_MIN..INT_MAX from overflowing int.
    return (static_cast<double>(position) - lower) / (static_cast<double>(upper) - lower);
}

int ProgressBarLength(double fraction, int extent) {
    double length = std::trunc(fraction * extent);
    // A position far outside the range must not overflow the conversion.
    if (!(length > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (length > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(length);
}

std::string ProgressPercentText(double fraction, int decimals) {
    char text[64];
    double percent = fraction * 100.0;
    // Whole percentages truncate, decimals round: 0.999 gives "99%", but 0.9999 with one decimal
    // gives "100.0%".
    if (decimals <= 0)
        std::snprintf(text, sizeof text, "%d%%", ProgressBarLength(fraction, 100));
    else
        std::snprintf(text, sizeof text, "%.*f%%", decimals > 9 ? 9 : decimals, percent);
    return text;
}
