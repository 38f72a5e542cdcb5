// The converter's types, number texts and CSV parsers, and the broker imports of a position set
// (broker CSV files and broker trades from the clipboard) end to end.
#include <cstring>

#include "Core/Ini.h"
#include "QuindleTestSupport.h"
#include "positions/BrokerClipboard.h"
#include "Core/FileBytes.h"

namespace {

// Copies the converter's parsed lines into a vector in their stored order, so that one EXPECT_EQ
// compares count, order and text together and a failure prints both lists. A converter without
// lines gives an empty vector.
std::vector<std::string> Lines(const CQuindleConv& conv) {
    std::vector<std::string> out;
    for (int i = 0; i < conv.GetLines().GetSize(); ++i) out.emplace_back(conv.GetLines().GetAtTxt(i));
    return out;
}

const char* const kBrokerHeader =
    "\"ClientAccountID\",\"Symbol\",\"Multiplier\",\"Quantity\",\"TradePrice\",\"IBCommission\",\"Buy/Sell\","
    "\"TradeDate\",\"TradeTime\"\r\n";

}  // namespace

// The size of the width is the length of the result, filled with blanks on the left; a negative
// width leaves out the thousands commas. 123456 cents is "1,234.56" behind seven blanks at width
// 15, and "1234.56" behind eight at -15. The ends of int64_t try the change of sign: INT64_MIN has
// no positive counterpart, and -INT64_MAX needs exactly the 26 places it is given.
TEST(QuindleFormat, FormatCentsFillsExactlyItsWidth) {
    const struct {
        int64_t cents;
        int width;
        const char* want;
    } cases[] = {
        {0, 6, "  0.00"},
        {123456, 15, "       1,234.56"},
        {-123456, 15, "      -1,234.56"},
        {123456, -15, "        1234.56"},
        {100000000, 15, "   1,000,000.00"},
        {-5, 6, " -0.05"},
        {100000, 6, "******"},  // "1,000.00" needs 8: the width is not overrun
        {INT64_MIN, 15, "***************"},
        {-INT64_MAX, 26, "-92,233,720,368,547,758.07"},
    };
    for (const auto& c : cases) {
        char out[40];
        // The x's make a misplaced terminator visible: the comparison reads up to the first zero
        // byte, so a terminator one place late would bring an x into the string. The 40 bytes hold
        // the widest case, 26 characters and the terminator.
        std::memset(out, 'x', sizeof out);
        FormatCents(c.cents, c.width, out);
        EXPECT_EQ(std::string(out), c.want) << c.cents;
    }
    char ymd[11], mdy[11];
    EXPECT_EQ(0, DateToYMD(20140203, ymd));
    EXPECT_STREQ(ymd, "2014/02/03");
    // Read as YYYYMMDD, 1231 has no year and is turned down with -1. The buffer still holds the
    // date of the call before, so the next check also shows that a failure overwrites it and
    // leaves no old date behind.
    EXPECT_EQ(-1, DateToYMD(1231, ymd));
    EXPECT_STREQ(ymd, "0000/00/00");
    DateToMDY(20140203, mdy);
    EXPECT_STREQ(mdy, "02/03/2014");
    // Outer blanks, quotes and thousands commas do not disturb the number, and an empty text reads
    // as 0. The result alone therefore cannot tell a missing value from a zero, which matters to
    // the import: an empty price is refused there, while an empty commission counts as 0.00.
    EXPECT_DOUBLE_EQ(ParseCsvNumber(" \"1,234.50\" "), 1234.5);
    EXPECT_DOUBLE_EQ(ParseCsvNumber("\"-1.00\""), -1.0);
    EXPECT_DOUBLE_EQ(ParseCsvNumber(""), 0.0);
}

TEST(QuindleFormat, CsvLinesKeepEmptyFieldsAndQuotedCommas) {
    CTxtArray f;
    // Three commas stand outside quotes, so there are four fields. The empty second one keeps its
    // place, or the columns after it would move up by one. Blanks around a field are dropped, but
    // its quotes stay on, and ParseCsvNumber copes with them later.
    ASSERT_EQ(4, SplitCsvLine("\"a\",,\"1,234.50\" , x", f));
    EXPECT_STREQ(f.GetAtTxt(0), "\"a\"");
    EXPECT_STREQ(f.GetAtTxt(1), "");
    EXPECT_STREQ(f.GetAtTxt(2), "\"1,234.50\"");
    EXPECT_STREQ(f.GetAtTxt(3), "x");
    ASSERT_EQ(3, SplitCsvLine("Acct,MSFT,", f)) << "a trailing comma leaves an empty last field";
}

TEST_F(QuindleTest, TypesByNameOrNumber) {
    CQuindleConv c;
    CTxt msg;
    // One converter runs through the cases, so their order matters: "9" sets type 9, and the
    // failing names after it must leave that 9 in place. Upper and lower case are the same, a
    // number serves as well as a name, and "I" shows that the beginning of a name is not enough.
    const struct {
        const char* name;
        int result, type;
    } cases[] = {{"ibday", 0, 3}, {"IBCSV", 0, 1}, {"IbYr", 0, 5}, {"csv3", 0, 8}, {"9", 0, 9},
                 {"IBD", -1, 9},  {"10", -1, 9},   {"", -1, 9},     {"I", -1, 9}};
    for (const auto& t : cases) {
        EXPECT_EQ(c.SetType(t.name, msg), t.result) << t.name;
        EXPECT_EQ(c.GetType(), t.type) << t.name;
    }
    // The text is that of the last failing case. No file has been read yet when the factor is
    // checked next; its 50 is the figure the yearly statement test expects for ES.
    EXPECT_STREQ(msg, "Invalid Quindle Type I");
    EXPECT_FLOAT_EQ(c.GetFutureFactor(), 50.0f);
}

TEST_F(QuindleTest, BrokerCsvLines) {
    // The rows vary the spelling of the side ("buy", "Sld"), leave one commission empty, quote a
    // price with a comma and end with a quantity of 0. That last row makes no line, hence four
    // lines from five rows.
    const std::string file = std::string(kBrokerHeader) +
                             "\"U1\",\"MSFT\",\"1\",\"100\",\"36.48\",\"-1.00\",\"buy\",\"20140203\",\"093000\"\r\n"
                             "\"U1\",\"MSFT\",\"1\",\"-100\",\"37.50\",,\"Sld\",\"20140204\",\"101500\"\r\n"
                             "\"U1\",\"AMZN\",\"1\",\"10\",\"1,234.50\",\"-1.00\",\"BUY\",\"20140203\",\"093100\"\r\n"
                             "\"U1\",\"BRK\",\"1\",\"100000\",\"150000\",\"-1.00\",\"BUY\",\"20140203\",\"093200\"\r\n"
                             "\"U1\",\"ZERO\",\"1\",\"0\",\"10\",\"-1.00\",\"BUY\",\"20140203\",\"093200\"\r\n";
    WriteFileBytes(folder.File("Broker.csv"), file);
    CQuindleConv c;
    CTxt msg;
    c.SetType("IBCSV", msg);
    ASSERT_EQ(4, c.AddFile(folder.File("Broker.csv").c_str(), msg)) << msg;
    // The amount is quantity times price without the commission, 100 x 36.48 = 3648.00, and the
    // commission loses its minus sign. Lines stay in file order, not date order. The BRK amount,
    // 100000 x 150000, is beyond 32 bits and wider than its column: the column grows and nothing
    // is cut, so a reader must split at the bars and not at fixed positions.
    EXPECT_EQ(Lines(c), (std::vector<std::string>{
                            "BUY |20140203|093000|MSFT  |   100|    3648.00| 36.4800|  1.00|CSV",
                            "SELL|20140204|101500|MSFT  |  -100|    3750.00| 37.5000|  0.00|CSV",
                            "BUY |20140203|093100|AMZN  |    10|   12345.00|1234.5000|  1.00|CSV",
                            "BUY |20140203|093200|BRK   |100000|15000000000.00|150000.0000|  1.00|CSV",
                        }));
    // The work path is the source path with its extension replaced, so the work file lies beside
    // the file that was read.
    EXPECT_EQ(std::string(c.GetWorkPath()), folder.File("Broker.WRK"));
}

TEST_F(QuindleTest, BrokerCsvHeaderProblems) {
    // Each failing header lacks one needed column, which picks the result code and the name in the
    // message. The last case gets as far as the side, so "Price", "Commission" and "Date/Time" do
    // as well as "TradePrice", "IBCommission" and "TradeDate". A file in which no quantity column
    // is found is no error: its lines count as headers and nothing is read.
    const struct {
        const char* header;
        int result;
        const char* msg;
    } cases[] = {
        {"\"A\",\"B\",\"Symbol\",\"D\",\"E\",\"F\",\"G\",\"H\",\"I\"", 0, ""},  // no quantity: all headers
        {"\"A\",\"Quantity\",\"TradePrice\",\"IBCommission\",\"Buy/Sell\",\"TradeDate\",\"G\",\"H\",\"I\"", -11,
         "Column missing: Symbol"},
        {"\"Symbol\",\"Quantity\",\"TradePrice\",\"IBCommission\",\"Buy/Sell\",\"F\",\"G\",\"H\",\"I\"", -12,
         "Column missing: Date/Time"},
        {"\"Symbol\",\"Quantity\",\"Px\",\"IBCommission\",\"Buy/Sell\",\"TradeDate\",\"G\",\"H\",\"I\"", -13,
         "Column missing: Price"},
        {"\"Symbol\",\"Quantity\",\"Price\",\"Fee\",\"Buy/Sell\",\"TradeDate\",\"G\",\"H\",\"I\"", -15,
         "Column missing: Commission"},
        {"\"Symbol\",\"Quantity\",\"Price\",\"Commission\",\"Side\",\"Date/Time\",\"G\",\"H\",\"I\"", -16,
         "Column missing: Buy/Sell"},
    };
    for (const auto& t : cases) {
        WriteFileBytes(folder.File("H.csv"), std::string(t.header) + "\r\n1,2,3,4,5,6,7,8,9\r\n");
        CQuindleConv c;
        CTxt msg;
        c.SetType("IBCSV", msg);
        // Emptied so that only AddFile can have written what is compared below; the first case
        // expects no text at all.
        msg.Empty();
        EXPECT_EQ(t.result, c.AddFile(folder.File("H.csv").c_str(), msg)) << t.header;
        EXPECT_EQ(std::string(msg), t.msg);
    }
    CQuindleConv c;
    CTxt msg;
    c.SetType("IBCSV", msg);
    // An empty file and a missing one have different results: -2 with a message naming the full
    // path, and -1 for a file that was never written.
    WriteFileBytes(folder.File("Nothing.csv"), "");
    EXPECT_EQ(-2, c.AddFile(folder.File("Nothing.csv").c_str(), msg));
    EXPECT_EQ(std::string(msg), "File " + folder.File("Nothing.csv") + " empty");
    EXPECT_EQ(-1, c.AddFile(folder.File("Missing.csv").c_str(), msg));
}

// A row whose fields do not read as a transaction is refused and named, never turned into a zero,
// a rounded size or a value cut at the first odd character.
TEST_F(QuindleTest, BrokerCsvRowsThatAreNoTransaction) {
    // One field is bad in each case, so the reason must name that field. A plain strtod would take
    // "nan", "inf" and "0x10" as numbers and would read "1.0O", which ends in a letter, as 1.0.
    // The bar in "3|7.50" is the separator of the work lines and would shift the fields after it.
    const struct {
        const char* quantity;
        const char* price;
        const char* commission;
        const char* reason;
    } cases[] = {
        {"0.5", "100", "-1.00", "quantity \"0.5\" is not a whole number of shares"},
        {"-1.5", "110", "-1.00", "quantity \"-1.5\" is not a whole number of shares"},
        {"ten", "100", "-1.00", "quantity \"ten\" is not a number"},
        {"100", "abc", "-1.00", "price \"abc\" is not a number"},
        {"100", "", "-1.00", "price is empty"},
        {"100", "nan", "-1.00", "price \"nan\" is not a number"},
        {"100", "inf", "-1.00", "price \"inf\" is not a number"},
        {"100", "3|7.50", "-1.00", "price \"3|7.50\" is not a number"},
        {"100", "0x10", "-1.00", "price \"0x10\" is not a number"},
        {"100", "36.48", "1.0O", "commission \"1.0O\" is not a number"},
    };
    for (const auto& t : cases) {
        const std::string path = folder.File("Bad.csv");
        WriteFileBytes(path, std::string(kBrokerHeader) + "\"U1\",\"MSFT\",\"1\",\"" + t.quantity + "\",\"" + t.price +
                                 "\",\"" + t.commission + "\",\"BUY\",\"20140203\",\"093000\"\r\n");
        CQuindleConv c;
        CTxt msg;
        c.SetType("IBCSV", msg);
        // A refused row is not a failure of the file: the result is 0 because no line was made,
        // and the row is found only in GetRefusedRows. A caller that looks at the result alone
        // misses it.
        EXPECT_EQ(0, c.AddFile(path.c_str(), msg)) << t.reason;
        ASSERT_EQ(1, c.GetRefusedRows().GetSize()) << t.reason;
        EXPECT_EQ(std::string(c.GetRefusedRows().GetAtTxt(0)), "Line 2 (MSFT) of " + path + " refused: " + t.reason);
    }
}

TEST_F(QuindleTest, BrokerCsvDateTimeColumn) {
    // Date and time share one column here, divided by a semicolon: "20140203;093000" gives the two
    // separate fields of the work line. The second row has no readable date and adds no line, so
    // the result is 1.
    WriteFileBytes(folder.File("Dt.csv"),
             "\"Symbol\",\"Date/Time\",\"Quantity\",\"Price\",\"Commission\",\"Buy/Sell\",\"G\",\"H\",\"I\"\r\n"
             "\"ES\",\"20140203;093000\",\"-2\",\"1830.25\",\"2.25\",\"SELL\",,,\r\n"
             "\"ES\",\"not a date\",\"2\",\"1830.25\",\"2.25\",\"BUY\",,,\r\n");
    CQuindleConv c;
    CTxt msg;
    c.SetType("IBCSV", msg);
    ASSERT_EQ(1, c.AddFile(folder.File("Dt.csv").c_str(), msg)) << msg;
    // The amount is 2 x 1830.25 = 3660.50, so this parser applies no futures factor to ES. The
    // commission is positive in this file and comes out as positive as a negative one does.
    EXPECT_EQ(Lines(c)[0], "SELL|20140203|093000|ES    |    -2|    3660.50|1830.2500|  2.25|CSV");
}

TEST_F(QuindleTest, DelimitedLists) {
    // CSV1 has no side column. The expected sides agree with the amount set against quantity times
    // price: 3649.00 is above 100 x 36.48 = 3648.00, a buy that paid its commission, and 3699.00
    // is below 3700.00, a sale. The line then carries the file's amount plus the commission,
    // 3650.00 and 3700.00. CSV2 names the side, and CSV3 shows it by the sign of the quantity and
    // adds two charges, 1.00 + 0.25 = 1.25.
    const struct {
        const char* type;
        const char* file;
        std::vector<std::string> lines;
    } cases[] = {
        {"CSV1",
         "Qty,Symbol,Date,x,x,Price,Amount,Commission\r\n"
         "100, MSFT ,20140203,x,x,36.48,3649.00,1.00\r\n"
         "100,MSFT,20140203,x,x,37.00,3699.00,1.00\r\n"
         "100,MSFT,20140204,x,x,38.00,3799.00,1.00\r\n",
         {"BUY |20140203|100002|MSFT  |   100|    3650.00| 36.4800|  1.00|CSV",
          "SELL|20140203|100003|MSFT  |  -100|    3700.00| 37.0000|  1.00|CSV",
          "SELL|20140204|100004|MSFT  |  -100|    3800.00| 38.0000|  1.00|CSV"}},
        {"CSV2",
         "Date,Side,Qty,Symbol,x,Price,Amount,Commission\r\n"
         "20140203,buy,10,amzn,x,\"$1,234.50\",\"-$12,345.00\",$1.00\r\n"
         "20140204,Sell,10,amzn,x,\"$1,250.00\",\"$12,500.00\",$1.00\r\n",
         {"BUY |20140203|100002|AMZN  |    10|   12345.00|1234.5000|  1.00|CSV",
          "SELL|20140204|100003|AMZN  |   -10|   12500.00|1250.0000|  1.00|CSV"}},
        {"CSV3",
         "Date,Symbol,3,4,Qty,6,Price,8,9,10,Comm,12,Fee,14,Amount\r\n"
         "20140203,IBM,,,-50,,190,,,,(1.00),,(0.25),,\"$9,500.00\"\r\n"
         "20140204,IBM,,,50,,185,,,,1.00,,0.25,,(9250.00)\r\n",
         {"SELL|20140203|100002|IBM   |   -50|    9500.00|190.0000|  1.25|CSV",
          "BUY |20140204|100003|IBM   |    50|    9250.00|185.0000|  1.25|CSV"}},
    };
    for (const auto& t : cases) {
        WriteFileBytes(folder.File("List.csv"), t.file);
        CQuindleConv c;
        CTxt msg;
        ASSERT_EQ(0, c.SetType(t.type, msg));
        // For these lists 0 means success even though lines were made, unlike the broker file,
        // whose result is the number of lines. What was read is seen only in the lines themselves.
        EXPECT_EQ(0, c.AddFile(folder.File("List.csv").c_str(), msg)) << msg;
        EXPECT_EQ(Lines(c), t.lines) << t.type;
    }
}

// The delimited lists refuse and name their rows as the broker file does; a header is passed over.
TEST_F(QuindleTest, DelimitedRowsThatAreNoTransaction) {
    // The refused text is a format with a single %s for the path, which is known only at run time.
    // A new case must hold no other percent sign. The symbol is named in upper case even where the
    // file has "amzn".
    const struct {
        const char* type;
        const char* file;
        const char* refused;
    } cases[] = {
        {"CSV1", "Qty,Symbol,Date,x,x,Price,Amount,Commission\r\n1.5,MSFT,20140203,x,x,36.48,3649.00,1.00\r\n",
         "Line 2 (MSFT) of %s refused: quantity \"1.5\" is not a whole number of shares"},
        {"CSV1", "Qty,Symbol,Date,x,x,Price,Amount,Commission\r\n100,MSFT,20140203,x,x,3|6.48,3649.00,1.00\r\n",
         "Line 2 (MSFT) of %s refused: price \"3|6.48\" is not a number"},
        {"CSV2", "Date,Side,Qty,Symbol,x,Price,Amount,Commission\r\n20140203,buy,10,amzn,x,abc,\"$12,345.00\",$1.00\r\n",
         "Line 2 (AMZN) of %s refused: price \"abc\" is not a number"},
        {"CSV3",
         "Date,Symbol,3,4,Qty,6,Price,8,9,10,Comm,12,Fee,14,Amount\r\n20140203,IBM,,,-50,,190,,,,(1.00),,(0.25),,nan\r\n",
         "Line 2 (IBM) of %s refused: amount \"nan\" is not a number"},
    };
    for (const auto& t : cases) {
        const std::string path = folder.File("List.csv");
        WriteFileBytes(path, t.file);
        CQuindleConv c;
        CTxt msg;
        ASSERT_EQ(0, c.SetType(t.type, msg));
        EXPECT_EQ(0, c.AddFile(path.c_str(), msg)) << msg;
        EXPECT_TRUE(Lines(c).empty()) << t.refused;
        ASSERT_EQ(1, c.GetRefusedRows().GetSize()) << t.refused;
        // snprintf cuts at 399 characters, so an overlong path would fail the comparison and not
        // run over the buffer.
        char expected[400];
        std::snprintf(expected, sizeof expected, t.refused, path.c_str());
        EXPECT_STREQ(c.GetRefusedRows().GetAtTxt(0), expected);
    }
}

TEST_F(QuindleTest, BrokerCsvImportedIntoALoadedSet) {
    // Quoted headers, an empty commission and a quoted "1,234.50" price, opened like any file.
    const std::string statement =
        folder.File("Statement.csv");
    WriteFileBytes(statement, std::string(kBrokerHeader) +
                            "\"U1\",\"MSFT\",\"1\",\"100\",\"36.48\",\"-1.00\",\"BUY\",\"20140203\",\"093000\"\r\n"
                            "\"U1\",\"MSFT\",\"1\",\"-100\",\"37.50\",,\"SELL\",\"20140204\",\"101500\"\r\n"
                            "\"U1\",\"AMZN\",\"1\",\"10\",\"1,234.50\",\"-1.00\",\"BUY\",\"20140203\",\"093100\"\r\n"
                            "\"U1\",\"AMZN\",\"1\",\"-10\",\"1,250.00\",\"-1.00\",\"SELL\",\"20140205\",\"150000\"\r\n");
    // The import's outputs are looked for in this folder below, so the current folder is set
    // before Open.
    CurrentFolder here(folder.Path());
    CPosSet set;
    CTxt error;
    ASSERT_EQ(0, set.Open(statement.c_str(), error, 0)) << error;
    ASSERT_EQ(set.GetPosCount(), 2);
    const CPosRec& msft = *set.GetPos(0);
    EXPECT_EQ(SymbolOf(msft), "MSFT");
    EXPECT_EQ(msft.entry.GetDT(), 20140203093000);
    EXPECT_EQ(msft.exit.GetDT(), 20140204101500);
    EXPECT_EQ(msft.volume, 100);
    EXPECT_FLOAT_EQ(msft.entryPrice, 36.48f);
    EXPECT_FLOAT_EQ(msft.exitPrice, 37.5f);
    // (37.50 - 36.48) x 100 = 102.00 less the 1.00 of the buy; the empty commission of the sale
    // costs nothing. AMZN below makes 15.50 x 10 = 155.00 less 2.00.
    EXPECT_FLOAT_EQ(msft.profit, 101.0f);
    EXPECT_FLOAT_EQ(msft.fee, 1.0f);
    EXPECT_EQ(LabelOf(msft), "QND#1");
    const CPosRec& amzn = *set.GetPos(1);
    EXPECT_EQ(SymbolOf(amzn), "AMZN");
    EXPECT_FLOAT_EQ(amzn.entryPrice, 1234.5f);
    EXPECT_FLOAT_EQ(amzn.exitPrice, 1250.0f);
    EXPECT_FLOAT_EQ(amzn.profit, 153.0f);
    EXPECT_FLOAT_EQ(amzn.fee, 2.0f);
    // The converter's work files are gone; its copy, report and position file stay.
    EXPECT_FALSE(std::filesystem::exists(folder.File("IB_20140514_100000.WRK")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("IB_20140514_100000_Pos.CSV")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("IB_20140514_100000_Rpt.txt")));
    // The set is now the new position file, under the import's own base name and without a folder,
    // and no longer the statement it was opened from.
    EXPECT_EQ(std::string(set.currentFile), "IB_20140514_100000.qonl");
}

// A statement opened as File > Open does: its sound trades become positions, its fractional and
// unreadable rows are named in the message and in the converter's report.
TEST_F(QuindleTest, BrokerCsvWithRefusedRowsImportedIntoASet) {
    const std::string statement = folder.File("Fractions.csv");
    WriteFileBytes(statement, std::string(kBrokerHeader) +
                                  "\"U1\",\"MSFT\",\"1\",\"100\",\"36.48\",\"-1.00\",\"BUY\",\"20140203\",\"093000\"\r\n"
                                  "\"U1\",\"SPY\",\"1\",\"1.5\",\"100\",\"0\",\"BUY\",\"20140203\",\"093100\"\r\n"
                                  "\"U1\",\"SPY\",\"1\",\"-1.5\",\"110\",\"0\",\"SELL\",\"20140204\",\"093100\"\r\n"
                                  "\"U1\",\"MSFT\",\"1\",\"-100\",\"37.50\",\"-1.00\",\"SELL\",\"20140204\",\"101500\"\r\n"
                                  "\"U1\",\"IBM\",\"1\",\"10\",\"nan\",\"-1.00\",\"BUY\",\"20140205\",\"101500\"\r\n");
    CurrentFolder here(folder.Path());
    CPosSet set;
    CTxt error;
    // Open succeeds with 0 although rows were refused, and the error text is filled all the same.
    // A caller must show that text on success too.
    ASSERT_EQ(0, set.Open(statement.c_str(), error, 0)) << error;
    ASSERT_EQ(set.GetPosCount(), 1);
    EXPECT_EQ(SymbolOf(*set.GetPos(0)), "MSFT");
    EXPECT_EQ(set.GetPos(0)->volume, 100);
    EXPECT_FLOAT_EQ(set.GetPos(0)->profit, 100.0f);
    const std::string message(error);
    // The rows are named by the import's copy of the statement, not by Fractions.csv. The message
    // gives the count, the report's name and the first row; the other rows are looked for in the
    // report.
    EXPECT_NE(message.find("3 row(s) refused, see IB_20140514_100000_Rpt.txt\r\nLine 3 (SPY) of "
                           "IB_20140514_100000.csv refused: quantity \"1.5\" is not a whole number of shares"),
              std::string::npos)
        << message;
    const std::string report = ReadFileBytes(folder.File("IB_20140514_100000_Rpt.txt"));
    for (const char* named : {"Line 3 (SPY) of IB_20140514_100000.csv refused: quantity \"1.5\"",
                              "Line 4 (SPY) of IB_20140514_100000.csv refused: quantity \"-1.5\"",
                              "Line 6 (IBM) of IB_20140514_100000.csv refused: price \"nan\" is not a number",
                              "3 Error(s) occurred"})
        EXPECT_NE(report.find(named), std::string::npos) << named << "\n" << report;
}

TEST_F(QuindleTest, ClipboardTradesBecomeBrokerLines) {
    // Fields: account, action, quantity, "symbol kind", price, other price, -, date, -, commission
    // (stocks), -, -, commission (futures).
    const char* text =
        "U1\tBOT\t100\tmsft Stock\t36.48\t0\t-\tFeb 03 09:30:00\t-\t1.00\r\n"
        "U1\tSLD\t2\tES Future\t1830.25\t0\t-\tFeb 03 09:31:00\t-\t9.99\t-\t-\t4.50\r\n"
        "U1\tBOT\t1\tNQ Future\t0\t3550.5\t-\t-\tFeb 04 10:00:00\t-\t-\t2.25\t9.99\r\n"
        "U1\tBOT\t1\tYM Future\t16000\t0\t-\tFebruary 30 10:00:00\t-\t1.00\r\n"
        "too\tfew\tfields\r\n";
    CTxtArray out;
    // Four lines are the header and three trades: the row dated February 30 and the one with too
    // few fields are dropped. The 3600 is a shift in seconds, which turns 09:30:00 into 103000.
    ASSERT_EQ(4, BuildBrokerClipboardCsv(text, 3600, out));
    EXPECT_STREQ(out.GetAtTxt(0), BROKER_CLIPBOARD_HEADER);
    EXPECT_STREQ(out.GetAtTxt(1), "Acct,MSFT,1,100,36.48,-1.00,BUY,20140203,103000,");
    // Futures carry their factor in the quantity, 2 x 50 = 100 for ES and 1 x 20 for NQ, and leave
    // the multiplier column at 1. The 4.50 comes from the futures commission field and not the
    // 9.99 of the stock one. NQ has a price of 0, so its other price is taken.
    EXPECT_STREQ(out.GetAtTxt(2), "Acct,ES,1,-100,1830.25,-4.50,SELL,20140203,103100,");
    EXPECT_STREQ(out.GetAtTxt(3), "Acct,NQ,1,20,3550.50,-2.25,BUY,20140204,110000,");
}

TEST_F(QuindleTest, ClipboardImport) {
    // Without a shift the clipboard times arrive unchanged, as the entry of 093000 below needs.
    IniSetInt("Vostrel", "TimeShift", 0);
    CurrentFolder here(folder.Path());
    CPosSet set;
    CTxt error;
    EXPECT_EQ(-1, set.ImportIBText("nothing to see", error));
    EXPECT_STREQ(error, "Not enough trades in found (0)");
    // Only a buy: the converter closes nothing, and that is the import's failure.
    EXPECT_EQ(CQuindleConv::kNoPositions,
              set.ImportIBText("U1\tBOT\t100\tMSFT Stock\t36.48\t0\t-\tFeb 03 09:30:00\t-\t1.00\r\n", error));
    // Only the beginning is compared, since more text may follow the reason. rfind with position 0
    // can match nowhere but at the start.
    EXPECT_EQ(std::string(error).rfind("IB Load error(-20,No closed positions", 0), 0u) << error;
    ASSERT_EQ(1, set.ImportIBText("U1\tBOT\t100\tMSFT Stock\t36.48\t0\t-\tFeb 03 09:30:00\t-\t1.00\r\n"
                                  "U1\tSLD\t100\tMSFT Stock\t37.48\t0\t-\tFeb 04 09:30:00\t-\t1.00\r\n",
                                  error))
        << error;
    EXPECT_EQ(set.GetPos(0)->entry.GetDT(), 20140203093000);
    EXPECT_FLOAT_EQ(set.GetPos(0)->profit, 98.0f);
    // The default of 5 differs from the stored 0, so a lost key would show up here.
    EXPECT_EQ(IniGetInt("Vostrel", "TimeShift", 5), 0);
}
