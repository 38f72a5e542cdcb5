// Text bar files in their six layouts and without a header, line by line, the walk-forward
// definition's bar block, and what happens to bad lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "BarTestSupport.h"
#include "Core/TextFileLines.h"
#include "bars/BarFileLoader.h"
#include "bars/BarMgr.h"
#include "bars/BarProgress.h"
#include "bars/BarVariant.h"

namespace {

using BarTextFiles = BarMgrInTempFolder;

struct ExpectedBar {
    uint32_t ymd, hms;
    float open, high, low, close, volume;
};

void ExpectBar(const CBarMgr& mgr, int i, const ExpectedBar& e, const char* what) {
    const CBarMgrData* bar = mgr.GetBar(i);
    ASSERT_NE(nullptr, bar) << what << " bar " << i;
    EXPECT_EQ(0, CompareBarTime(DT(e.ymd, e.hms), bar->dt)) << what << " bar " << i;
    EXPECT_EQ(i + 1, +bar->barNo) << what;
    EXPECT_FLOAT_EQ(e.open, +bar->open) << what;
    EXPECT_FLOAT_EQ(e.high, +bar->high) << what;
    EXPECT_FLOAT_EQ(e.low, +bar->low) << what;
    EXPECT_FLOAT_EQ(e.close, +bar->close) << what;
    EXPECT_FLOAT_EQ(e.volume, +bar->volume) << what;
}

TEST_F(BarTextFiles, EachLayoutLoadsItsFixture) {
    const struct {
        const char* file;
        const char* symbol;
        int type, interval, count;
        const char* id;
        ExpectedBar first, last;
    } cases[] = {
        // A: date year/month/day and a time text; symbol and bar type from the name's pattern.
        {"ES_Intra0005.csv",
         "ES",
         1,
         5,
         3,
         "ES_Intra0005",
         {20190102, 93000, 1, 2, 0.5f, 1.5f, 100},
         {20190102, 94000, 2, 2.5f, 1.75f, 2.25f, 75}},
        // B: "<Date>, <Time>, <Open>," and a name "symbol interval [Day]".
        {"CL 15 Min.txt",
         "CL",
         1,
         15,
         2,
         "CL_Intra0015",
         {20190102, 90000, 45.10f, 45.60f, 44.90f, 45.41f, 1200},
         {20190102, 91500, 45.41f, 45.80f, 45.30f, 45.75f, 980}},
        // C: up plus down volume.
        {"ES 5 Min.txt",
         "ES",
         1,
         5,
         3,
         "ES_Intra0005",
         {20190102, 93000, 2500.25f, 2501.5f, 2499.75f, 2501, 200},
         {20190102, 94000, 2502.75f, 2503.25f, 2498, 2498.5f, 400}},
        // D: daily by the name's third word; LF line ends.
        {"NQ 1 Day.csv",
         "NQ",
         2,
         1,
         3,
         "NQ_Daily",
         {20190102, 160000, 6280.5f, 6365.25f, 6190, 6355.75f, 512000},
         {20190104, 160000, 6225, 6422.5f, 6210, 6400.75f, 530500}},
        // E: no eighth field to add.
        {"YM 60 Min.txt",
         "YM",
         1,
         60,
         2,
         "YM_Intra0060",
         {20190102, 100000, 23100, 23180, 23050, 23150, 3500},
         {20190102, 110000, 23150, 23210, 23120, 23200, 2800}},
        // F: date numbers, YYYMMDD too, HHMM times; the whole name is the symbol of daily bars.
        {"AAPL.csv",
         "AAPL",
         2,
         0,
         2,
         "AAPL_Daily",
         {20190102, 93000, 154.89f, 158.85f, 154.23f, 157.92f, 37039700},
         {20190103, 93000, 143.98f, 145.72f, 142, 142.19f, 91312200}},
        // No header: the first line is a bar as well.
        {"MSFT_Daily.csv",
         "MSFT",
         2,
         0,
         2,
         "MSFT_Daily",
         {20190102, 160000, 99.55f, 101.75f, 98.94f, 101.12f, 35329300},
         {20190103, 160000, 100.10f, 100.19f, 97.20f, 97.40f, 42579100}},
    };
    for (const auto& c : cases) {
        CBarMgr m;
        m.SetFlag(CBarMgr::kFlagNoProgress, 1);
        CTxt msg;
        LogRecorder log;
        ASSERT_EQ(c.count, m.LoadFile(Fixture(c.file).c_str(), msg, 0))
            << c.file << ": " << static_cast<const char*>(msg);
        EXPECT_STREQ(c.symbol, m.GetSymbol()) << c.file;
        EXPECT_EQ(c.type, m.GetBarType()) << c.file;
        EXPECT_EQ(c.interval, m.GetInterval()) << c.file;
        EXPECT_STREQ(c.id, m.GetID()) << c.file;
        ExpectBar(m, 0, c.first, c.file);
        ExpectBar(m, c.count - 1, c.last, c.file);
        EXPECT_EQ(std::string::npos, std::string(msg).find("skipped"))
            << c.file << ": " << static_cast<const char*>(msg);
        EXPECT_FALSE(log.Contains("skipped")) << c.file;
    }
}

TEST_F(BarTextFiles, SummaryOfADailyAndAnIntradayFile) {
    CTxt msg;
    mgr.LoadFile(Fixture("NQ 1 Day.csv").c_str(), msg, 0);
    EXPECT_EQ(
        "ID=NQ_Daily Sym=NQ, 3 Bars, FirstBar=1/2/2019, LastBar=1/4/2019, Fn=" + Fixture("NQ 1 Day.csv"),
        std::string(msg));
    mgr.LoadFile(Fixture("ES 5 Min.txt").c_str(), msg, 0);
    EXPECT_EQ("ID=ES_Intra0005 Sym=ES, 3 Bars, FirstBar=1/2/2019 09:30:00, LastBar=1/2/2019 09:40:00, Fn=" +
                  Fixture("ES 5 Min.txt"),
              std::string(msg));
}

// What a text bar file's name tells: the short type words ("Day", "I5") as well as whole bar-type
// names, symbols that hold '_' before a whole name, and names of words for the layouts that read them.
// The header is recognised in any case.
TEST_F(BarTextFiles, NamesTellSymbolAndBarType) {
    const std::string layoutA =
        "Date, Time, Open, High, Low, Last, Volume\r\n2019/01/02, 09:30, 1, 2, 0.5, 1.5, 100\r\n";
    const std::string layoutD =
        "Date,Time,Open,High,Low,Close,Vol\r\n01/02/2019,09:30,1,2,0.5,1.5,100,20\r\n";
    const std::string lowerD = "date,time,open,high,low,close,vol\r\n01/02/2019,09:30,1,2,0.5,1.5,100,20\r\n";
    const struct {
        const char* file;
        const std::string& text;
        const char* symbol;
        int type, interval;
        const char* id;
        float volume;
    } cases[] = {
        {"ES_Day.csv", layoutA, "ES", 2, 0, "ES_Daily", 100},
        {"ES_I5.csv", layoutA, "ES", 1, 5, "ES_Intra0005", 100},
        {"ES_Intra0005.csv", layoutA, "ES", 1, 5, "ES_Intra0005", 100},
        {"BRK_B_Daily.csv", layoutA, "BRK_B", 2, 0, "BRK_B_Daily", 100},
        {"EUR_USD.csv", layoutA, "EUR_USD", 2, 0, "EUR_USD_Daily", 100},
        {"ES Daily.txt", layoutD, "ES", 2, 0, "ES_Daily", 120},
        {"nq 5 min.txt", layoutD, "NQ", 1, 5, "NQ_Intra0005", 120},
        {"ES Daily.csv", lowerD, "ES", 2, 0, "ES_Daily", 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.File(c.file);
        WriteBytes(path, c.text);
        CBarMgr loaded;
        loaded.SetFlag(CBarMgr::kFlagNoProgress, 1);
        CTxt msg;
        ASSERT_EQ(1, loaded.LoadFile(path.c_str(), msg, 0)) << static_cast<const char*>(msg);
        EXPECT_STREQ(c.symbol, loaded.GetSymbol());
        EXPECT_EQ(c.type, loaded.GetBarType());
        EXPECT_EQ(c.interval, loaded.GetInterval());
        EXPECT_STREQ(c.id, loaded.GetID());
        ExpectBar(loaded, 0, {20190102, 93000, 1, 2, 0.5f, 1.5f, c.volume}, c.file);
    }
}

// A spreadsheet's "CSV UTF-8" puts a byte-order mark before the header: the layout is told after
// it, and the file gives the bars of the same file without the mark.
TEST_F(BarTextFiles, ByteOrderMarkBeforeTheHeaderIsSkipped) {
    const struct {
        const char* header;
        const char* line;
        float volume;
    } cases[] = {
        {"Date,Time,Open,High,Low,Close,Vol", "09/30/2019,0935,2501,2502.5,2500.25,2502,1200,300", 1500},
        {"Date, Time, Open, High, Low, Last, Volume", "2019/09/30, 09:35, 2501, 2502.5, 2500.25, 2502, 1200", 1200},
        {"\"Date\",\"Time\",\"Open\",\"High\",\"Low\",\"Close\",\"Up\",\"Down\"",
         "09/30/2019,09:35,2501,2502.5,2500.25,2502,1200,300", 1500},
        {"\"Symbol\",Date,Time,Open,High,Low,Close,Volume", "ES,20190930,0935,2501,2502.5,2500.25,2502,1200", 1200},
    };
    const std::string path = folder.File("ES_Intra0005.csv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        WriteBytes(path, std::string("\xEF\xBB\xBF") + c.header + "\r\n" + c.line + "\r\n");
        CTxt msg;
        ASSERT_EQ(1, mgr.LoadFile(path.c_str(), msg, 0)) << static_cast<const char*>(msg);
        ExpectBar(mgr, 0, {20190930, 93500, 2501, 2502.5f, 2500.25f, 2502, c.volume}, c.header);
        EXPECT_EQ(std::string::npos, std::string(msg).find("skipped")) << static_cast<const char*>(msg);
    }
}

// A daily-quote download given as a bar file is read as a file without a header, whose second
// field is the date: its prices are no date numbers, so no line is a bar. The load answers 0 bars
// and says why, never bars of January 1900 made of prices and volumes.
TEST_F(BarTextFiles, QuoteFileGivenAsBarFileGivesNoBars) {
    const struct {
        const char* fixture;
        const char* skipped;
    } cases[] = {
        {"yahoo_table.csv", "\r\n3 lines skipped (first line 2: no date number)"},
        {"yahoo_oldest_first.csv", "\r\n3 lines skipped (first line 2: no date number)"},
        {"google_bom.csv", "\r\n4 lines skipped (first line 2: no date number)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string path = folder.File("MSFT_Daily.csv");
        WriteBytes(path, ReadBytes(Fixture((std::string("quotes/") + c.fixture).c_str())));
        CTxt msg;
        EXPECT_EQ(0, mgr.LoadFile(path.c_str(), msg, 0));
        EXPECT_NE(std::string::npos, std::string(msg).find(c.skipped)) << static_cast<const char*>(msg);
    }
}

TEST_F(BarTextFiles, TheThirtyTwoBitLibraryWantsTheFirstHeaderWithATrailingComma) {
    const std::string path = folder.File("ES_Intra0005.csv");
    const std::string lines = "2019/01/02, 09:30, 1, 2, 0.5, 1.5, 100\r\n";
    CTxt msg;
    SetBarVariant(kBarVariantLibrary32);
    WriteBytes(path, "Date, Time, Open, High, Low, Last, Volume,\r\n" + lines);
    EXPECT_EQ(1, mgr.LoadFile(path.c_str(), msg, 0));
    WriteBytes(path, "Date, Time, Open, High, Low, Last, Volume\r\n" + lines);
    EXPECT_EQ(0, mgr.LoadFile(path.c_str(), msg, 0));  // read as a file without a header
    SetBarVariant(kBarVariantProgram);
    EXPECT_EQ(1, mgr.LoadFile(path.c_str(), msg, 0));
}

TEST_F(BarTextFiles, BadLinesAreSkippedWithTheirLineNumbers) {
    const std::string path = folder.File("NQ 1 Day.csv");
    WriteBytes(path,
               "Date,Time,Open,High,Low,Close,Vol\n"
               "01/02/2019,1600,1,2,0.5,1.5,10\n"
               "garbage\n"
               "\n"
               "13/45/2019,1600,1,2,0.5,1.5,10\n"
               "01/03/2019,25:00,1,2,0.5,1.5,10\n"
               "01/04/2019,1600,3,4,2.5,3.5,30\n");
    CTxt msg;
    LogRecorder log;
    EXPECT_EQ(2, mgr.LoadFile(path.c_str(), msg, 0));
    const std::string text(msg);
    EXPECT_NE(std::string::npos, text.find("\r\n3 lines skipped (first line 3: date and time do not parse)"))
        << text;
    EXPECT_TRUE(log.Contains("line 3 skipped, date and time do not parse: garbage"));
    EXPECT_TRUE(log.Contains("line 5 skipped"));
    EXPECT_TRUE(log.Contains("line 6 skipped"));
    EXPECT_FALSE(log.Contains("line 4 skipped"));  // an empty line is no bad line
    EXPECT_FALSE(log.Contains("line 1 skipped"));  // the header
    EXPECT_EQ(1, +mgr.GetBar(0)->barNo);
    EXPECT_EQ(2, +mgr.GetBar(1)->barNo);
    EXPECT_FLOAT_EQ(3, +mgr.GetBar(1)->open);
}

// Lines of the platforms' usual form ("MM/DD/YYYY,HHMM,...") are read in one pass; every other
// line the general way. Each line below is loaded twice: as written, and with its month and day
// without their leading zero (which only the general way reads). Both give the same bars to the
// last bit, the same count and the same message.
TEST_F(BarTextFiles, UsualLinesGiveWhatTheGeneralReadingGives) {
    const std::string rest[] = {
        "1830.25,1831.5,1829,1830.75,1200",         // the usual line
        "1,2,0.5,1.5,10,5",                          // up and down volume
        "1,2,0.5,1.5,10,5,99,extra",                 // more fields than read
        "1,2,0.5,1.5",                               // no volume
        "1,2",                                       // no low and close
        "1,2,0.5,1.5,-0",                            // minus zero volume
        "1,2,0.5,1.5,10,",                           // an empty last field
        "1,,0.5,1.5,10",                             // an empty price
        "1,2,0.5,1.5,1e3",                           // an exponent
        "1,2,0.5,1.5,0x10",                          // hexadecimal
        " 1,2,0.5,1.5,10",                           // a blank before a number
        "1 ,2,0.5,1.5,10",                           // a blank after it
        "1.25.5,2,0.5,1.5,10",                       // two points
        "12345678901234567,2,0.5,1.5,10",            // more digits than a double holds exactly
        "0.000000000000001,2,0.5,1.5,10",            // fifteen decimals
        "-5,-2,-0.5,-1.5,-10",                       // negative prices
        "99999999999999,2,0.5,1.5,1e39",             // beyond a float
        "abc,2,0.5,1.5,10",                          // no number
        "1,2,0.5,1.5,10\r7",                         // a CR inside the line
        "1,2,0.5,1.5,10\n",                          // a LF alone, then an empty line
        "1,2,0.5,1.5,10\x1a" "5",                    // a Ctrl-Z ends the line
        std::string("1,2,0.5,1.5,10\0,3", 17),       // so does a zero byte
        "1,2,0.5,1.5,10,5,9\r9,\x1a",                // a CR and a Ctrl-Z among the fields not read
    };
    const struct {
        const char *usual, *general;
    } dates[] = {
        {"01/04/2010,0930,", "1/4/2010,0930,"},  {"02/29/2012,2359,", "2/29/2012,2359,"},
        {"02/29/2011,1000,", "2/29/2011,1000,"},  {"01/04/2010,2400,", "1/4/2010,2400,"},
        {"01/04/2010,0961,", "1/4/2010,0961,"},   {"01/01/2156,1000,", "1/1/2156,1000,"},
    };
    auto load = [&](const char* date, const std::string& line, CTxt& msg, std::vector<std::string>& bars) {
        const std::string path = folder.File("ES 1 Min.csv");
        WriteBytes(path, std::string("Date,Time,Open,High,Low,Close,Vol\r\n") + date + line + "\r\n");
        const int n = mgr.LoadFile(path.c_str(), msg, 0);
        bars.clear();
        unsigned char bytes[CBarMgrData::kRecordSize];
        for (int i = 0; i < mgr.GetSize(); ++i) {
            mgr.GetBar(i)->ToBytes(bytes);
            bars.emplace_back(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
        return n;
    };
    int loaded = 0;
    for (const auto& d : dates) {
        for (const std::string& line : rest) {
            SCOPED_TRACE(std::string(d.usual) + line);
            CTxt usualMsg, generalMsg;
            std::vector<std::string> usualBars, generalBars;
            const int usual = load(d.usual, line, usualMsg, usualBars);
            CBarFileLoader::SetPlainLines(false);
            const int general = load(d.general, line, generalMsg, generalBars);
            CBarFileLoader::SetPlainLines(true);
            EXPECT_EQ(usual, general);
            EXPECT_EQ(usualBars, generalBars);
            std::string a(usualMsg), b(generalMsg);
            EXPECT_EQ(a.substr(a.find(" Bars")), b.substr(b.find(" Bars")));  // the dates' spelling aside
            loaded += usual;
        }
    }
    EXPECT_EQ(loaded, 2 * static_cast<int>(std::size(rest))) << "the two valid date-times give a bar on every line";
}

// Every layout's lines of plain fields (its dates and times in the forms read straight as numbers,
// plain decimals with blanks around them) are read in one pass. Each line below is loaded in one
// pass and the general way: both give the same bars to the last bit, the same count and the same
// message, for good lines and for lines that give no bar.
TEST_F(BarTextFiles, PlainLinesOfEveryLayoutGiveWhatTheGeneralReadingGives) {
    const struct {
        const char* file;
        const char* header;
        std::vector<std::string> dates;
    } layouts[] = {
        {"ES 1 Min.csv", "Date,Time,Open,High,Low,Close,Vol",
         {"1/4/2010,09:30,", "01/04/2010,9:30:15,", "20100104,093000,", "20100104,0930,", "2010-01-04,09:30:00,",
          "2010-01-04,0930,", "2010-01-04,093015,", "2010-02-30,09:30,", "2010-01-04,24:00,", "2010-1-4,09:30,",
          "2010-01-04,9:5,", "2010-01-04,,", "1799-01-04,09:30,", " 2010-01-04,09:30,", "1/31/2010,9:30,",
          "2/29/2012,23:59:59,", "2/29/2011,09:30,", "4/31/2010,09:30,", "12/31/2155,0930,", "1/1/2156,0930,",
          "1/4/1899,0930,", "1/4/10,09:30,", "13/4/2010,09:30,", "0/4/2010,09:30,", "1/4/2010,930,",
          "1/4/2010,9:30:,", "1/4/2010,09:30:00:00,", "1/4/2010,09:60,", "1/4/2010,9:30 ,", "1/4/2010,,",
          "001/4/2010,09:30,", "1/4/02010,09:30,", "20100131,0930,", "20100229,0930,", "18990104,0930,",
          "21560104,0930,", "20100104,2400,", "20100104,093060,", "2010-01-31,9:30,", "2010-04-31,09:30,",
          "2010-01-4,09:30,", "2010-01-04,12:3,"}},
        {"ES 1 Min.csv", "\"Date\",\"Time\",\"Open\",\"High\",\"Low\",\"Close\",\"Up\",\"Down\"",
         {"01/04/2010,09:30,", "2010-01-04,09:30:00,"}},
        {"ES 1 Min.txt", "<Date>, <Time>, <Open>, <High>, <Low>, <Close>, <Volume>", {"20100104,093000,"}},
        {"ES_Intra0001.csv", "Date, Time, Open, High, Low, Last, Volume",
         {"2010/01/04, 09:30, ", "2010/1/4,0930,", " 2010/01/04 , 09:30:15 ,", "2010/02/30, 09:30,",
          "1899/01/04, 09:30,", "2010/01/04, 9.5,", "2010/01/04/5, 09:30,", "2010/01/04, ,",
          "2010/01/04,9:30,", "2010/01/04,930,", "2010/1/31 ,  9:30:15  ,", "2010/02/29, 09:30,",
          "2012/02/29, 09:30,", "2156/01/04, 09:30,", "02010/01/04, 09:30,", "2010/001/04, 09:30,",
          "2010/01/04, 24:00,", "2010/01/04, 093000,", "2010/01/04 09:30,", "\t2010/01/04, 09:30,",
          "63551111111111111111, 09:30,", "2010/01/04, 99999999999999:30,"}},
        {"ES.csv", "\"Symbol\",Date,Time,Open,High,Low,Close,Volume",
         {"ES,20100104,0930,", "ES,1100104,930,", "ES,20100104,093015,", "ES,99,0930,", "ES,20100104,2400,",
          "ES, 20100104,0930,", "ES,20100104,,", "ES,20100104,1234567,", "ES,20100230,0930,", "ES,20100131,0,",
          "ES,20100131,93000,", "ES,2560104,0930,", "ES,20100104,0960,", "ES,20100104,09:30,", ",20100104,0930,",
          "ES,2010-01-04,0930,", "ES,1234567890,0930,"}},
        {"ES_Intra0001.csv", "Date,Close", {",20100104,0930,", "x,20100104,0930,"}},  // no known header
    };
    const std::string rest[] = {
        "1830.25,1831.5,1829,1830.75,1200", " 1, 2, 0.5, 1.5, 10", "1 ,2 ,0.5 ,1.5 ,10 ", "1,2,0.5,1.5",
        "1,,0.5,1.5,10", "1,2,0.5,1.5,1e3", "1,2,0.5,1.5,10,5,99,x", "abc,2,0.5,1.5,10", "1,2,0.5,1.5,10\r7",
        "\t1,2,0.5,1.5,10", "1,2,0.5,1.5,10,5 ",
    };
    auto load = [&](const char* file, const std::string& text, CTxt& msg, std::vector<std::string>& bars) {
        const std::string path = folder.File(file);
        WriteBytes(path, text);
        CBarMgr m;
        m.SetFlag(CBarMgr::kFlagNoProgress, 1);
        const int n = m.LoadFile(path.c_str(), msg, 0);
        bars.clear();
        unsigned char bytes[CBarMgrData::kRecordSize];
        for (int i = 0; i < m.GetSize(); ++i) {
            m.GetBar(i)->ToBytes(bytes);
            bars.emplace_back(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
        return n;
    };
    int loaded = 0;
    for (const auto& layout : layouts) {
        for (const std::string& date : layout.dates) {
            for (const std::string& line : rest) {
                const std::string text = std::string(layout.header) + "\r\n" + date + line + "\r\n" + date + line;
                SCOPED_TRACE(date + line);
                CTxt plainMsg, generalMsg;
                std::vector<std::string> plainBars, generalBars;
                const int plain = load(layout.file, text, plainMsg, plainBars);
                CBarFileLoader::SetPlainLines(false);
                const int general = load(layout.file, text, generalMsg, generalBars);
                CBarFileLoader::SetPlainLines(true);
                EXPECT_EQ(plain, general);
                EXPECT_EQ(plainBars, generalBars);
                EXPECT_STREQ(plainMsg, generalMsg);
                loaded += plain;
            }
        }
    }
    EXPECT_GT(loaded, 300) << "most lines give bars";
}

// The usual lines are read where they lie in the reader's block. A line that the end of a block
// cuts (in a number, around its CR or its LF) and a last line without a line end are read whole all
// the same: each file gives, to the last bit, the bars of the same lines read the general way.
TEST_F(BarTextFiles, UsualLinesAcrossTheReadersBlocksAreReadWhole) {
    const struct {
        const char* lineEnd;
        int cut;  // bytes of the cut line in the first block; from its end when negative
    } cases[] = {{"\r\n", 20}, {"\r\n", -1}, {"\r\n", -2}, {"\n", -1}, {"\n", 0}};
    constexpr int kLines = 25000;  // more than a block
    auto file = [&](const char* date, const char* lineEnd, size_t padding) {
        std::string data = "Date,Time,Open,High,Low,Close,Vol" + std::string(padding, ' ') + lineEnd;
        char line[96];
        for (int k = 0; k < kLines; ++k) {
            std::snprintf(line, sizeof line, "%s,%02d%02d,%04d.25,%04d.5,%04d,%04d.75,%05d%s", date, k / 60 % 24,
                          k % 60, k % 9000, k % 9000 + 1, k % 9000 - 1 + (k % 9000 == 0), k % 9000, k,
                          k + 1 < kLines ? lineEnd : "");
            data += line;
        }
        return data;
    };
    auto load = [&](const std::string& data, std::vector<std::string>& bars) {
        const std::string path = folder.File("ES 1 Min.csv");
        WriteBytes(path, data);
        CTxt msg;
        const int n = mgr.LoadFile(path.c_str(), msg, 0);
        EXPECT_EQ(kLines, n) << static_cast<const char*>(msg);
        bars.clear();
        unsigned char bytes[CBarMgrData::kRecordSize];
        for (int i = 0; i < mgr.GetSize(); ++i) {
            mgr.GetBar(i)->ToBytes(bytes);
            bars.emplace_back(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lineEnd[0] == '\n' ? "LF" : "CR LF") + " cut " + std::to_string(c.cut));
        const std::string sample = file("01/04/2010", c.lineEnd, 0);
        const size_t header = sample.find('\n') + 1;
        const size_t lineLength = sample.find('\n', header) + 1 - header;
        const size_t cut = c.cut < 0 ? lineLength + c.cut : static_cast<size_t>(c.cut);
        // The header's padding puts the first block's end `cut` bytes into a line.
        const size_t padding = (CTextFileLines::kBlock - header - cut) % lineLength;
        const std::string usual = file("01/04/2010", c.lineEnd, padding);
        ASSERT_EQ('\n', usual[CTextFileLines::kBlock - cut - 1]) << "the cut line starts there";
        std::vector<std::string> usualBars, generalBars;
        load(usual, usualBars);
        CBarFileLoader::SetPlainLines(false);
        load(file("1/4/2010", c.lineEnd, 0), generalBars);  // read the general way
        CBarFileLoader::SetPlainLines(true);
        EXPECT_TRUE(usualBars == generalBars);
    }
}

// A large block is read in two halves at once. Wherever a line that the one-pass reading leaves to
// the general way lies (in the first half, at the start of the second, in it, last) and whatever
// the layout, the bars come in the order of the lines, with the count and message of the general
// reading.
TEST_F(BarTextFiles, LinesOfALargeBlockKeepTheirOrderWhereverAnOddLineLies) {
    const struct {
        const char* file;
        const char* header;
        const char* line;  // hour, minute, close
    } layouts[] = {
        {"ES 1 Min.csv", "Date,Time,Open,High,Low,Close,Vol", "1/4/2010,%02d:%02d,1,2,0.5,%d.25,10"},
        {"ES_Intra0001.csv", "Date, Time, Open, High, Low, Last, Volume", "2010/01/04, %02d:%02d, 1, 2, 0.5, %d.25, 10"},
    };
    constexpr int kLines = 12000;  // about half a block
    const struct {
        int at;              // the line (counted from 0) that is odd, -1 none
        const char* odd;     // what it holds
    } cases[] = {{-1, ""}, {100, "1/4/2010,9:5,1,2,0.5,1.5,10"}, {100, "x,1,2"}, {kLines / 4, "x,1,2"},
                 {kLines / 4 + 1, "1/4/2010,9:5,1,2,0.5,1.5,10"}, {kLines / 2, "x,1,2"},
                 {kLines / 2 + 1, "1/4/2010,9:5,1,2,0.5,1.5,10"}, {kLines * 3 / 4, "x,1,2"},
                 {kLines * 3 / 4 + 1, "1/4/2010,9:5,1,2,0.5,1.5,10"}, {kLines - 1, "x,1,2"}};
    auto load = [&](const char* file, const std::string& data, CTxt& msg, std::vector<std::string>& bars) {
        const std::string path = folder.File(file);
        WriteBytes(path, data);
        CBarMgr m;
        m.SetFlag(CBarMgr::kFlagNoProgress, 1);
        const int n = m.LoadFile(path.c_str(), msg, 0);
        bars.clear();
        unsigned char bytes[CBarMgrData::kRecordSize];
        for (int i = 0; i < m.GetSize(); ++i) {
            m.GetBar(i)->ToBytes(bytes);
            bars.emplace_back(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
        return n;
    };
    for (const auto& layout : layouts) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(layout.header) + " odd line " + std::to_string(c.at) + " " + c.odd);
            std::string data = std::string(layout.header) + "\r\n";
            char line[96];
            for (int k = 0; k < kLines; ++k) {
                std::snprintf(line, sizeof line, layout.line, k / 60 % 24, k % 60, 1000 + k);
                data += (k == c.at ? std::string(c.odd) : std::string(line)) + "\r\n";
            }
            CTxt plainMsg, generalMsg;
            std::vector<std::string> plainBars, generalBars;
            const int plain = load(layout.file, data, plainMsg, plainBars);
            CBarFileLoader::SetPlainLines(false);
            const int general = load(layout.file, data, generalMsg, generalBars);
            CBarFileLoader::SetPlainLines(true);
            EXPECT_EQ(plain, general);
            EXPECT_TRUE(plainBars == generalBars);
            EXPECT_STREQ(plainMsg, generalMsg);
        }
    }
}

TEST_F(BarTextFiles, LinesBeyondTheBufferAndControlBytesStayWithinTheirLine) {
    const std::string path = folder.File("AAPL.csv");
    std::string data = "\"Symbol\",Date,Time,Open,High,Low,Close,Volume\r\n";
    data += "AAPL,20190102,0930,1,2,0.5,1.5," + std::string(150000, '9') + "\r\n";  // cut at 100000
    data += "AAPL,20190103,0930,1,2,0.5,1.5,7";
    data += '\0';
    data += "AAPL,20190104,0930,1,2,0.5,1.5,8\r\n";
    data += "AAPL,20190107,0930,1,2,0.5,1.5,9\r\n\x1a";
    data += "AAPL,20190108,0930,1,2,0.5,1.5,9\r\n";  // after the end-of-data mark
    WriteBytes(path, data);
    CTxt msg;
    EXPECT_EQ(4, mgr.LoadFile(path.c_str(), msg, 0)) << static_cast<const char*>(msg);
    EXPECT_EQ(0, CompareBarTime(DT(20190107, 93000), mgr.GetBar(3)->dt));
}

TEST_F(BarTextFiles, LineByLineReadsEveryLineAsTheHeaderlessLayout) {
    CTxt msg;
    EXPECT_EQ(2, mgr.LoadFile(Fixture("AAPL.csv").c_str(), msg, 1));
    EXPECT_STREQ("AAPL_Daily", mgr.GetID());  // the name's daily default
    ExpectBar(mgr, 0, {20190102, 93000, 154.89f, 158.85f, 154.23f, 157.92f, 37039700}, "line by line");
    EXPECT_EQ(2, mgr.LoadFile(Fixture("MSFT_Daily.csv").c_str(), msg, 1));
    EXPECT_STREQ("MSFT_Daily", mgr.GetID());

    const std::string missing = folder.File("missing.csv");
    EXPECT_EQ(-1, mgr.LoadFile(missing.c_str(), msg, 1));
    EXPECT_EQ(0, std::string(msg).rfind("Cannot open " + missing + " (", 0)) << static_cast<const char*>(msg);
    EXPECT_EQ(-1, mgr.LoadFile(missing.c_str(), msg, 0));
    EXPECT_EQ(0, std::string(msg).rfind("Cannot open CSV Export File at " + missing + "\r\n(", 0))
        << static_cast<const char*>(msg);
}

TEST_F(BarTextFiles, ProgressGoesToTheProgressWindowUnlessSwitchedOff) {
    static std::vector<std::string> shown;
    shown.clear();
    SetBarProgressSink([](const char* text, int, int) { shown.push_back(text ? text : "<close>"); });
    CTxt msg;
    mgr.LoadFile(Fixture("NQ 1 Day.csv").c_str(), msg, 0);
    EXPECT_TRUE(shown.empty());  // flag 0x04
    mgr.SetFlag(CBarMgr::kFlagNoProgress, 0);
    mgr.LoadFile(Fixture("NQ 1 Day.csv").c_str(), msg, 0);
    const std::string loaded = "Loaded 3 Data Bars from " + Fixture("NQ 1 Day.csv");
    const std::vector<std::string> expected = {"Loading Bar Data",
                                               "Loading Bar Data",
                                               "Sorting 3 Data Bars from " + Fixture("NQ 1 Day.csv") + " ...",
                                               loaded,
                                               loaded,
                                               "<close>"};
    EXPECT_EQ(expected, shown);
    shown.clear();
    SetBarVariant(kBarVariantLibrary);
    mgr.LoadFile(Fixture("NQ 1 Day.csv").c_str(), msg, 0);
    SetBarVariant(kBarVariantProgram);
    SetBarProgressSink(nullptr);
    EXPECT_TRUE(shown.empty());
}

// --- walk-forward definition files

TEST_F(BarTextFiles, DefinitionBarBlockLoads) {
    CTxt msg;
    ASSERT_EQ(3, mgr.LoadFile(Fixture("ES_Intra0005.vntr1").c_str(), msg, 0))
        << static_cast<const char*>(msg);
    EXPECT_STREQ("ES_Intra0005", mgr.GetID());
    ExpectBar(mgr, 0, {20190102, 93000, 2500.25f, 2501.5f, 2499.75f, 2501, 200}, "vntr1");
    ExpectBar(mgr, 2, {20190102, 94000, 2502.75f, 2503.25f, 2498, 2498.5f, 400}, "vntr1");
    const std::string missing = folder.File("x.vntr1");
    EXPECT_EQ(-1, mgr.LoadFile(missing.c_str(), msg, 0));
    EXPECT_EQ("Cannot open WFO Definition at " + missing, std::string(msg));
}

std::string DefinitionLine(int date, int time, float price, int number) {
    char line[200];
    std::snprintf(line, sizeof line, "%08d,%06d,%11.4f,%11.4f,%11.4f,%11.4f,%9.0f,%6u\r\n", date, time, price,
                  price + 1, price - 1, price, 100.0, static_cast<unsigned>(number));
    return line;
}

TEST_F(BarTextFiles, DefinitionBarNumbers) {
    const std::string path = folder.File("ES_Intra0005.vntr1");
    const std::string head = "a\r\n1\r\nES\r\n\r\nBarData\r\n";
    // Stored numbers out of order are sorted; number 0 takes the position.
    WriteBytes(path, head + DefinitionLine(20190102, 93500, 2, 3) + DefinitionLine(20190102, 93000, 1, 1) +
                         DefinitionLine(20190102, 94000, 3, 0));
    CTxt msg;
    ASSERT_EQ(3, mgr.LoadFile(path.c_str(), msg, 0));
    const int numbers[] = {1, 3, 3};
    const float opens[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(numbers[i], +mgr.GetBar(i)->barNo);
        EXPECT_FLOAT_EQ(opens[i], +mgr.GetBar(i)->open);
    }
    mgr.SetFlag(CBarMgr::kFlagNumberByPosition, 1);
    ASSERT_EQ(3, mgr.LoadFile(path.c_str(), msg, 0));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i + 1, +mgr.GetBar(i)->barNo);
}

TEST_F(BarTextFiles, DefinitionLinesThatBreakTheColumnsEndTheReading) {
    const std::string path = folder.File("ES_Intra0005.vntr1");
    const std::string head = "BARDATA\r\n";
    const std::string good = DefinitionLine(20190102, 93000, 1, 1) + DefinitionLine(20190102, 93500, 2, 2);
    const struct {
        std::string bad;
        const char* note;
        int count;
    } cases[] = {
        {"2019010,093000,1,2,3,4,5,6\r\n", "line 4: no comma in column 9", 2},
        {"20190102,93000,1,2,3,4,5,6\r\n", "line 4: no comma in column 16", 2},
        {"20190102,094000,1,2,3,4,5\r\n", "line 4: fewer than eight fields", 2},
        {"20190102\r\n", "line 4: no comma in column 9", 2},
        {"\r\n", "line 4: no comma in column 9", 2},
    };
    for (const auto& c : cases) {
        WriteBytes(path, head + good + c.bad + DefinitionLine(20190103, 93000, 5, 3));
        CTxt msg;
        LogRecorder log;
        EXPECT_EQ(c.count, mgr.LoadFile(path.c_str(), msg, 0)) << c.bad;
        EXPECT_NE(std::string::npos, std::string(msg).find(std::string("\r\nReading stopped at ") + c.note))
            << static_cast<const char*>(msg);
        EXPECT_TRUE(log.Contains("reading stopped at line 4")) << c.bad;
    }
    // An invalid date-time is skipped and the reading goes on.
    WriteBytes(path,
               head + good + DefinitionLine(20190231, 93000, 1, 3) + DefinitionLine(20190103, 93000, 5, 4));
    CTxt msg;
    EXPECT_EQ(3, mgr.LoadFile(path.c_str(), msg, 0));
    EXPECT_NE(std::string::npos,
              std::string(msg).find("1 lines skipped (first line 4: not a valid date and time)"));
}

}  // namespace
