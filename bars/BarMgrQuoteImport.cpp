// The CSV files of the two daily-quote services read into a bar manager: one day a line,
// "date,open,high,low,close,volume[,...]" after a header line, which is skipped because its date
// does not read as one. Every bar is dated at 16:00.
//
// Answers come in either order (the old services wrote the newest day first, today's downloads
// the oldest first) and with further columns ("Adj Close" before or after "Volume"): the bars are
// put in date order whatever the order of the lines, and where the header names its columns they
// are taken by name. An answer is outside input: a row is a bar only when every field it needs
// reads as a number and its prices fit together. A day without prices ("null" in every column),
// a row cut short (a download whose end was lost) or with a field that does not read is skipped
// and counted in the message, never made a bar of zeros or of the neighbouring column.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Core/FileUtil.h"
#include "Core/KLXDateTime.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"
#include "bars/BarMgr.h"
#include "bars/QuoteImport.h"

namespace {
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr uint32_t kBarTime = 160000;

// YYYYMMDD, or a number of 99 or less for a text that is no date.
int QuoteDate(const std::string& field, bool dayMonthNameYear) {
    if (dayMonthNameYear) return CKLXDateTime::GetDateAlpha(field.c_str(), 3, 2, 1, '-');  // 2-Jan-19
    std::string digits;                                                                   // 2019-01-02
    for (char c : field)
        if (c != '-') digits += c;
    return DateTxtToInt(digits.c_str());
}

std::vector<std::string> SplitFields(const char* line) {
    std::vector<std::string> fields;
    for (const char* p = line;; ++p) {
        const char* end = std::strchr(p, ',');
        fields.emplace_back(p, end ? end : p + std::strlen(p));
        if (!end) break;
        p = end;
    }
    return fields;
}

std::string TrimBlanks(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The columns of open, high, low, close and volume, counted from 0 (the date is column 0).
struct QuoteColumns {
    int column[5] = {1, 2, 3, 4, 5};
    int needed = 6;  // fields a row must have: fewer tell a row cut short

    // From a header that names all five (ignoring case); any other header keeps the fixed places.
    bool FromHeader(const std::vector<std::string>& names) {
        static const char* const kNames[5] = {"Open", "High", "Low", "Close", "Volume"};
        QuoteColumns named;
        for (int k = 0; k < 5; ++k) {
            named.column[k] = -1;
            for (size_t i = 1; i < names.size(); ++i)
                if (StrCmpNoCase(kNames[k], TrimBlanks(names[i]).c_str(), 1) == 0) named.column[k] = static_cast<int>(i);
            if (named.column[k] < 0) return false;
        }
        named.needed = static_cast<int>(names.size());
        *this = named;
        return true;
    }
};

enum FieldRead { kNumber, kMissing, kNotANumber };

// A field of a row: a number (blanks around it allowed), the services' mark of a missing price
// ("-"), or neither ("null", empty, "97.4x", a number beyond range).
FieldRead ReadField(const std::string& field, double& value) {
    const std::string text = TrimBlanks(field);
    if (text == "-") return kMissing;
    if (text.empty()) return kNotANumber;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    if (*end != 0 || errno == ERANGE || !std::isfinite(value)) return kNotANumber;
    return kNumber;
}

// A day of the answer; why it gives no bar, or null with the bar's prices set.
const char* ReadRow(const std::vector<std::string>& fields, const QuoteColumns& columns, CBarMgrData& bar) {
    if (static_cast<int>(fields.size()) < columns.needed) {
        bool anyPrice = false;
        double v;
        for (size_t i = 1; i < fields.size(); ++i) anyPrice = anyPrice || ReadField(fields[i], v) == kNumber;
        return anyPrice ? "cut short" : "no price";
    }
    double value[5] = {0, 0, 0, 0, 0};
    FieldRead read[5];
    int numbers = 0;
    for (int k = 0; k < 5; ++k) {
        read[k] = ReadField(fields[static_cast<size_t>(columns.column[k])], value[k]);
        if (read[k] == kNumber && k < 4) ++numbers;
    }
    if (numbers == 0) return "no price";
    for (int k = 0; k < 5; ++k)
        if (read[k] == kNotANumber || (k == 3 && read[k] != kNumber)) return "a field is not a number";
    // A price of 0 or less, or "-", is a price the service left out: it takes the close. The
    // prices given must fit together (an open below a low the service left out is raised to the
    // close later, as it always was).
    const double close = value[3];
    if (close <= 0) return "no close";
    bool given[3];
    for (int k = 0; k < 3; ++k) given[k] = read[k] == kNumber && value[k] > 0;
    const double open = given[0] ? value[0] : close, high = given[1] ? value[1] : close, low = given[2] ? value[2] : close;
    const double top = given[1] ? high : HUGE_VAL, bottom = given[2] ? low : -HUGE_VAL;
    if (top < bottom || close > top || close < bottom || (given[0] && (open > top || open < bottom)))
        return "prices do not fit together";
    bar.open = static_cast<float>(open);
    bar.high = static_cast<float>(high);
    bar.low = static_cast<float>(low);
    bar.close = static_cast<float>(close);
    bar.volume = read[4] == kNumber ? static_cast<float>(value[4]) : 0.0f;
    return nullptr;
}

// The rows that gave no bar: how many, and the first with its line and why.
struct SkippedRows {
    int count = 0;
    CTxt first;
    void Add(int lineNo, const char* why) {
        if (++count == 1) first.Format("line %d: %s", lineNo, why);
    }
    // "%d lines skipped (first line %d: why)", or "" when every row read.
    void Note(CTxt& note) const {
        note = "";
        if (count > 0)
            note.Format("%d line%s skipped (first %s)", count, count == 1 ? "" : "s", static_cast<const char*>(first));
    }
    void AppendTo(CTxt& msg, bool afterText) const {
        if (count == 0) return;
        CTxt note;
        Note(note);
        if (!afterText) {
            msg = note;
            return;
        }
        msg += "\r\n";
        msg += note;
    }
};

int ImportQuoteCSV(CBarMgr& mgr, const char* path, CTxt& msg, int save, int deleteFile, bool dayMonthNameYear,
                   CTxt& skippedNote) {
    CTxtArray lines;
    // keepLast: the last line often has no line end.
    if (lines.LoadFromFile(path, msg, 1) < 1) return CBarMgr::kErrOpen;
    mgr.SetBarTypeValue(kBarDaily);
    mgr.SetInterval(1);
    if (!*mgr.GetSymbol()) {
        CTxt name;
        CTxt(path).GetFileTxt(2, name);
        mgr.SetSymbol(name);
    }
    mgr.ReleaseBars();

    std::vector<CBarMgrData> bars;
    QuoteColumns columns;
    bool headerSeen = false;
    bool dateMessage = false;
    SkippedRows skipped;
    for (int i = 0; i < lines.GetSize(); ++i) {
        CTxt line(lines.GetAtTxt(i));
        if (i == 0 && std::strncmp(line, kUtf8Mark, 3) == 0) line.RemoveRange(0, 3);
        line.Trim(' ');
        const std::vector<std::string> fields = SplitFields(line);
        const std::string dateText = TrimBlanks(fields[0]);
        const int date = QuoteDate(dateText, dayMonthNameYear);
        if (date <= 99) {
            // The header names the columns; any other line without a date is no day.
            if (!headerSeen && bars.empty() && fields.size() > 1) headerSeen = columns.FromHeader(fields);
            continue;
        }
        CBarMgrData bar;
        bar.dt.SetDT(static_cast<uint32_t>(date), kBarTime);
        if (!bar.dt.IsValid()) {
            msg.Format("Invalid date/time in %s (%d)", static_cast<const char*>(CTxt(fields[0].c_str())), date);
            dateMessage = true;
            continue;
        }
        if (const char* why = ReadRow(fields, columns, bar)) {
            skipped.Add(i + 1, why);
            continue;
        }
        bars.push_back(bar);
    }
    if (deleteFile == 1) FileDelete(path, 1);
    skipped.Note(skippedNote);

    // Date order whatever the order of the answer; a day given twice is taken once (its first line).
    std::stable_sort(bars.begin(), bars.end(),
                     [](const CBarMgrData& a, const CBarMgrData& b) { return CompareBarTime(a.dt, b.dt) < 0; });
    bars.erase(std::unique(bars.begin(), bars.end(),
                           [](const CBarMgrData& a, const CBarMgrData& b) { return CompareBarTime(a.dt, b.dt) == 0; }),
               bars.end());
    for (const CBarMgrData& bar : bars) {
        if (mgr.AddBar(&bar.dt, bar.open, bar.high, bar.low, bar.close, bar.volume, mgr.GetSize() + 1, 0, 0) < 0) {
            msg.Format("Out of memory reading %s", path);
            mgr.ReleaseBars();
            return CBarMgr::kErrMemory;
        }
    }

    if (mgr.GetSize() == 0) {
        if (save != 1) {
            skipped.AppendTo(msg, dateMessage);
            return 0;
        }
        // Nothing to replace the symbol's bar file with: a failure, never an empty success.
        msg.Format("No Data to save\r\nNo daily quotes in %s", path);
        skipped.AppendTo(msg, true);
        return CBarMgr::kErrNoBars;
    }
    if (save != 1) {
        skipped.AppendTo(msg, dateMessage);
        return mgr.GetSize();
    }
    const int saved = mgr.SaveBars(msg, 0);
    skipped.AppendTo(msg, true);
    return saved;
}

}  // namespace

int ImportQuoteFile(CBarMgr& mgr, const char* path, CTxt& msg, int save, int deleteFile, bool dayMonthNameYear,
                    CTxt& skippedNote) {
    skippedNote = "";
    try {
        return ImportQuoteCSV(mgr, path, msg, save, deleteFile, dayMonthNameYear, skippedNote);
    } catch (const std::exception& e) {
        mgr.ReleaseBars();
        msg.Format("Cannot import %s (%s)", path ? path : "", e.what());
        return CBarMgr::kErrMemory;
    }
}

int CBarMgr::ImportYahooCSV(const char* path, CTxt& msg, int save, int deleteFile) {
    CTxt skipped;
    return ImportQuoteFile(*this, path, msg, save, deleteFile, false, skipped);
}

int CBarMgr::ImportGoogleCSV(const char* path, CTxt& msg, int save, int deleteFile) {
    CTxt skipped;
    return ImportQuoteFile(*this, path, msg, save, deleteFile, true, skipped);
}
