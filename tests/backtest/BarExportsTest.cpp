// The bar exports, the price functions and the list-view synchronisation file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include "backtest/KLX_BT.h"
#include "bars/BarMgr.h"
#include "support/BtTestEnv.h"
#include "support/SavedBars.h"

namespace fs = std::filesystem;

namespace {

// Counts the message boxes that would have opened; SetUp zeroes it, so a test sees just its own
// count.
int g_boxes = 0;
// Answers OK at once in place of a real box, so a message cannot hold up an unattended run.
int CountBox(void*, const char*, const char*, unsigned) {
    ++g_boxes;
    return KLX_IDOK;
}

using Prices = bttest::ExportedPrices;

// Gives each test its own export folder and database root under the temporary directory, so files
// and appended lines of one test cannot change what another finds. The tests feed bars to the
// exported functions, then read the written file back through CBarMgr or look for a log line.
class BarExports : public bttest::LibraryTest {
protected:
    void SetUp() override {
        // The base class must go first, because the next lines already use temp.
        LibraryTest::SetUp();
        base = temp.File("bars");
        fs::create_directories(base);
        IniWriteString("Export", "BMBase", base.c_str());
        database = temp.File("Database");
        // The text belongs to a member, so the pointer stays valid until TearDown passes null.
        BtSetDatabaseRootForTests(database.c_str());
        g_boxes = 0;
        KlxSetMsgBox(CountBox);
    }
    void TearDown() override {
        KlxSetMsgBox(nullptr);
        BtSetDatabaseRootForTests(nullptr);
        LibraryTest::TearDown();
    }
    // Prices are whole numbers scaled by the fixed divisor 100, so 10025 means 100.25. The prices
    // come by value, so the library gets pointers into this copy and a caller can pass the same
    // constant again. A nonzero lastBar asks for a save; the tests expect the number of bars now
    // held for the symbol as the result.
    int Export(const char* symbol, int date, int time, Prices p, int lastBar, int barType = 1, int interval = 5) {
        return KLX_ExportBM(nullptr, symbol, date, time, barType, interval, 100, &p.open, &p.high, &p.low, &p.close,
                            &p.volume, lastBar);
    }
    // Expects the folder name as it is on disk, so a masked symbol must be passed masked. The
    // error_code overload turns a missing folder into an empty list instead of an exception, which
    // the checks that nothing was saved rely on.
    std::vector<std::string> Saved(const std::string& symbol) {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(base + "/" + symbol, ec)) out.push_back(e.path().generic_string());
        // A directory is listed in no particular order, so the paths are sorted before tests
        // compare or index them.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string base, database;
};

TEST_F(BarExports, SavedBarsReadBackBitForBit) {
    // The dates count years from 1900: 1240102 is 124 years on, 2 January 2024. Times are HHMM.
    const Prices bars[] = {{10000, 10025, 9975, 10010, 120}, {10010, 10050, 10000, 10040, 95},
                           {10040, 10040, 9990, 9995, 300}};
    // Just the third call sets lastBar, so a single save has to hold all three bars, while the
    // results count up 1, 2, 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Export("ES", 1240102, 930 + 5 * i, bars[i], i == 2 ? 1 : 0), i + 1);
    const auto files = Saved("ES");
    ASSERT_EQ(files.size(), 1u);
    CBarMgr reader;
    ASSERT_TRUE(bttest::LoadSavedBars(reader, files[0], 3));
    for (int i = 0; i < 3; ++i) {
        const CBarMgrData* b = reader.GetBar(i);
        bttest::ExpectSavedPrices(*b, bars[i]);
        const int barNo = b->barNo;
        EXPECT_EQ(barNo, i + 1);
        // The stored time has seconds as well: the second bar, exported at 935, reads back as
        // 93500.
        EXPECT_EQ(b->dt.GetTime(), (930 + 5 * i) * 100);
    }
    EXPECT_TRUE(LogHas("Saved 3 Bars to: "));
    EXPECT_TRUE(LogHas("(Added 3, Age=0)"));
}

TEST_F(BarExports, TheSameBarIsReplacedALaterOneAppended) {
    EXPECT_EQ(Export("ES", 1240102, 930, {100, 101, 99, 100, 5}, 0), 1);
    // Same date and time as the bar before, so the count stays at 1 and the new prices win: the
    // high becomes 103 / 100 = 1.03 and the volume 9, not 5 + 9.
    EXPECT_EQ(Export("ES", 1240102, 930, {100, 103, 98, 102, 9}, 0), 1);
    EXPECT_EQ(Export("ES", 1240102, 935, {102, 104, 101, 103, 7}, 1), 2);
    CBarMgr reader;
    CTxt msg;
    ASSERT_EQ(reader.LoadFile(Saved("ES").at(0).c_str(), msg, 0), 2);
    const float high = reader.GetBar(0)->high, volume = reader.GetBar(0)->volume;
    EXPECT_EQ(high, 1.03f);
    EXPECT_EQ(volume, 9.0f);
}

// The limit runs on the fixed clock, which stands still until the test moves it. The calls before
// the advance therefore all happen at the same moment, however long the test takes to run.
TEST_F(BarExports, SavesAtMostEveryTwoMinutes) {
    Export("ES", 1240102, 930, {100, 101, 99, 100, 5}, 1);  // the first save
    EXPECT_EQ(g_boxes, 0);  // ShowMsg NO: logged only
    Export("ES", 1240102, 930, {100, 101, 99, 100, 6}, 1);  // no newer bar
    EXPECT_TRUE(LogHas("Skipped lastbar save - same time - tick chart? - Save=0, LastSave=20240102093000, "
                       "Bar=20240102093000"));
    Export("ES", 1240102, 935, {100, 101, 99, 100, 5}, 1);  // newer, but not due
    EXPECT_FALSE(LogHas("(Added 2, Age="));
    // 120 seconds is exactly the limit, so this also pins that a save is due at two minutes and
    // not just after them.
    KlxAdvanceFixedClock(120 * 1000);
    Export("ES", 1240102, 940, {100, 101, 99, 100, 5}, 1);
    // Three bars, although there were four later calls and saves were skipped: 930 was replaced in
    // place, while 935 and 940 were added. A skipped save loses no bar.
    EXPECT_TRUE(LogHas("(Added 3, Age=120)"));
}

TEST_F(BarExports, ANewSymbolStartsWithoutThePreviousBars) {
    Export("ES", 1240102, 930, {100, 101, 99, 100, 5}, 0);
    Export("ES", 1240102, 935, {100, 101, 99, 100, 5}, 0);
    EXPECT_EQ(Export("NQ", 1240102, 930, {200, 201, 199, 200, 5}, 1), 1);
    CBarMgr reader;
    CTxt msg;
    EXPECT_EQ(reader.LoadFile(Saved("NQ").at(0).c_str(), msg, 0), 1);
    // The ES bars were exported without lastBar, so changing to NQ must not write them out either.
    EXPECT_TRUE(Saved("ES").empty());
}

// The last argument is the bar's number on the chart. When number 1 comes again the chart has been
// reloaded, so the two bars held are dropped and the count restarts at 1 instead of staying at 2.
TEST_F(BarExports, ReloadAtTheFirstBarStartsAfresh) {
    int p = 100, v = 1;
    KLX_ExportBMReload(nullptr, "ES", 1240102, 930, 1, 5, 100, &p, &p, &p, &p, &v, 0, 1);
    KLX_ExportBMReload(nullptr, "ES", 1240102, 935, 1, 5, 100, &p, &p, &p, &p, &v, 0, 2);
    EXPECT_EQ(KLX_ExportBMReload(nullptr, "ES", 1240102, 930, 1, 5, 100, &p, &p, &p, &p, &v, 0, 1), 1);
    EXPECT_TRUE(LogHas("Reset on Bar#1 Sym ES (Prev 2 Bars)"));
}

// This entry takes the two volumes apart and stores their sum, 30 + 12 = 42, as the bar's volume.
TEST_F(BarExports, UpAndDownVolumeAdd) {
    int o = 100, h = 101, l = 99, c = 100, up = 30, down = 12;
    KLX_ExportBMUD(nullptr, "ES", 1240102, 930, 1, 5, 100, &o, &h, &l, &c, &up, &down, 1);
    CBarMgr reader;
    CTxt msg;
    ASSERT_EQ(reader.LoadFile(Saved("ES").at(0).c_str(), msg, 0), 1);
    const float volume = reader.GetBar(0)->volume;
    EXPECT_EQ(volume, 42.0f);
}

TEST_F(BarExports, IntradayFileIsMovedToItsDatedName) {
    int o = 100, h = 101, l = 99, c = 100;
    // 1190130 is 30 January 2019, which gives the E20190130 in the file name; 0005 is the
    // five-minute interval.
    KLX_ExportIntraDay(nullptr, "ES", 1190130, 1000, 1, 5, 100, &o, &h, &l, &c, 10, 1);
    EXPECT_EQ(Saved("ES"), std::vector<std::string>{base + "/ES/ES_Intra0005_E20190130.bmd"});
    // Lets two minutes pass, so the save of CL is due whatever was saved before.
    KlxAdvanceFixedClock(120 * 1000);
    KLX_ExportIntraDay(nullptr, "CL", 1190130, 1000, 2, 1, 100, &o, &h, &l, &c, 10, 1);  // daily: only saved
    ASSERT_EQ(Saved("CL").size(), 1u);
    EXPECT_EQ(Saved("CL")[0].find("_E2019"), std::string::npos);
}

// Another chart's volatility between the bars of an export (another symbol): the export keeps
// every bar it was given.
TEST_F(BarExports, VolatilityOfAnotherSymbolKeepsTheExportedBars) {
    for (int i = 0; i < 3; ++i) {
        int h = 101, l = 99;
        // The range is 101 - 99 = 2 and the result is that range times 100. The call sits between
        // two ES exports, so a bar store shared by both functions would show up as a wrong ES
        // count below.
        EXPECT_EQ(KLX_BarVolatility(nullptr, "NQ", 1190130, 1000 + 5 * i, 1, 5, 1, nullptr, &h, &l, nullptr),
                  200);
        int o = 100, hi = 101, lo = 99, c = 100;
        EXPECT_EQ(
            KLX_ExportIntraDay(nullptr, "ES", 1190130, 1000 + 5 * i, 1, 5, 100, &o, &hi, &lo, &c, 10, i == 2),
            i + 1);
    }
    CBarMgr reader;
    CTxt msg;
    EXPECT_EQ(reader.LoadFile((base + "/ES/ES_Intra0005_E20190130.bmd").c_str(), msg, 0), 3);
}

// Two charts of one platform export two symbols bar by bar: each symbol's file holds every bar it
// was given, with its own prices.
TEST_F(BarExports, InterleavedSymbolsKeepEveryBarOfEach) {
    struct Chart {
        const char* symbol;
        int price;
    };
    const Chart charts[] = {{"ES", 100}, {"NQ", 200}};
    for (int i = 0; i < 3; ++i) {
        // The inner loop runs over the charts, so the symbol changes with each call. If a change
        // of symbol threw the held bars away, the count would be 1 each time instead of i + 1.
        for (const Chart& chart : charts) {
            int o = chart.price, h = chart.price + 1, l = chart.price - 1, c = chart.price;
            EXPECT_EQ(KLX_ExportIntraDay(nullptr, chart.symbol, 1190130, 1000 + 5 * i, 1, 5, 100, &o, &h, &l, &c, 10,
                                         i == 2),
                      i + 1)
                << chart.symbol;
        }
    }
    for (const Chart& chart : charts) {
        const std::string symbol = chart.symbol;
        CBarMgr reader;
        CTxt msg;
        ASSERT_EQ(reader.LoadFile((base + "/" + symbol + "/" + symbol + "_Intra0005_E20190130.bmd").c_str(), msg, 0),
                  3)
            << symbol;
        // The last bar's high tells the files apart: 101 / 100 = 1.01 for ES and 201 / 100 = 2.01
        // for NQ.
        const float high = reader.GetBar(2)->high;
        EXPECT_FLOAT_EQ(high, static_cast<float>(chart.price + 1) / 100) << symbol;
    }
}

// The symbols exported at once are bounded: the one longest without a call gives its bars up, never
// the one in use.
TEST_F(BarExports, TheSymbolLongestWithoutACallMakesRoom) {
    const Prices p = {100, 101, 99, 100, 5};
    EXPECT_EQ(Export("ES", 1240102, 930, p, 0), 1);
    // ES and S1 to S63 make 64 symbols, which fills the store without pushing anyone out.
    for (int i = 1; i < 64; ++i) {
        char symbol[8];
        snprintf(symbol, sizeof symbol, "S%d", i);
        EXPECT_EQ(Export(symbol, 1240102, 930, p, 0), 1);
    }
    // This call makes ES the most recently used, so S1 is now the one longest without a call,
    // although ES came first.
    EXPECT_EQ(Export("ES", 1240102, 935, p, 0), 2);
    // The 65th symbol forces one out. A rule that dropped the oldest entry would take ES here, and
    // the count of 3 below would fail.
    EXPECT_EQ(Export("S64", 1240102, 930, p, 0), 1);
    EXPECT_TRUE(LogHas("Dropped 1 Bars of S1: 64 Symbols exported"));
    EXPECT_EQ(Export("ES", 1240102, 940, p, 0), 3);
    // S2 was next in line after S1; its count of 2 shows that a single symbol was dropped.
    EXPECT_EQ(Export("S2", 1240102, 935, p, 0), 2);
}

// The dated file of a symbol that needs masking lies beside the bars saved under the same name; a
// move that fails reaches the caller.
TEST_F(BarExports, MaskedSymbolsGetTheirDatedFileAndAFailedMoveIsReported) {
    int o = 100, h = 101, l = 99, c = 100;
    EXPECT_EQ(KLX_ExportIntraDay(nullptr, "EUR/USD", 1190130, 1000, 1, 5, 100, &o, &h, &l, &c, 10, 1), 1);
    // The slash cannot stand in a file name, so it becomes a tilde and its hexadecimal code, 2F,
    // in both the folder and the file name.
    EXPECT_EQ(Saved("EUR~2FUSD"),
              std::vector<std::string>{base + "/EUR~2FUSD/EUR~2FUSD_Intra0005_E20190130.bmd"});
    // A folder with something in it stands where the dated file should go, and a file cannot be
    // renamed over that, so the move fails on each platform.
    fs::create_directories(base + "/CL/CL_Intra0005_E20190130.bmd/taken");  // the dated name cannot be had
    KlxAdvanceFixedClock(120 * 1000);
    EXPECT_EQ(KLX_ExportIntraDay(nullptr, "CL", 1190130, 1000, 1, 5, 100, &o, &h, &l, &c, 10, 1), -4);
}

// A divisor of zero is refused before a bar is held, so even with lastBar set no file appears.
TEST_F(BarExports, ZeroDivisorStoresNothing) {
    int p = 100, v = 1;
    EXPECT_EQ(KLX_ExportBM(nullptr, "ES", 1240102, 930, 1, 5, 0, &p, &p, &p, &p, &v, 1), -1);
    EXPECT_TRUE(Saved("ES").empty());
}

TEST_F(BarExports, NormPrc) {
    struct Case {
        float ref;
        int divisor, close, expected;
    };
    // Each price becomes a percentage of the reference, in the divisor's scale. 100 / 80 gives
    // 125; 205 / 200 gives 102.5, rounded to 103; 10050 with divisor 100 is 100.50, which is
    // 100.50 per cent of 100 and goes back as 10050.
    const Case cases[] = {{80, 1, 100, 125}, {200, 1, 205, 103}, {100, 100, 10050, 10050}};
    for (const Case& c : cases) {
        int o = c.close, h = c.close, l = c.close, cl = c.close;
        EXPECT_EQ(KLX_NormPrc(c.ref, 1240102, 930, c.divisor, &o, &h, &l, &cl), 0);
        EXPECT_EQ(cl, c.expected) << c.ref;
    }
    int p = 100;
    // 899999 lies before the year 1990 in this date form and is refused with its own code, -2.
    EXPECT_EQ(KLX_NormPrc(80, 899999, 930, 1, &p, &p, &p, &p), -2);
    EXPECT_EQ(KLX_NormPrc(0, 1240102, 930, 1, &p, &p, &p, &p), -3);  // nothing to divide by
    EXPECT_EQ(KLX_NormPrc(80, 1240102, 930, 0, &p, &p, &p, &p), -3);
    // A refused call leaves the prices alone.
    EXPECT_EQ(p, 100);
}

TEST_F(BarExports, NormPrcRefusesPricesBeyondTheIntRange) {
    // Per-cent of a tiny reference: far beyond what an int holds, in both directions.
    for (int price : {2000000000, -2000000000, 30000}) {
        SCOPED_TRACE(price);
        // Open, high and low would fit, at about 1e8 each; just the close does not. The open must
        // still be 100 afterwards, so results have to be checked together before the first one is
        // written back.
        int o = 100, h = 100, l = 100, c = price;
        EXPECT_EQ(KLX_NormPrc(0.0001f, 1240102, 930, 1, &o, &h, &l, &c), -4);
        EXPECT_EQ(o, 100);
        EXPECT_EQ(c, price);
    }
}

TEST_F(BarExports, BarVolatilityAppendsTheRange) {
    int h = 101, l = 99;
    EXPECT_EQ(KLX_BarVolatility(nullptr, "ES", 1240102, 1005, 1, 5, 1, nullptr, &h, &l, nullptr), 200);
    EXPECT_EQ(KLX_BarVolatility(nullptr, "ES", 1240102, 1010, 1, 5, 1, nullptr, &h, &l, nullptr), 200);
    // A five-minute bar stamped 1005 covers 10:00:00 to 10:04:59, so the start is the stamp less
    // the interval and the end is one second before the stamp. The second call adds a line and
    // keeps the first.
    EXPECT_EQ(ReadFileBytes(database + "/ZV/V_ES.csv"),
              "ES,20240102,100000,20240102,100459,1,100.00,102.00,  2.00,0.00,100.00,\r\n"
              "ES,20240102,100500,20240102,100959,1,100.00,102.00,  2.00,0.00,100.00,\r\n");
    int zero = 0;
    EXPECT_EQ(KLX_BarVolatility(nullptr, "ES", 1240102, 1015, 1, 5, 1, nullptr, &zero, &zero, nullptr), -1);
}

TEST_F(BarExports, VolDayFacCountsTheDaysVolume) {
    // Daily bars of the sibling product: three days of volume 1000, 2000, 3000 at 16:00.
    CBarMgr daily;
    daily.SetSymbol("ES");
    daily.SetBarTypeValue(2);
    daily.SetInterval(1);
    daily.SetDataFolderPath((database + "/Thornel/Data").c_str());
    for (int d = 0; d < 3; ++d) {
        CKLXDateTime dt;
        dt.SetDT(static_cast<uint32_t>(20240102 + d), 160000);
        daily.AddBar(&dt, 1, 1, 1, 1, 1000.0f * static_cast<float>(d + 1), d + 1, 0, 0);
    }
    fs::create_directories(database + "/Thornel/Data");
    CTxt msg;
    ASSERT_EQ(daily.SaveBars(msg, 0), 3) << static_cast<const char*>(msg);
    int p = 100;
    // Counting starts with a change of date, so the day of the first call gives 0 although it
    // brought a volume of 10.
    EXPECT_EQ(KLX_VolDayFac(3, "ES", 1240103, 1500, 0, 5, 1, &p, &p, &p, &p, 10), 0.0f);
    // The next day: the average of the daily volumes up to its 16:00 bar.
    EXPECT_EQ(KLX_VolDayFac(3, "ES", 1240104, 930, 0, 5, 1, &p, &p, &p, &p, 10), 10.0f);
    // Mode 3 returns the day's running volume: 10 + 15 = 25.
    EXPECT_EQ(KLX_VolDayFac(3, "ES", 1240104, 935, 0, 5, 1, &p, &p, &p, &p, 15), 25.0f);
    // Mode 2 returns the average, (1000 + 2000 + 3000) / 3 = 2000, but its volume of 5 still
    // counts towards the day.
    EXPECT_EQ(KLX_VolDayFac(2, "ES", 1240104, 940, 0, 5, 1, &p, &p, &p, &p, 5), 2000.0f);
    // Mode 1 gives the day's volume as a percentage of the average: 10 + 15 + 5 + 10 = 40, so 40 *
    // 100 / 2000 = 2.
    EXPECT_FLOAT_EQ(KLX_VolDayFac(1, "ES", 1240104, 945, 0, 5, 1, &p, &p, &p, &p, 10), 40.0f * 100 / 2000);
}

TEST_F(BarExports, VolDayFacAveragesAsTheLibraryDoes) {
    // 60 days of volumes near two million with fractions: the 50-day sum in single precision (the
    // 64-bit library) lands on another float than the desktop program's double sum.
    CBarMgr daily;
    daily.SetSymbol("ES");
    daily.SetBarTypeValue(2);
    daily.SetInterval(1);
    daily.SetDataFolderPath((database + "/Thornel/Data").c_str());
    for (int d = 0; d < 60; ++d) {
        // Days 0 to 30 fall in January and 31 to 59 in February, up to the 29th, as 2024 is a leap
        // year.
        const uint32_t date = d < 31 ? 20240101 + d : 20240201 + (d - 31);
        CKLXDateTime dt;
        dt.SetDT(date, 160000);
        const float volume = 2025000.0f + 17.375f * static_cast<float>(d) + 0.625f * static_cast<float>(d % 7);
        daily.AddBar(&dt, 1, 1, 1, 1, volume, d + 1, 0, 0);
    }
    fs::create_directories(database + "/Thornel/Data");
    CTxt msg;
    ASSERT_EQ(daily.SaveBars(msg, 0), 60) << static_cast<const char*>(msg);
    int p = 100;
    // The result is ignored; the call is there so that the next one changes the date and works out
    // the average.
    KLX_VolDayFac(2, "ES", 1240228, 1500, 0, 5, 1, &p, &p, &p, &p, 10);
    const float average = KLX_VolDayFac(2, "ES", 1240229, 930, 0, 5, 1, &p, &p, &p, &p, 10);
    // The exact average of the last 50 days is 2025601.3125. The sum is near 1e8, where
    // neighbouring floats lie 8 apart, so adding in single precision drifts to .5, while a double
    // sum rounds once, to .25.
    EXPECT_EQ(average, sizeof(void*) == 8 ? 2025601.5f : 2025601.25f);
}

#if !(defined(_WIN32) && defined(__i386__))  // a 64-bit entry only
TEST_F(BarExports, BTSyncFile) {
    const std::string sync = root + "/BT_Sync.txt";
    EXPECT_EQ(KLX_BTSync(0), 0);
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // call. Binary mode keeps the line ends as written on Windows too.
    std::ofstream(sync, std::ios::binary) << "0\r\n2\r\nText\r\n";
    EXPECT_EQ(KLX_BTSync(1), 0);
    EXPECT_TRUE(LogHas("Exiting ..."));
    EXPECT_TRUE(fs::exists(sync));  // kept for the manager
    std::ofstream(sync, std::ios::binary) << "1A2B\r\n2\r\n";
    // The results 2 and 3 match the number of lines in the file, while a first line of 0 gives 0.
    EXPECT_EQ(KLX_BTSync(1), 2);
    EXPECT_FALSE(fs::exists(sync));  // too short: deleted without effect
    std::ofstream(sync, std::ios::binary) << "1A2B\r\n2\r\nText\r\n";
    EXPECT_EQ(KLX_BTSync(1), 3);  // no such window: the text goes nowhere, the file goes
    EXPECT_FALSE(fs::exists(sync));
    EXPECT_TRUE(LogHas("Val=Text (Max=3 #3 Send=-1 ")) << LogText();
}
#endif

// The bar exports and the price functions share their state across the platform's threads.
TEST_F(BarExports, SeveralThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, since the loop goes on changing it while the thread runs.
        threads.emplace_back([t] {
            const std::string symbol = t % 2 ? "ES" : "NQ";
            for (int i = 0; i < 40; ++i) {
                int o = 100, h = 101 + i, l = 99, c = 100, v = 5;
                KLX_ExportBM(nullptr, symbol.c_str(), 1240102, 930 + i, 1, 1, 1, &o, &h, &l, &c, &v, i == 39);
                KLX_BarVolatility(nullptr, symbol.c_str(), 1240102, 930 + i, 1, 1, 1, nullptr, &h, &l, nullptr);
                KLX_VolDayFac(1, symbol.c_str(), 1240102, 930 + i, 0, 1, 1, &o, &h, &l, &c, 5);
                KLX_NormPrc(80, 1240102, 930, 1, &o, &h, &l, &c);
            }
        });
    }
    for (auto& t : threads) t.join();
}

}  // namespace
