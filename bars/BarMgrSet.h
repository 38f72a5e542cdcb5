#pragma once
// CBarMgrSet: the bar managers of several symbols, found by their ID, and the daily-quote
// download that brings a symbol's daily bar file up to date from a web quote service before it is
// used.
//
// BarMgrSet.cpp: the container and the last trading day (all the backtest library takes);
// QuoteDownload.cpp: LoadDailyYahoo and LoadDailyGoogle, with the requests in QuoteRequest.cpp, the
// getter in QuoteFetch.cpp and the CSV imports in BarMgrQuoteImport.cpp.
#include <vector>

#include "Core/KLXDateTime.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include "bars/BarMgr.h"
#include "bars/SymInfo.h"

struct QuoteService;

class CBarMgrSet {
public:
    static constexpr int kDefaultStartDate = 20100101;

    // Results of the downloads besides the managers' own.
    static constexpr int kErrLoad = -1;  // the download failed, or it held no bar for a new file

    CBarMgrSet() = default;
    ~CBarMgrSet();
    CBarMgrSet(const CBarMgrSet&) = delete;
    CBarMgrSet& operator=(const CBarMgrSet&) = delete;

    // Destroys every manager; also forgets the failed downloads (SetSkipFailedDownloads).
    void RemoveAll();
    // The first manager whose ID equals key ignoring case. When there is none: with emptyFirst 1
    // the set is emptied first; a new manager (data folder: the bar data folder) gets the ID
    // from key (empty or null: "BM_<symbol>_<bar-type name>") and is appended. Null only when
    // memory is exhausted.
    CBarMgr* GetBarMgr(const char* key, int emptyFirst);
    int GetSize() const { return m_managers.GetSize(); }
    CBarMgr* GetAt(int i) const { return m_managers.GetAt(i); }

    // The trading day becomes the last completed trading day at 16:00: now (local time, minutes
    // and seconds 0) moved back hour by hour until it is Monday to Friday at 16:00. Returns it as
    // YYYYMMDD.
    int GetLastTradingDay();
    const CKLXDateTime& GetTradingDay() const { return m_tradingDay; }

    // Root folder of the daily bar files and the download files (empty: the bar data folder).
    void SetDataFolder(const char* folder) { m_dataFolder = folder ? folder : ""; }
    const char* GetDataFolder() const { return m_dataFolder; }
    // First day (YYYYMMDD) of a download when the symbol has no local bars.
    void SetStartDate(int yyyymmdd) { m_startDate = yyyymmdd; }
    int GetStartDate() const { return m_startDate; }

    // --- downloads (QuoteDownload.cpp)
    // Brings the symbol's daily bars (<data folder>/<symbol>/<symbol>_Daily.bmd) up to date from
    // the first (Yahoo) or the second (Google) quote service, whose addresses are settings
    // (QuoteRequest.h). skipLocal 1 ignores the local bars and replaces the file with the download.
    // Returns 0 when the bars are current or the download held no new bar, the saved bar count,
    // or a negative code with msg: kErrLoad for a failed download or an answer without bars for a
    // symbol without local bars, CBarMgr::kErrBadSymbol for a symbol that cannot be a folder
    // name, or the negative result of loading, importing or saving. sym's last bar time becomes
    // the symbol's last daily bar. The end of every download is the trading day: when the caller
    // has not set it with GetLastTradingDay, it is set on the first download.
    int LoadDailyYahoo(CSymInfo* sym, CTxt& msg, int skipLocal);
    int LoadDailyGoogle(CSymInfo* sym, CTxt& msg, int skipLocal);
    // on 1: a symbol whose download failed is not fetched again (the first failure's result and
    // message are given again) until RemoveAll; for one run over many positions. Off by default,
    // so that a chart shown again tries the download again.
    void SetSkipFailedDownloads(int on) { m_skipFailed = on; }

private:
    int LoadDaily(const QuoteService& service, CSymInfo* sym, CTxt& msg, int skipLocal);
    int LoadDailyOnce(const QuoteService& service, CSymInfo* sym, CTxt& msg, int skipLocal);
    void GetDownloadFolder(CTxt& folder) const;

    struct FailedDownload {
        CTxt key;  // "<service>|<symbol>"
        int result = 0;
        CTxt msg;
    };

    CTypedPtrArray<SPtrArray, CBarMgr*> m_managers;
    CKLXDateTime m_tradingDay;
    CTxt m_dataFolder;
    int m_startDate = kDefaultStartDate;
    int m_skipFailed = 0;
    std::vector<FailedDownload> m_failed;
};
