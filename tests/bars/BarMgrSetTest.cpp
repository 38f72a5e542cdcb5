// The set of bar managers and the daily-quote download through a getter of the tests: finding
// managers, the last trading day, requests, freshness, the merge into local bars and the failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "QuoteTestSupport.h"
#include "bars/BarMgrSet.h"
#include "bars/SymInfo.h"

namespace {

const char* kYahooMsft = "http://quotes.test/y/table.csv?s=MSFT&a=00&b=01&c=2010&d=00&e=04&f=2019&ignore=.csv";

TEST(BarMgrSetContainer, FindsManagersByIdIgnoringCaseAndMakesMissingOnes) {
    CBarMgrSet set;
    CBarMgr* es = set.GetBarMgr("ES_Daily", 0);
    ASSERT_NE(nullptr, es);
    EXPECT_STREQ("ES_Daily", es->GetID());
    EXPECT_EQ(es, set.GetBarMgr("es_daily", 0));
    CTxt barData;
    GetBarDataFolder(barData);
    EXPECT_STREQ(barData, es->GetDataFolder());

    CBarMgr* nq = set.GetBarMgr("NQ_Daily", 0);
    EXPECT_NE(es, nq);
    EXPECT_EQ(2, set.GetSize());
    EXPECT_EQ(nq, set.GetBarMgr("NQ_DAILY", 1));  // found: nothing emptied
    EXPECT_EQ(2, set.GetSize());
    CBarMgr* ym = set.GetBarMgr("YM_Daily", 1);  // not found: emptied first
    EXPECT_EQ(1, set.GetSize());
    EXPECT_EQ(ym, set.GetAt(0));

    CBarMgr* unnamed = set.GetBarMgr("", 0);
    EXPECT_STREQ("BM__Invalid BarType 99 (Int 0)", unnamed->GetID());
    EXPECT_EQ(unnamed, set.GetBarMgr("bm__invalid bartype 99 (int 0)", 0));
    set.RemoveAll();
    EXPECT_EQ(0, set.GetSize());
    EXPECT_EQ(nullptr, set.GetAt(0));
}

TEST(BarMgrSetContainer, LastTradingDayIsTheLastWeekdayAt1600) {
    struct Case {
        int y, mo, d, h, mi;
        int want;
    } cases[] = {
        {2019, 1, 8, 15, 30, 20190107},   // Tuesday before 16:00: Monday
        {2019, 1, 8, 17, 20, 20190108},   // Tuesday after 16:00: Tuesday
        {2019, 1, 9, 16, 0, 20190109},    // at 16:00: that day
        {2019, 1, 9, 16, 59, 20190109},
        {2019, 1, 5, 12, 0, 20190104},    // Saturday: Friday
        {2019, 1, 6, 23, 0, 20190104},    // Sunday: Friday
        {2019, 1, 7, 9, 0, 20190104},     // Monday morning: Friday
        {2020, 1, 1, 10, 0, 20191231},    // no holidays: the year's last Tuesday
    };
    CBarMgrSet set;
    for (const Case& c : cases) {
        FixClock(c.y, c.mo, c.d, c.h, c.mi, 45);
        EXPECT_EQ(c.want, set.GetLastTradingDay()) << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi;
        EXPECT_EQ(160000, set.GetTradingDay().GetTime());
    }
    KlxUseSystemClock();
}

TEST(SymInfo, QuoteSymbolNamesTheExchangeAndEncodesTheSymbol) {
    struct Case {
        int exchange;
        const char* symbol;
        const char* want;
    } cases[] = {
        {1, "MSFT", "NASDAQ%3AMSFT"}, {2, "IBM", "NYSE%3AIBM"},     {4, "GBTC", "OTCMKTS%3AGBTC"},
        {3, "SPY", "SPY"},            {0, "SPY", "SPY"},            {2, "BRK.B", "NYSE%3ABRK.B"},
        {3, "A&B #1", "A%26B%20%231"}, {3, "^GSPC", "%5EGSPC"},      {3, "", ""},
    };
    for (const Case& c : cases) {
        CSymInfo sym(c.symbol);
        sym.m_exchange = c.exchange;
        CTxt out;
        EXPECT_EQ(0, sym.GetQuoteSymbol(out));
        EXPECT_STREQ(c.want, out) << c.symbol;
    }
    CSymInfo fresh;
    EXPECT_EQ(CSymInfo::kExchangeNone, fresh.m_exchange);
    EXPECT_TRUE(fresh.m_lastBarTime.IsEmpty());
}

using QuoteDownload = QuoteSetTest;

TEST_F(QuoteDownload, NewSymbolIsDownloadedFromTheStartDateAndSaved) {
    FakeQuoteService::Body() = QuoteFixture("yahoo_table.csv");
    CSymInfo sym("MSFT");
    CTxt msg;
    EXPECT_EQ(3, set.LoadDailyYahoo(&sym, msg, 0));
    EXPECT_EQ(std::vector<std::string>{kYahooMsft}, FakeQuoteService::Requests());
    EXPECT_EQ("Sym=MSFT, 3 Bars, FirstBar=1/2/2019 16:00:00, LastBar=1/4/2019 16:00:00, Fn=" + DailyFile("MSFT"),
              std::string(msg));
    EXPECT_EQ(20190104160000, sym.m_lastBarTime.GetDT());
    const std::vector<std::string> want = {
        "Bar#1[01/02/2019 16:00]: O=99.55, H=101.75, L=98.94, C=101.12, Vol=35329300",
        "Bar#2[01/03/2019 16:00]: O=103.86, H=104.88, L=100.26, C=101.12, Vol=38727100",
        "Bar#3[01/04/2019 16:00]: O=101.64, H=103.27, L=100.11, C=101.93, Vol=44060600",
    };
    EXPECT_EQ(want, DailyBars("MSFT"));
    EXPECT_EQ(std::vector<std::string>{"MSFT/MSFT_Daily.bmd"}, FilesUnder(data));  // the download is gone
}

TEST_F(QuoteDownload, RequestsOfBothServicesWithTheirDatesAndSymbols) {
    struct Case {
        bool google;
        int exchange;
        const char* symbol;
        int startDate;
        const char* url;
    } cases[] = {
        {false, 3, "MSFT", 20100101, kYahooMsft},
        {false, 3, "BRK B&x#1", 20011231,
         "http://quotes.test/y/table.csv?s=BRK%20B%26x%231&a=11&b=31&c=2001&d=00&e=04&f=2019&ignore=.csv"},
        {true, 2, "IBM", 20100101,
         "http://quotes.test/g/finance/historical?q=NYSE%3AIBM&startdate=Jan+1%2C+2010&enddate=Jan+4%2C+2019"
         "&output=csv"},
        {true, 3, "A&B", 20010105,
         "http://quotes.test/g/finance/"
         "historical?q=A%26B&startdate=Jan+5%2C+2001&enddate=Jan+4%2C+2019&output=csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        FakeQuoteService::Reset();
        set.SetStartDate(c.startDate);
        CSymInfo sym(c.symbol);
        sym.m_exchange = c.exchange;
        CTxt msg;
        if (c.google)
            set.LoadDailyGoogle(&sym, msg, 0);
        else
            set.LoadDailyYahoo(&sym, msg, 0);
        EXPECT_EQ(std::vector<std::string>{c.url}, FakeQuoteService::Requests());
    }
    EXPECT_EQ(CBarMgrSet::kDefaultStartDate, CBarMgrSet().GetStartDate());
}

TEST_F(QuoteDownload, SymbolWhoseLastBarIsTheTradingDayIsCurrent) {
    SaveLocalBars("MSFT", {10, 11, 12}, 20190102);  // up to Friday 2019-01-04 16:00
    CSymInfo sym("MSFT");
    CTxt msg;
    EXPECT_EQ(0, set.LoadDailyYahoo(&sym, msg, 0));
    EXPECT_STREQ("Symbol MSFT is current: 20190104", msg);
    EXPECT_EQ(0, set.LoadDailyGoogle(&sym, msg, 0));
    EXPECT_STREQ("Symbol MSFT is current: 20190104", msg);
    EXPECT_TRUE(FakeQuoteService::Requests().empty());
    EXPECT_EQ(20190104160000, sym.m_lastBarTime.GetDT());
}

// The first service wants the bar at 16:00 of the trading day; the second is content with less
// than a day, and runs the trading day anew first.
TEST_F(QuoteDownload, FreshnessOfTheTwoServices) {
    SaveLocalBars("MSFT", {10, 11, 12}, 20190102, 0);  // the last bar at 2019-01-04 00:00
    CSymInfo sym("MSFT");
    CTxt msg;
    EXPECT_EQ(0, set.LoadDailyGoogle(&sym, msg, 0));
    EXPECT_STREQ("Symbol MSFT is current: 20190104", msg);
    EXPECT_TRUE(FakeQuoteService::Requests().empty());
    set.LoadDailyYahoo(&sym, msg, 0);
    EXPECT_EQ(1u, FakeQuoteService::Requests().size());

    FakeQuoteService::Reset();
    FixClock(2019, 1, 8, 17, 0);  // Tuesday evening: Google sees Tuesday as the trading day
    EXPECT_EQ(0, set.LoadDailyGoogle(&sym, msg, 0));
    ASSERT_EQ(1u, FakeQuoteService::Requests().size());
    // The request still ends at the trading day the set held on entry.
    EXPECT_NE(std::string::npos, FakeQuoteService::Requests()[0].find("startdate=Jan+5%2C+2019&enddate=Jan+4%2C+2019"));
    EXPECT_EQ(20190108, set.GetTradingDay().GetDate(0));
}

TEST_F(QuoteDownload, OnlyDaysAfterTheLastLocalBarAreAdded) {
    SaveLocalBars("MSFT", {10, 11}, 20190102);  // 2 and 3 January
    FakeQuoteService::Body() = QuoteFixture("yahoo_table.csv");  // 2, 3 and 4 January
    CSymInfo sym("MSFT");
    CTxt msg;
    EXPECT_EQ(3, set.LoadDailyYahoo(&sym, msg, 0));
    EXPECT_EQ("Saved 3 Bars to: " + DailyFile("MSFT"), std::string(msg));
    ASSERT_EQ(1u, FakeQuoteService::Requests().size());
    EXPECT_NE(std::string::npos, FakeQuoteService::Requests()[0].find("&a=00&b=04&c=2019&d=00&e=04&f=2019&"));
    const std::vector<std::string> want = {
        "Bar#1[01/02/2019 16:00]: O=10.00, H=11.00, L=9.00, C=10.00, Vol=500",
        "Bar#2[01/03/2019 16:00]: O=11.00, H=12.00, L=10.00, C=11.00, Vol=500",
        "Bar#3[01/04/2019 16:00]: O=101.64, H=103.27, L=100.11, C=101.93, Vol=44060600",
    };
    EXPECT_EQ(want, DailyBars("MSFT"));
    EXPECT_EQ(20190104160000, sym.m_lastBarTime.GetDT());
}

// Today's answers list the oldest day first. Whatever the order, the daily file stays in date
// order, an answer that overlaps the file adds no day twice, and a file that an earlier refresh
// left out of order is put back in order by the next one.
TEST_F(QuoteDownload, AnswersInEitherOrderKeepTheDailyFileInDateOrder) {
    using Days = std::vector<uint32_t>;
    const struct {
        bool google;
        Days local;
        std::vector<Days> answers;
    } cases[] = {
        {false, {20181231, 20190101}, {{20190102, 20190103}, {20190103, 20190104}}},
        {false, {20181231, 20190101}, {{20190103, 20190102}, {20190104, 20190103}}},
        {true, {20181231, 20190101}, {{20190102, 20190103}, {20190103, 20190104}}},
        {true, {20181231, 20190101}, {{20190103, 20190102}, {20190104, 20190103}}},
        {false, {20181231, 20190101, 20190103, 20190102}, {{20190103, 20190104}}},
    };
    // One line of an answer for a day: its prices grow with the day of the month.
    auto answer = [](bool google, const Days& days) {
        std::string body = google ? "Date,Open,High,Low,Close,Volume\n" : "Date,Open,High,Low,Close,Adj Close,Volume\n";
        for (uint32_t ymd : days) {
            const char* months[] = {"Jan", "Dec"};
            char line[100];
            const int d = static_cast<int>(ymd % 100), m = static_cast<int>(ymd / 100 % 100);
            if (google)
                std::snprintf(line, sizeof line, "%d-%s-%02d,%d,%d,%d,%d,500\n", d, months[m == 12], ymd / 10000 % 100,
                              d + 10, d + 11, d + 9, d + 10);
            else
                std::snprintf(line, sizeof line, "%04d-%02d-%02d,%d,%d,%d,%d,%d,500\n", ymd / 10000, m, d, d + 10,
                              d + 11, d + 9, d + 10, d + 10);
            body += line;
        }
        return body;
    };
    const std::vector<std::string> want = {"Bar#1[12/31/2018 16:00]", "Bar#2[01/01/2019 16:00]", "Bar#3[01/02/2019 16:00]",
                                           "Bar#4[01/03/2019 16:00]", "Bar#5[01/04/2019 16:00]"};
    for (const auto& c : cases) {
        SCOPED_TRACE(answer(c.google, c.answers[0]));
        std::filesystem::remove_all(data);
        CBarMgr local;
        local.SetFlag(CBarMgr::kFlagNoProgress, 1);
        local.SetDataFolderPath(data.c_str());
        local.SetSymbol("MSFT");
        local.SetBarTypeValue(kBarDaily);
        local.SetInterval(1);
        for (uint32_t ymd : c.local) {
            const CKLXDateTime dt = DT(ymd, 160000);
            local.AddBar(&dt, 10, 11, 9, 10, 500, local.GetSize() + 1, 0, 0);
        }
        CTxt msg;
        ASSERT_EQ(static_cast<int>(c.local.size()), local.SaveBars(msg, 0));
        for (const Days& days : c.answers) {
            FakeQuoteService::Body() = answer(c.google, days);
            CSymInfo sym("MSFT");
            EXPECT_GT(c.google ? set.LoadDailyGoogle(&sym, msg, 0) : set.LoadDailyYahoo(&sym, msg, 0), 0)
                << static_cast<const char*>(msg);
        }
        std::vector<std::string> got = DailyBars("MSFT");
        for (std::string& bar : got) bar.erase(bar.find(']') + 1);
        EXPECT_EQ(want, got);

        CBarMgr loaded;
        loaded.SetFlag(CBarMgr::kFlagNoProgress, 1);
        loaded.SetDataFolderPath(data.c_str());
        ASSERT_EQ(5, loaded.LoadSymbol("MSFT", kBarDaily, 1, msg));
        const CKLXDateTime jan3 = DT(20190103, 160000);
        EXPECT_EQ(3, loaded.FindBar(&jan3, 0));
    }
}

// An answer cut short (its last row lost its end) or with a row that does not read saves only the
// rows that read whole and says how many it skipped; the next refresh asks from the day after the
// last saved one, so the lost day comes whole then.
TEST_F(QuoteDownload, RowsOfACutAnswerAreNotSavedAndComeWithTheNextRefresh) {
    const std::string whole = QuoteFixture("yahoo_oldest_first.csv");  // 2, 3 and 4 January
    FakeQuoteService::Body() = whole.substr(0, whole.size() - 20);     // within the row of 4 January
    CSymInfo sym("MSFT");
    CTxt msg;
    EXPECT_EQ(2, set.LoadDailyYahoo(&sym, msg, 0));
    EXPECT_EQ("Sym=MSFT, 2 Bars, FirstBar=1/2/2019 16:00:00, LastBar=1/3/2019 16:00:00, Fn=" + DailyFile("MSFT") +
                  "\r\n1 line skipped (first line 4: cut short)",
              std::string(msg));
    EXPECT_EQ(20190103160000, sym.m_lastBarTime.GetDT());

    // The next answer holds a row with high below low before the day itself.
    FakeQuoteService::Body() = "Date,Open,High,Low,Close,Adj Close,Volume\n"
                               "2019-01-04,99.72,98.51,102.93,101.93,99.39,44060600\n" +
                               whole.substr(whole.rfind('\n') + 1);
    FakeQuoteService::Requests().clear();
    EXPECT_EQ(3, set.LoadDailyYahoo(&sym, msg, 0));
    EXPECT_EQ("Saved 3 Bars to: " + DailyFile("MSFT") + "\r\n1 line skipped (first line 2: prices do not fit together)",
              std::string(msg));
    ASSERT_EQ(1u, FakeQuoteService::Requests().size());
    EXPECT_NE(std::string::npos, FakeQuoteService::Requests()[0].find("&a=00&b=04&c=2019&"));
    EXPECT_EQ("Bar#3[01/04/2019 16:00]: O=99.72, H=102.51, L=98.93, C=101.93, Vol=44060600", DailyBars("MSFT").back());
}

TEST_F(QuoteDownload, AnswerWithoutNewerDaysLeavesTheFile) {
    SaveLocalBars("IBM", {10, 11}, 20190103);  // 3 and 4 January, but the clock says Tuesday
    FixClock(2019, 1, 8, 17, 0);
    set.GetLastTradingDay();
    const std::string before = ReadBytes(DailyFile("IBM"));
    struct Case {
        const char* fixture;
        bool google;
        const char* shown;
    } cases[] = {
        {"yahoo_table.csv", false, "IBM"},
        {"error_page.html", false, "IBM"},
        {"empty.csv", false, "IBM"},
        {"google_bom.csv", true, "NYSE%3AIBM"},
        {"error_page.html", true, "NYSE%3AIBM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        FakeQuoteService::Reset();
        FakeQuoteService::Body() = QuoteFixture(c.fixture);
        CSymInfo sym("IBM");
        sym.m_exchange = CSymInfo::kExchangeNyse;
        CTxt msg;
        EXPECT_EQ(0, c.google ? set.LoadDailyGoogle(&sym, msg, 0) : set.LoadDailyYahoo(&sym, msg, 0));
        ASSERT_EQ(1u, FakeQuoteService::Requests().size());
        EXPECT_EQ(std::string("Now new data for ") + c.shown + " (Last=20190104, " + FakeQuoteService::Requests()[0] + ")",
                  std::string(msg));
        EXPECT_EQ(20190104160000, sym.m_lastBarTime.GetDT());
        EXPECT_EQ(before, ReadBytes(DailyFile("IBM")));
        EXPECT_EQ(std::vector<std::string>{"IBM/IBM_Daily.bmd"}, FilesUnder(data));
    }
}

// An answer without a single day for a symbol without local bars is a failure, not "0 Bars".
TEST_F(QuoteDownload, AnswerWithoutDaysForANewSymbolFails) {
    for (const char* fixture : {"error_page.html", "empty.csv"}) {
        for (bool google : {false, true}) {
            SCOPED_TRACE(std::string(fixture) + (google ? " google" : " yahoo"));
            FakeQuoteService::Body() = QuoteFixture(fixture);
            CSymInfo sym("NEW");
            sym.m_lastBarTime = DT(20180101, 160000);
            CTxt msg;
            EXPECT_EQ(CBarMgrSet::kErrLoad, google ? set.LoadDailyGoogle(&sym, msg, 0) : set.LoadDailyYahoo(&sym, msg, 0));
            const std::string download = data + "/NEW/" + (google ? "DlyGoogle.txt" : "DlyYahoo.txt");
            EXPECT_EQ("No Data to save\r\nNo daily quotes in " + download, std::string(msg));
            EXPECT_TRUE(sym.m_lastBarTime.IsEmpty());
            EXPECT_TRUE(FilesUnder(data).empty());
        }
    }
}

TEST_F(QuoteDownload, FailedDownloadIsALoadErrorAndLeavesNoFile) {
    SaveLocalBars("MSFT", {10}, 20190102);
    const std::string before = ReadBytes(DailyFile("MSFT"));
    FakeQuoteService::Result() = 2;
    CSymInfo sym("MSFT");
    CTxt msg;
    EXPECT_EQ(CBarMgrSet::kErrLoad, set.LoadDailyYahoo(&sym, msg, 0));
    ASSERT_EQ(1u, FakeQuoteService::Requests().size());
    EXPECT_EQ("Load Error: " + FakeQuoteService::Requests()[0] +
                  "\r\n*ERR:12029:A connection with the server could not be established",
              std::string(msg));
    EXPECT_EQ(before, ReadBytes(DailyFile("MSFT")));
    EXPECT_EQ(std::vector<std::string>{"MSFT/MSFT_Daily.bmd"}, FilesUnder(data));
}

TEST_F(QuoteDownload, ServiceWithoutAddressIsNotAsked) {
    IniWriteString("BarMgr", "GoogleQuotesURL", " ");
    CSymInfo sym("MSFT");
    CTxt msg;
    EXPECT_EQ(CBarMgrSet::kErrLoad, set.LoadDailyGoogle(&sym, msg, 0));
    EXPECT_TRUE(FakeQuoteService::Requests().empty());
    EXPECT_STREQ("Load Error: /finance/historical?q=MSFT&startdate=Jan+1%2C+2010&enddate=Jan+4%2C+2019&output=csv\r\n"
                 "No address of the Google quote service: set GoogleQuotesURL in section BarMgr of the settings",
                 msg);
}

// The symbol names a folder and a file: a symbol that cannot be one is masked there and asked for
// as it stands; an empty symbol is refused before anything is asked or written.
TEST_F(QuoteDownload, SymbolsAreMaskedInTheirFolderAndAskedForAsTheyStand) {
    FakeQuoteService::Body() = QuoteFixture("yahoo_table.csv");
    CSymInfo sym("EUR/USD");
    CTxt msg;
    EXPECT_EQ(3, set.LoadDailyYahoo(&sym, msg, 0)) << static_cast<const char*>(msg);
    ASSERT_EQ(1u, FakeQuoteService::Requests().size());
    EXPECT_NE(std::string::npos, FakeQuoteService::Requests()[0].find("s=EUR%2FUSD"))
        << FakeQuoteService::Requests()[0];
    EXPECT_EQ(std::vector<std::string>{"EUR~2FUSD/EUR~2FUSD_Daily.bmd"}, FilesUnder(data));

    CSymInfo none("");
    EXPECT_EQ(CBarMgr::kErrBadSymbol, set.LoadDailyYahoo(&none, msg, 0));
    EXPECT_EQ(0u, std::string(msg).find("Sym= cannot be a folder or file name"));
    EXPECT_EQ(CBarMgr::kErrBadSymbol, set.LoadDailyGoogle(&none, msg, 0));
    EXPECT_EQ(1u, FakeQuoteService::Requests().size());
}

TEST_F(QuoteDownload, SkipLocalReplacesTheFileWithTheDownload) {
    SaveLocalBars("MSFT", {10, 11, 12, 13, 14, 15}, 20181228);
    FakeQuoteService::Body() = QuoteFixture("yahoo_table.csv");
    CSymInfo sym("MSFT");
    CTxt msg;
    EXPECT_EQ(3, set.LoadDailyYahoo(&sym, msg, 1));
    EXPECT_EQ(std::vector<std::string>{kYahooMsft}, FakeQuoteService::Requests());
    EXPECT_EQ(3u, DailyBars("MSFT").size());
}

// In one run over many positions a symbol whose download failed is not asked for again; a new
// run (RemoveAll) and a set without the switch ask again.
TEST_F(QuoteDownload, FailedSymbolsAreSkippedOnlyWhenAskedAndUntilRemoveAll) {
    FakeQuoteService::Result() = 2;
    CSymInfo sym("MSFT");
    CTxt first, again;
    EXPECT_EQ(CBarMgrSet::kErrLoad, set.LoadDailyYahoo(&sym, first, 0));
    EXPECT_EQ(CBarMgrSet::kErrLoad, set.LoadDailyYahoo(&sym, again, 0));
    EXPECT_EQ(2u, FakeQuoteService::Requests().size());

    set.SetSkipFailedDownloads(1);
    FakeQuoteService::Requests().clear();
    EXPECT_EQ(CBarMgrSet::kErrLoad, set.LoadDailyYahoo(&sym, first, 0));
    EXPECT_EQ(CBarMgrSet::kErrLoad, set.LoadDailyYahoo(&sym, again, 0));
    CSymInfo lower("msft");
    EXPECT_EQ(CBarMgrSet::kErrLoad, set.LoadDailyYahoo(&lower, again, 0));
    EXPECT_STREQ(first, again);
    EXPECT_EQ(1u, FakeQuoteService::Requests().size());
    EXPECT_EQ(CBarMgrSet::kErrLoad, set.LoadDailyGoogle(&sym, again, 0));  // the other service is asked
    EXPECT_EQ(2u, FakeQuoteService::Requests().size());

    set.RemoveAll();
    FakeQuoteService::Result() = 0;
    FakeQuoteService::Body() = QuoteFixture("yahoo_table.csv");
    EXPECT_EQ(3, set.LoadDailyYahoo(&sym, again, 0));
    EXPECT_EQ(3u, FakeQuoteService::Requests().size());
}

TEST_F(QuoteDownload, EmptyDataFolderMeansTheBarDataFolder) {
    CBarMgrSet fresh;
    CSymInfo sym("ZZTEST");
    CTxt msg;
    FakeQuoteService::Body() = QuoteFixture("yahoo_table.csv");
    EXPECT_EQ(3, fresh.LoadDailyYahoo(&sym, msg, 0));  // the trading day is set on the way
    EXPECT_EQ(20190104, fresh.GetTradingDay().GetDate(0));
    CTxt barData;
    GetBarDataFolder(barData);
    const std::string file = std::string(barData) + "/ZZTEST/ZZTEST_Daily.bmd";
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove_all(std::string(barData) + "/ZZTEST");
}

}  // namespace
