// The debug dump of a manager's bars and of the tick records of its bar in progress.
#include "Core/Ini.h"
#include "bars/BarTestSupport.h"
#include "tests/bars/BarCalcTestSupport.h"

namespace {

// Fixture that sets the Base entry of the KLXTRD ini section to a folder inside a temporary one,
// so the dumps land where a test can read them back. Each test fills a manager, makes it dump and,
// in most cases, compares the whole file, so column widths, padding and line ends are all part of
// the contract.
class BarDump : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(base);
        IniWriteString("KLXTRD", "Base", base.c_str());
    }
    void TearDown() override { IniWriteString("KLXTRD", "Base", nullptr); }

    // Two five-minute bars with setups and a moving average of two bars named MA2.
    void FillBars(CBCM& mgr) {
        // With the interval type left at its default, 5 is named 5Min, both in the file name and
        // in the Interval column.
        mgr.m_interval = 5;
        CBarCalc* ma = AddTrack(mgr, kCalcMovAvg, {2}, {}, 1, 0);
        ma->m_suffix = "_F";
        mgr.m_valueNames.Add("MA2");
        CKLXDateTime dt = DT(20240102, 93500);
        mgr.AddBar(&dt, 100.25f, 101.5f, 99.75f, 101, 1200, 1, 0);
        dt = DT(20240102, 94000);
        mgr.AddBar(&dt, 101, 102, 100.5f, 101.75f, 800, 2, 0);
        mgr.GetBar(0)->AddSetup(3);
        mgr.GetBar(0)->AddSetup(12);
        mgr.GetBar(0)->activeSetup = 3;
        // Adding a bar does not fill MA2 here, so the track is run by hand, oldest bar first. The
        // first bar has only its own close, 101; the second gives (101 + 101.75) / 2 = 101.375.
        ma->CalcBar(mgr.GetBar(0), nullptr, nullptr);
        ma->CalcBar(mgr.GetBar(1), nullptr, nullptr);
    }

    TempFolder folder;
    std::string base = folder.File("QVD");
};

const char kHead[] = "Symbol  |Interval|Date      |Time    |BarNbr|";
const char kColumns[] = "Open      |High      |Low       |Close     |Vol       |Setups      |Active|";

TEST_F(BarDump, BarsWithColumnsAndTheSymbolMaskedOnlyInTheFileName) {
    LogRecorder log;
    CBCM mgr;
    mgr.m_symbol = "ES:F/1";
    FillBars(mgr);
    EXPECT_EQ(0, mgr.SaveBarData(0, 1));
    // A reserved character becomes a tilde and its hex code: the colon turns into ~3A and the
    // slash into ~2F.
    const std::string path = base + "/Bars_ES~3AF~2F1_5Min.txt";
    const std::string head = std::string(kHead) + kColumns;
    const std::string expected =
        head + "MA2         |\r\n" + std::string(head.size(), ' ') + "D1/1        |\r\n" +
        "ES:F/1  |5Min    |01/02/2024|09:35:00|     1|    100.25|    101.50|     99.75|    101.00|      1200|"
        "3+12        |     3|101         |\r\n"
        "ES:F/1  |5Min    |01/02/2024|09:40:00|     2|    101.00|    102.00|    100.50|    101.75|       800|"
        "            |     0|101.375     |\r\n";
    EXPECT_EQ(expected, ReadBytes(path));
    // Four lines are the two heading lines plus one line for each of the two bars.
    EXPECT_TRUE(log.Contains("KLXTRD|1|Saved Bar Data      to " + path + " (Saved 4 lines to " + path + ")"));
    EXPECT_STREQ("ES:F/1", mgr.GetSymbol());
}

TEST_F(BarDump, WithoutColumnsForASecondDataStream) {
    CBCM mgr;
    mgr.m_id = "NQ";
    mgr.m_dataNo = 2;
    FillBars(mgr);
    mgr.SaveBarData(0, 0);
    // The second argument 0 drops the price, volume and setup columns, so MA2 follows the bar
    // number directly. The stream number 2 shows in the D2 heading and as the _2 ending of the
    // file name.
    const std::string expected = std::string(kHead) + "MA2         |\r\n" +
                                 std::string(sizeof kHead - 1, ' ') + "D2/1        |\r\n" +
                                 "NQ      |5Min    |01/02/2024|09:35:00|     1|101         |\r\n"
                                 "NQ      |5Min    |01/02/2024|09:40:00|     2|101.375     |\r\n";
    EXPECT_EQ(expected, ReadBytes(base + "/Bars_NQ_5Min_2.txt"));
}

TEST_F(BarDump, NothingToDumpWritesNothing) {
    CBCM mgr;
    mgr.m_symbol = "ES";
    // The result is 0 here as well, so it does not tell whether a file was written.
    EXPECT_EQ(0, mgr.SaveBarData(0, 1));
    EXPECT_EQ(0, mgr.SaveBarData(1, 1));
    EXPECT_TRUE(FilesUnder(base).empty());
}

TEST_F(BarDump, ReservedCharactersOfTheSymbolNeverReachThePath) {
    // Besides single reserved characters, two whole names need care: ".." would mean the parent
    // folder, and CON is a device name on Windows, so coding its first letter as ~43 is enough to
    // make it an ordinary name.
    const struct {
        const char* symbol;
        const char* file;
    } cases[] = {{"A<B>|C", "Bars_A~3CB~3E~7CC_Daily.txt"},
                 {"..", "Bars_~2E~2E_Daily.txt"},
                 {"CON", "Bars_~43ON_Daily.txt"},
                 {"X\\Y?", "Bars_X~5CY~3F_Daily.txt"}};
    for (const auto& c : cases) {
        CBCM mgr;
        mgr.m_symbol = c.symbol;
        mgr.m_intervalType = 2;
        CKLXDateTime dt = DT(20240102, 160000);
        mgr.AddBar(&dt, 1, 2, 1, 2, 1, 1, 0);
        mgr.SaveBarData(0, 0);
        EXPECT_TRUE(std::filesystem::exists(base + "/" + c.file)) << c.symbol;
    }
    // Four files for four symbols: no two symbols share a name and none leaves a second file
    // behind.
    EXPECT_EQ(4u, FilesUnder(base).size());
}

TEST_F(BarDump, TickRecordsWithTrackLinesWrittenWhenTheNextBarStarts) {
    LogRecorder log;
    CBCM mgr;
    mgr.m_symbol = "ES";
    mgr.m_interval = 5;
    mgr.m_recordTicks = 1;
    CBarCalc* ma = AddTrack(mgr, kCalcMovAvg, {2}, {}, 1, 0);
    ma->m_suffix = "_F";
    mgr.m_valueNames.Add("MA2");
    // The first three ticks belong to the bar that ends at 09:35. The fourth, at exactly 09:35:00,
    // already starts the next bar and so triggers the dump; its price of 102 must not appear in
    // the file.
    const struct {
        uint32_t hms;
        float price;
    } ticks[] = {{93100, 100}, {93200, 101}, {93330, 100.5f}, {93500, 102}};
    CTxt err;
    int code = 0;
    for (const auto& t : ticks) {
        CBarMgrData tick;
        tick.dt = DT(20240102, t.hms);
        tick.open = tick.high = tick.low = tick.close = t.price;
        tick.volume = 10;
        mgr.AddTick(&tick, &err, &code);
    }
    const std::string path = base + "/Bars_ES_5MinTicks.txt";
    const std::string head =
        "Symbol  |Interval|Date      |Time    |Tick      |BarNbr|" + std::string(kColumns);
    // Each line holds the bar as it stood after that tick: volume grows 10, 20, 30, and the high
    // stays at 101 when the price falls back to 100.5. With no earlier bar to average, MA2 equals
    // the close.
    const std::string expected =
        head + "MA2         |\r\n" + std::string(head.size(), ' ') + "D1/1        |\r\n" +
        "ES      |5Min    |01/02/2024|09:31:00|    100.00|    1*|    100.00|    100.00|    100.00|    100.00|"
        "        10|            |     0|100         |\r\n"
        "ES      |5Min    |01/02/2024|09:32:00|    101.00|     2|    100.00|    101.00|    100.00|    101.00|"
        "        20|            |     0|101         |\r\n"
        "ES      |5Min    |01/02/2024|09:33:30|    100.50|     3|    100.00|    101.00|    100.00|    100.50|"
        "        30|            |     0|100.5       |\r\n"
        "    Track#01:    3 Values MovAvg_F(_F)\r\n";
    EXPECT_EQ(expected, ReadBytes(path));
    EXPECT_TRUE(log.Contains("KLXTRD|1|    Track#01:    3 Values MovAvg_F(_F)"));
    // Six lines are two headings, three ticks and one track line.
    EXPECT_TRUE(log.Contains("KLXTRD|1|Saved to " + path + " (Saved 6 lines to " + path +
                             ") Bar=    1/2024-01-02 09:35:00/    3 Ticks"));
}

}  // namespace
