// The Monte Carlo table: rows of a tiny set from a fixed seed, the distribution of the orders, the
// drawdown of a curve that starts at zero, the output file rules and a large set.
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <sstream>

#include "Core/Random.h"
#include "FakePosPrompts.h"
#include "PosFilesTestSupport.h"
#include "positions/PosMonteCarlo.h"
#include "Core/FileBytes.h"

namespace {

// Three positions whose six orders give four maximum drawdowns from a starting capital of 5000:
// +100 first: -80 of 5100 (-1.57 %); -50, +100, -30: -1.00 %; -30, -50 first: -80 of 5000 (-1.60 %);
// -30, +100, -50: -50 of 5070 (-0.99 %).
const PosSpec kThree[] = {
    {"ES", 20140106, 100000, 20140106, 110000, 1, 100, 200, 100, 0, 1, ""},
    {"ES", 20140107, 100000, 20140107, 110000, 1, 100, 50, -50, 0, 2, ""},
    {"ES", 20140108, 100000, 20140108, 110000, 1, 100, 70, -30, 0, 3, ""},
};

class MonteCarloTable : public PosFilesTest {
protected:
    void SetUp() override {
        PosFilesTest::SetUp();
        set.startingCapital = 5000;
    }
    // The set of a file Sys1.qonl in the test folder.
    void Fill(std::initializer_list<PosSpec> positions) {
        FillSet(set, positions);
        set.filePath = folder.File("Sys1.qonl").c_str();
        set.currentFile = set.filePath;
    }
    std::string Run(int runs, int expectResult = 0) {
        IniSetInt("Vostrel", "MonteCarloMax", runs);
        CTxt msg;
        EXPECT_EQ(set.MonteCarlo(msg, nullptr, 0), expectResult) << msg;
        return std::string(msg);
    }
    CPosSet set;
    FakePosPrompts prompts;
};

}  // namespace

TEST_F(MonteCarloTable, FixedSeedGivesTheRowsOfATinySet) {
    Fill({kThree[0], kThree[1], kThree[2]});
    KlxSeedRandom(11);
    const std::string path = Run(4);
    EXPECT_EQ(path, folder.File("Sys1.csv"));
    const std::string table = ReadFileBytes(path);
    // The generator's orders from seed 11; every row's return is the net profit 20 of 5000.
    EXPECT_EQ(table,
              "Confidence(%),DrawDown(%),RateOfReturn(%)\r\n0,-1.00,0.40\r\n25,-1.57,0.40\r\n50,-1.57,0.40\r\n"
              "75,-1.60,0.40\r\n");
    const std::vector<std::string> lines = CrlfLines(table);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Confidence(%),DrawDown(%),RateOfReturn(%)");
    const char* confidences[] = {"0,", "25,", "50,", "75,"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(lines[k + 1].rfind(confidences[k], 0), 0u) << lines[k + 1];
        EXPECT_EQ(lines[k + 1].substr(lines[k + 1].rfind(',')), ",0.40") << lines[k + 1];
    }

    // The same seed gives the same table; the set itself is untouched.
    KlxSeedRandom(11);
    Run(4);
    EXPECT_EQ(ReadFileBytes(path), table);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set.GetPos(i)->barNumber, i + 1);
    EXPECT_EQ(set.GetStats().GetPos(0), set.GetPos(0));
}

TEST_F(MonteCarloTable, ASetWithoutPositionsGivesZeroRows) {
    Fill({});
    const std::string table = ReadFileBytes(Run(4));
    EXPECT_EQ(table,
              "Confidence(%),DrawDown(%),RateOfReturn(%)\r\n0,0.00,0.00\r\n25,0.00,0.00\r\n50,0.00,0.00\r\n"
              "75,0.00,0.00\r\n");
    EXPECT_EQ(ReadFileBytes(Run(0)), "Confidence(%),DrawDown(%),RateOfReturn(%)\r\n");
}

// Every order of the three positions is drawn equally often: the four drawdowns come with the
// shares 2/6, 1/6, 2/6, 1/6 of the runs; the table runs from the mildest drawdown down.
TEST_F(MonteCarloTable, OrdersAreDrawnUniformlyAndTheTableIsSortedByDrawdown) {
    Fill({kThree[0], kThree[1], kThree[2]});
    KlxSeedRandom(2024);
    const int runs = 6000;
    const std::vector<std::string> lines = CrlfLines(ReadFileBytes(Run(runs)));
    ASSERT_EQ(lines.size(), static_cast<size_t>(runs) + 1);
    std::map<std::string, int> seen;
    double previous = 1;
    for (int k = 0; k < runs; ++k) {
        std::istringstream row(lines[static_cast<size_t>(k) + 1]);
        std::string confidence, drawdown, ret;
        std::getline(row, confidence, ',');
        std::getline(row, drawdown, ',');
        std::getline(row, ret, ',');
        char expected[16];
        std::snprintf(expected, sizeof expected, "%.0f", k * 100.0 / runs);
        EXPECT_EQ(confidence, expected);
        EXPECT_EQ(ret, "0.40");
        EXPECT_LE(std::stod(drawdown), previous);
        previous = std::stod(drawdown);
        ++seen[drawdown];
    }
    const std::map<std::string, double> shares = {{"-0.99", 1 / 6.0}, {"-1.00", 1 / 6.0}, {"-1.57", 2 / 6.0},
                                                  {"-1.60", 2 / 6.0}};
    ASSERT_EQ(seen.size(), shares.size());
    for (const auto& [drawdown, share] : shares) {
        const double expected = share * runs;
        const double sigma = std::sqrt(runs * share * (1 - share));
        EXPECT_NEAR(seen[drawdown], expected, 5 * sigma) << drawdown;
    }
}

// With the equity curve starting at zero the drawdown is still measured against the starting
// capital plus the peak: a first loser gives -100 of 5000, not a division by a peak of 0.
TEST_F(MonteCarloTable, DrawdownOfACurveStartingAtZeroIsFinite) {
    ASSERT_TRUE(set.flags & CPosSet::kFlagEquityFromZero);  // EquStartAtZero YES by default
    Fill({{"ES", 20140106, 100000, 20140106, 110000, 1, 100, 0, -100, 0, 1, ""},
                  {"ES", 20140107, 100000, 20140107, 110000, 1, 100, 150, 50, 0, 2, ""}});
    KlxSeedRandom(5);
    std::map<std::string, int> seen;
    const std::vector<std::string> lines = CrlfLines(ReadFileBytes(Run(40)));
    for (size_t k = 1; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].find("inf"), std::string::npos) << lines[k];
        EXPECT_EQ(lines[k].find("nan"), std::string::npos) << lines[k];
        ++seen[lines[k].substr(lines[k].find(',') + 1)];
    }
    // -100 of 5000 when the loser comes first, -100 of 5050 after the winner; returns -50 of 5000.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen["-2.00,-1.00"], 0);
    EXPECT_GT(seen["-1.98,-1.00"], 0);
}

TEST_F(MonteCarloTable, RateOfReturnOfAStartingCapitalOfZeroIsZero) {
    Fill({kThree[0], kThree[1], kThree[2]});
    for (const SMonteCarloRun& run : RunMonteCarlo(set, 3, 0.0f, 0)) {
        EXPECT_EQ(run.rateOfReturn, 0.0f);
        EXPECT_TRUE(std::isfinite(run.maxDrawdownPercent));
    }
}

// A set imported from a CSV trade list: the table gets a name of its own, and a path naming the
// list is refused; a folder that cannot be written is reported.
TEST_F(MonteCarloTable, NeverOverwritesTheFileTheSetCameFrom) {
    Fill({kThree[0], kThree[1], kThree[2]});
    const std::string list = folder.File("List.csv");
    WriteFileBytes(list, "user's trade list");
    set.filePath = list.c_str();
    set.currentFile = list.c_str();
    const std::string table = Run(2);
    EXPECT_EQ(table, folder.File("List-MonteCarlo.csv"));
    EXPECT_EQ(ReadFileBytes(list), "user's trade list");

    CTxt msg;
    EXPECT_EQ(set.MonteCarlo(msg, list.c_str(), 0), PosMonteCarlo::kOpenFailed);
    EXPECT_EQ(std::string(msg), "Cannot write " + list + ": the positions were read from it");
    EXPECT_EQ(ReadFileBytes(list), "user's trade list");

    const std::string missing = folder.File("no such folder/MC.csv");
    EXPECT_EQ(set.MonteCarlo(msg, missing.c_str(), 0), PosMonteCarlo::kOpenFailed);
    EXPECT_EQ(std::string(msg).rfind("Cannot open " + missing + " (", 0), 0u) << msg;
}

// A file the program did not write keeps its place also when no set of this run was read from it
// (a trade list beside a position file opened at a later start): the table takes a name of its own.
// An earlier table or an empty file is replaced; a path given that names such a file is refused.
TEST_F(MonteCarloTable, ExistingFilesItDidNotWriteKeepTheirPlace) {
    Fill({kThree[0], kThree[1], kThree[2]});
    const std::string earlierTable = "Confidence(%),DrawDown(%),RateOfReturn(%)\r\n0,-1.00,0.40\r\n";
    struct Case {
        const char* setFile;
        std::vector<std::pair<std::string, std::string>> beside;  // files there before, with their bytes
        const char* written;
    };
    const Case cases[] = {
        {"A.qonl", {{"A.csv", "user's trade list"}}, "A-MonteCarlo.csv"},
        {"B.qonl", {{"B.csv", earlierTable}}, "B.csv"},
        {"C.qonl", {{"C.csv", ""}}, "C.csv"},
        {"D.qonl", {{"D.csv", "user's trade list"}, {"D-MonteCarlo.csv", "another list"}}, "D-MonteCarlo2.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setFile);
        for (const auto& [name, bytes] : c.beside) WriteFileBytes(folder.File(name.c_str()), bytes);
        set.filePath = set.currentFile = folder.File(c.setFile).c_str();
        EXPECT_EQ(Run(2), folder.File(c.written));
        EXPECT_EQ(ReadFileBytes(folder.File(c.written)).rfind("Confidence(%),", 0), 0u);
        for (const auto& [name, bytes] : c.beside) {
            if (name != c.written) {
                EXPECT_EQ(ReadFileBytes(folder.File(name.c_str())), bytes) << name;
            }
        }
    }
    const std::string list = folder.File("A.csv");
    CTxt msg;
    EXPECT_EQ(set.MonteCarlo(msg, list.c_str(), 0), PosMonteCarlo::kOpenFailed);
    EXPECT_EQ(std::string(msg), "Cannot write " + list + ": the file holds data this program did not write");
    EXPECT_EQ(ReadFileBytes(list), "user's trade list");
}

// With [Vostrel] RunEntryBT set the command runs the entry backtest with the trimmed text instead.
TEST_F(MonteCarloTable, EntryBacktestCommandRunsTheBacktest) {
    Fill({kThree[0]});
    IniWriteString("Vostrel", "RunEntryBT", "  ITMX/10/2/20/4 ");
    CTxt msg;
    EXPECT_EQ(set.MonteCarlo(msg, nullptr, 0), PosEntryBT::kUnknownCommand);
    EXPECT_STREQ(msg, "Unknown Command 'ITMX' in: ITMX/10/2/20/4");
    EXPECT_FALSE(std::ifstream(folder.File("Sys1.csv")).good());
    EXPECT_STREQ(set.GetPos(0)->label, "");
}

TEST(PosShuffle, EveryIndexOnceForAnySize) {
    KlxSeedRandom(3);
    for (const int n : {0, 1, 2, 3, 40000, 100000}) {
        std::vector<int> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        ShuffleIndexes(order);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i) ASSERT_EQ(sorted[static_cast<size_t>(i)], i) << n;
        if (n >= 40000) {
            // Indexes beyond the generator's 32767 reach every part of the list.
            int highInFront = 0;
            for (int i = 0; i < n / 4; ++i) highInFront += order[static_cast<size_t>(i)] >= n * 3 / 4;
            EXPECT_NEAR(highInFront, n / 16, n / 80) << n;
        }
    }
}

TEST_F(MonteCarloTable, HundredThousandPositionsFinish) {
    Fill({});
    KlxSeedRandom(99);
    const int n = 100000;
    double net = 0;
    for (int i = 0; i < n; ++i) {
        CPosRec p = QuickPos(20100104, 93000, 2, 1 + i % 3, static_cast<float>(KlxRandomBelow(2001) - 990) / 10, i % 60000);
        p.entry.ShiftTime(i * 600);
        p.exit.ShiftTime(i * 600);
        net += p.profit;
        set.AddPos(new CPosRec(p));
    }
    set.SortPos();
    const std::vector<std::string> lines = CrlfLines(ReadFileBytes(Run(3)));
    ASSERT_EQ(lines.size(), 4u);
    char ret[32];
    std::snprintf(ret, sizeof ret, ",%.2f", net * 100 / 5000);
    for (size_t k = 1; k < lines.size(); ++k) EXPECT_EQ(lines[k].substr(lines[k].rfind(',')), ret) << lines[k];
}

// A replay gives, bit for bit, the drawdown percent and net profit of the set's statistics when
// the positions are added in the same order.
TEST(PosMonteCarloRun, AgreesWithTheStatisticsInTheSameOrder) {
    KlxSeedRandom(41);
    std::vector<CPosRec> records(500);
    std::vector<float> profits;
    for (size_t i = 0; i < records.size(); ++i) {
        records[i] = QuickPos(20140106, 100000, 1, KlxRandomBelow(2) ? 1 : -1,
                              static_cast<float>(KlxRandomBelow(4001) - 1950) / 7);
        profits.push_back(records[i].profit);
    }
    for (const float capital : {5000.0f, 0.0f, 250.0f}) {
        for (int r = 0; r < 20; ++r) {
            std::vector<int> order(records.size());
            std::iota(order.begin(), order.end(), 0);
            ShuffleIndexes(order);
            CPosStats stats(capital, 5);
            for (const int i : order) stats.Add(&records[static_cast<size_t>(i)], 0, 0);
            const SMonteCarloRun run = MonteCarloRunOf(profits, order, capital);
            EXPECT_EQ(run.maxDrawdownPercent, static_cast<float>(stats.GetVal(0, PosVal::kMaxDDPer)));
            const float expectedReturn =
                capital != 0 ? static_cast<float>(stats.GetVal(0, PosVal::kPL) * 100 / capital) : 0.0f;
            EXPECT_EQ(run.rateOfReturn, expectedReturn);
        }
    }
}
