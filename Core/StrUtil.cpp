// Small character-string utilities.
#include "Core/StrUtil.h"
#include "Core/AsciiChar.h"
#include "Core/StrFld.h"
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Returns 0 for a match, 1 for differing characters, 2 for a wrong length and 3 for a null. Mode 0
// compares only the common length, mode 1 the whole texts, and mode 2 asks that b starts with a:
// "ab" against "ABC" gives 0, 2 and 0.
int StrCmpNoCase(const char* a, const char* b, int mode) {
    if (!a || !b) return 3;
    for (; *a && *b; ++a, ++b)
        if (AsciiUpper(*a) != AsciiUpper(*b)) return 1;
    if (mode == 1) return (*a == 0 && *b == 0) ? 0 : 2;
    if (mode == 2) return *a ? 2 : 0;  // a is longer than b
    return 0;
}

// Mode 2 demands that all of find is present at the position. An empty text gives -1 even for an
// empty find.
int StrFindNoCase(const char* text, const char* find) {
    for (int i = 0; text[i]; ++i)
        if (StrCmpNoCase(find, text + i, 2) == 0) return i;
    return -1;
}

// Mode 0 also accepts a match cut off by the end of text: "abc" is found in "xxab" at 2.
int StrStrNoCase(const char* text, const char* find) {
    for (int i = 0; text[i]; ++i)
        if (StrCmpNoCase(find, text + i, 0) == 0) return i;
    return -1;
}

int StrEqualNoCaseSkipping(const char* text, const char* skip, const char* other) {
    for (;; ++text) {
        // The test of *text comes first because strchr also finds the terminator, which would
        // carry the loop past the end. Skipping applies to text only: "1,000" with skip "," equals
        // "1000".
        if (*text && std::strchr(skip, *text)) continue;
        if (AsciiUpper(*text) != AsciiUpper(*other)) return 0;
        if (*text == 0) return 1;
        ++other;
    }
}

int StrFindChar(char c, const char* chars) {
    // Without this, strchr would find the terminator and return the length of chars.
    if (c == 0) return -1;
    const char* hit = std::strchr(chars, c);
    return hit ? static_cast<int>(hit - chars) : -1;
}

int StrToLower(char* s) {
    for (; *s; ++s) *s = AsciiLower(*s);
    return 0;
}

// Removes from both ends every character for which drop() holds; returns the new length.
template <typename Drop>
static int TrimEnds(char* s, Drop drop) {
    size_t n = std::strlen(s);
    while (n > 0 && drop(s[n - 1])) --n;
    size_t lead = 0;
    while (lead < n && drop(s[lead])) ++lead;
    // The ranges may overlap, hence memmove.
    std::memmove(s, s + lead, n - lead);
    s[n - lead] = 0;
    return static_cast<int>(n - lead);
}

int StrTrim(char* s) {
    return TrimEnds(s, [](char c) { return c == ' ' || c == '\t'; });
}

int StrTrimQuotes(char* s, char extra) {
    return TrimEnds(s, [extra](char c) {
        return c == ' ' || c == '\t' || c == '"' || c == '\'' || (extra && c == extra);
    });
}

int StrTrimZeros(char* s, int mode) {
    size_t n = std::strlen(s);
    if (!std::strchr(s, '.')) return static_cast<int>(n);  // no point: every zero counts
    size_t end = n;
    while (end > 0 && s[end - 1] == '0') --end;
    bool pointBefore = end > 0 && s[end - 1] == '.';
    if (mode == 0) {
        // Only a fraction of zeros alone goes ("5.000" gives 5, "5.500" stays).
        if (!pointBefore) return static_cast<int>(n);
        --end;
    } else if (pointBefore) {
        // Other modes cut every trailing zero of the fraction: "5.500" gives "5.5" and "5.000"
        // gives "5".
        --end;
    }
    s[end] = 0;
    return static_cast<int>(end);
}

// Changes path as well as ext. The caller provides room in ext for everything after the last point
// plus the terminator.
int GetFileExtLower(char* path, char* ext) {
    ext[0] = 0;
    int i = static_cast<int>(std::strlen(path));
    // Walking back to the last point turns the backslashes met on the way into '/'.
    while (--i >= 0 && path[i] != '.')
        if (path[i] == '\\') path[i] = '/';
    if (i < 0) return 0;
    int n = 0;
    for (const char* p = path + i + 1; *p; ++p) ext[n++] = AsciiLower(*p);
    ext[n] = 0;
    return n;
}

float RoundToStep(float v, float step) {
    // Written as a negation so that a NaN step also returns v unchanged.
    if (!(step > 0)) return v;
    return step * std::trunc(v / step + 0.5f);
}

// Truncation toward zero that saturates instead of overflowing.
static int TruncToInt(double v) {
    // The checks precede the cast, which is undefined for NaN and out-of-range values.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

int RoundToIntDbl(double v, int scale) {
    if (scale == 0) return 0;
    // Slightly more than a half, so a value stored just below a half still rounds away from zero:
    // 1.005 at scale 100 gives about 101.01, hence 101.
    double offset = 5.1 / (10.0 * scale);  // 0.51 after the multiplication
    return TruncToInt(v > 0 ? (v + offset) * scale : (v - offset) * scale);
}

int RoundToInt(float v, int scale) { return RoundToIntDbl(static_cast<double>(v), scale); }

int VersionToInt(const char* version) {
    if (!version || !*version) return 0;
    // Computed in 64 bits, since a first field of 215 already exceeds an int here.
    int64_t value = static_cast<int64_t>(strfldInt(version, '.', 1)) * 10000000;
    char tail[100];
    strfld(version, '.', 2, 99, tail, sizeof tail);
    for (char* p = tail; *p; ++p) *p = AsciiUpper(*p);
    auto weighed = [](char c, int64_t weight) -> int64_t {
        if (AsciiIsDigit(c)) return (c - '0') * weight;
        if (AsciiIsAlpha(c)) return (c - 'A') * weight;
        return 0;
    };
    // The tail is read by position: "5.4112B" gives 50000000 + 4 * 1000000 + 1 * 10000 + 12 * 100
    // + 1 = 54011201.
    const char* p = tail;
    if (*p) value += weighed(*p++, 1000000);
    if (*p) value += weighed(*p++, 10000);
    if (*p) {
        value += static_cast<int64_t>(std::atoi(p)) * 100;
        // atoi does not move p, so up to two digits are stepped over to reach the suffix.
        for (int digits = 0; digits < 2 && AsciiIsDigit(*p); ++digits) ++p;
        if (*p) value += weighed(*p, 1);
    }
    return static_cast<int>(value);
}

int TxtToBool(const char* s) {
    if (!s) return 0;
    // Mode 1 needs the whole word, so "yesterday" falls through to atoi and gives 0.
    for (const char* yes : {"Y", "YES", "TRUE", "ON"})
        if (StrCmpNoCase(s, yes, 1) == 0) return 1;
    return std::atoi(s) > 0 ? 1 : 0;
}
