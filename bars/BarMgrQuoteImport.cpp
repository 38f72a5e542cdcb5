// The CSV files of the two daily-quote services read into a bar manager: one day a line, newest
// first, "date,open,high,low,close,volume[,...]" after a header line, which is skipped because its
// date does not read as one. Every bar is dated at 16:00.
#include <cstring>
#include <exception>
#include <string>

#include "Core/FileUtil.h"
#include "Core/KLXDateTime.h"
#include "Core/StrFld.h"
#include "Core/TxtArray.h"
#include "bars/BarMgr.h"

namespace {
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr uint32_t kBarTime = 160000;

// YYYYMMDD, or a number of 99 or less for a text that is no date.
int QuoteDate(const char* field, bool dayMonthNameYear) {
    if (dayMonthNameYear) return CKLXDateTime::GetDateAlpha(field, 3, 2, 1, '-');  // 2-Jan-19
    std::string digits;                                                           // 2019-01-02
    for (const char* p = field; *p; ++p)
        if (*p != '-') digits += *p;
    return DateTxtToInt(digits.c_str());
}

int ImportQuoteCSV(CBarMgr& mgr, const char* path, CTxt& msg, int save, int deleteFile, bool dayMonthNameYear) {
    CTxtArray lines;
    // keepLast: the oldest day is the last line, often without a line end.
    if (lines.LoadFromFile(path, msg, 1) < 1) return CBarMgr::kErrOpen;
    mgr.SetBarTypeValue(kBarDaily);
    mgr.SetInterval(1);
    if (!*mgr.GetSymbol()) {
        CTxt name;
        CTxt(path).GetFileTxt(2, name);
        mgr.SetSymbol(name);
    }
    mgr.ReleaseBars();

    int barNo = 0;
    for (int i = lines.GetSize() - 1; i >= 0; --i) {
        CTxt line(lines.GetAtTxt(i));
        if (i == 0 && std::strncmp(line, kUtf8Mark, 3) == 0) line.RemoveRange(0, 3);
        line.Trim(' ');
        CTxt field;
        strfldTxt(line, ',', 1, 1, field);
        const int date = QuoteDate(field, dayMonthNameYear);
        if (date <= 99) continue;
        CKLXDateTime dt;
        dt.SetDT(static_cast<uint32_t>(date), kBarTime);
        if (!dt.IsValid()) {
            msg.Format("Invalid date/time in %s (%d)", static_cast<const char*>(field), date);
            continue;
        }
        const float close = strfldFlt(line, ',', 5);
        float open = strfldFlt(line, ',', 2), high = strfldFlt(line, ',', 3), low = strfldFlt(line, ',', 4);
        // A missing price ("-" or 0) takes the close.
        if (open <= 0) open = close;
        if (high <= 0) high = close;
        if (low <= 0) low = close;
        if (mgr.AddBar(&dt, open, high, low, close, strfldFlt(line, ',', 6), ++barNo, 0, 0) < 0) {
            msg.Format("Out of memory at line %d of %s", i + 1, path);
            mgr.ReleaseBars();
            return CBarMgr::kErrMemory;
        }
    }
    if (deleteFile == 1) FileDelete(path, 1);

    if (mgr.GetSize() == 0) {
        if (save != 1) return 0;
        // Nothing to replace the symbol's bar file with: a failure, never an empty success.
        msg.Format("No Data to save\r\nNo daily quotes in %s", path);
        return CBarMgr::kErrNoBars;
    }
    mgr.SortBars();
    return save == 1 ? mgr.SaveBars(msg, 0) : mgr.GetSize();
}


int ImportGuarded(CBarMgr& mgr, const char* path, CTxt& msg, int save, int deleteFile, bool dayMonthNameYear) {
    try {
        return ImportQuoteCSV(mgr, path, msg, save, deleteFile, dayMonthNameYear);
    } catch (const std::exception& e) {
        mgr.ReleaseBars();
        msg.Format("Cannot import %s (%s)", path ? path : "", e.what());
        return CBarMgr::kErrMemory;
    }
}
}  // namespace

int CBarMgr::ImportYahooCSV(const char* path, CTxt& msg, int save, int deleteFile) {
    return ImportGuarded(*this, path, msg, save, deleteFile, false);
}

int CBarMgr::ImportGoogleCSV(const char* path, CTxt& msg, int save, int deleteFile) {
    return ImportGuarded(*this, path, msg, save, deleteFile, true);
}
