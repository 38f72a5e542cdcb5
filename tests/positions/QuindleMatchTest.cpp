// The holding matcher and the converter's outputs, run on work files: joins, partial and full
// closes, reversals, splits, holding checks, cash movements and many open holdings, each with its
// report and positions.
#include <fstream>

#include "QuindleTestSupport.h"

namespace {

// What one position must look like after matching. The prices are per share and already include
// the effect of joins and splits: in Join, 3,648.00 and 1,825.00 for 150 shares give an entry
// price of 5,473.00 / 150 = 36.4867, and the entry time is that of the first buy.
struct PosWant {
    const char* symbol;
    int64_t entry, exit;  // YYYYMMDDHHMMSS
    // Negative for a short position, as in ShortFullClose, where 100 shares sold first and bought
    // back later give -100.
    int volume;
    // The profit is net of the fee, and the fee is the closing commission plus a share of the
    // opening one by quantity. In PartialClose the buy of 100 cost 1.00, so closing 40 shares
    // carries 0.40 + 1.00 = 1.40 and closing the other 60 carries 0.60 + 1.00 = 1.60. The first
    // profit is 40 x 10 - 1.40 = 398.60.
    float entryPrice, exitPrice, profit, fee;
    // Labels are numbered in the order in which the positions were closed, starting at QND#1.
    const char* label;
};

// One run of the converter from work lines to report and positions. The report is compared as a
// whole, so a change to its wording, column widths or rounding has to be carried into each
// scenario's text.
struct Scenario {
    // The name serves as the test's file name too: the work file, the position file, the _Pos.CSV
    // and the dumped report are called after it. It must therefore be a valid file name, and two
    // scenarios with one name would share a dump.
    const char* name;
    // WorkLine takes the amount in cents and the price in dollars, so 364800 goes with 100 shares
    // at 36.48. The lines need not be in order of time: Join lists the sale of February 4 first
    // and still ends as a long position bought on February 3, because matching follows the dates.
    std::vector<std::string> lines;
    int finish;           // Finish's result
    // The fees are put on the closing side. A long shows them taken off what was received,
    // 5,550.00 - 3.50 = 5,546.50 in Join; a short shows them added to what was paid, 18,500.00 +
    // 2.00 = 18,502.00 in ShortFullClose. The percentage on a position's line is of the opening
    // amount, 498 / 19,000 = 2.62, while the average below it is of the amount paid, 498 / 18,502
    // = 2.69.
    const char* report;   // the whole report
    // In the order of the set, which is also the order of closing. One order can give two
    // positions: in Reversal the sale of 150 closes the 100 held and opens a short of 50 with the
    // rest. Its commission of 1.50 is divided the same way, 1.00 to the long and 0.50 to the
    // short.
    std::vector<PosWant> positions;
};

// Joins the file helpers of QuindleTest with a Scenario as the parameter. GoogleTest builds a new
// fixture for each scenario, so no holdings or files pass from one to the next.
class QuindleMatch : public QuindleTest, public ::testing::WithParamInterface<Scenario> {};

// Hands the text back unchanged, so it can stand inside an EXPECT_EQ, and as a side effect writes
// it to a file when the environment variable names a folder. That gives the true report to compare
// or copy from when an expected text has to change.
std::string Dumped(const std::string& name, const std::string& text) {
    // The folder must exist already. A stream that cannot open its file drops the text without an
    // exception, so a wrong folder does not fail the test. The temporary stream closes the file at
    // the end of the statement.
    if (const char* dir = std::getenv("KLX_QUINDLE_DUMP")) std::ofstream(std::string(dir) + "/" + name + ".txt") << text;
    return text;
}

}  // namespace

TEST_P(QuindleMatch, ReportAndPositions) {
    const Scenario& s = GetParam();
    CTxt msg;
    // Convert has to come first: it writes the work file and runs the converter that Report and
    // conv then look at. The type "WRK" takes the lines as they stand, without a broker parser in
    // between. This is an EXPECT, so a wrong result still lets the report be compared, which
    // usually tells more.
    EXPECT_EQ(s.finish, Convert(std::string(s.name) + ".txt", JoinLines(s.lines), "WRK", msg)) << msg;
    EXPECT_EQ(Dumped(s.name, Report()), s.report);
    CPosSet& set = conv->GetPosSet();
    // Stops the test when the counts differ, since the loop below reads the set and the expected
    // list by the same index.
    ASSERT_EQ(set.GetPosCount(), static_cast<int>(s.positions.size()));
    for (size_t i = 0; i < s.positions.size(); ++i) {
        const CPosRec& p = *set.GetPos(static_cast<int>(i));
        const PosWant& w = s.positions[i];
        // Adds the index to the failure messages of this round; several positions may have the
        // same symbol, as the two of T do.
        SCOPED_TRACE("position " + std::to_string(i));
        EXPECT_EQ(SymbolOf(p), w.symbol);
        EXPECT_EQ(p.entry.GetDT(), w.entry);
        EXPECT_EQ(p.exit.GetDT(), w.exit);
        EXPECT_EQ(p.volume, w.volume);
        EXPECT_FLOAT_EQ(p.entryPrice, w.entryPrice);
        EXPECT_FLOAT_EQ(p.exitPrice, w.exitPrice);
        EXPECT_FLOAT_EQ(p.profit, w.profit);
        EXPECT_FLOAT_EQ(p.fee, w.fee);
        EXPECT_EQ(LabelOf(p), w.label);
    }
    // A scenario that closes nothing ends with another result, so the output files are asked for
    // only after a success.
    if (s.finish == 0) {
        // Both outputs are written and the position file reads back.
        EXPECT_TRUE(std::filesystem::exists(folder.File(std::string(s.name) + "_Pos.CSV")));
        CPosSet back;
        CTxt error;
        // LoadZVM gives the number of positions it read, so the comparison covers a file that
        // cannot be read as well as one that is short of positions. The contents were checked
        // above on the set in memory.
        EXPECT_EQ(back.LoadZVM(folder.File(std::string(s.name) + ".qonl").c_str(), error, 0, 0),
                  static_cast<int>(s.positions.size()))
            << error;
    }
}

// Two scenarios change holdings without a trade. Split adds 100 shares to 100 at an unchanged cost
// of 2,000.00, so the price falls from 20 to 10. Pending states 250 shares where 200 are held: the
// 50 more are spread over both holdings, 125 each, at 3,500 / 125 = 28 and 3,600 / 125 = 28.80. A
// symbol not held is only reported. CashOnly closes nothing but still writes its report; its
// movements add up sizes without sign, 1,000.00 + 250.50 + 5.25 = 1,255.75.
INSTANTIATE_TEST_SUITE_P(
    WorkFiles, QuindleMatch,
    ::testing::Values(
        Scenario{"Join",
                 {WorkLine("SELL", 20140204, 110000, "MSFT", -150, 555000, 37, 1.5),
                  WorkLine("BUY ", 20140203, 93000, "MSFT", 100, 364800, 36.48, 1),
                  WorkLine("BUY ", 20140203, 100000, "MSFT", 50, 182500, 36.5, 1)},
                 0,
                 "Long\t   150\tMSFT  \t2014/02/03 \t2014/02/04 \t       5,473.00\t       5,546.50\t          73.50\t   1.34\r\n"
                 "Processed 1 Transactions from 3 Lines in 1 Files\r\n"
                 "\r\n"
                 "TRADE ANALYSIS\r\n"
                 "\r\n"
                 "Total Trades     :\t        1\r\n"
                 "Avg Trade Size   :\t  5473.00 $ (150 Shares, 3.000 Orders)\r\n"
                 "Avg Trade PL     :\t    73.50 $ (1.34%)\r\n"
                 "Total Profit/Loss:\t    73.50 $\r\n"
                 "Total Paid       :\t  5473.00 $\r\n"
                 "Total Received   :\t  5546.50 $\r\n"
                 "Total Gains      :\t    73.50 $ (100.00% WInners)\r\n"
                 "Total Losses     :\t     0.00 $\r\n"
                 "Total Fees       :\t     3.50 $(3.50$ per trade)\r\n"
                 "\r\n"
                 "Total Long Pos.  :\t        1 (2 Joined)\r\n"
                 "Total Short Pos. :\t        0 (0 Joined)\r\n"
                 "Total Positions  :\t        1 (2 Joined)\r\n"
                 "Total Shares     :\t      150\r\n"
                 "Total Orders     :\t        3 (Buy 2, Sell 1)\r\n"
                 "\r\n"
                 "ACCOUNT ACTIVITIES\r\n"
                 "\r\n"
                 "Total Cash In    :\t           0.00\r\n"
                 "Total Cash Out   :\t           0.00\r\n"
                 "Total Credit     :\t           0.00\r\n"
                 "Total Debit      :\t           0.00\r\n"
                 "Total Movements  :\t           0.00\r\n"
                 "\r\n"
                 "DIAGNOSTICS AND MESSAGES\r\n"
                 "\r\n",
                 {{"MSFT", 20140203093000, 20140204110000, 150, 36.486668f, 37, 73.5f, 3.5f, "QND#1"}}},
        Scenario{"PartialClose",
                 {WorkLine("BUY ", 20140203, 93000, "AAPL", 100, 5000000, 500, 1),
                  WorkLine("SELL", 20140204, 93000, "AAPL", -40, 2040000, 510, 1),
                  WorkLine("SELL", 20140205, 93000, "AAPL", -60, 3030000, 505, 1)},
                 0,
                 "Long\t    40\tAAPL  \t2014/02/03 \t2014/02/04 \t      20,000.00\t      20,398.60\t         398.60\t   1.99\r\n"
                 "Long\t    60\tAAPL  \t2014/02/03 \t2014/02/05 \t      30,000.00\t      30,298.40\t         298.40\t   0.99\r\n"
                 "Processed 2 Transactions from 3 Lines in 1 Files\r\n"
                 "\r\n"
                 "TRADE ANALYSIS\r\n"
                 "\r\n"
                 "Total Trades     :\t        2\r\n"
                 "Avg Trade Size   :\t 25000.00 $ (50 Shares, 1.500 Orders)\r\n"
                 "Avg Trade PL     :\t   348.50 $ (1.39%)\r\n"
                 "Total Profit/Loss:\t   697.00 $\r\n"
                 "Total Paid       :\t 50000.00 $\r\n"
                 "Total Received   :\t 50697.00 $\r\n"
                 "Total Gains      :\t   697.00 $ (100.00% WInners)\r\n"
                 "Total Losses     :\t     0.00 $\r\n"
                 "Total Fees       :\t     3.00 $(1.50$ per trade)\r\n"
                 "\r\n"
                 "Total Long Pos.  :\t        2 (0 Joined)\r\n"
                 "Total Short Pos. :\t        0 (0 Joined)\r\n"
                 "Total Positions  :\t        2 (0 Joined)\r\n"
                 "Total Shares     :\t      100\r\n"
                 "Total Orders     :\t        3 (Buy 1, Sell 2)\r\n"
                 "\r\n"
                 "ACCOUNT ACTIVITIES\r\n"
                 "\r\n"
                 "Total Cash In    :\t           0.00\r\n"
                 "Total Cash Out   :\t           0.00\r\n"
                 "Total Credit     :\t           0.00\r\n"
                 "Total Debit      :\t           0.00\r\n"
                 "Total Movements  :\t           0.00\r\n"
                 "\r\n"
                 "DIAGNOSTICS AND MESSAGES\r\n"
                 "\r\n",
                 {{"AAPL", 20140203093000, 20140204093000, 40, 500, 510, 398.6f, 1.4f, "QND#1"},
                  {"AAPL", 20140203093000, 20140205093000, 60, 500, 505, 298.4f, 1.6f, "QND#2"}}},
        Scenario{"ShortFullClose",
                 {WorkLine("SELL", 20140203, 93000, "IBM", -100, 1900000, 190, 1),
                  WorkLine("BUY ", 20140210, 153000, "IBM", 100, 1850000, 185, 1)},
                 0,
                 "Shrt\t  -100\tIBM   \t2014/02/03 \t2014/02/10 \t      18,502.00\t      19,000.00\t         498.00\t   2.62\r\n"
                 "Processed 1 Transactions from 2 Lines in 1 Files\r\n"
                 "\r\n"
                 "TRADE ANALYSIS\r\n"
                 "\r\n"
                 "Total Trades     :\t        1\r\n"
                 "Avg Trade Size   :\t 18502.00 $ (100 Shares, 2.000 Orders)\r\n"
                 "Avg Trade PL     :\t   498.00 $ (2.69%)\r\n"
                 "Total Profit/Loss:\t   498.00 $\r\n"
                 "Total Paid       :\t 18502.00 $\r\n"
                 "Total Received   :\t 19000.00 $\r\n"
                 "Total Gains      :\t   498.00 $ (100.00% WInners)\r\n"
                 "Total Losses     :\t     0.00 $\r\n"
                 "Total Fees       :\t     2.00 $(2.00$ per trade)\r\n"
                 "\r\n"
                 "Total Long Pos.  :\t        0 (0 Joined)\r\n"
                 "Total Short Pos. :\t        1 (0 Joined)\r\n"
                 "Total Positions  :\t        1 (0 Joined)\r\n"
                 "Total Shares     :\t      100\r\n"
                 "Total Orders     :\t        2 (Buy 1, Sell 1)\r\n"
                 "\r\n"
                 "ACCOUNT ACTIVITIES\r\n"
                 "\r\n"
                 "Total Cash In    :\t           0.00\r\n"
                 "Total Cash Out   :\t           0.00\r\n"
                 "Total Credit     :\t           0.00\r\n"
                 "Total Debit      :\t           0.00\r\n"
                 "Total Movements  :\t           0.00\r\n"
                 "\r\n"
                 "DIAGNOSTICS AND MESSAGES\r\n"
                 "\r\n",
                 {{"IBM", 20140203093000, 20140210153000, -100, 190, 185, 498, 2, "QND#1"}}},
        Scenario{"Reversal",
                 {WorkLine("BUY ", 20140203, 93000, "XOM", 100, 100000, 10, 1),
                  WorkLine("SELL", 20140204, 93000, "XOM", -150, 180000, 12, 1.5),
                  WorkLine("BUY ", 20140205, 93000, "XOM", 50, 55000, 11, 1)},
                 0,
                 "Long\t   100\tXOM   \t2014/02/03 \t2014/02/04 \t       1,000.00\t       1,198.00\t         198.00\t  19.80\r\n"
                 "Shrt\t   -50\tXOM   \t2014/02/04 \t2014/02/05 \t         551.50\t         600.00\t          48.50\t   8.08\r\n"
                 "Processed 2 Transactions from 3 Lines in 1 Files\r\n"
                 "\r\n"
                 "TRADE ANALYSIS\r\n"
                 "\r\n"
                 "Total Trades     :\t        2\r\n"
                 "Avg Trade Size   :\t   775.75 $ (75 Shares, 1.500 Orders)\r\n"
                 "Avg Trade PL     :\t   123.25 $ (15.89%)\r\n"
                 "Total Profit/Loss:\t   246.50 $\r\n"
                 "Total Paid       :\t  1551.50 $\r\n"
                 "Total Received   :\t  1798.00 $\r\n"
                 "Total Gains      :\t   246.50 $ (100.00% WInners)\r\n"
                 "Total Losses     :\t     0.00 $\r\n"
                 "Total Fees       :\t     3.50 $(1.75$ per trade)\r\n"
                 "\r\n"
                 "Total Long Pos.  :\t        1 (0 Joined)\r\n"
                 "Total Short Pos. :\t        1 (0 Joined)\r\n"
                 "Total Positions  :\t        2 (0 Joined)\r\n"
                 "Total Shares     :\t      150\r\n"
                 "Total Orders     :\t        3 (Buy 2, Sell 1)\r\n"
                 "\r\n"
                 "ACCOUNT ACTIVITIES\r\n"
                 "\r\n"
                 "Total Cash In    :\t           0.00\r\n"
                 "Total Cash Out   :\t           0.00\r\n"
                 "Total Credit     :\t           0.00\r\n"
                 "Total Debit      :\t           0.00\r\n"
                 "Total Movements  :\t           0.00\r\n"
                 "\r\n"
                 "DIAGNOSTICS AND MESSAGES\r\n"
                 "\r\n",
                 {{"XOM", 20140203093000, 20140204093000, 100, 10, 12, 198, 2, "QND#1"},
                  {"XOM", 20140204093000, 20140205093000, -50, 12, 11, 48.5f, 1.5f, "QND#2"}}},
        Scenario{"Split",
                 {WorkLine("BUY ", 20140203, 93000, "GE", 100, 200000, 20, 1),
                  WorkLine("SPLT", 20140205, 0, "GE", 100, 0, 0, 0, "SPLIT"),
                  WorkLine("SPLT", 20140205, 0, "KO", 50, 0, 0, 0, "SPLIT"),
                  WorkLine("SELL", 20140206, 93000, "GE", -200, 220000, 11, 1)},
                 0,
                 "No matching position found for split: 20140205|000000|KO    |    50\r\n"
                 "Long\t   200\tGE    \t2014/02/03 \t2014/02/06 \t       2,000.00\t       2,198.00\t         198.00\t   9.90\r\n"
                 "Processed 1 Transactions from 4 Lines in 1 Files\r\n"
                 "\r\n"
                 "TRADE ANALYSIS\r\n"
                 "\r\n"
                 "Total Trades     :\t        1\r\n"
                 "Avg Trade Size   :\t  2000.00 $ (200 Shares, 2.000 Orders)\r\n"
                 "Avg Trade PL     :\t   198.00 $ (9.90%)\r\n"
                 "Total Profit/Loss:\t   198.00 $\r\n"
                 "Total Paid       :\t  2000.00 $\r\n"
                 "Total Received   :\t  2198.00 $\r\n"
                 "Total Gains      :\t   198.00 $ (100.00% WInners)\r\n"
                 "Total Losses     :\t     0.00 $\r\n"
                 "Total Fees       :\t     2.00 $(2.00$ per trade)\r\n"
                 "\r\n"
                 "Total Long Pos.  :\t        1 (0 Joined)\r\n"
                 "Total Short Pos. :\t        0 (0 Joined)\r\n"
                 "Total Positions  :\t        1 (0 Joined)\r\n"
                 "Total Shares     :\t      200\r\n"
                 "Total Orders     :\t        2 (Buy 1, Sell 1)\r\n"
                 "\r\n"
                 "ACCOUNT ACTIVITIES\r\n"
                 "\r\n"
                 "Total Cash In    :\t           0.00\r\n"
                 "Total Cash Out   :\t           0.00\r\n"
                 "Total Credit     :\t           0.00\r\n"
                 "Total Debit      :\t           0.00\r\n"
                 "Total Movements  :\t           0.00\r\n"
                 "\r\n"
                 "DIAGNOSTICS AND MESSAGES\r\n"
                 "\r\n",
                 {{"GE", 20140203093000, 20140206093000, 200, 10, 11, 198, 2, "QND#1"}}},
        Scenario{"Pending",
                 {WorkLine("BUY ", 20140203, 93000, "T", 100, 350000, 35, 1),
                  WorkLine("BUY ", 20140204, 93000, "T", 100, 360000, 36, 1),
                  WorkLine("PEND", 20140205, 0, "T", 250, 0, 0, 0, "HOLD"),
                  WorkLine("PEND", 20140205, 0, "VZ", 10, 0, 0, 0, "HOLD"),
                  WorkLine("SELL", 20140206, 93000, "T", -250, 1000000, 40, 2)},
                 0,
                 "Possible Stock Split on 20140205/000000, Symbol: T     , Shares added/subsctracted: 50\r\n"
                 "Unexpected new position on 20140205/000000, Symbol VZ    , Shares 10\r\n"
                 "Long\t   125\tT     \t2014/02/03 \t2014/02/06 \t       3,500.00\t       4,998.00\t       1,498.00\t  42.80\r\n"
                 "Long\t   125\tT     \t2014/02/04 \t2014/02/06 \t       3,600.00\t       4,998.00\t       1,398.00\t  38.83\r\n"
                 "Processed 2 Transactions from 5 Lines in 1 Files\r\n"
                 "\r\n"
                 "TRADE ANALYSIS\r\n"
                 "\r\n"
                 "Total Trades     :\t        2\r\n"
                 "Avg Trade Size   :\t  3550.00 $ (125 Shares, 1.500 Orders)\r\n"
                 "Avg Trade PL     :\t  1448.00 $ (40.79%)\r\n"
                 "Total Profit/Loss:\t  2896.00 $\r\n"
                 "Total Paid       :\t  7100.00 $\r\n"
                 "Total Received   :\t  9996.00 $\r\n"
                 "Total Gains      :\t  2896.00 $ (100.00% WInners)\r\n"
                 "Total Losses     :\t     0.00 $\r\n"
                 "Total Fees       :\t     4.00 $(2.00$ per trade)\r\n"
                 "\r\n"
                 "Total Long Pos.  :\t        2 (0 Joined)\r\n"
                 "Total Short Pos. :\t        0 (0 Joined)\r\n"
                 "Total Positions  :\t        2 (0 Joined)\r\n"
                 "Total Shares     :\t      250\r\n"
                 "Total Orders     :\t        3 (Buy 2, Sell 1)\r\n"
                 "\r\n"
                 "ACCOUNT ACTIVITIES\r\n"
                 "\r\n"
                 "Total Cash In    :\t           0.00\r\n"
                 "Total Cash Out   :\t           0.00\r\n"
                 "Total Credit     :\t           0.00\r\n"
                 "Total Debit      :\t           0.00\r\n"
                 "Total Movements  :\t           0.00\r\n"
                 "\r\n"
                 "DIAGNOSTICS AND MESSAGES\r\n"
                 "\r\n",
                 {{"T", 20140203093000, 20140206093000, 125, 28, 40, 1498, 2, "QND#1"},
                  {"T", 20140204093000, 20140206093000, 125, 28.8f, 40, 1398, 2, "QND#2"}}},
        Scenario{"CashOnly",
                 {"ACCT|U1234567|", "FLOW|20140203|000000|IN|0|1000.00|0|0|CASH",
                  "FLOW|20140204|000000|OUT|0|250.50|0|0|CASH", "FLOW|20140205|000000|*ADD|0|5.25|0|0|CASH",
                  "ERR1|Missing price for XYZ on 20140203", "ERR3|Unknown record in line 7",
                  "; a comment line"},
                 CQuindleConv::kNoPositions,
                 "No Closing Positions found in 3 transactions with Date Range: 00/00/0000 to 00/00/0000\r\n"
                 "Processed 3 Transactions from 7 Lines in 1 Files\r\n"
                 "\r\n"
                 "TRADE ANALYSIS\r\n"
                 "\r\n"
                 "\r\n"
                 "Total Long Pos.  :\t        0 (0 Joined)\r\n"
                 "Total Short Pos. :\t        0 (0 Joined)\r\n"
                 "Total Positions  :\t        0 (0 Joined)\r\n"
                 "Total Shares     :\t        0\r\n"
                 "Total Orders     :\t        0 (Buy 0, Sell 0)\r\n"
                 "\r\n"
                 "ACCOUNT ACTIVITIES\r\n"
                 "\r\n"
                 "Total Cash In    :\t       1,000.00\r\n"
                 "Total Cash Out   :\t         250.50\r\n"
                 "Total Credit     :\t           5.25\r\n"
                 "Total Debit      :\t           0.00\r\n"
                 "Total Movements  :\t       1,255.75\r\n"
                 "\r\n"
                 "DIAGNOSTICS AND MESSAGES\r\n"
                 "\r\n"
                 "Missing price for XYZ on 20140203\r\n"
                 "\r\n"
                 "Unknown record in line 7\r\n"
                 "\r\n",
                 {}}));

TEST_F(QuindleTest, MoreThanAHundredOpenHoldingsAreKept) {
    // The buys carry one date and the sales the next day's, so after ordering by time the 120
    // holdings are open together before the first one closes. The even symbols are then closed,
    // which leaves 60 open holdings and 60 positions.
    std::vector<std::string> lines;
    char symbol[8];
    for (int i = 1; i <= 120; ++i) {
        std::snprintf(symbol, sizeof symbol, "S%03d", i);
        // The amount differs by one cent from symbol to symbol, so a holding can be recognised in
        // the report by its amount: S119 has 10119 cents, printed as 101.19.
        lines.push_back(WorkLine("BUY ", 20140203, 93000, symbol, 10, 10000 + i, 10, 1));
        if (i % 2 == 0) lines.push_back(WorkLine("SELL", 20140204, 93000, symbol, -10, 12000, 12, 1));
    }
    CTxt msg;
    ASSERT_EQ(0, Convert("Many.txt", JoinLines(lines), "WRK", msg)) << msg;
    EXPECT_EQ(conv->GetOpenHoldingCount(), 60);
    EXPECT_EQ(conv->GetPosSet().GetPosCount(), 60);
    const std::string report = Report();
    // The first number is the slot and the second the count of open holdings. Slot 119 is above
    // the count of 60 because the closed holdings left gaps and the others were not moved. Had the
    // sales been matched in file order, freed slots would have been used again and S119 would
    // stand lower.
    EXPECT_NE(report.find("[    119/60]:20140203|093000|S119  |    10|         101.19| 10.0000|  1.00|CSV           |"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("Too many"), std::string::npos);
}

TEST_F(QuindleTest, AFreedSlotIsTakenByTheNextHolding) {
    // A opens slot 1, B slot 2; A closes and C takes slot 1, so C is listed first.
    CTxt msg;
    // The result is not looked at here, as only the list of open holdings in the report matters.
    // The times put the sale of AAA before the buy of CCC, and that order is what frees the slot
    // in time; with CCC bought first, it would need a third slot.
    Convert("Slots.txt",
            JoinLines({WorkLine("BUY ", 20140203, 93000, "AAA", 10, 10000, 10, 1),
                       WorkLine("BUY ", 20140203, 93100, "BBB", 10, 10000, 10, 1),
                       WorkLine("SELL", 20140204, 93000, "AAA", -10, 11000, 11, 1),
                       WorkLine("BUY ", 20140205, 93000, "CCC", 10, 10000, 10, 1)}),
            "WRK", msg);
    const std::string report = Report();
    // Slot 1 of 2 open holdings now has the later buy. The list therefore runs by slot and not by
    // date, and code that reads it cannot take the first entry for the oldest.
    const size_t c = report.find("[      1/ 2]:20140205|093000|CCC   |");
    const size_t b = report.find("[      2/ 2]:20140203|093100|BBB   |");
    // Both texts must be found before the positions are compared, since npos is the largest value
    // and would make the last comparison meaningless.
    EXPECT_NE(c, std::string::npos) << report;
    EXPECT_NE(b, std::string::npos) << report;
    EXPECT_LT(c, b);
}

TEST_F(QuindleTest, NothingParsedIsAFailureWithAMessage) {
    CTxt msg;
    // The file has a header and no rows. The result is the same kNoPositions as for a run whose
    // trades close nothing, so the code does not tell the two apart; the message does, by its
    // beginning "No transactions found in ".
    EXPECT_EQ(CQuindleConv::kNoPositions, Convert("Empty.csv", "\"Symbol\",\"Quantity\"\r\n", "IBCSV", msg));
    EXPECT_EQ(std::string(msg).rfind("No transactions found in ", 0), 0u) << msg;
    // A failed run must not leave an empty position file behind, which could be opened later as if
    // it were a result.
    EXPECT_FALSE(std::filesystem::exists(folder.File("Empty.qonl")));
}
