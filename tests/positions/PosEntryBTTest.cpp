// The entry backtest over the positions: its command, the replay of one position on daily bars,
// and whole runs on daily bars seeded in the chart data folder (run files byte for byte, labels
// untouched, one download try per symbol).
#include <filesystem>
#include <string>
#include <vector>

#include "Core/ClockAt.h"
#include "Core/FileBytes.h"
#include "Core/Log.h"
#include "Core/Txt.h"
#include "PosFilesTestSupport.h"
#include "bars/BarMgr.h"
#include "bars/BarType.h"
#include "bars/QuoteFetch.h"
#include "bars/WalkForwardFiles.h"
#include "positions/PosEntryBT.h"
#include "positions/PosViewHooks.h"

namespace {

std::string Hex(const char* hex) {
    std::string out;
    for (const char* p = hex; p[0] && p[1]; p += 2) out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    return out;
}

struct BarSpec {
    float low, high;
};

// Weekday bars at 16:00 from Tuesday 2024-01-02 (index 0); every bar 90 .. 95 unless given.
// Index 30 is 2024-02-13, 31 2024-02-14, 32 2024-02-15, 59 (the last) 2024-03-25.
constexpr int kBarCount = 60;

void AddWeekdayBars(CBarMgr& bars, const std::vector<std::pair<int, BarSpec>>& special) {
    CKLXDateTime day;
    day.SetDT(20240102, 160000);
    for (int i = 0; i < kBarCount; day.ShiftDate(1, 0)) {
        if (day.GetWeekDay(0) == 0 || day.GetWeekDay(0) == 6) continue;
        BarSpec b{90, 95};
        for (const auto& s : special)
            if (s.first == i) b = s.second;
        bars.AddBar(&day, b.low, b.high, b.low, b.high, 1000, i + 1, 0, 0);
        ++i;
    }
}

// ---- the command ----------------------------------------------------------------------------

TEST(EntryBTCommand, WordStepsAndPercents) {
    struct Case {
        const char* command;
        int result;
        int permutations;
        const char* msg;
    };
    const Case cases[] = {
        {"itm/10/2/20/4", 0, 15, ""},
        {"  itm /10/2/20/4", 0, 15, ""},
        {"ITM/10/1", PosEntryBT::kBadSteps, 0,  // the missing fields read as 0
         "Invalid step counts in: ITM/10/1 (ITM/in span/in steps/out span/out steps, each step count 1 or more)"},
        {"ITMX/10/2/20/4", PosEntryBT::kUnknownCommand, 0, "Unknown Command 'ITMX' in: ITMX/10/2/20/4"},
        {"ITM2/10/2/20/4", PosEntryBT::kUnknownCommand, 0, "Unknown Command 'ITM2' in: ITM2/10/2/20/4"},
        {"IT/10/2/20/4", PosEntryBT::kUnknownCommand, 0, "Unknown Command 'IT' in: IT/10/2/20/4"},
        {"", PosEntryBT::kUnknownCommand, 0, "Unknown Command '' in: "},
        {"ITM/10/0/20/4", PosEntryBT::kBadSteps, 0,
         "Invalid step counts in: ITM/10/0/20/4 (ITM/in span/in steps/out span/out steps, each step count 1 or more)"},
        {"ITM/10/2/20/-1", PosEntryBT::kBadSteps, 0,
         "Invalid step counts in: ITM/10/2/20/-1 (ITM/in span/in steps/out span/out steps, each step count 1 or more)"},
        {"ITM/1/70000/1/70000", PosEntryBT::kBadSteps, 0,
         "Too many permutations (4900140001) in: ITM/1/70000/1/70000"},
    };
    for (const Case& c : cases) {
        SEntryBTCommand cmd;
        CTxt msg;
        const int result = ParseEntryBTCommand(c.command, cmd, msg);
        EXPECT_EQ(result, c.result) << c.command;
        EXPECT_EQ(std::string(msg), c.msg) << c.command;
        if (c.result == 0) {
            EXPECT_EQ(cmd.Permutations(), c.permutations) << c.command;
        }
    }
    SEntryBTCommand cmd;
    CTxt msg;
    ASSERT_EQ(ParseEntryBTCommand("ITM/-2.5/1/7.5/3", cmd, msg), 0);
    EXPECT_EQ(cmd.inSpan, -2.5);
    EXPECT_EQ(cmd.outSpan, 7.5);
    EXPECT_EQ(cmd.inSteps, 1);
    EXPECT_EQ(cmd.outSteps, 3);

    EXPECT_EQ(EntryBTPercents(10, 2), (std::vector<double>{0, 5, 10}));
    EXPECT_EQ(EntryBTPercents(20, 4), (std::vector<double>{0, 5, 10, 15, 20}));
    EXPECT_EQ(EntryBTPercents(-1, 1), (std::vector<double>{0, -1}));
    EXPECT_TRUE(EntryBTPercents(10, 0).empty());
    const std::vector<double> thirds = EntryBTPercents(1, 3);  // repeated addition: the last is the sum
    ASSERT_EQ(thirds.size(), 4u);
    EXPECT_EQ(thirds[3], 1.0 / 3 + 1.0 / 3 + 1.0 / 3);
}

// ---- the replay of one position ----------------------------------------------------------------

TEST(EntryBTTrade, FillWindowTargetAndSizes) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, BarSpec>> bars;
        int start;
        float entry, exit;
        int32_t volume;
        double in, out;
        bool traded;
        int entryBar, exitBar;
        float limit, target;
        int32_t shares;
        float profit;
    };
    const Case cases[] = {
        {"low equals the limit", {{3, {100, 104}}, {4, {109, 111}}}, 0, 100, 110, 10, 0, 0,
         true, 3, 4, 100, 110, 50, 500},
        {"high a tick below the limit", {{3, {99, 99.99f}}, {4, {109, 111}}}, 0, 100, 110, 10, 0, 0,
         false, -1, -1, 0, 0, 0, 0},
        {"fill on the 29th bar after the start", {{31, {99, 101}}, {32, {109, 111}}}, 2, 100, 110, 10, 0, 0,
         true, 31, 32, 100, 110, 50, 500},
        {"fill on the 30th bar after the start", {{32, {99, 101}}, {33, {109, 111}}}, 2, 100, 110, 10, 0, 0,
         false, -1, -1, 0, 0, 0, 0},
        {"target not on the entry bar", {{1, {99, 111}}, {2, {90, 95}}, {7, {110, 120}}}, 1, 100, 110, 10, 0, 0,
         true, 1, 7, 100, 110, 50, 500},
        {"no target before the bars run out", {{1, {99, 101}}}, 0, 100, 110, 10, 0, 0,
         false, -1, -1, 0, 0, 0, 0},
        {"target reached long after the entry", {{0, {99, 101}}, {59, {109, 111}}}, 0, 100, 110, 10, 0, 0,
         true, 0, 59, 100, 110, 50, 500},
        {"in 5 %, out 0: the position's exit", {{0, {104, 106}}, {1, {92, 93}}}, 0, 100, 92.5f, 10, 5, 0,
         true, 0, 1, 105, 92.5f, 47, -587.5f},
        {"in 0, out 10 %: the limit raised", {{0, {99, 101}}, {1, {109, 111}}}, 0, 100, 200, 10, 0, 10,
         true, 0, 1, 100, 110, 50, 500},
        {"short: negative size and profit", {{0, {99, 101}}, {1, {109, 111}}}, 0, 100, 110, -3, 0, 0,
         true, 0, 1, 100, 110, -50, -500},
        {"short reaching a lower target", {{0, {99, 101}}, {1, {89, 91}}}, 0, 100, 90, -3, 0, 0,
         true, 0, 1, 100, 90, -50, 500},
        {"a stake below one share", {{0, {5999, 6001}}, {1, {6099, 6101}}}, 0, 6000, 6100, 1, 0, 0,
         true, 0, 1, 6000, 6100, 0, 0},
        {"entry price 0", {{0, {0, 95}}, {1, {0, 95}}}, 0, 0, 10, 10, 0, 0, false, -1, -1, 0, 0, 0, 0},
        {"entry price below 0", {{0, {-20, 95}}, {1, {-20, 95}}}, 0, -10, 10, 10, 0, 0, false, -1, -1, 0, 0, 0, 0},
        {"in -100 %: a limit of 0", {{0, {0, 95}}, {1, {0, 95}}}, 0, 100, 10, 10, -100, 0, false, -1, -1, 0, 0, 0, 0},
        {"no start bar", {{0, {99, 101}}}, -2, 100, 110, 10, 0, 0, false, -1, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CBarMgr bars;
        AddWeekdayBars(bars, c.bars);
        SEntryBTTrade t;
        EXPECT_EQ(FindEntryBTTrade(bars, c.start, c.entry, c.exit, c.volume, c.in, c.out, t), c.traded) << c.what;
        EXPECT_EQ(t.entryBar, c.entryBar) << c.what;
        EXPECT_EQ(t.exitBar, c.exitBar) << c.what;
        EXPECT_EQ(t.entryLimit, c.limit) << c.what;
        EXPECT_EQ(t.target, c.target) << c.what;
        EXPECT_EQ(t.shares, c.shares) << c.what;
        EXPECT_TRUE(Near(t.profit, c.profit)) << c.what;
    }
}

// ---- whole runs ----------------------------------------------------------------------------------

std::vector<std::string> g_logLines;
int CaptureLogLine(const char* category, char* text, int) {
    g_logLines.push_back(std::string(category ? category : "") + "|" + text);
    return 0;
}

std::vector<std::string> g_requests;
int FailingFetch(const char* url, const char*, CTxt& reason) {
    g_requests.push_back(url);
    reason = "*ERR:12029:A connection with the server could not be established";
    return 2;
}

// Runs on Monday 2024-03-25 18:00: the last trading day is that day, the last seeded bar, so the
// seeded symbols ask for no download; every other symbol's download fails.
class EntryBTRun : public PosFilesTest {
protected:
    void SetUp() override {
        PosFilesTest::SetUp();
        KlxSetFixedClock(ClockAt(2024, 3, 25, 18, 0, 0));
        WFOSetRootForTests(root.c_str());
        SetPosChartDataFolder(data.c_str());
        IniWriteString("BarMgr", "YahooQuotesURL", "http://quotes.test/y");
        g_requests.clear();
        SetQuoteFetcher(FailingFetch);
    }
    void TearDown() override {
        SetQuoteFetcher(nullptr);
        SetPosChartDataFolder(nullptr);
        WFOSetRootForTests(nullptr);
        PosFilesTest::TearDown();
    }
    void Seed(const char* symbol, const std::vector<std::pair<int, BarSpec>>& special) {
        CBarMgr bars;
        bars.SetFlag(CBarMgr::kFlagNoProgress, 1);
        bars.SetDataFolderPath(data.c_str());
        bars.SetSymbol(symbol);
        bars.SetBarTypeValue(kBarDaily);
        bars.SetInterval(1);
        AddWeekdayBars(bars, special);
        CTxt msg;
        ASSERT_EQ(bars.SaveBars(msg, 0), kBarCount) << static_cast<const char*>(msg);
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (int i = 0; i < set.GetPosCount(); ++i) out.push_back(RecordBytes(*set.GetPos(i)));
        return out;
    }
    bool NoRunFiles() const { return !std::filesystem::exists(root) || std::filesystem::is_empty(root); }

    std::string root = folder.File("VNTRMgr");
    std::string data = folder.File("ZV/Data");
    std::string stem = root + "/ITMEntry/MULTI/Daily_20240325_180000";
    CPosSet set;
};

// Bar 30 (2024-02-13) fills 100 and holds 110 too, bar 32 (2024-02-15) reaches 110; bar 5 reaches
// down to 0 (and only up to 40).
const std::vector<std::pair<int, BarSpec>> kTradeBars = {{30, {99, 111}}, {32, {108, 112}}, {5, {0, 40}}};

TEST_F(EntryBTRun, RunFilesByteForByteAndPositionsUntouched) {
    Seed("AAA", kTradeBars);
    Seed("BBB", kTradeBars);
    FillSet(set, {
                     // starts at bar 0: the fill on bar 30 is one bar too late
                     {"AAA", 20240102, 160000, 20240105, 100000, 100, 100, 110, 1000, 0, 1, "early"},
                     // starts at bar 1: fills on bar 30, the 29th after it; a numeric label
                     {"AAA", 20240103, 100000, 20240110, 100000, 100, 100, 110, 1000, 0, 2, "7"},
                     // short, the same prices
                     {"BBB", 20240103, 110000, 20240110, 100000, -100, 100, 110, -1000, 0, 3, "L1"},
                     // entry price 0 would fill on bar 5 (low 0): left out
                     {"AAA", 20240103, 120000, 20240110, 100000, 100, 0, 110, 1000, 0, 4, ""},
                     // starts at its own day, after the filling bar: nothing
                     {"AAA", 20240216, 100000, 20240220, 100000, 100, 100, 110, 1000, 0, 5, "late"},
                 });
    const std::vector<std::string> before = Labels();
    CTxt msg;
    // in 0 and -50 %, out 0 and 900 %: only in 0 / out 0 trades.
    EXPECT_EQ(set.RunBT("ITM/-50/1/900/1", msg), PosEntryBT::kFinished);
    EXPECT_EQ(std::string(msg), "Processed 4 Permutations for ITM/-50/1/900/1");
    EXPECT_EQ(Labels(), before);
    EXPECT_STREQ(set.viewText, data.c_str());
    EXPECT_TRUE(g_requests.empty());

    EXPECT_EQ(ReadFileBytes(stem + ".vntr1"),
              "PercentIn/PercentOut/\r\n"
              "2\r\n"
              "\r\n"  // the run's manager has no symbol: the positions bring many
              "ITMEntry\r\n"
              "20240325,180000\r\n"
              "1\r\n"
              "2.00\r\n"
              "0.01000\r\n"
              "1.00\r\n"
              "Version=3.1a\r\n"
              "2\r\n"
              "0\r\n"
              "Daily_20240325_180000\r\n" +
                  stem + "\r\n" +
                  "0,,4\r\n"
                  "\r\n"
                  "BARDATA\r\n");
    const std::string entryTail = "00000000"    // exit price
                                  "00000000"    // profit
                                  "0000803F"    // event code 1
                                  "00000000"    // second result
                                  "42544E56"    // check word of the desktop backtest
                                  "00000040"    // cost 2.0
                                  "0000000000000000"  // high, low
                                  "1E0C0000"    // entry bar 31 x 100 + 2
                                  "00000000"    // PercentIn 0
                                  "00000000";   // PercentOut 0
    const std::string exitTail = "00000040"     // event code 2
                                 "00000000"
                                 "42544E56"
                                 "00000040"
                                 "0000000000000000"
                                 "1E0C0000"     // still the entry bar
                                 "00000000"
                                 "00000000";
    EXPECT_EQ(ReadFileBytes(stem + ".vntr2"),
              Hex(("FFFE"
                   "7C020D100000"  // 2024-02-13 16:00:00
                   "32000000"      // 50 shares = 5000 / 100
                   "0000C842" +    // entry limit 100
                   entryTail +
                   "FFFE"
                   "7C020F100000"  // 2024-02-15 16:00:00
                   "00000000"      // volume 0
                   "0000C842"      // entry limit
                   "0000DC42"      // target 110
                   "0000FA43" +    // profit 500
                   exitTail +
                   "FFFE7C020D100000"
                   "CEFFFFFF"      // short: -50
                   "0000C842" +
                   entryTail +
                   "FFFE7C020F100000"
                   "00000000"
                   "0000C842"
                   "0000DC42"
                   "0000FAC3" +    // short: -500
                   exitTail)
                      .c_str()));
}

TEST_F(EntryBTRun, FailedDownloadIsTriedOncePerSymbol) {
    Seed("AAA", kTradeBars);
    FillSet(set, {
                     {"NODATA", 20240103, 100000, 20240110, 100000, 100, 100, 110, 1000, 0, 1, "n1"},
                     {"AAA", 20240103, 110000, 20240110, 100000, 100, 100, 110, 1000, 0, 2, "a"},
                     {"nodata", 20240104, 100000, 20240110, 100000, 100, 100, 110, 1000, 0, 3, "n2"},
                 });
    const std::vector<std::string> before = Labels();
    CTxt msg;
    g_logLines.clear();
    LogSetLineWriter(CaptureLogLine);
    EXPECT_EQ(set.RunBT("itm/10/2/20/4", msg), PosEntryBT::kFinished);
    LogSetLineWriter(nullptr);
    // One request for the symbol (its ID is found ignoring case), not one per position and permutation.
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(std::string(msg), "Processed 15 Permutations for itm/10/2/20/4\r\n"
                                "Not run for want of daily bars: Position#1 NODATA, Position#3 nodata\r\n"
                                "Load Error: " + g_requests[0] +
                                    "\r\n*ERR:12029:A connection with the server could not be established");
    EXPECT_EQ(g_requests[0].rfind("http://quotes.test/y", 0), 0u) << g_requests[0];
    // Each position left out is logged once, as its own symbol is written.
    std::vector<std::string> skipped;
    for (const std::string& line : g_logLines)
        if (line.rfind("RunBT|Cannot load", 0) == 0) skipped.push_back(line);
    ASSERT_EQ(skipped.size(), 2u);
    const std::string loadError = "(Load Error: " + g_requests[0] +
                                  "\r\n*ERR:12029:A connection with the server could not be established)";
    EXPECT_EQ(skipped[0], "RunBT|Cannot load Daily Data for NODATA " + loadError + "- Position#1");
    EXPECT_EQ(skipped[1], "RunBT|Cannot load Daily Data for nodata " + loadError + "- Position#3");
    EXPECT_EQ(Labels(), before);
    // The run went on past the symbol without bars: bar 30 (99 .. 111) fills AAA's limits 100, 105
    // and 110; of the targets only 110 (in 0 / out 0 and 10, in 5 / out 0, in 10 / out 0) and 110.25
    // (in 5 / out 5) lie in bar 32 (108 .. 112): five trades.
    EXPECT_EQ(ReadFileBytes(stem + ".vntr2").size(), 5u * 2 * 60);
}

// Two weeks after the last local bar, with no quote service set (as a fresh installation has it):
// the download cannot run, so the local bars serve the positions they cover; the others are named
// in the result, and a run that replays no trade is no success.
TEST_F(EntryBTRun, WithoutADownloadTheLocalBarsServeThePositionsTheyCover) {
    KlxSetFixedClock(ClockAt(2024, 4, 10, 18, 0, 0));
    IniWriteString("BarMgr", "YahooQuotesURL", "");
    Seed("AAA", kTradeBars);
    const PosSpec covered = {"AAA", 20240103, 100000, 20240110, 100000, 100, 100, 110, 1000, 0, 1, "a"};
    const PosSpec afterTheBars = {"AAA", 20240320, 100000, 20240405, 100000, 100, 100, 110, 1000, 0, 2, "b"};
    const PosSpec noBars = {"NODATA", 20240321, 100000, 20240405, 100000, 100, 100, 110, 1000, 0, 3, "c"};
    const std::string stemNow = root + "/ITMEntry/MULTI/Daily_20240410_180000";
    const std::string howToSet = "set YahooQuotesURL in section BarMgr of the settings";
    struct Case {
        std::vector<PosSpec> positions;
        int result;
        const char* message;  // its first line
        const char* notRun;   // its second line
        size_t events;
    };
    const Case cases[] = {
        {{covered, afterTheBars, noBars}, PosEntryBT::kFinished, "Processed 4 Permutations for ITM/-50/1/900/1",
         "Not run for want of daily bars: Position#2 AAA, Position#3 NODATA", 2},
        {{afterTheBars}, PosEntryBT::kNoTrades, "No trade replayed in 4 Permutations for ITM/-50/1/900/1",
         "Not run for want of daily bars: Position#1 AAA", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CPosSet run;
        FillSet(run, c.positions);
        CTxt msg;
        EXPECT_EQ(run.RunBT("ITM/-50/1/900/1", msg), c.result);
        const std::string text = static_cast<const char*>(msg);
        EXPECT_EQ(text.substr(0, text.find("\r\n")), c.message) << text;
        EXPECT_NE(text.find(std::string("\r\n") + c.notRun + "\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find(howToSet), std::string::npos) << text;
        EXPECT_NE(text.find("Local daily bars: 20240102 to 20240325"), std::string::npos) << text;
        EXPECT_EQ(ReadFileBytes(stemNow + ".vntr2").size(), c.events * 60);
        std::filesystem::remove_all(root);
    }
    EXPECT_TRUE(g_requests.empty());  // no service: nothing asked
}

TEST_F(EntryBTRun, RefusedCommandsCreateNothing) {
    FillSet(set, {{"AAA", 20240103, 100000, 20240110, 100000, 100, 100, 110, 1000, 0, 1, "7"}});
    set.viewText = "shown";
    for (const char* command : {"ITMX/10/2/20/4", "ITM/10/0/20/4"}) {
        CTxt msg;
        EXPECT_LT(set.RunBT(command, msg), 0) << command;
        EXPECT_TRUE(NoRunFiles()) << command;
        EXPECT_STREQ(set.viewText, "shown") << command;
    }
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_TRUE(g_requests.empty());
}

TEST_F(EntryBTRun, RunFilesThatCannotBeWritten) {
    Seed("AAA", kTradeBars);
    FillSet(set, {{"AAA", 20240103, 100000, 20240110, 100000, 100, 100, 110, 1000, 0, 1, "7"}});
    const std::vector<std::string> before = Labels();
    WriteFileBytes(folder.File("plain file"), "x");
    WFOSetRootForTests(folder.File("plain file").c_str());  // no folder can be made below a file
    CTxt msg;
    EXPECT_EQ(set.RunBT("ITM/10/2/20/4", msg), PosEntryBT::kRunFilesFailed);
    EXPECT_FALSE(msg.IsEmpty());
    EXPECT_EQ(Labels(), before);
}

}  // namespace
