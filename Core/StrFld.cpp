// Field extraction from delimited texts.
#include "Core/StrFld.h"
#include "Core/Txt.h"
#include <cstdlib>
#include <cstring>

namespace {
// Start of field k (1-based) in t: the position after the (k-1)-th field boundary, or the end of
// the text when there are fewer boundaries. For the blank delimiter a run of blanks is one boundary,
// placed at its last blank.
size_t FieldStart(const char* t, char delim, int k) {
    size_t i = 0;
    for (int boundary = 1; boundary < k; ++boundary) {
        const char* hit = std::strchr(t + i, delim);
        if (!hit || delim == 0) return std::strlen(t);
        i = static_cast<size_t>(hit - t) + 1;
        if (delim == ' ')
            while (t[i] == ' ') ++i;
    }
    return i;
}
}  // namespace

int strfldCount(const char* text, char delim) {
    const char* p = text;
    while (*p == ' ') ++p;
    size_t length = std::strlen(p);
    if (delim != ' ')
        while (length > 0 && p[length - 1] == ' ') --length;
    if (length == 0) return 0;
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        if (p[i] != delim) continue;
        if (delim == ' ' && i + 1 < length && p[i + 1] == ' ') continue;  // a run counts once
        ++count;
    }
    if (p[length - 1] != delim) ++count;
    return count;
}

int strfld(const char* text, char delim, int from, int to, char* out, int size) {
    out[0] = 0;
    if (to == 0) to = from;
    if ((from > 0 && to < from) || (from < 0 && to < from)) return -1;
    int n = strfldCount(text, delim);
    if (n < 99) {
        if (from == 99) from = n;
        if (from == -99) from = -n;
    }
    if (std::abs(from) > n) return 0;
    if (to > n) to = n;
    if (to < -n) to = -n;
    if (from < 0) from = n + from + 1;
    if (to < 0) to = n + to + 1;

    const char* t = text;
    if (delim == ' ')
        while (*t == ' ') ++t;
    size_t begin = from <= 0 ? 0 : FieldStart(t, delim, from);
    size_t end = FieldStart(t, delim, to + 1);
    if (end <= begin) return 0;
    size_t length = end - begin;
    if (length > static_cast<size_t>(size - 1)) length = static_cast<size_t>(size - 1);
    std::memcpy(out, t + begin, length);
    if (length > 0 && out[length - 1] == delim) --length;  // the delimiter after the last field
    out[length] = 0;
    return static_cast<int>(length);
}

int strfldTxt(const char* text, char delim, int from, int to, CTxt& out) {
    char buffer[10000];
    int n = strfld(text, delim, from, to, buffer, sizeof buffer);
    out = buffer;
    return n;
}

int strfldStr(const char* text, char delim, int from, int to, std::string& out) {
    char buffer[10000];
    int n = strfld(text, delim, from, to, buffer, sizeof buffer);
    out = buffer;
    return n;
}

int strfldInt(const char* text, char delim, int n) {
    char buffer[100];
    strfld(text, delim, n, 0, buffer, sizeof buffer);
    return std::atoi(buffer);
}

double strfldDbl(const char* text, char delim, int n) {
    char buffer[100];
    strfld(text, delim, n, 0, buffer, sizeof buffer);
    return std::atof(buffer);
}

float strfldFlt(const char* text, char delim, int n) { return static_cast<float>(strfldDbl(text, delim, n)); }
