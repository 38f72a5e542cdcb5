// The daily-quote download through WinINet against the local test server
// (tests/fakes/http_server.py answers /quotes/<fixture>/... with the fixture).
#include "WinTestSupport.h"

#include <string>

#include "Core/Clock.h"
#include "Core/ClockAt.h"
#include "Core/HttpGet.h"
#include "Core/Ini.h"
#include "bars/BarMgrSet.h"
#include "Core/FileBytes.h"

using namespace wintest;

namespace {

// Every test builds its own folder, server and set. Members go in reverse order, so dir is removed
// last, after the set and the server are gone.
class QuoteDownloadWin : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp at once. gtest then skips the test body but still runs
        // TearDown, which must cope with settings that were never made.
        ASSERT_TRUE(server.Running()) << "the test server did not start";
        SetBarDataFolderOverride(dir.File("bars").c_str());
        KlxSetFixedClock(ClockAt(2019, 1, 7, 10, 30, 0));  // the trading day is Friday 2019-01-04
        set.SetDataFolder(dir.File("data").c_str());
        // Called after the clock is fixed, because the day it works out depends on the current
        // time.
        set.GetLastTradingDay();
    }
    // The clock, the bar folder and the INI entries outlive the fixture object, so they are put
    // back here for the next test.
    void TearDown() override {
        KlxUseSystemClock();
        SetBarDataFolderOverride(nullptr);
        IniWriteString("BarMgr", "YahooQuotesURL", nullptr);
        IniWriteString("BarMgr", "GoogleQuotesURL", nullptr);
    }
    // Only the start of the address is set; the loader appends its own path and query. For MSFT
    // the server therefore sees /quotes/yahoo_table.csv followed by /table.csv?s=MSFT and the
    // dates.
    void Serve(const char* key, const char* fixture) {
        IniWriteString("BarMgr", key, server.Url((std::string("/quotes/") + fixture).c_str()).c_str());
    }
    // The quote requests the server received, one a line.
    std::string Requests() {
        const std::string log = dir.File("log.txt");
        // A failed fetch gives a visible text, so a comparison does not mistake it for an empty
        // log.
        if (HttpGetToFile(server.Url("/quotes-log").c_str(), log.c_str(), 0) != 0) return "(no log)";
        return ReadFileBytes(log);
    }
    // A new manager reads the data folder, so the count shows what was saved to disk and not what
    // the set holds in memory. A failed load gives a negative number.
    int Bars(const char* symbol) {
        CBarMgr mgr;
        mgr.SetFlag(CBarMgr::kFlagNoProgress, 1);
        mgr.SetDataFolderPath(dir.File("data").c_str());
        CTxt msg;
        return mgr.LoadSymbol(symbol, kBarDaily, 1, msg);
    }

    TempDir dir;
    HttpServer server;
    CBarMgrSet set;
};

TEST_F(QuoteDownloadWin, BothServicesAnswerThroughTheInternetClient) {
    Serve("YahooQuotesURL", "yahoo_table.csv");
    Serve("GoogleQuotesURL", "google_bom.csv");
    CSymInfo msft("MSFT");
    CSymInfo ibm("IBM");
    ibm.m_exchange = CSymInfo::kExchangeNyse;
    CSymInfo odd("A&B #1");  // reaches the server whole
    CTxt msg;
    EXPECT_EQ(3, set.LoadDailyYahoo(&msft, msg, 0)) << static_cast<const char*>(msg);
    EXPECT_EQ(4, set.LoadDailyGoogle(&ibm, msg, 0)) << static_cast<const char*>(msg);
    EXPECT_EQ(3, set.LoadDailyYahoo(&odd, msg, 0)) << static_cast<const char*>(msg);
    EXPECT_EQ(3, Bars("MSFT"));
    EXPECT_EQ(4, Bars("IBM"));
    EXPECT_EQ(3, Bars("A&B #1"));
    EXPECT_EQ(20190104160000, ibm.m_lastBarTime.GetDT());
    // The symbol must be escaped: a bare & would end the s parameter and a bare # would cut off
    // the rest as a fragment. The Yahoo months count from zero, so d=00, e=04 is the same January
    // 4 that Google gets in words.
    EXPECT_EQ("/quotes/yahoo_table.csv/table.csv?s=MSFT&a=00&b=01&c=2010&d=00&e=04&f=2019&ignore=.csv\n"
              "/quotes/google_bom.csv/finance/historical?q=NYSE%3AIBM&startdate=Jan+1%2C+2010"
              "&enddate=Jan+4%2C+2019&output=csv\n"
              "/quotes/yahoo_table.csv/table.csv?s=A%26B%20%231&a=00&b=01&c=2010&d=00&e=04&f=2019&ignore=.csv\n",
              Requests());
    // Current now: nothing is asked.
    EXPECT_EQ(0, set.LoadDailyYahoo(&msft, msg, 0));
    EXPECT_STREQ("Symbol MSFT is current: 20190104", msg);
}

TEST_F(QuoteDownloadWin, ErrorPageAndMissingAnswerAreFailures) {
    Serve("YahooQuotesURL", "error_page.html");
    CSymInfo sym("MSFT");
    CTxt msg;
    EXPECT_EQ(CBarMgrSet::kErrLoad, set.LoadDailyYahoo(&sym, msg, 0));
    // Position 0 means that the message begins with this text, not merely contains it.
    EXPECT_EQ(0u, std::string(msg).find("No Data to save\r\n")) << static_cast<const char*>(msg);

    Serve("YahooQuotesURL", "no_such_fixture.csv");  // the server answers 404
    EXPECT_EQ(CBarMgrSet::kErrLoad, set.LoadDailyYahoo(&sym, msg, 0));
    const std::string url =
        server.Url("/quotes/no_such_fixture.csv/table.csv?s=MSFT&a=00&b=01&c=2010&d=00&e=04&f=2019&ignore=.csv");
    EXPECT_EQ("Load Error: " + url + "\r\nHttpGetToFile=-1: the server does not have it (404)", std::string(msg));
    EXPECT_LT(Bars("MSFT"), 0);
    // Checked after both failures, so neither may have left a file behind.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(dir.File("data\\MSFT\\DlyYahoo.txt").c_str()));
}

// An answer that ends with the connection, without a length, and lost its end within the last
// row: the rows that read whole are saved and the cut one is counted, never made a bar.
TEST_F(QuoteDownloadWin, AnswerCutWithoutALengthSavesOnlyTheWholeRows) {
    // Written directly because Serve can only build addresses under /quotes/.
    IniWriteString("BarMgr", "YahooQuotesURL", server.Url("/quotes-cut/yahoo_oldest_first.csv").c_str());
    CSymInfo sym("MSFT");
    CTxt msg;
    EXPECT_EQ(2, set.LoadDailyYahoo(&sym, msg, 0)) << static_cast<const char*>(msg);
    EXPECT_NE(std::string::npos, std::string(msg).find("LastBar=1/3/2019 16:00:00"));
    EXPECT_NE(std::string::npos, std::string(msg).find("\r\n1 line skipped (first line 4: cut short)"))
        << static_cast<const char*>(msg);
    EXPECT_EQ(2, Bars("MSFT"));
    // The cut row was the newest, so the last bar is January 3 although the trading day is January
    // 4.
    EXPECT_EQ(20190103160000, sym.m_lastBarTime.GetDT());
}

}  // namespace
