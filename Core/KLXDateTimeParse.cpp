// Date-times read from texts: the text setters, the converters to YYYYMMDD and HHMMSS numbers and
// the user's short-date order.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "Core/Clock.h"
#include "Core/DateTimeTrace.h"
#include "Core/KLXDateTime.h"
#include "Core/KLXDateTimeNames.h"
#include "Core/ShortDatePattern.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"

namespace {
constexpr int kMaxText = 1000;  // texts are read up to this length

// atoi without its overflow: values beyond int saturate.
int ToInt(const char* text) {
    const long long v = strtoll(text, nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Two-digit years: 0..69 are 2000..2069, 70..99 are 1970..1999. Other numbers stay as they are (a
// negative year is not a date, whatever its size).
int WidenYear(int y) {
    if (y >= 0 && y < 70) y += 2000;
    if (y >= 0 && y < 100) y += 1900;
    return y;
}

int CurrentYear() { return KlxLocalNow().year; }

// A copy of at most kMaxText characters, blanks and tabs trimmed at both ends.
struct TrimmedText {
    char text[kMaxText + 1];
    explicit TrimmedText(const char* source) {
        strncpy(text, source ? source : "", kMaxText);
        text[kMaxText] = 0;
        StrTrim(text);
    }
};

bool IsWord(const char* text, const char* keyword) { return StrCmpNoCase(text, keyword, 1) == 0; }

bool EndsWithNoCase(const char* text, const char* end) {
    const size_t n = strlen(text), k = strlen(end);
    return n >= k && StrCmpNoCase(text + n - k, end, 1) == 0;
}

// Month of a name by its abbreviation: either text may be a prefix of the other ("March", "mar");
// when several match the later month wins ("Ju" is July). 0 for none; an empty field names no month.
int MonthByName(const char* field) {
    if (!field || !*field) return 0;
    int found = 0;
    for (int m = 0; m < 12; ++m)
        if (StrCmpNoCase(field, kKlxMonthAbbr[m], 0) == 0) found = m + 1;
    return found;
}

// Field n of text, trimmed.
CTxt TrimmedField(const char* text, char delim, int n) {
    char field[kMaxText + 1];
    strfld(text, delim, n, 0, field, sizeof field);
    StrTrim(field);
    return CTxt(field);
}

int DigitRun(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    int k = 0;
    while (isdigit(static_cast<unsigned char>(text[k]))) ++k;
    return k;
}

// Hour, minute and second fields of a "h:mm[:ss]" text: HHMMSS, or -1, -2, -3.
int TimeFields(const char* text, int* hour) {
    const int h = strfldInt(text, ':', 1);
    if (h < 0 || h > 23) return -1;
    const int m = strfldInt(text, ':', 2);
    if (m < 0 || m > 59) return -2;
    const int s = strfldInt(text, ':', 3);
    if (s < 0 || s > 59) return -3;
    *hour = h;
    return m * 100 + s;
}

// The user's short-date order: field positions within a '/'-separated date, read once.
struct ShortDateOrder {
    bool read = false;
    int day = 2;
    int month = 1;
    int year = 3;
};
ShortDateOrder g_order;

const ShortDateOrder& UserShortDateOrder() {
    if (g_order.read) return g_order;
    g_order = ShortDateOrder();
    g_order.read = true;  // once per process, also when nothing is found
    char pattern[kMaxText + 1];
    if (KlxGetShortDatePattern(pattern, sizeof pattern) <= 0) return g_order;
    for (char* p = pattern; *p; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
    const int fields = strfldCount(pattern, '/');
    for (int i = 1; i <= fields; ++i) {
        const CTxt field = TrimmedField(pattern, '/', i);
        const char first = field.IsFilled() ? field.GetAt(0) : 0;
        if (first == 'D')
            g_order.day = i;
        else if (first == 'M')
            g_order.month = i;
        else if (first == 'Y')
            g_order.year = i;
    }
    KlxDateTimeTrace("BT-AB", 2, "Detecetd DateFormat: %s (Day=%d, Month=%d, Year=%d)", pattern, g_order.day,
                     g_order.month, g_order.year);
    return g_order;
}
}  // namespace

// ---------------------------------------------------------------- free converters

int DateTxtToInt(const char* text) {
    const int n = ToInt(text);
    if (n > 17999999 && n <= 29991231) return n;  // YYYYMMDD as it stands
    if (!strchr(text, '/') && *text) {
        if (strfldCount(text, '-') == 3) {  // year-month-day
            const int y = WidenYear(strfldInt(text, '-', 1));
            if (y < 1900 || y > 2999) return -1;
            const int m = strfldInt(text, '-', 2);
            if (m < 1 || m > 12) return -2;
            const int d = strfldInt(text, '-', 3);
            if (d < 1 || d > DaysInMonth(y, m)) return -3;
            return y * 10000 + m * 100 + d;
        }
        if (!isdigit(static_cast<unsigned char>(text[0]))) return -1;
        const int y = WidenYear(n / 10000);  // YYMMDD or YYYYMMDD; month and day are not checked
        if (y < 1900 || y > 2999) return -1;
        return y * 10000 + n % 10000;
    }
    // month/day[/year]; an empty text has no month
    const CTxt yearField = TrimmedField(text, '/', 3);
    const int y =
        strfldCount(text, '/') >= 3 && yearField.IsFilled() ? WidenYear(ToInt(yearField)) : CurrentYear();
    if (y < 1900 || y > 2999) return -1;
    const int m = strfldInt(text, '/', 1);
    if (m < 1 || m > 12) return -2;
    const int d = strfldInt(text, '/', 2);
    if (d < 1 || d > DaysInMonth(y, m)) return -3;
    return y * 10000 + m * 100 + d;
}

int TimeTxtToInt(const char* text) {
    if (!strchr(text, ':')) {
        int n = ToInt(text);
        if (n < 0) return -1;  // no hour is negative
        // The number of digits decides the form, so that leading zeros count: "0015" is 00:15,
        // "000709" 00:07:09.
        const int digits = DigitRun(text);
        if (digits == 3 || digits == 4) return n * 100;  // HHMM
        if (digits == 5 || digits == 6) return n;        // HHMMSS
        if (n < 24) n *= 100;                            // hours
        return n < 2400 ? n * 100 : n;
    }
    int h = 0;
    const int ms = TimeFields(text, &h);
    if (ms < 0) return ms;
    if (StrFindNoCase(text, "PM") >= 0) {
        if (h < 12) h += 12;
    } else if (h == 12 && StrFindNoCase(text, "AM") >= 0) {
        h = 0;  // 12:xx AM is just after midnight
    }
    return h * 10000 + ms;
}

// ---------------------------------------------------------------- static converters

int CKLXDateTime::GetDateMDY(int y, int m, int d) {
    y = WidenYear(y);
    if (y < 1900 || y > 2999) return 1;
    if (m < 1 || m > 12) return 2;
    if (d < 1 || d > 31) return 3;
    return y * 10000 + m * 100 + d;
}

int CKLXDateTime::GetTimeHMS(int h, int m, int s) {
    if (h < 0 || h > 23) return 4;
    if (m < 0 || m > 59) return 5;
    if (s < 0 || s > 59) return 6;
    return h * 10000 + m * 100 + s;
}

int CKLXDateTime::GetDateAlpha(const char* text, int yearField, int monthField, int dayField, char delim) {
    const int n = ToInt(text);
    if (n > 0 && IsDate(static_cast<uint32_t>(n))) return n;
    CTxt work(text);
    if (strfldCount(text, '-') > 2 && monthField == 2) {
        // day-month-year with dashes, the month as a name or a number
        const CTxt monthTxt = TrimmedField(text, '-', 2);
        int m = MonthByName(monthTxt);
        if (!m) m = ToInt(monthTxt);
        work.Format("%d/%d/%d", WidenYear(strfldInt(text, '-', 3)), m, n);
        yearField = 1;
        dayField = 3;
        delim = '/';
    } else if (yearField == -1) {
        // "Mar 5": month name first, this year
        const CTxt first = TrimmedField(text, ' ', 1);
        if (first.IsEmpty()) return 1;
        const int m = MonthByName(first);
        if (!m) return 2;
        work.Format("/%d/%d", m, strfldInt(text, ' ', 2));
        yearField = 1;
        monthField = 2;
        dayField = 3;
        delim = '/';
    }
    const CTxt yearTxt = TrimmedField(work, delim, yearField);
    const int y = yearTxt.IsFilled() ? WidenYear(ToInt(yearTxt)) : CurrentYear();
    if (y < 1900 || y > 2999) return 1;
    const CTxt monthTxt = TrimmedField(work, delim, monthField);
    int m =
        monthTxt.IsFilled() && isdigit(static_cast<unsigned char>(monthTxt.GetAt(0))) ? ToInt(monthTxt) : 0;
    if (const int byName = MonthByName(monthTxt)) m = byName;
    if (m < 1 || m > 12) return 2;
    const int d = strfldInt(work, delim, dayField);
    if (d < 1 || d > DayMonth(y, m)) return 3;
    return y * 10000 + m * 100 + d;
}

int CKLXDateTime::GetTimeAlpha(const char* text) {
    if (!strchr(text, ':')) {
        const double v = atof(text);
        if (v == std::trunc(v)) return TimeTxtToInt(text);
        // Hours with a fraction: a day has 24 of them.
        if (!(v > 0 && v < 24)) return -1;
        const int whole = static_cast<int>(v);
        // The small margin keeps 9.1 from becoming 09:05:59.
        const int s = static_cast<int>((v - whole) * 3600 + 1e-6);
        return whole * 10000 + (s / 60) * 100 + s % 60;
    }
    int h = 0;
    const int ms = TimeFields(text, &h);
    return ms < 0 ? ms : h * 10000 + ms;
}

// ---------------------------------------------------------------- text setters

bool IsDateWordForm(const char* text) {
    if (!text) return true;
    while (*text == ' ' || *text == '\t') ++text;
    if (!isdigit(static_cast<unsigned char>(*text))) return true;  // a keyword, or no number at all
    for (; *text && *text != ' ' && *text != '\t'; ++text)
        if (!isdigit(static_cast<unsigned char>(*text)) && *text != '/' && *text != '-') return false;
    return true;
}

int CKLXDateTime::SetDT(const char* source) {
    const TrimmedText t(source);
    const char* text = t.text;
    if (!*text) {
        Reset();
        return 0;
    }
    if (IsWord(text, "TodayEST") || IsWord(text, "LIVE")) {
        SetNowEST();
        return SetTime(0, 0, 0);
    }
    if (IsWord(text, "NowEST")) return SetNowEST();
    if (IsWord(text, "Today")) {
        SetNow();
        return SetTime(0, 0, 0);
    }
    if (IsWord(text, "Now")) return SetNow();

    char word[kMaxText + 1];
    strfld(text, ' ', 1, 0, word, sizeof word);
    if (ToInt(word) == 0) return -3;
    if (strchr(word, ':')) {  // a time without a date: the time is set, the date refused
        const int time = TimeTxtToInt(word);
        if (time < 0) return -2;
        return SetDT(0u, static_cast<uint32_t>(time));
    }
    const int date = DateTxtToInt(word);
    if (date < 0) return -1;
    CTxt timeText;
    strfldTxt(text, ' ', 2, 3, timeText);  // "10:30:00 PM" is read whole
    const int time = timeText.IsFilled() ? TimeTxtToInt(timeText) : 0;
    if (time < 0) return -2;
    return SetDT(static_cast<uint32_t>(date), static_cast<uint32_t>(time));
}

int CKLXDateTime::SetTime(const char* source) {
    const TrimmedText t(source);
    const char* text = t.text;
    if (!*text) return SetTime(0, 0, 0);
    int time = TimeTxtToInt(text);
    if (IsWord(text, "TodayEST") || IsWord(text, "LIVE") || IsWord(text, "NowEST")) {
        CKLXDateTime eastern;
        eastern.SetNowEST();
        time = eastern.GetTime();
    } else if (IsWord(text, "Today") || IsWord(text, "Now")) {
        CKLXDateTime local;
        local.SetNow();
        time = local.GetTime();
    }
    if (time < 0 || !IsTime(static_cast<uint32_t>(time))) {
        KlxDateTimeTrace("DateTime", 0, "Invalid Time: %d", time);
        return -2;
    }
    int h = time / 10000;
    if (EndsWithNoCase(text, "PM")) {
        h += 12;
        if (h >= 24) h -= 12;
    } else if (h == 12 && EndsWithNoCase(text, "AM")) {
        h = 0;  // "12 AM" is midnight
    }
    return SetTime(static_cast<unsigned char>(h), static_cast<unsigned char>(time % 10000 / 100),
                   static_cast<unsigned char>(time % 100));
}

int CKLXDateTime::SetDate(const char* text) {
    const int date = DateTxtToInt(text);
    if (date < 0) return -1;
    return SetDT(static_cast<uint32_t>(date), 0u);
}

int CKLXDateTime::SetDTCheck(const char* text) { return SetDT(text) < 0 || !IsValid() ? -1 : 0; }

int CKLXDateTime::SetDTDash(const char* text, int yearField) {
    const int first = strfldInt(text, '-', 1), m = strfldInt(text, '-', 2), third = strfldInt(text, '-', 3);
    int y = yearField == 3 ? third : first;
    const int d = yearField == 3 ? first : third;
    if (y >= 1900) y -= 1900;  // else years since 1900 already
    if (y < 0 || y > 255 || m < 0 || m > 255 || d < 0 || d > 255) return 0;
    year = static_cast<uint8_t>(y);
    month = static_cast<uint8_t>(m);
    day = static_cast<uint8_t>(d);
    return IsValid();
}

namespace {

// The digits text[from..to) as a number; -1 when the run is empty, too long or holds another character.
int DigitsValue(const char* text, int from, int to) {
    if (to <= from || to - from > 9) return -1;
    int v = 0;
    for (int i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

// The parts of text split at sep (at most three): their ends; the number of parts.
int SplitAt(const char* text, int length, char sep, int ends[3]) {
    int parts = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] != sep) continue;
        if (parts == 2) return 4;
        ends[parts++] = i;
    }
    ends[parts++] = length;
    return parts;
}

}  // namespace

// The numbers below are those that DateTxtToInt and TimeTxtToInt find in these forms; any text
// whose number those functions would refuse or treat otherwise is left to SetDT.
bool CKLXDateTime::SetDTFixedForm(const char* date10, const char* time4) {
    auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };  // above 9 for any other byte
    const unsigned d[12] = {digit(date10[0]), digit(date10[1]), digit(date10[3]), digit(date10[4]),
                            digit(date10[6]), digit(date10[7]), digit(date10[8]), digit(date10[9]),
                            digit(time4[0]),  digit(time4[1]),  digit(time4[2]),  digit(time4[3])};
    if (date10[2] != '/' || date10[5] != '/') return false;
    for (unsigned v : d)
        if (v > 9) return false;
    const int m = static_cast<int>(d[0] * 10 + d[1]);
    const int dd = static_cast<int>(d[2] * 10 + d[3]);
    const int y = static_cast<int>(d[4] * 1000 + d[5] * 100 + d[6] * 10 + d[7]);
    const int h = static_cast<int>(d[8] * 10 + d[9]);
    const int mi = static_cast<int>(d[10] * 10 + d[11]);
    // The years a date-time stores (SetDT refuses later ones); the calendar and the clock as
    // IsValid tests them.
    // Every month has its 28th: only later days ask the calendar.
    if (y < 1900 || y > 1900 + 255 || m < 1 || m > 12 || dd < 1 || (dd > 28 && dd > DayMonth(y, m)) || h > 23 ||
        mi > 59)
        return false;
    year = static_cast<uint8_t>(y - 1900);
    month = static_cast<uint8_t>(m);
    day = static_cast<uint8_t>(dd);
    hour = static_cast<uint8_t>(h);
    minute = static_cast<uint8_t>(mi);
    second = 0;
    return true;
}

bool CKLXDateTime::SetDTPlain(const char* date, int dateLen, const char* time, int timeLen, int* result) {
    if (dateLen == 10 && timeLen == 4 && SetDTFixedForm(date, time)) {
        *result = 0;
        return true;
    }
    int ymd = -1;
    int ends[3];
    const int number = dateLen == 8 ? DigitsValue(date, 0, 8) : -1;
    if (number >= 0) {
        if (number <= 17999999 || number > 29991231) return false;
        ymd = number;  // taken as it stands, as SetDT takes it
    } else if (dateLen >= 8 && dateLen <= 10 && SplitAt(date, dateLen, '/', ends) == 3) {
        const int m = DigitsValue(date, 0, ends[0]);
        const int d = DigitsValue(date, ends[0] + 1, ends[1]);
        if (ends[0] > 2 || ends[1] - ends[0] - 1 > 2 || ends[2] - ends[1] - 1 != 4) return false;
        const int y = DigitsValue(date, ends[1] + 1, ends[2]);
        if (y < 1900 || y > 2999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
        ymd = y * 10000 + m * 100 + d;
    } else {
        return false;
    }
    int hms = 0;
    const int digits = timeLen == 4 || timeLen == 6 ? DigitsValue(time, 0, timeLen) : -1;
    if (digits >= 0) {
        hms = timeLen == 4 ? digits * 100 : digits;
    } else if (timeLen > 0) {
        const int parts = SplitAt(time, timeLen, ':', ends);
        if (parts < 2 || parts > 3 || ends[0] > 2) return false;
        const int h = DigitsValue(time, 0, ends[0]);
        const int m = DigitsValue(time, ends[0] + 1, ends[1]);
        const int s = parts == 3 ? DigitsValue(time, ends[1] + 1, ends[2]) : 0;
        if (ends[1] - ends[0] - 1 > 2 || (parts == 3 && ends[2] - ends[1] - 1 > 2)) return false;
        if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
        hms = h * 10000 + m * 100 + s;
    }
    *result = SetDT(static_cast<uint32_t>(ymd), static_cast<uint32_t>(hms));
    return true;
}

void CKLXDateTime::ResetShortDateOrder() { g_order = ShortDateOrder(); }

int CKLXDateTime::SetDTConvLocalTxt(const char* text, CTxt& out) {
    const ShortDateOrder& order = UserShortDateOrder();
    CTxt date, rest;
    strfldTxt(text, ' ', 1, 0, date);
    strfldTxt(text, ' ', 2, 99, rest);
    out.Format("%d/%d/%d %s", strfldInt(date, '/', order.month), strfldInt(date, '/', order.day),
               strfldInt(date, '/', order.year), static_cast<const char*>(rest));
    return out.GetLength();
}

int CKLXDateTime::SetDTConvLocal(const char* text) {
    CTxt converted;
    SetDTConvLocalTxt(text, converted);
    return SetDT(static_cast<const char*>(converted));
}
