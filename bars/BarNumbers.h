#pragma once
// Numbers read from the fields of bar files, as atoi and atof read them (leading blanks skipped,
// reading stops at the first character that does not fit), kept within the target's range.
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <limits>

inline int BarToInt(const char* p) {
    const long long v = std::strtoll(p, nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// A value beyond the float range becomes an infinity of its sign.
inline float BarToFloat(const char* p) {
    const double v = std::strtod(p, nullptr);
    if (v > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (v < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}
