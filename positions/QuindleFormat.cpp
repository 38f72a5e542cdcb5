// Number and date texts of the broker-statement converter and its report, and the CSV field split.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "positions/QuindleConv.h"

// Splits the packed number by division: 20240315 gives month 3, day 15 and year 2024, written as
// "03/15/2024". A negative date counts as 0, and out needs 11 bytes.
void DateToMDY(int yyyymmdd, char* out) {
    const unsigned v = yyyymmdd < 0 ? 0u : static_cast<unsigned>(yyyymmdd);
    // The modulo on each part caps its digits, so the text is ten characters for whatever number
    // comes in.
    std::snprintf(out, 11, "%02u/%02u/%04u", (v / 100) % 100, v % 100, v / 10000 % 10000);
}

// Anything below 19000000 gets the zero text and -1, so out holds a readable string on both paths.
// Month and day are not checked against a calendar.
int DateToYMD(int yyyymmdd, char* out) {
    if (yyyymmdd < 19000000) {
        std::strcpy(out, "0000/00/00");
        return -1;
    }
    const unsigned v = static_cast<unsigned>(yyyymmdd);
    std::snprintf(out, 11, "%04u/%02u/%02u", v / 10000 % 10000, (v / 100) % 100, v % 100);
    return 0;
}

// The sign of width is a switch: negative turns the thousands separators off, and its absolute
// value is the field width. out needs that width plus one byte. FormatCents(-123456, 12) writes
// "-1,234.56" behind three blanks and returns 9.
int FormatCents(int64_t cents, int width, char* out) {
    const bool separators = width >= 0;
    const int n = width < 0 ? -width : width;
    // Built from the right into a scratch buffer large enough for any 64-bit value.
    char buf[40];
    int pos = sizeof buf;
    const bool negative = cents < 0;
    // Negating after the cast to unsigned also gives the right magnitude for INT64_MIN, which has
    // no positive signed counterpart.
    uint64_t v = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    const unsigned hundredths = static_cast<unsigned>(v % 100);
    v /= 100;
    buf[--pos] = static_cast<char>('0' + hundredths % 10);
    buf[--pos] = static_cast<char>('0' + hundredths / 10);
    buf[--pos] = '.';
    int digits = 0;
    // The loop body runs at least once, so 5 cents come out as "0.05" with a leading zero.
    do {
        if (separators && digits > 0 && digits % 3 == 0) buf[--pos] = ',';
        buf[--pos] = static_cast<char>('0' + v % 10);
        v /= 10;
        ++digits;
    } while (v > 0);
    if (negative) buf[--pos] = '-';
    const int used = static_cast<int>(sizeof buf) - pos;
    if (used > n) {
        // The number does not fit: the width is filled with '*' rather than written past its end.
        std::memset(out, '*', static_cast<size_t>(n));
        out[n] = 0;
        return n;
    }
    std::memset(out, ' ', static_cast<size_t>(n - used));
    std::memcpy(out + (n - used), buf + pos, static_cast<size_t>(used));
    out[n] = 0;
    return used;
}

// The lenient reader: unreadable text simply gives 0, while ReadCsvNumber reports it. Quotes and
// commas are dropped first, so "1,234.50" reads as 1234.5.
double ParseCsvNumber(const char* text) {
    if (!text) return 0;
    std::string s;
    for (const char* p = text; *p; ++p)
        if (*p != '"' && *p != ',') s += *p;
    return std::atof(s.c_str());  // atof skips leading blanks and stops at trailing ones
}

// value is written on success and left alone otherwise.
bool ReadCsvNumber(const char* text, double& value) {
    CTxt t;
    UnquoteCsvField(text ? text : "", t);
    std::string s;
    for (const char* p = t; *p; ++p) {
        if (*p == ',') continue;  // thousands
        // Digits, sign, point and exponent only: "inf", "nan" and hexadecimal are no amounts.
        if (!std::strchr("0123456789.-+eE", *p)) return false;
        s += *p;
    }
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod must use up the whole text, so "12-3" fails although each character is permitted. An
    // overflow such as 1e999 gives infinity and is refused too.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

int64_t RoundToInt64Dbl(double v, int scale) {
    if (scale == 0) return 0;
    const double offset = 5.1 / (10.0 * scale);  // 0.51 after the multiplication
    const double scaled = v > 0 ? (v + offset) * scale : (v - offset) * scale;
    // Written as a negated comparison so that NaN lands here as well and yields 0. Both limits are
    // tested before the cast, which is undefined outside the range.
    if (!(scaled > -9.2e18)) return scaled != scaled ? 0 : -INT64_MAX;
    if (scaled > 9.2e18) return INT64_MAX;
    return static_cast<int64_t>(scaled);
}

// Results stay within plus or minus INT64_MAX, so a caller can negate them without overflow.
int64_t MulSat(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_mul_overflow(a, b, &r)) return r == INT64_MIN ? -INT64_MAX : r;
    return (a < 0) != (b < 0) ? -INT64_MAX : INT64_MAX;
}

int64_t AddSat(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_add_overflow(a, b, &r)) return r == INT64_MIN ? -INT64_MAX : r;
    // A sum overflows only when both terms have the same sign, so the sign of a gives the
    // direction.
    return a < 0 ? -INT64_MAX : INT64_MAX;
}

// NaN fails the comparison, and accepted values fit a 32-bit integer.
bool IsShareQuantity(double q) { return std::fabs(q) < 1e9; }

// Multiplies before dividing and rounds halves away from zero: 2000 * 1 / 3 gives 667.
int64_t MulDivRound(int64_t a, int64_t num, int64_t den) {
    if (den == 0) return 0;
    // long double holds every 64-bit integer exactly in all three builds (x87 extended precision).
    const long double q = static_cast<long double>(a) * num / den;
    const long double r = q < 0 ? q - 0.5L : q + 0.5L;
    if (r >= 9.2e18L) return INT64_MAX;
    if (r <= -9.2e18L) return -INT64_MAX;
    return static_cast<int64_t>(r);
}

// Same as MulDivRound but cut towards zero: 2000 * 1 / 3 gives 666.
int64_t MulDivTrunc(int64_t a, int64_t num, int64_t den) {
    if (den == 0) return 0;
    const long double q = static_cast<long double>(a) * num / den;
    if (q >= 9.2e18L) return INT64_MAX;
    if (q <= -9.2e18L) return -INT64_MAX;
    return static_cast<int64_t>(q);
}

// Quotes stay in the fields for UnquoteCsvField to remove. A null line gives no field, an empty
// line gives one empty field.
int SplitCsvLine(const char* line, CTxtArray& fields) {
    fields.RemoveAll();
    if (!line) return 0;
    std::string field;
    bool quoted = false;
    auto flush = [&]() {
        size_t b = 0, e = field.size();
        while (b < e && (field[b] == ' ' || field[b] == '\t')) ++b;
        while (e > b && (field[e - 1] == ' ' || field[e - 1] == '\t' || field[e - 1] == '\r')) --e;
        fields.Add(field.substr(b, e - b).c_str());
        field.clear();
    };
    for (const char* p = line; *p; ++p) {
        // A doubled quote toggles twice and so leaves the state as it was.
        if (*p == '"') quoted = !quoted;
        if (*p == ',' && !quoted) {
            flush();
            continue;
        }
        field += *p;
    }
    // The last field has no comma behind it; after a trailing comma this adds an empty field.
    flush();
    return fields.GetSize();
}

void UnquoteCsvField(const char* field, CTxt& out) {
    out = field ? field : "";
    out.RemoveChar('"');
    out.Trim();
}
