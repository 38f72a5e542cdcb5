// The daily-quote download of the set: local bars, freshness, request, import and the merge into
// the symbol's daily bar file.
#include <algorithm>
#include <exception>
#include <new>
#include <vector>

#include "Core/FileUtil.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "bars/BarFileName.h"
#include "bars/BarFileSystem.h"
#include "bars/BarMgrSet.h"
#include "bars/QuoteFetch.h"
#include "bars/QuoteImport.h"
#include "bars/QuoteRequest.h"

namespace {
int Import(const QuoteService& service, CBarMgr& mgr, const char* path, CTxt& msg, int save, CTxt& skipped) {
    return ImportQuoteFile(mgr, path, msg, save, 1, service.dayMonthNameYear, skipped);
}

// The note on the rows of the answer that gave no bar follows the message.
void AppendSkipped(CTxt& msg, const CTxt& skipped) {
    if (skipped.IsEmpty()) return;
    msg += "\r\n";
    msg += skipped;
}

// The date of dt at 00:00:00.
CKLXDateTime DayOf(const CKLXDateTime& dt) {
    CKLXDateTime day = dt;
    day.SetTime(0, 0, 0);
    return day;
}

// Puts the bars in date order, numbered 1..n. A daily file that an import of newest-first answers
// once saved out of order (a day appended after a later one) is read in order again, so the last
// bar is the latest day and the next download starts after it.
void OrderByDate(CBarMgr& mgr) {
    std::vector<CBarMgrData> bars;
    for (int i = 0; i < mgr.GetSize(); ++i) bars.push_back(*mgr.GetBar(i));
    if (std::is_sorted(bars.begin(), bars.end(),
                       [](const CBarMgrData& a, const CBarMgrData& b) { return CompareBarTime(a.dt, b.dt) < 0; }))
        return;
    std::stable_sort(bars.begin(), bars.end(),
                     [](const CBarMgrData& a, const CBarMgrData& b) { return CompareBarTime(a.dt, b.dt) < 0; });
    mgr.ReleaseBars();
    for (const CBarMgrData& bar : bars)
        if (mgr.AddBar(&bar.dt, bar.open, bar.high, bar.low, bar.close, bar.volume, mgr.GetSize() + 1, 0, 0) < 0)
            throw std::bad_alloc();
    CTxt range;
    mgr.GetRangeTxt(range);  // the first and last bar's date-times
}
}  // namespace

int CBarMgrSet::LoadDailyYahoo(CSymInfo* sym, CTxt& msg, int skipLocal) {
    return LoadDaily(kQuoteServiceYahoo, sym, msg, skipLocal);
}

int CBarMgrSet::LoadDailyGoogle(CSymInfo* sym, CTxt& msg, int skipLocal) {
    return LoadDaily(kQuoteServiceGoogle, sym, msg, skipLocal);
}

void CBarMgrSet::GetDownloadFolder(CTxt& folder) const {
    if (m_dataFolder.IsFilled())
        folder = m_dataFolder;
    else
        GetBarDataFolder(folder);
}

int CBarMgrSet::LoadDaily(const QuoteService& service, CSymInfo* sym, CTxt& msg, int skipLocal) {
    if (!sym) {
        msg = "Missing symbol";
        return kErrLoad;
    }
    CTxt key;
    key.Format("%s|%s", service.name, static_cast<const char*>(sym->m_symbol));
    if (m_skipFailed) {
        for (const FailedDownload& failed : m_failed) {
            if (StrCmpNoCase(failed.key, key, 1) == 0) {
                msg = failed.msg;
                return failed.result;
            }
        }
    }
    int result;
    try {
        result = LoadDailyOnce(service, sym, msg, skipLocal);
    } catch (const std::exception& e) {
        msg.Format("Cannot load daily bars of %s (%s)", static_cast<const char*>(sym->m_symbol), e.what());
        result = CBarMgr::kErrMemory;
    }
    if (result < 0 && m_skipFailed) m_failed.push_back({key, result, msg});
    return result;
}

int CBarMgrSet::LoadDailyOnce(const QuoteService& service, CSymInfo* sym, CTxt& msg, int skipLocal) {
    const CTxt symbol(sym->m_symbol);
    // The symbol names the folder of the download and of the bar file (masked where it cannot).
    CTxt why, folderName;
    if (GetBarSymbolName(symbol, folderName, why) < 0) {
        msg.Format("Sym=%s cannot be a folder or file name (%s)", static_cast<const char*>(symbol),
                   static_cast<const char*>(why));
        return CBarMgr::kErrBadSymbol;
    }
    if (m_tradingDay.IsEmpty()) GetLastTradingDay();
    const CKLXDateTime lastDay = m_tradingDay;  // the end of the request
    CTxt folder;
    GetDownloadFolder(folder);
    CKLXDateTime firstDay;
    firstDay.SetDT(static_cast<uint32_t>(m_startDate), 0);

    CBarMgr local;
    local.SetSymbol(symbol);
    local.SetDataFolderPath(folder);
    local.SetFlag(CBarMgr::kFlagNoProgress, 1);
    bool hasLocal = false;
    if (skipLocal != 1) {
        CTxt loadMsg;
        const int loaded = local.LoadSymbol(symbol, kBarDaily, 1, loadMsg);
        if (loaded < 0 && BarFileExists(local.GetFileName())) {
            // A bar file that is there but cannot be read is never replaced by a download.
            msg = loadMsg;
            return loaded;
        }
        hasLocal = loaded > 0;
        if (hasLocal) OrderByDate(local);
    }
    if (hasLocal) {
        if (service.dayMonthNameYear) GetLastTradingDay();
        const CKLXDateTime last = local.GetLastBarDT();
        const float days = last.GetDiffDays(&m_tradingDay);
        if (service.dayMonthNameYear ? days < 1 : days <= 0) {
            sym->m_lastBarTime = last;
            msg.Format("Symbol %s is current: %d", static_cast<const char*>(symbol), last.GetDate(0));
            return 0;
        }
        firstDay = DayOf(last);
        firstDay.ShiftDate(1, 0);
    }

    CTxt address, url, path;
    GetQuoteServiceAddress(service, address);
    FormatQuoteRequest(service, address, *sym, firstDay, lastDay, url);
    path.Format("%s/%s/%s", static_cast<const char*>(folder), static_cast<const char*>(folderName),
                service.fileName);
    BarMakeDirs(path, 1);
    CTxt reason;
    int fetched;
    if (address.IsEmpty()) {
        reason.Format("No address of the %s quote service: set %s in section BarMgr of the settings", service.name,
                      service.addressKey);
        fetched = 1;
    } else {
        fetched = FetchQuotes(url, path, reason);
    }
    if (fetched != 0) {
        FileDelete(path, 1);  // an error text is no download
        msg.Format("Load Error: %s", static_cast<const char*>(url));
        if (reason.IsFilled()) {
            msg += "\r\n";
            msg += reason;
        }
        LOGTRACE("BarMgr", 1, "Load Error: %s (%s)", static_cast<const char*>(url), static_cast<const char*>(reason));
        return kErrLoad;
    }

    CBarMgr download;
    download.SetSymbol(symbol);
    download.SetDataFolderPath(folder);
    download.SetFlag(CBarMgr::kFlagNoProgress, 1);
    if (!hasLocal) {
        CTxt skipped;
        const int imported = Import(service, download, path, msg, 1, skipped);
        if (imported < 0) {
            sym->m_lastBarTime.Reset();
            return imported;
        }
        download.GetRangeTxt(msg);
        AppendSkipped(msg, skipped);
        sym->m_lastBarTime = download.GetLastBarDT();
        return imported;
    }

    const CKLXDateTime last = local.GetLastBarDT();
    CTxt skipped;
    const int imported = Import(service, download, path, msg, 0, skipped);
    if (imported < 0) {
        sym->m_lastBarTime = last;
        return imported;
    }
    // Only days after the last local bar (the latest day, the bars being in date order) are added:
    // an answer that starts earlier (or a service that ignores the start day) must not put a day
    // into the file twice. The import gives its bars in date order, whatever the answer's order.
    int added = 0;
    for (int i = 0; i < download.GetSize(); ++i) {
        const CBarMgrData bar = *download.GetBar(i);
        if (CompareBarTime(bar.dt, last) <= 0) continue;
        if (local.AddBar(&bar.dt, bar.open, bar.high, bar.low, bar.close, bar.volume, local.GetSize() + 1, 0, 0) < 0) {
            msg.Format("Out of memory adding the daily bars of %s", static_cast<const char*>(symbol));
            sym->m_lastBarTime = last;
            return CBarMgr::kErrMemory;
        }
        ++added;
    }
    if (added == 0) {
        CTxt shown(symbol);
        if (service.dayMonthNameYear) sym->GetQuoteSymbol(shown);
        msg.Format("Now new data for %s (Last=%08d, %s)", static_cast<const char*>(shown), last.GetDate(0),
                   static_cast<const char*>(url));
        AppendSkipped(msg, skipped);
        sym->m_lastBarTime = last;
        return 0;
    }
    const int saved = local.SaveBars(msg, 0);
    AppendSkipped(msg, skipped);
    sym->m_lastBarTime = saved < 0 ? last : local.GetBar(local.GetSize() - 1)->dt;
    return saved;
}
