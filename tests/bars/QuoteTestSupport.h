#pragma once
// A quote service of the tests: the getter of the downloads answers with a fixture or a failure
// and records every request; the clock stands still.
#include <string>
#include <vector>

#include "BarTestSupport.h"
#include "Core/Clock.h"
#include "Core/ClockAt.h"
#include "Core/Ini.h"
#include "Core/TempFolder.h"
#include "bars/BarMgrSet.h"
#include "bars/QuoteFetch.h"

inline std::string QuoteFixture(const char* name) { return ReadBytes(Fixture((std::string("quotes/") + name).c_str())); }

class FakeQuoteService {
public:
    static std::string& Body() {
        static std::string body;
        return body;
    }
    static int& Result() {
        static int result = 0;
        return result;
    }
    static std::vector<std::string>& Requests() {
        static std::vector<std::string> requests;
        return requests;
    }
    static void Reset() {
        Body().clear();
        Result() = 0;
        Requests().clear();
    }
    // The getter's side: the answer into the file, or an error line as the HTTP getter writes one.
    static int Fetch(const char* url, const char* path, CTxt& reason) {
        Requests().push_back(url);
        if (Result() != 0) {
            WriteBytes(path, "*ERR:12029:A connection with the server could not be established\r\n");
            reason = "*ERR:12029:A connection with the server could not be established";
            return Result();
        }
        WriteBytes(path, Body());
        return 0;
    }
};

// The clock at a local date and time.
inline void FixClock(int y, int mo, int d, int h, int mi, int s = 0) { KlxSetFixedClock(ClockAt(y, mo, d, h, mi, s)); }

// A set on a temporary data folder with both services at a test address and the fake getter.
// The clock stands on Monday 2019-01-07 10:30, so the trading day is Friday 2019-01-04 16:00.
class QuoteSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeQuoteService::Reset();
        SetQuoteFetcher(FakeQuoteService::Fetch);
        IniWriteString("BarMgr", "YahooQuotesURL", "http://quotes.test/y");
        IniWriteString("BarMgr", "GoogleQuotesURL", "http://quotes.test/g/");
        FixClock(2019, 1, 7, 10, 30);
        set.SetDataFolder(data.c_str());
        set.GetLastTradingDay();
    }
    void TearDown() override {
        SetQuoteFetcher(nullptr);
        KlxUseSystemClock();
    }
    // Saves daily bars at 16:00 from firstYmd on (one a day) as the symbol's daily file.
    void SaveLocalBars(const char* symbol, const std::vector<float>& closes, uint32_t firstYmd,
                       uint32_t hms = 160000) {
        CBarMgr local;
        local.SetFlag(CBarMgr::kFlagNoProgress, 1);
        local.SetDataFolderPath(data.c_str());
        local.SetSymbol(symbol);
        local.SetBarTypeValue(kBarDaily);
        local.SetInterval(1);
        CKLXDateTime dt = DT(firstYmd, hms);
        for (float c : closes) {
            local.AddBar(&dt, c, c + 1, c - 1, c, 500, local.GetSize() + 1, 0, 0);
            dt.ShiftDate(1, 0);
        }
        CTxt msg;
        ASSERT_GT(local.SaveBars(msg, 0), 0) << static_cast<const char*>(msg);
    }
    // The symbol's daily bars as the file holds them now.
    std::vector<std::string> DailyBars(const char* symbol) {
        CBarMgr loaded;
        loaded.SetFlag(CBarMgr::kFlagNoProgress, 1);
        loaded.SetDataFolderPath(data.c_str());
        CTxt msg;
        std::vector<std::string> bars;
        if (loaded.LoadSymbol(symbol, kBarDaily, 1, msg) <= 0) return bars;
        for (int i = 0; i < loaded.GetSize(); ++i) {
            CTxt line;
            loaded.GetBar(i)->GetTxt(line, 3, 2);
            bars.push_back(static_cast<const char*>(line));
        }
        return bars;
    }
    std::string DailyFile(const char* symbol) { return data + "/" + symbol + "/" + symbol + "_Daily.bmd"; }

    TempFolder folder;
    std::string data = folder.File("data");
    CBarMgrSet set;
};
