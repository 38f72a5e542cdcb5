// The HTML statements (activity, yearly, daily) on pages made to the anchors and cell positions the
// parsers look for.
#include "QuindleTestSupport.h"
#include "Core/FileBytes.h"

namespace {

std::string StatementFile(const char* name) { return PosDataFile("statements/") + name; }

std::vector<std::string> ParseStatement(CQuindleConv& c, const char* type, const char* file, int want) {
    CTxt msg;
    EXPECT_EQ(0, c.SetType(type, msg));
    EXPECT_EQ(want, c.AddFile(StatementFile(file).c_str(), msg)) << msg;
    std::vector<std::string> out;
    for (int i = 0; i < c.GetLines().GetSize(); ++i) out.emplace_back(c.GetLines().GetAtTxt(i));
    return out;
}

}  // namespace

TEST_F(QuindleTest, ActivityStatement) {
    CQuindleConv c;
    // The row without symbol and the row with an impossible date are passed over.
    EXPECT_EQ(ParseStatement(c, "IB", "ActivityIB.htm", 2),
              (std::vector<std::string>{
                  "BUY |20140203|093000|MSFT  |   100|   3649.00| 36.4800|  1.00|IB-HTM",
                  "SELL|20140204|101500|MSFT  |  -100|   3749.00| 37.5000|  1.00|IB-HTM",
              }));
    EXPECT_STREQ(c.GetAccount(), "U1234567");
}

TEST_F(QuindleTest, YearlyStatementWithFutures) {
    CQuindleConv c;
    // ES: price in hundredths x quantity x 50 plus the commission for a buy; NQ x 20; ZB keeps the
    // factor of the symbol before it.
    EXPECT_EQ(ParseStatement(c, "IBYR", "YearlyIBYR.htm", 6),
              (std::vector<std::string>{
                  "BUY |20140203|093000|MSFT  |   100|    3649.00| 36.4800|  1.00|IB-YEAR",
                  "SELL|20140204|101500|MSFT  |  -100|    3751.00| 37.5000|  1.00|IB-YEAR",
                  "BUY |20140203|093100|ESH4  |     2|  183027.25|1830.2500|  2.25|IB-YEAR",
                  "SELL|20140203|101530|ESH4  |    -2|  183252.25|1832.5000|  2.25|IB-YEAR",
                  "BUY |20140204|094500|NQH4  |     1|   71002.00|3550.0000|  2.00|IB-YEAR",
                  "BUY |20140204|094600|ZBH4  |     1|    2602.00|130.0000|  2.00|IB-YEAR",
              }));
    EXPECT_STREQ(c.GetAccount(), "U7654321");
}

TEST_F(QuindleTest, DailyStatementWithFuturesOpenAndClose) {
    CQuindleConv c;
    EXPECT_EQ(ParseStatement(c, "IBDAY", "DailyIBDAY.htm", 5),
              (std::vector<std::string>{
                  "BUY |20140203|093000|AAPL  |    10|   5001.00|500.0000|  1.00|IB-DAILY",
                  "SELL|20140203|093500|IBM   |    -5|    949.00|190.0000|  1.00|IB-DAILY",
                  "BUY |20140203|093100|ES-MAR14  |     2|  183029.50|1830.2500|  4.50|0.00$,IB-DAILY",
                  "SELL|20140203|101500|ES-MAR14  |    -2|  183245.50|1832.5000|  4.50|216.00$,IB-DAILY",
                  // A price of 0 gives no multiplier rather than a division by 0.
                  "BUY |20140204|100000|YM-MAR14  |     1|       0.00|  0.0000|  2.00|0.00$,IB-DAILY",
              }));
    // The closed futures trade is a position of the converter's set already.
    ASSERT_EQ(c.GetPosSet().GetPosCount(), 1);
    const CPosRec& p = *c.GetPosSet().GetPos(0);
    EXPECT_EQ(SymbolOf(p), "ES-MAR14");
    EXPECT_EQ(p.entry.GetDT(), 20140203093100);
    EXPECT_EQ(p.exit.GetDT(), 20140203101500);
    EXPECT_EQ(p.volume, 2);
    EXPECT_FLOAT_EQ(p.entryPrice, 1830.25f);
    EXPECT_FLOAT_EQ(p.exitPrice, 1832.5f);
    EXPECT_FLOAT_EQ(p.profit, 216.0f);
    EXPECT_FLOAT_EQ(p.fee, 9.0f);
    EXPECT_EQ(LabelOf(p), "LE");
}

TEST_F(QuindleTest, StatementsWithoutTheirSections) {
    const struct {
        const char* type;
        const char* page;
        const char* msg;
    } cases[] = {
        {"IB", "<html><td>Nothing</td></html>", "Did not find any Transactions"},
        {"IB", "<p>TRANSACTIONS</p><td>Bonds</td>", "Did not find any Stock Transactions"},
        {"IB", "<p>TRANSACTIONS</p><th>Stocks</th><td>x</td>", "Did not find any Stock Transactions Table"},
        {"IBYR", "<td>TRANSACTIONS</td><td>Stocks</td><td>x</td>", "Did not find any Stock Transactions Table"},
        {"IBDAY", "<td>TRANSACTIONS</td>", "Did not find any Transactions"},
        {"IBDAY", "<span></span>TRANSACTIONS(x)<td>Bonds</td>", "Did not find any Stock Transactions"},
        {"IBDAY", "<span></span>TRANSACTIONS(x)<table><tr><td>a</td><td>b</td><td>Stocks</td></tr></table>",
         "Did not find any Transactions Body"},
        {"IBDAY", "<span></span>TRANSACTIONS(x)<tbody><tr><td>Stocks</td></tr></tbody>",
         "Did not find Futures Transactions Section"},
    };
    for (const auto& t : cases) {
        WriteFileBytes(folder.File("Page.htm"), t.page);
        CQuindleConv c;
        CTxt msg;
        c.SetType(t.type, msg);
        EXPECT_EQ(-3, c.AddFile(folder.File("Page.htm").c_str(), msg)) << t.page;
        EXPECT_STREQ(msg, t.msg) << t.page;
    }
    // No transactions at all in a yearly statement's passes is no error.
    WriteFileBytes(folder.File("Page.htm"), "<td>TRANSACTIONS</td>");
    CQuindleConv c;
    CTxt msg;
    c.SetType("IBYR", msg);
    EXPECT_EQ(0, c.AddFile(folder.File("Page.htm").c_str(), msg)) << msg;
    EXPECT_EQ(-1, c.AddFile(folder.File("Missing.htm").c_str(), msg));
}

TEST_F(QuindleTest, ActivityStatementConvertedToPositions) {
    // The outputs go beside the work file, which lies beside the statement: convert a copy here.
    std::filesystem::copy_file(StatementFile("ActivityIB.htm"), folder.File("ActivityIB.htm"));
    CQuindleConv here;
    CTxt msg;
    here.SetType("IB", msg);
    ASSERT_EQ(2, here.AddFile(folder.File("ActivityIB.htm").c_str(), msg));
    ASSERT_EQ(0, here.Finish(msg)) << msg;
    ASSERT_EQ(here.GetPosSet().GetPosCount(), 1);
    // The amounts carry the commissions, and the matcher takes them off once more.
    EXPECT_FLOAT_EQ(here.GetPosSet().GetPos(0)->profit, 98.0f);
    EXPECT_TRUE(std::filesystem::exists(folder.File("ActivityIB.qonl")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("ActivityIB_Pos.CSV")));
    EXPECT_NE(ReadFileBytes(folder.File("ActivityIB_Rpt.txt")).find("Long\t   100\tMSFT  \t2014/02/03 \t2014/02/04 "),
              std::string::npos);
}
