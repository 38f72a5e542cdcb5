// Text bar files (csv, lbd, txt): comma-separated lines whose layout the first line tells. Every
// line, the first included, is parsed; a line without a valid date and time gives no bar (the
// header is dropped that way). Fields are counted from 1 as strfld counts them; a missing field
// reads as 0. A line is parsed where it lies in the reader's block (the usual lines, whose every
// byte the parse checks, up to the zero byte that follows the block's bytes), or as its own
// zero-terminated line: nothing reads past either.
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "Core/DecimalText.h"
#include "Core/ParallelParts.h"
#include "Core/StrUtil.h"
#include "Core/TextFileLines.h"
#include "bars/BarFileLoader.h"
#include "bars/BarFileName.h"
#include "bars/BarFileSystem.h"
#include "bars/BarLines.h"
#include "bars/BarMgr.h"
#include "bars/BarNumbers.h"
#include "bars/BarProgress.h"
#include "bars/BarVariant.h"

namespace {

std::atomic<bool> g_plainLines{true};

constexpr char kCtrlZ = 26;  // ends a line, and at the start of one the data
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

enum DateForm {
    kDateYmd,      // field 1 year/month/day, field 2 the time text
    kDateText,     // fields 1 and 2 as one date-and-time text
    kDateNumbers,  // field 2 the date number (YYYYMMDD or YYYMMDD), field 3 the time number
};

enum NameRule {
    kNameNone,   // the file's name tells nothing more
    kNameB,      // "<symbol> <interval> [Day...]"
    kNameCDE,    // "<symbol> <interval> [Da...]" or the '_' rule
    kNameWhole,  // the whole name is the symbol of daily bars
};

struct TextLayout {
    const char* header;  // prefix of the first line, compared ignoring case
    DateForm date;
    int priceField;  // open, high, low, close in four fields from here
    int volumeField;
    int volumeField2;  // added to the volume (up plus down volume), 0 none
    NameRule name;
};

const TextLayout kLayoutA = {"Date, Time, Open, High, Low, Last, Volume", kDateYmd, 3, 7, 0, kNameNone};
const TextLayout kLayoutA32 = {"Date, Time, Open, High, Low, Last, Volume,", kDateYmd, 3, 7, 0, kNameNone};
const TextLayout kLayoutB = {"<Date>, <Time>, <Open>,", kDateText, 3, 7, 0, kNameB};
const TextLayout kLayoutC = {
    "\"Date\",\"Time\",\"Open\",\"High\",\"Low\",\"Close\",\"Up\",\"Down\"", kDateText, 3, 7, 8, kNameCDE};
const TextLayout kLayoutD = {"Date,Time,Open,High,Low,Close,Vol", kDateText, 3, 7, 8, kNameCDE};
const TextLayout kLayoutE = {
    "\"Date\",\"Time\",\"Open\",\"High\",\"Low\",\"Close\",\"Vol\"", kDateText, 3, 7, 8, kNameCDE};
const TextLayout kLayoutF = {
    "\"Symbol\",Date,Time,Open,High,Low,Close,Volume", kDateNumbers, 4, 8, 0, kNameWhole};
const TextLayout kLayoutNone = {"", kDateNumbers, 4, 8, 0, kNameNone};

const TextLayout& LayoutOf(const char* firstLine) {
    const TextLayout& a = GetBarVariant() == kBarVariantLibrary32 ? kLayoutA32 : kLayoutA;
    for (const TextLayout* layout : {&a, &kLayoutB, &kLayoutC, &kLayoutD, &kLayoutE, &kLayoutF})
        if (StrCmpNoCase(layout->header, firstLine, 2) == 0) return *layout;
    return kLayoutNone;
}

// The first fields of a line: start and length of fields 1 .. kMax.
struct LineFields {
    static constexpr int kMax = 9;
    const char* start[kMax + 1] = {};
    int length[kMax + 1] = {};
    int count = 0;

    // The commas of the line are found eight bytes at a time (a line of a bar file has about
    // fifty bytes and a field a few): one pass, no call per field.
    LineFields(const char* line, size_t lineLength) {
        if (lineLength == 0) return;
        size_t commas[kMax];
        int found = 0;
        size_t i = 0;
        for (; i + 8 <= lineLength && found < kMax; i += 8) {
            uint64_t word;
            std::memcpy(&word, line + i, 8);
            for (uint64_t hits = CommaBytes(word); hits && found < kMax; hits &= hits - 1)
                commas[found++] = i + static_cast<size_t>(__builtin_ctzll(hits) / 8);
        }
        for (; i < lineLength && found < kMax; ++i)
            if (line[i] == ',') commas[found++] = i;
        size_t begin = 0;
        while (count < kMax) {
            const size_t end = count < found ? commas[count] : lineLength;
            ++count;
            start[count] = line + begin;
            length[count] = static_cast<int>(end - begin);
            if (end == lineLength) break;
            begin = end + 1;
        }
    }
    // A byte's top bit set where the word holds a comma (exact: no borrow between bytes).
    static uint64_t CommaBytes(uint64_t word) {
        constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        const uint64_t x = word ^ (0x0101010101010101ull * ',');
        return ~(((x & kLow7) + kLow7) | x) & ~kLow7;
    }
    const char* At(int k) const { return k <= count ? start[k] : ""; }
    std::string Text(int k) const { return k <= count ? std::string(start[k], length[k]) : std::string(); }
    float Float(int k) const { return k > 0 && k <= count ? FieldFloat(start[k]) : 0.0f; }

    // BarToFloat, reading plain decimals without the C library (the same value to the last bit).
    static float FieldFloat(const char* p) { return ToFloat(DecimalTextToDouble(p)); }
    static float ToFloat(double v) {
        if (v > FLT_MAX) return std::numeric_limits<float>::infinity();
        if (v < -FLT_MAX) return -std::numeric_limits<float>::infinity();
        return static_cast<float>(v);
    }
};

// Where a line ends at p: just past its LF, its CR LF or a zero byte, as the line readers end
// it; null when the byte at p ends no line or the end lies at or beyond limit.
const char* PastLineEnd(const char* p, const char* limit) {
    if (p >= limit) return nullptr;
    if (*p == '\n' || *p == 0) return p + 1;
    if (*p == '\r' && p + 1 < limit && p[1] == '\n') return p + 2;
    return nullptr;
}

// Bytes that end a field: its comma, and what ends a line (LF, CR, a zero byte, Ctrl-Z).
struct FieldStops {
    bool stop[256] = {};
    FieldStops() {
        for (unsigned char c : {',', '\n', '\r', '\0', static_cast<char>(kCtrlZ)}) stop[c] = true;
    }
};
const FieldStops kFieldStops;

// Digits start .. start + length - 1 (1 to 9 of them, nothing else): their value, else -1.
int DigitsOnly(const char* start, int length) {
    if (length < 1 || length > 9) return -1;
    int v = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned d = static_cast<unsigned>(start[i] - '0');
        if (d > 9) return -1;
        v = v * 10 + static_cast<int>(d);
    }
    return v;
}

// The time texts that the general way reads straight into a number (TimeTxtToInt): HHMM or
// Up to three runs of digits split by separator, the first of one to firstDigits digits and the
// others of one or two, nothing else: their values in parts and their count, else -1.
int DigitParts(const char* t, int n, char separator, int firstDigits, int parts[3]) {
    int count = 0, digits = 0;
    for (int i = 0; i <= n; ++i) {
        if (i == n || t[i] == separator) {
            if (digits < 1 || digits > (count == 0 ? firstDigits : 2) || count == 3) return -1;
            ++count;
            digits = 0;
            continue;
        }
        // A run is refused as soon as it is longer than its part takes, before its value could
        // outgrow an int.
        const unsigned d = static_cast<unsigned>(t[i] - '0');
        if (d > 9 || count == 3 || ++digits > (count == 0 ? firstDigits : 2)) return -1;
        parts[count] = parts[count] * 10 + static_cast<int>(d);
    }
    return count;
}

// HHMMSS digits, or H:MM[:SS] with one or two digits a part; HHMMSS as it reads them, else -1.
int PlainTime(const char* t, int n) {
    if ((n == 5 || n == 8) && t[2] == ':' && (n == 5 || t[5] == ':')) {  // HH:MM, HH:MM:SS
        const unsigned h1 = static_cast<unsigned>(t[0] - '0'), h2 = static_cast<unsigned>(t[1] - '0');
        const unsigned m1 = static_cast<unsigned>(t[3] - '0'), m2 = static_cast<unsigned>(t[4] - '0');
        const unsigned s1 = n == 8 ? static_cast<unsigned>(t[6] - '0') : 0;
        const unsigned s2 = n == 8 ? static_cast<unsigned>(t[7] - '0') : 0;
        if (h1 > 9 || h2 > 9 || m1 > 9 || m2 > 9 || s1 > 9 || s2 > 9) return -1;
        const int h = static_cast<int>(h1 * 10 + h2), m = static_cast<int>(m1 * 10 + m2);
        const int sec = static_cast<int>(s1 * 10 + s2);
        if (h > 23 || m > 59 || sec > 59) return -1;
        return h * 10000 + m * 100 + sec;
    }
    if (n == 4 || n == 6) {
        const int v = DigitsOnly(t, n);
        if (v >= 0) return n == 4 ? v * 100 : v;
    }
    int parts[3] = {0, 0, 0};
    const int count = DigitParts(t, n, ':', 2, parts);
    if (count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return -1;
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

// Digits, separator, digits, separator, digits of one to four, one to two and one to two digits
// (year first), nothing else: YYYYMMDD of a year 1900 to 2999, month 1 to 12 and day 1 to 31
// (the calendar is asked later), else -1.
int PlainYearFirstDate(const char* t, int n, char separator) {
    if (n == 10 && t[4] == separator && t[7] == separator) {  // YYYY-MM-DD
        unsigned d[8];
        const int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
        for (int i = 0; i < 8; ++i)
            if ((d[i] = static_cast<unsigned>(t[at[i]] - '0')) > 9) return -1;
        const int y = static_cast<int>(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]);
        const int m = static_cast<int>(d[4] * 10 + d[5]), day = static_cast<int>(d[6] * 10 + d[7]);
        if (y < 1900 || y > 2999 || m < 1 || m > 12 || day < 1 || day > 31) return -1;
        return y * 10000 + m * 100 + day;
    }
    int parts[3] = {0, 0, 0};
    const int count = DigitParts(t, n, separator, 4, parts);
    if (count != 3 || parts[0] < 1900 || parts[0] > 2999 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 ||
        parts[2] > 31)
        return -1;
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

// The span of a field without the blanks around it.
void TrimSpan(const char*& start, int& length) {
    while (length > 0 && *start == ' ') ++start, --length;
    while (length > 0 && start[length - 1] == ' ') --length;
}

// The date and time of a line in the plain forms each layout's general reading takes straight as
// numbers, set exactly as that reading sets them: true, or false (dt may be changed) for any other
// text, which the general way then reads and, when it gives no bar, tells why.
// The fields of a date-time whose parts the caller has checked (a year the date-time stores, a day
// of its month, a valid time).
void SetCheckedFields(CKLXDateTime& dt, int y, int m, int d, int h, int mi, int sec) {
    dt.year = static_cast<uint8_t>(y - 1900);
    dt.month = static_cast<uint8_t>(m);
    dt.day = static_cast<uint8_t>(d);
    dt.hour = static_cast<uint8_t>(h);
    dt.minute = static_cast<uint8_t>(mi);
    dt.second = static_cast<uint8_t>(sec);
}

bool ReadPlainDateTime(const TextLayout& layout, const char* const* field, const int* length, CKLXDateTime& dt) {
    int ymd = -1, hms = -1;
    switch (layout.date) {
        case kDateText: {
            // "<date> <time>": SetDT's plain forms, and the year-month-day date of ISO texts.
            // A date of digits and dashes is none of SetDTPlain's, which need no asking then.
            if (length[1] == 10 && field[1][4] == '-' && field[1][7] == '-') {
                ymd = PlainYearFirstDate(field[1], 10, '-');
                hms = PlainTime(field[2], length[2]);
                if (ymd >= 0 && hms >= 0) break;
            }
            int result = 0;
            if (dt.SetDTPlain(field[1], length[1], field[2], length[2], &result)) return result >= 0 && dt.IsValid();
            return false;
        }
        case kDateYmd: {
            // "YYYY/MM/DD, HH:MM": the date read as numbers and written as YYYYMMDD, which the
            // date text then takes as it stands.
            const char* date = field[1];
            const char* time = field[2];
            int dateLength = length[1], timeLength = length[2];
            TrimSpan(date, dateLength);
            TrimSpan(time, timeLength);
            ymd = PlainYearFirstDate(date, dateLength, '/');
            hms = PlainTime(time, timeLength);
            break;
        }
        case kDateNumbers: {
            // The date number (YYYYMMDD, or YYYMMDD counted from 1900) and the time number
            // (HHMM or HHMMSS) as digits alone.
            ymd = DigitsOnly(field[2], length[2]);
            const int time = length[3] <= 6 ? DigitsOnly(field[3], length[3]) : -1;
            if (ymd < 100 || time < 0) return false;
            if (ymd < 19000101) ymd += 19000000;
            hms = length[3] <= 4 ? time * 100 : time;
            break;
        }
    }
    if (ymd < 0 || hms < 0) return false;
    // A day up to the 28th of a year the date-time stores, at a valid time, is what SetDT sets and
    // IsValid accepts, without asking the calendar.
    const int y = ymd / 10000, m = ymd / 100 % 100, d = ymd % 100;
    const int h = hms / 10000, mi = hms / 100 % 100, sec = hms % 100;
    if (y >= 1900 && y <= 2155 && m >= 1 && m <= 12 && d >= 1 && d <= 28 && h <= 23 && mi <= 59 && sec <= 59) {
        SetCheckedFields(dt, y, m, d, h, mi, sec);
        return true;
    }
    return dt.SetDT(static_cast<uint32_t>(ymd), static_cast<uint32_t>(hms)) >= 0 && dt.IsValid();
}

// The n digits at p (n fixed by the caller, up to 8) as a number, or -1 when a byte among them is
// no digit.
template <int n>
int FixedDigits(const char* p) {
    unsigned v = 0;
    bool digits = true;
    for (int i = 0; i < n; ++i) {
        const unsigned d = static_cast<unsigned>(p[i] - '0');
        digits &= d <= 9;
        v = v * 10 + d;
    }
    return digits ? static_cast<int>(v) : -1;
}

bool IsDigitByte(char c) { return static_cast<unsigned>(c - '0') <= 9; }

// The parts of a date and a time whose widths the separators told, each read at its place: the
// numbers (-1 for a part that is no digits) and where they end. Each width is a path of its own,
// so that where the next field starts waits on no byte read (the widths keep from line to line).
template <int monthDigits, int dayDigits>
const char* MonthFirstDate(const char* p, int& y, int& m, int& d) {  // M/D/YYYY
    m = FixedDigits<monthDigits>(p);
    d = FixedDigits<dayDigits>(p + monthDigits + 1);
    y = FixedDigits<4>(p + monthDigits + dayDigits + 2);
    return p + monthDigits + dayDigits + 6;
}

template <int monthDigits, int dayDigits>
const char* YearFirstDate(const char* p, int& y, int& m, int& d) {  // YYYY/M/D, YYYY-MM-DD
    y = FixedDigits<4>(p);
    m = FixedDigits<monthDigits>(p + 5);
    d = FixedDigits<dayDigits>(p + monthDigits + 6);
    return p + monthDigits + dayDigits + 6;
}

template <int hourDigits, bool seconds>
const char* ColonTime(const char* t, int& h, int& m, int& sec) {  // H:MM[:SS]
    h = FixedDigits<hourDigits>(t);
    m = FixedDigits<2>(t + hourDigits + 1);
    sec = seconds ? FixedDigits<2>(t + hourDigits + 4) : 0;
    return t + hourDigits + (seconds ? 6 : 3);
}

template <bool seconds>
const char* DigitTime(const char* t, int& h, int& m, int& sec) {  // HHMM[SS]
    h = FixedDigits<2>(t);
    m = FixedDigits<2>(t + 2);
    sec = seconds ? FixedDigits<2>(t + 4) : 0;
    return t + (seconds ? 6 : 4);
}

// A time at t that every layout's plain reading takes alike: HHMM or HHMMSS, and with colons
// H:MM, HH:MM, H:MM:SS or HH:MM:SS. Within the clock: where it ends, with its parts; else null
// (and a byte after it that is a digit is the caller's to refuse). The bytes up to t + 8 are read.
const char* FixedTime(const char* t, bool colons, int& h, int& m, int& sec) {
    const char* end;
    if (colons && t[2] == ':')
        end = t[5] == ':' ? ColonTime<2, true>(t, h, m, sec) : ColonTime<2, false>(t, h, m, sec);
    else if (colons && t[1] == ':')
        end = t[4] == ':' ? ColonTime<1, true>(t, h, m, sec) : ColonTime<1, false>(t, h, m, sec);
    else
        end = IsDigitByte(t[4]) ? DigitTime<true>(t, h, m, sec) : DigitTime<false>(t, h, m, sec);
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return nullptr;
    return end;
}

// The date and time fields at the start of a line in the shapes the platforms write, each part
// read at its place: M/D/YYYY (one or two digits for month and day), YYYY-MM-DD or YYYYMMDD, then
// the time (date texts); " YYYY/M/D , H:MM " (year first, blanks around); symbol, YYYYMMDD or
// YYYMMDD, HHMM or HHMMSS (date numbers). Only a valid date-time of a year the date-time stores is
// taken, set as SetDT sets it: where the field after the time starts. Null for anything else,
// which ReadPlainDateTime then reads field by field. The bytes [p, limit) may be read.
const char* ScanPlainDateTime(const char* p, const char* limit, DateForm form, CKLXDateTime& dt) {
    constexpr ptrdiff_t kReach = 24;  // bytes read at most from the start of a date or a time
    int y = 0, m = 0, d = 0, h = 0, mi = 0, sec = 0;
    const char* q = p;
    switch (form) {
        case kDateText: {
            if (limit - p < kReach) return nullptr;
            if (p[2] == '/' && p[5] == '/')
                q = MonthFirstDate<2, 2>(p, y, m, d);
            else if (p[1] == '/' && p[3] == '/')
                q = MonthFirstDate<1, 1>(p, y, m, d);
            else if (p[1] == '/' && p[4] == '/')
                q = MonthFirstDate<1, 2>(p, y, m, d);
            else if (p[2] == '/' && p[4] == '/')
                q = MonthFirstDate<2, 1>(p, y, m, d);
            else if (p[4] == '-' && p[7] == '-')
                q = YearFirstDate<2, 2>(p, y, m, d);
            else if (p[8] == ',') {  // YYYYMMDD
                y = FixedDigits<4>(p);
                m = FixedDigits<2>(p + 4);
                d = FixedDigits<2>(p + 6);
                q = p + 8;
            } else {
                return nullptr;
            }
            if (*q != ',' || !(q = FixedTime(q + 1, true, h, mi, sec)) || *q != ',') return nullptr;
            break;
        }
        case kDateYmd: {
            while (*q == ' ') ++q;
            if (limit - q < kReach || q[4] != '/') return nullptr;
            if (q[7] == '/')
                q = IsDigitByte(q[9]) ? YearFirstDate<2, 2>(q, y, m, d) : YearFirstDate<2, 1>(q, y, m, d);
            else if (q[6] == '/')
                q = IsDigitByte(q[8]) ? YearFirstDate<1, 2>(q, y, m, d) : YearFirstDate<1, 1>(q, y, m, d);
            else
                return nullptr;
            while (*q == ' ') ++q;
            if (*q != ',') return nullptr;
            for (++q; *q == ' ';) ++q;
            if (limit - q < kReach || !(q = FixedTime(q, true, h, mi, sec))) return nullptr;
            while (*q == ' ') ++q;
            if (*q != ',') return nullptr;
            break;
        }
        case kDateNumbers: {
            while (!kFieldStops.stop[static_cast<unsigned char>(*q)]) ++q;  // the symbol
            if (*q++ != ',' || limit - q < kReach) return nullptr;
            int ymd;
            if (q[8] == ',') {  // YYYYMMDD
                ymd = FixedDigits<8>(q);
                q += 9;
            } else if (q[7] == ',') {  // YYYMMDD, years from 1900
                ymd = FixedDigits<7>(q);
                q += 8;
            } else {
                return nullptr;
            }
            if (ymd < 100) return nullptr;
            if (ymd < 19000101) ymd += 19000000;
            y = ymd / 10000;
            m = ymd / 100 % 100;
            d = ymd % 100;
            if (!(q = FixedTime(q, false, h, mi, sec)) || *q != ',') return nullptr;
            break;
        }
    }
    if (y < 1900 || y > 2155 || m < 1 || m > 12 || d < 1 || (d > 28 && d > CKLXDateTime::DayMonth(y, m)))
        return nullptr;
    SetCheckedFields(dt, y, m, d, h, mi, sec);
    return q + 1;
}

// A line of plain fields, read in one pass: the date and time in the plain forms of the layout
// (ReadPlainDateTime), then each number while its field is found. Only a line whose every field
// this reads exactly as the general way reads it is taken (a valid date-time, plain decimals each
// between blanks and its comma or the line's end); for any other line it returns null and the
// general way reads it (and tells why it gives no bar). The line starts at line and ends before
// limit, which a zero byte follows: a line handed out by the line reader (limit one past its
// terminating zero), or the first of the lines of a block as read. Returns where the next line
// starts. scansOnly leaves every line whose date and time the scans do not take to the caller: such
// a line may ask the date-time's general reading, which may log.
const char* ReadPlainLine(const char* line, const char* limit, const TextLayout& layout, CBarMgrData& bar,
                          bool scansOnly = false) {
    // The fields up to the time: 1 and 2, or 2 and 3 when field 1 is the symbol.
    const int timeField = layout.date == kDateNumbers ? 3 : 2;
    const char* field[4];
    int length[4];
    const char* p = line;
    if (layout.date == kDateText && limit - line > 16 && line[10] == ',' && line[15] == ',' &&
        bar.dt.SetDTFixedForm(line, line + 11)) {
        p = line + 16;  // the platforms' usual "MM/DD/YYYY,HHMM,", read straight into the fields
    } else if (const char* afterTime = ScanPlainDateTime(line, limit, layout.date, bar.dt)) {
        p = afterTime;
    } else if (scansOnly) {
        return nullptr;
    } else {
        // The scan stops at the latest at the zero byte at or before limit.
        for (int k = 1; k <= timeField; ++k) {
            const char* start = p;
            while (!kFieldStops.stop[static_cast<unsigned char>(*p)]) ++p;
            if (p >= limit || *p != ',') return nullptr;  // a line without prices is the general way's
            field[k] = start;
            length[k] = static_cast<int>(p - start);
            ++p;
        }
        if (!ReadPlainDateTime(layout, field, length, bar.dt)) return nullptr;
    }
    // Open, high, low, close and the volume fields from the first price field on; a missing field
    // reads as 0.
    const int count = (layout.volumeField2 > layout.volumeField ? layout.volumeField2 : layout.volumeField) -
                      layout.priceField + 1;
    float value[6] = {};
    const char* next = nullptr;
    for (int k = 0; k < count; ++k) {
        while (*p == ' ') ++p;  // as strtod skips them
        double d;
        const char* end = ReadDecimalDigits(p, d);
        if (!end) return nullptr;
        // Fifteen digits at most: far inside a float's range, where ToFloat is the plain conversion.
        value[k] = static_cast<float>(d);
        while (*end == ' ') ++end;
        if (end >= limit) return nullptr;
        if (*end == ',') {
            p = end + 1;
            continue;
        }
        next = PastLineEnd(end, limit);
        if (!next) return nullptr;
        break;
    }
    // Fields beyond those read are not looked at; the line ends where the line readers end it.
    for (; !next; ++p) {
        if (p >= limit || *p == kCtrlZ || (*p == '\r' && !PastLineEnd(p, limit))) return nullptr;
        next = PastLineEnd(p, limit);
    }
    bar.open = value[0];
    bar.high = value[1];
    bar.low = value[2];
    bar.close = value[3];
    bar.volume = value[layout.volumeField - layout.priceField] +
                 (layout.volumeField2 > 0 ? value[layout.volumeField2 - layout.priceField] : 0.0f);
    return next;
}

// The plain lines of a large block are read in parts at once: the first by the caller, the others
// by helper threads kept for the whole load, each into bars of its own. The caller lists a part's
// bars after its own when every line before the part ended plain, right up to the part's first
// line, and drops them (and those of every later part) otherwise: the lines from the odd one on are
// read the usual way.
constexpr ptrdiff_t kPartsFrom = 1 << 17;  // bytes of a block worth helpers
constexpr int kMaxBlockParts = 4;           // parts of a block, the caller's included
constexpr int kHelperBars = 1 << 15;        // bars a helper reads at most (then the caller reads on)

struct BlockPart {
    const char* begin = nullptr;  // the part's first line (just after a LF)
    const char* until = nullptr;  // where the next part begins, or the block ends
    const char* stop = nullptr;   // where the helper stopped: the line it did not take
    int count = 0;                // the bars it read into its own
    std::unique_ptr<CBarMgrData[]> bars;
};

// Parts a large block is read in: one per core, the caller's included, at least two.
int BlockParts() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return cores < 2 ? 2 : cores < kMaxBlockParts ? cores : kMaxBlockParts;
}

// Sets parts[1..] to where the later parts of [begin, end) start (each just after the first LF
// from its share of the bytes on) and end, and returns how many parts that makes, the first
// included; a part whose start would lie at or before the previous one's, or at end, is left out.
int SplitBlock(const char* begin, const char* end, BlockPart* parts, int count) {
    int made = 1;
    const char* previous = begin;
    for (int i = 1; i < count; ++i) {
        const char* share = begin + (end - begin) / count * i;
        if (share <= previous) continue;
        const void* lf = std::memchr(share, '\n', static_cast<size_t>(end - share));
        const char* after = lf ? static_cast<const char*>(lf) + 1 : nullptr;
        if (!after || after >= end) break;
        parts[made++].begin = previous = after;
    }
    for (int i = 1; i < made; ++i) parts[i].until = i + 1 < made ? parts[i + 1].begin : end;
    return made;
}

// A helper's reading: the plain lines from part.begin up to part.until (the block ending before
// end), kHelperBars of them at most.
void ReadBlockPart(BlockPart& part, const char* end, const TextLayout& layout) {
    const char* p = part.begin;
    int count = 0;
    while (p < part.until && count < kHelperBars) {
        const char* after = ReadPlainLine(p, end, layout, part.bars[count], true);
        if (!after) break;
        ++count;
        p = after;
    }
    part.stop = p;
    part.count = count;
}

std::string TrimBlanks(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Digits with nothing but blanks around them.
bool IsWholeNumber(const char* text, int length) {
    int i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
    const int first = i;
    while (i < length && text[i] >= '0' && text[i] <= '9') ++i;
    const int digits = i - first;
    while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
    return digits > 0 && i == length;
}

bool IsBlankLine(const char* line) {
    for (; *line; ++line)
        if (*line != ' ' && *line != '\t') return false;
    return true;
}

// The date and time of a line by the layout's form: nullptr with the date-time set, or why not.
const char* ParseDateTime(const LineFields& f, DateForm form, CKLXDateTime& dt) {
    switch (form) {
        case kDateText: {
            // The plain numeric forms are read in place; any other text as one "date time" text.
            int result = 0;
            if (!dt.SetDTPlain(f.At(1), f.count >= 1 ? f.length[1] : 0, f.At(2), f.count >= 2 ? f.length[2] : 0,
                               &result)) {
                std::string text = f.Text(1);
                if (f.count >= 2) text += ' ' + f.Text(2);
                result = dt.SetDT(text.c_str());
            }
            if (result < 0) return "date and time do not parse";
            break;
        }
        case kDateYmd: {
            const std::string date = TrimBlanks(f.Text(1));
            const std::string time = TrimBlanks(f.Text(2));
            int ymd[3] = {0, 0, 0};
            const char* p = date.c_str();
            for (int i = 0; i < 3 && p; ++i) {
                ymd[i] = BarToInt(p);
                p = std::strchr(p, '/');
                if (p) ++p;
            }
            CTxt text;
            text.Format("%04d%02d%02d %s", ymd[0], ymd[1], ymd[2], time.c_str());
            if (dt.SetDT(static_cast<const char*>(text)) < 0) return "date and time do not parse";
            break;
        }
        case kDateNumbers: {
            // Only digits make a date number: a price or a date text in the second field ("101.64",
            // "2019-01-02" of a quote file read as a bar file) is no date.
            if (!IsWholeNumber(f.At(2), f.count >= 2 ? f.length[2] : 0)) return "no date number";
            int date = BarToInt(f.At(2));
            if (date <= 0) return "no date number";
            if (date < 100) return "date number below 100";
            if (date < 19000101) date += 19000000;  // years since 1900, the platforms' YYYMMDD
            std::string time = f.Text(3);
            if (time.size() <= 4) time += "00";  // HHMM
            const int hhmmss = BarToInt(time.c_str());
            if (dt.SetDT(static_cast<uint32_t>(date), static_cast<uint32_t>(hhmmss)) < 0)
                return "date and time out of range";
            break;
        }
    }
    if (!dt.IsValid()) return "not a valid date and time";
    return nullptr;
}

bool StartsNoCase(const std::vector<std::string>& words, size_t i, const char* prefix) {
    return i < words.size() && StrCmpNoCase(prefix, words[i].c_str(), 2) == 0;
}

}  // namespace

// Symbol, bar type and interval from a name split at '_' (the text reader's first rule, and the
// one-word rule of layouts C to E): a name of the bar-file pattern gives all three; any other name
// is taken whole as the symbol of daily bars.
void CBarFileLoader::NameFromUnderscores(const char* name) {
    BarFileNameParts parts;
    if (ParseBarFileName(name, parts)) {
        m_mgr.m_symbol = parts.symbol.IsFilled() ? static_cast<const char*>(parts.symbol) : name;
        m_mgr.SetBarType(parts.typeWord);
        if (BarTypeHasInterval(parts.type)) m_mgr.m_interval = parts.interval;
        return;
    }
    m_mgr.m_symbol = name;
    m_mgr.m_barType = kBarDaily;
}

// Symbol, interval and bar type from the blank-separated words of the name, by the rule of the
// layout that the first line told.
void CBarFileLoader::NameFromWords(int rule, const char* name) {
    std::vector<std::string> words;
    for (const char* w = name; *w;) {
        while (*w == ' ') ++w;
        const char* e = w;
        while (*e && *e != ' ') ++e;
        if (e > w) words.emplace_back(w, e);
        w = e;
    }
    switch (rule) {
        case kNameB:
        case kNameCDE:
            if (rule == kNameCDE && words.size() < 2) {
                NameFromUnderscores(name);
                break;
            }
            if (words.empty()) break;
            m_mgr.m_symbol = words[0].c_str();
            m_mgr.m_symbol.MakeUpper();
            if (words.size() > 1 && BarToInt(words[1].c_str()) > 0)
                m_mgr.m_interval = BarToInt(words[1].c_str());
            if (rule == kNameB)
                m_mgr.m_barType = StartsNoCase(words, 2, "Day") ? kBarDaily : kBarMinute;
            else
                m_mgr.m_barType =
                    StartsNoCase(words, 1, "Da") || StartsNoCase(words, 2, "Da") ? kBarDaily : kBarMinute;
            break;
        case kNameWhole:
            m_mgr.m_symbol = TrimBlanks(name).c_str();
            m_mgr.m_barType = kBarDaily;
            break;
        default:
            break;
    }
}

void CBarFileLoader::SetPlainLines(bool on) { g_plainLines = on; }

int CBarFileLoader::ReadText(int byLine) {
    const char* path = m_path;
    CTxt name;
    m_path.GetFileTxt(2, name);
    if (m_mgr.m_barType == kBarUnset) NameFromUnderscores(name);

    // Line by line through the process-wide line reader, or (the usual way) a block at a time.
    CBarFileLines file;
    CTextFileLines blocks(kLineBuffer);
    int totalLines = 1000000000;  // unknown while reading line by line
    if (byLine) {
        if (BarIsFolder(path) || !file.Open(path)) {
            const int error = BarIsFolder(path) ? EISDIR : errno;
            m_msg.Format("Cannot open %s (%s)", path, std::strerror(error));
            return CBarMgr::kErrOpen;
        }
    } else {
        CTxt reason;
        if (BarIsFolder(path) || blocks.Open(path, reason) < 0) {
            const int error = BarIsFolder(path) ? EISDIR : blocks.GetOpenError();
            m_msg.Format("Cannot open CSV Export File at %s\r\n(Cannot open '%s' (%s))", path, path,
                         std::strerror(error));
            return CBarMgr::kErrOpen;
        }
        // The count only feeds the progress window's "n of m"; without one the bar list grows
        // by doubling, which costs less than reading the file through twice.
        if (BarProgressOn(m_mgr)) {
            totalLines = blocks.CountLines() + 1;
            m_mgr.ReserveBars(totalLines);
        }
    }

    const std::unique_ptr<char[]> buffer(new char[kLineBuffer + 1]);
    const char* line = nullptr;
    int lineLength = 0;
    auto next = [&] {
        if (!byLine) return (line = blocks.Next(&lineLength)) != nullptr;
        line = buffer.get();
        if (file.Next(buffer.get(), kLineBuffer + 1) < 0) return false;
        lineLength = static_cast<int>(std::strlen(line));
        return true;
    };
    const TextLayout* layout = &kLayoutNone;
    bool plainLines = false;  // lines are tried in their plain form first (ReadPlainLine)
    int lineNo = 0;
    int accepted = 0;

    // The bars go straight into the manager's storage and join its list kBatch at a time, in the
    // order of the lines. The list starts empty and the bars are numbered as they are accepted, so
    // AddBar's replace mode would find no bar to replace: each bar is appended as AddBar appends it.
    constexpr int kBatch = 256;
    CBarMgrData* batch = nullptr;  // storage for kBatch bars, the first `used` of them written
    int used = 0;
    int batchLine = 0;  // the line of the batch's first bar
    auto listBatch = [&] {
        if (!batch) return true;
        CBarMgrData* const first = batch;
        const int firstIndex = m_mgr.GetSize();
        m_mgr.GiveBackRecords(kBatch - used);
        batch = nullptr;
        if (!m_mgr.AppendTaken(first, used)) return false;
        for (int index = (firstIndex + 99) / 100 * 100; index < firstIndex + used; index += 100)
            BarProgress(m_mgr, "Loading Bar Data", index - 1, totalLines);
        used = 0;
        return true;
    };
    auto addBar = [&](CBarMgrData& bar) {  // 0, or the out-of-memory result
        if (!batch) {
            if (!(batch = m_mgr.TakeStorage(kBatch))) return OutOfMemory(lineNo);
            batchLine = lineNo;
        }
        bar.barNo = ++accepted;
        m_mgr.CorrectPrices(bar);
        new (batch + used++) CBarMgrData(bar);
        return used == kBatch && !listBatch() ? OutOfMemory(batchLine) : 0;
    };
    // The plain lines are read where they lie in the block; at any other line this stops, and next
    // hands that line out. 1 when the block's bytes were all taken, else 0 or an error.
    BlockPart parts[kMaxBlockParts];
    std::unique_ptr<CPartsCrew> crew;  // the helpers, started at the first large block
    const int partsWanted = BlockParts();
    auto readPlainLines = [&]() -> int {
        const char* begin;
        const char* end;
        if (!blocks.Peek(&begin, &end)) return 0;
        int partCount = 1;
        std::function<void(int)> readPart;
        if (end - begin >= kPartsFrom) {
            try {
                partCount = SplitBlock(begin, end, parts, partsWanted);
                for (int i = 1; i < partCount; ++i)
                    if (!parts[i].bars) parts[i].bars.reset(new CBarMgrData[kHelperBars]);
                if (partCount > 1 && !crew) crew.reset(new CPartsCrew(partsWanted - 1));
                readPart = [&parts, end, layout](int i) { ReadBlockPart(parts[i + 1], end, *layout); };
            } catch (const std::exception&) {  // no memory or no thread: this one reads it all
                partCount = 1;
            }
            if (partCount > 1) crew->Start(partCount - 1, readPart);
        }
        const char* const ownEnd = partCount > 1 ? parts[1].begin : end;
        const char* p = begin;
        int result = 0;
        CBarMgrData bar;
        while (p < ownEnd && result == 0) {
            const char* after = ReadPlainLine(p, end, *layout, bar);
            if (!after) break;
            ++lineNo;
            result = addBar(bar);
            p = after;
        }
        if (partCount > 1) {
            crew->Wait();
            for (int k = 1; k < partCount && p == parts[k].begin && result == 0; ++k) {
                for (int i = 0; result == 0 && i < parts[k].count; ++i) {
                    ++lineNo;
                    result = addBar(parts[k].bars[i]);
                }
                if (result == 0) p = parts[k].stop;
            }
        }
        if (result) return result;
        blocks.Skip(static_cast<size_t>(p - begin));
        return p == end ? 1 : 0;
    };

    for (;;) {
        if (plainLines) {
            const int result = readPlainLines();
            if (result < 0) return result;
            if (result == 1) continue;
        }
        if (!next()) break;
        ++lineNo;
        if (lineNo == 1 && std::strncmp(line, kUtf8Mark, 3) == 0) {
            // A spreadsheet's "CSV UTF-8": the mark before the header is no part of it.
            line += 3;
            lineLength -= 3;
        }
        if (lineNo == 1 && !byLine) {
            layout = &LayoutOf(line);
            NameFromWords(layout->name, name);
            plainLines = g_plainLines.load(std::memory_order_relaxed);
        }
        CBarMgrData bar;
        if (!plainLines || !ReadPlainLine(line, line + lineLength + 1, *layout, bar)) {
            if (IsBlankLine(line)) continue;
            const LineFields fields(line, static_cast<size_t>(lineLength));
            const char* why = ParseDateTime(fields, layout->date, bar.dt);
            if (why) {
                if (lineNo > 1) Skip(lineNo, why, line);  // the first line is the header
                continue;
            }
            const int p = layout->priceField;
            bar.open = fields.Float(p);
            bar.high = fields.Float(p + 1);
            bar.low = fields.Float(p + 2);
            bar.close = fields.Float(p + 3);
            bar.volume = fields.Float(layout->volumeField) + fields.Float(layout->volumeField2);
        }
        if (const int result = addBar(bar)) return result;
    }
    if (!listBatch()) return OutOfMemory(batchLine);
    m_numberedInOrder = true;  // bars numbered 1, 2, ... in the order of the list
    if (byLine) file.Close();
    BarProgress(m_mgr, "Loading Bar Data", lineNo - 1, lineNo);
    return 0;
}
