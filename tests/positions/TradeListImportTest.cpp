// Opening files: the text importer with every trade-list format, the open dispatcher, the load
// options and the position list (CSV).
#include <filesystem>
#include <map>

#include "Core/Ini.h"
#include "PosFilesTestSupport.h"
#include "PosSetDump.h"
#include "QuindleTestSupport.h"
#include "positions/PosLineBatch.h"
#include "positions/TradeListFormats.h"
#include "Core/FileBytes.h"

namespace {

// One row of wanted values, listed in the order in which ExpectPositions compares them. Rows are
// written as plain braced lists, so a new field belongs at the end, or the values of the existing
// rows shift into the wrong fields.
struct Expected {
    const char* symbol;
    // 64 bits are needed: 20140106093100, for 6 January 2014 09:31:00, is far beyond the range of
    // a 32-bit int.
    int64_t entry, exit;  // YYYYMMDDHHMMSS
    // Signed by side: 2 is a long position of two, -100 a short one of a hundred.
    int volume;
    float entryPrice, exitPrice, profit, fee;
    const char* label;
    int bar;
};

// Compares the set with the rows by index, so the order of the positions is checked as well as
// their values. A wrong count ends this helper before GetPos can be asked for an index the set
// lacks, but it does not end the calling test, which goes on with its own checks.
void ExpectPositions(const CPosSet& set, const std::vector<Expected>& want) {
    ASSERT_EQ(set.GetPosCount(), static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        const CPosRec& p = *set.GetPos(static_cast<int>(i));
        const Expected& w = want[i];
        // Adds the index to each failure reported in this round; without it, a mismatch in a list
        // of several rows would not tell which position it belongs to.
        SCOPED_TRACE("position " + std::to_string(i));
        EXPECT_EQ(SymbolOf(p), w.symbol);
        EXPECT_EQ(p.entry.GetDT(), w.entry);
        EXPECT_EQ(p.exit.GetDT(), w.exit);
        EXPECT_EQ(p.volume, w.volume);
        // Prices and amounts such as 36.48 have no exact binary form, so the floats are compared
        // within a few units of the last place instead of bit for bit.
        EXPECT_FLOAT_EQ(p.entryPrice, w.entryPrice);
        EXPECT_FLOAT_EQ(p.exitPrice, w.exitPrice);
        EXPECT_FLOAT_EQ(p.profit, w.profit);
        EXPECT_FLOAT_EQ(p.fee, w.fee);
        EXPECT_EQ(LabelOf(p), w.label);
        EXPECT_EQ(p.barNumber, w.bar);
    }
}

// After every open the statistics are derived and the groups built.
void ExpectDerivedAndGrouped(const CPosSet& set) {
    // The statistics are held against the positions themselves: both counts must equal the set's,
    // and the average result is worked out again below from the single profits. Statistics left
    // over from before a join, a shift or a new import would differ here.
    const CPosStats& st = set.GetStats();
    EXPECT_EQ(st.GetVal(0, PosVal::kCntTrd), set.GetPosCount());
    EXPECT_EQ(st.GetPosCount(), set.GetPosCount());
    // Summed in double, so that adding many float profits does not build up a rounding error of
    // its own before the average is compared.
    double sum = 0;
    for (int i = 0; i < set.GetPosCount(); ++i) sum += set.GetPos(i)->profit;
    // An empty set has no average, the division would be by zero, and no group is asked of it.
    if (set.GetPosCount() > 0) {
        EXPECT_TRUE(Near(st.GetVal(0, PosVal::kAvgTrdAmt), sum / set.GetPosCount()));
        // Fatal on purpose: the next line reads group 0, which must exist first.
        ASSERT_GT(set.GetGroupCount(), 0);
        EXPECT_EQ(set.GetGroup(0)->type, 1);
    }
}

// Adds nothing to PosFilesTest; it gives these tests a suite name of their own while they use the
// folder and the helpers of the base.
class TradeListImport : public PosFilesTest {};

}  // namespace

// Works on bare strings and therefore needs no fixture. A header is recognised by its beginning:
// the own header is accepted with \"Account,Label\" after the fee and also when it ends at
// \"FEE,\". The result 0 means that no known header was found.
TEST(TradeListFormats, HeadersAndStatementsAreRecognisedIgnoringCase) {
    EXPECT_EQ(GetTradeListHeaderType(
                  "Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,Exitprice,PL,Fee,"
                  "Account,Label"),
              TradeListType::kOwn);
    EXPECT_EQ(GetTradeListHeaderType(
                  "SYMBOL,ENTRYDATE,ENTRYTIME,EXITDATE,EXITTIME,VOLUME,ENTRYPRICE,EXITPRICE,PL,FEE,"),
              TradeListType::kOwn);
    EXPECT_EQ(GetTradeListHeaderType(" Trade #; Order #; Type; Signal; Date; Time; Price; Contracts;"),
              TradeListType::kSemicolon);
    EXPECT_EQ(GetTradeListHeaderType("Trade #; Order #; Type; Signal; Date; Time; Price;"), 0)
        << "the blank counts";
    EXPECT_EQ(GetTradeListHeaderType(
                  "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,"
                  "Entry time,Exit time,Entry name,Exit name,Profit"),
              TradeListType::kPlatform);
    // The first two columns of the own header are not enough; a beginning cut short counts as no
    // header.
    EXPECT_EQ(GetTradeListHeaderType("Symbol,EntryDate"), 0);
    EXPECT_EQ(GetTradeListHeaderType(""), 0);
    // The quotes belong to what is looked for: the same three words without them are no broker
    // statement.
    EXPECT_TRUE(IsBrokerStatementLine("\"Account\",\"SYMBOL\",\"Quantity\""));
    EXPECT_FALSE(IsBrokerStatementLine("Account,Symbol,Quantity"));
}

// Open answers 0 for a text list that was read, while ImportText answers the number of positions.
// The tests here use both, so a check must fit the call it follows.
TEST_F(TradeListImport, ProgramsOwnPositionList) {
    CPosSet set;
    CTxt error;
    const std::string path = PosDataFile("PositionList.csv");
    ASSERT_EQ(0, set.Open(path.c_str(), error, 0)) << error;
    // The last row wants both prices 0 and a result of -10, so the result is taken as the list
    // gives it and not worked out from the prices. The third position is held overnight, with its
    // own date for entry and exit.
    ExpectPositions(
        set, {
                 {"ES", 20140106093100, 20140106101530, 1, 1830.25f, 1832.5f, 112.5f, 4.5f, "Breakout", 0},
                 {"ES", 20140106110000, 20140106112000, -1, 1833, 1834.25f, -62.5f, 4.5f, "Fade", 0},
                 {"@NQ", 20140107094500, 20140108155959, 2, 3550, 3555, 200, 9, "Swing", 0},
                 {"AAPL", 20140110140000, 20140110140500, 100, 0, 0, -10, 1, "", 0},
             });
    ExpectDerivedAndGrouped(set);
    // A successful open leaves its path in three places: the set's current file, its description,
    // and the CurrFile entry of the settings, which is read back here to show that it was really
    // written.
    EXPECT_EQ(std::string(set.currentFile), path);
    EXPECT_EQ(std::string(set.description), path);
    CTxt written;
    IniReadTxt("Vostrel", "CurrFile", "", written);
    EXPECT_EQ(std::string(written), path);
}

TEST_F(TradeListImport, PositionListWithItsHeader) {
    CPosSet set;
    CTxt error;
    ASSERT_EQ(0, set.Open(PosDataFile("OwnListWithHeader.csv").c_str(), error, 0)) << error;
    // The results fit the signed volumes: the short 300 gain (36.80 - 36.35) * 300 = 135, and the
    // 50 long lose (176.10 - 175) * 50 = 55.
    ExpectPositions(set,
                    {
                        {"MSFT", 20140203093000, 20140203160000, 200, 36.48f, 36.52f, 8, 2, "Gap", 0},
                        {"IBM", 20140204094500, 20140204120000, 50, 176.1f, 175, -55, 1, "Dip", 0},
                        {"MSFT", 20140204101500, 20140205114500, -300, 36.8f, 36.35f, 135, 3, "Short", 0},
                    });
    ExpectDerivedAndGrouped(set);
}

TEST_F(TradeListImport, PlatformTradeList) {
    CPosSet set;
    CTxt error;
    ASSERT_EQ(0, set.Open(PosDataFile("PlatformTrades.csv").c_str(), error, 0)) << error;
    // The last column runs 1, 2, 3 here, where the program's own lists give 0. The byte-order mark
    // test further down relies on this difference to tell which format a file was read as.
    ExpectPositions(
        set, {
                 {"ES 03-14", 20140106093100, 20140106101530, 2, 1830.25f, 1832.5f, 225, 9, "Sell", 1},
                 {"ES 03-14", 20140106110000, 20140106112000, -1, 1833, 1834.25f, -62.5f, 4.5f, "Cover", 2},
                 {"NQ 03-14", 20140107143000, 20140108094500, -1, 3560.5f, 3550, 210, 4.5f, "Cover", 3},
             });
    ExpectDerivedAndGrouped(set);
}

TEST_F(TradeListImport, PlainListWithoutHeader) {
    CPosSet set;
    CTxt error;
    ASSERT_EQ(0, set.Open(PosDataFile("PlainList.txt").c_str(), error, 0)) << error;
    // With no header to name the columns, their order alone decides what each field is. The second
    // row shows that a position without fee and label is still one.
    ExpectPositions(set, {
                             {"GE", 20140303093000, 20140303150000, 100, 25.1f, 25.4f, 30, 1, "Open", 0},
                             {"GE", 20140304093000, 20140304150000, -100, 25.5f, 25.2f, 30, 0, "", 0},
                         });
}

// A symbol is data: the importer keeps it as the list writes it (the editor, the platform's position
// view and the holding matcher compare it with outside text).
TEST_F(TradeListImport, SymbolsAreKeptAsWritten) {
    // The three symbols are ones that a clean-up for file names would change: a slash and a colon
    // are not allowed in Windows file names, and CON is a reserved device name there.
    const std::string path = folder.File("Symbols.txt");
    WriteFileBytes(path,
             "EUR/USD,3/3/2014,09:30,3/3/2014,15:00,100,1.37,1.38,30,1,A\r\n"
             "ES:CME,3/4/2014,09:30,3/4/2014,15:00,1,1830,1832,100,1,B\r\n"
             "CON,3/5/2014,09:30,3/5/2014,15:00,1,10,11,1,1,C\r\n");
    CPosSet set;
    CTxt error;
    ASSERT_EQ(3, set.ImportText(path.c_str(), error)) << error;
    EXPECT_EQ(SymbolOf(*set.GetPos(0)), "EUR/USD");
    EXPECT_EQ(SymbolOf(*set.GetPos(1)), "ES:CME");
    EXPECT_EQ(SymbolOf(*set.GetPos(2)), "CON");
    // The symbol names come sorted, CON before ES:CME before EUR/USD, while the positions keep the
    // order of the file. An index into one is therefore no index into the other.
    EXPECT_STREQ(set.GetSymbolName(0), "CON");
    EXPECT_STREQ(set.GetSymbolName(2), "EUR/USD");
}

TEST_F(TradeListImport, StrategyExportWithItsSettings) {
    CPosSet set;
    CTxt error;
    ASSERT_EQ(0, set.Open(PosDataFile("StrategyExport/Trades.csv").c_str(), error, 0)) << error;
    // Commission 2.50 and slippage 10.00 per trade, shared by partial exits; the 200 short are
    // closed by two exits of 100, each with half of the trade's loss.
    ExpectPositions(set,
                    {
                        {"@ES.D", 20140106093100, 20140106101500, 2, 1830.25f, 1832.5f, 225, 12.5f, "", 1},
                        {"@ES.D", 20140106110000, 20140106112000, -100, 1833, 1834.25f, -60, 6.25f, "", 3},
                        {"@ES.D", 20140106110000, 20140106113000, -100, 1833, 1834, -60, 6.25f, "", 3},
                    });
    // None of these values is a column of the trade rows: they come from the settings beside the
    // list, as does the symbol of the positions above.
    EXPECT_STREQ(set.setName, "MA Crossover");
    EXPECT_STREQ(set.defaultSymbol, "@ES.D");
    EXPECT_FLOAT_EQ(set.startingCapital, 100000);
    EXPECT_FLOAT_EQ(set.pointValue, 50);
    // The starting equity equals the capital from the settings, so the settings have to be in the
    // set before the statistics are derived.
    EXPECT_EQ(set.GetStats().GetVal(0, PosVal::kEquStart), 100000);
    ExpectDerivedAndGrouped(set);
}

TEST_F(TradeListImport, SemicolonListWithoutSettingsFileOrWithoutItsSettings) {
    // Not named Trades.csv: no settings are read and the symbol stays empty.
    const std::string plain = folder.File("Export.csv");
    // copy_file throws when the target already exists, so each copy needs a name not yet used in
    // the test's folder.
    std::filesystem::copy_file(PosDataFile("StrategyExport/Trades.csv"), plain);
    CPosSet set;
    CTxt error;
    ASSERT_EQ(0, set.Open(plain.c_str(), error, 0)) << error;
    ASSERT_EQ(set.GetPosCount(), 3);
    // The same rows give three positions as before, but the symbol is empty and the fee 0, because
    // both depend on the settings.
    EXPECT_EQ(SymbolOf(*set.GetPos(0)), "");
    EXPECT_FLOAT_EQ(set.GetPos(0)->fee, 0);

    // Named Trades.csv without Settings.csv beside it: the loader's message and -1 (Open: -3).
    const std::string trades = folder.File("Trades.csv");
    std::filesystem::copy_file(PosDataFile("StrategyExport/Trades.csv"), trades);
    CPosSet other;
    // The importer tells the causes apart by its result, whereas Open turns the failure into the
    // single code POSSET_IMPORT_FAILED. The cause is then left to the message.
    EXPECT_EQ(POSSET_CANNOT_OPEN, other.ImportText(trades.c_str(), error));
    EXPECT_NE(std::string(error).find("Settings.csv"), std::string::npos) << error;
    EXPECT_EQ(POSSET_IMPORT_FAILED, other.Open(trades.c_str(), error, 0));
}

TEST_F(TradeListImport, SemicolonRowsThatMakeNoPosition) {
    // Ten of the rows below belong to a trade that makes no position or are skipped. An exit
    // counts when a valid entry is waiting for it, so a refused entry also costs the exit after
    // it. The row of empty fields does not end a trade: the entry of 01/06 before it is still
    // closed by the exit after it.
    const std::string path = folder.File("Rows.csv");
    WriteFileBytes(
        path,
        " Trade #; Order #; Type; Signal; Date; Time; Price; Contracts; Profit; Run-up; Drawdown; Eff;\r\n"
        ";1;ExitLong;LX;01/06/2014;10:15;1832.50;2;\r\n"  // no entry row before
        "1;1;Buy;Long;01/06/2014;09:31;1830.25;2;$225.00;$300.00;($50.00);75%;\r\n"
        ";;;;;;;;;;;;\r\n"                                                           // separator
        ";2;ExitLong;LX;01/06/2014;10:15;1832.50;2;\r\n"                             // closes the trade above
        "2;0;Buy;Long;01/07/2014;09:31;1830.25;2;$225.00;$300.00;($50.00);75%;\r\n"  // order number 0
        ";3;ExitLong;LX;01/07/2014;10:15;1832.50;2;\r\n"
        "3;4;Buy;Long;01/08/2014;09:31;1830.25;2;$225.00;$300.00;($50.00);\r\n"  // 11 fields
        ";5;ExitLong;LX;01/08/2014;10:15;1832.50;2;\r\n"
        "4;6;Buy;Long;01/09/2014;09:31;1830.25;2;$225.00;$300.00;($50.00);75%;\r\n"
        ";7;ExitLong;LX;01/09/2014;10:15;1832.50;\r\n"                               // 6 fields
        ";8;ExitLong;LX;01/09/2014;25:15;1832.50;2;\r\n"                             // no valid exit time
        "5;9;Buy;Long;01/10/2014;09:31;1830.25;0;$225.00;$300.00;($50.00);75%;\r\n"  // no quantity
        ";10;ExitLong;LX;01/10/2014;10:15;1832.50;3;\r\n");
    CPosSet set;
    CTxt error;
    // Two trades remain, those of 01/06 and 01/10. The entry of 01/09 is valid, but neither of its
    // exits is, so it is still open when the next entry takes its place.
    ASSERT_EQ(2, set.ImportText(path.c_str(), error)) << error;
    EXPECT_EQ(set.GetPos(0)->entry.GetDT(), 20140106093100);
    EXPECT_EQ(set.GetPos(1)->entry.GetDT(), 20140110093100);
    // The entry gives 0 contracts and the exit 3, so the size comes from the exit. A share of the
    // profit by quantity would divide by that 0, which is why the full 225 is wanted below.
    EXPECT_EQ(set.GetPos(1)->volume, 3);
    EXPECT_FLOAT_EQ(set.GetPos(1)->profit, 225) << "a trade without quantity goes to its exit whole";
}

TEST_F(TradeListImport, ABrokerStatementWithoutClosedTradesFallsBackToThePlainList) {
    // One buy and nothing else: the converter closes no position, so the lines are read as a plain
    // list (which holds no position either) and the converter's message stays.
    CPosSet set;
    // One position is put in first, so that the counts of 1 below can show that neither failed
    // call emptied or replaced the set.
    FillSet(set, {{"ES", 20140106, 93100, 20140106, 101530, 1, 1830, 1832, 100, 4, 0, ""}});
    CurrentFolder here(folder.Path());
    CTxt error;
    // The result is that of the plain-list reading, while the text comes from the converter, which
    // knows more about why nothing was found. A later step that overwrote the message would lose
    // the useful reason.
    EXPECT_EQ(POSSET_NO_POSITIONS, set.ImportText(PosDataFile("BrokerStatement.csv").c_str(), error));
    EXPECT_NE(std::string(error).find("No closed positions in 1 transactions"), std::string::npos) << error;
    EXPECT_EQ(set.GetPosCount(), 1) << "the set is left as it was";
    EXPECT_EQ(POSSET_IMPORT_FAILED, set.Open(PosDataFile("BrokerStatement.csv").c_str(), error, 0));
    EXPECT_EQ(set.GetPosCount(), 1) << "the set is left as it was";
}

// A list whose only line after the header is a symbol: its missing date fields are no positions.
TEST_F(TradeListImport, ALineOfASymbolAloneIsNoPosition) {
    // The three layouts put the lone word in different columns: it is the symbol in the first, but
    // stands under \"Pos#\" in the second and \"Trade number\" in the third. The last header also
    // ends in a comma, which adds an empty column.
    const char* headers[] = {
        "Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,Exitprice,PL,Fee,Account,Label",
        "Pos#,Equity,Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,ExitPrice,Profit/Loss,Fee,Label",
        "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,Exit time,"
        "Entry name,Exit name,Profit,Cum. profit,Commission,MAE,MFE,ETD,Bars,",
    };
    const std::string path = folder.File("SymbolAlone.csv");
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        WriteFileBytes(path, std::string(header) + "\r\nES\r\n");
        // A new set for each header, so that the count of 0 cannot be hidden or spoiled by the
        // round before.
        CPosSet set;
        CTxt error;
        // Any negative result will do: the point is that the line is refused without reading
        // beyond its end, not which code says so.
        EXPECT_LT(set.ImportText(path.c_str(), error), 0);
        EXPECT_EQ(set.GetPosCount(), 0);
    }
    // Dates and times but no number fields after them: the missing fields are read without bytes,
    // and a line without its size and prices is no position.
    WriteFileBytes(path, std::string(headers[0]) + "\r\nES,01/06/2014,09:31:00,01/06/2014,10:15:30\r\n");
    CPosSet set;
    CTxt error;
    EXPECT_LT(set.ImportText(path.c_str(), error), 0);
    EXPECT_EQ(set.GetPosCount(), 0);
}

TEST_F(TradeListImport, EmptyAndMissingFiles) {
    // An empty file and a missing one must be told apart: they give different codes and different
    // messages from the importer, although Open reports the empty one with its general import
    // code.
    const std::string empty = folder.File("Empty.csv");
    WriteFileBytes(empty, "");
    CPosSet set;
    CTxt error;
    EXPECT_EQ(POSSET_FILE_EMPTY, set.ImportText(empty.c_str(), error));
    EXPECT_EQ(std::string(error), "Input File " + empty + " is empty");
    EXPECT_EQ(POSSET_IMPORT_FAILED, set.Open(empty.c_str(), error, 0));
    const std::string missing = folder.File("Missing.txt");
    EXPECT_EQ(POSSET_CANNOT_OPEN, set.ImportText(missing.c_str(), error));
    // rfind with start 0 can match nowhere but at the beginning, so this is a test for a prefix;
    // what follows the path in the message is left open.
    EXPECT_EQ(std::string(error).rfind("Cannot open " + missing, 0), 0u) << error;
}

// A byte-order mark does not hide the header; a file in which no line is a position is an error
// that names the file and what it was read as, and the set stays as it was.
TEST_F(TradeListImport, ByteOrderMarkAndFilesWithoutPositions) {
    const std::string platform = folder.File("Platform.csv");
    // The three bytes of the UTF-8 mark stand directly before \"Trade number\". If they were kept,
    // the header would not match its known beginning and the rows would be taken for a plain list.
    WriteFileBytes(platform, "\xEF\xBB\xBF" + ReadFileBytes(PosDataFile("PlatformTrades.csv")));
    CPosSet set;
    CTxt error;
    ASSERT_EQ(0, set.Open(platform.c_str(), error, 0)) << error;
    ASSERT_EQ(3, set.GetPosCount());
    EXPECT_EQ(1, set.GetPos(0)->barNumber) << "read as the platform list";

    const std::string plain = folder.File("Plain.txt");
    WriteFileBytes(plain,
             "\xEF\xBB\xBF"
             "GE,3/3/2014,09:30,3/3/2014,15:00,100,25.1,25.4,30,1,Open\r\n");
    CPosSet withMark;
    ASSERT_EQ(1, withMark.ImportText(plain.c_str(), error)) << error;
    // Without a header the mark would end up in the first field, and the symbol would be three
    // bytes longer than \"GE\".
    EXPECT_EQ(SymbolOf(*withMark.GetPos(0)), "GE");

    // Two ways to find nothing: rows under an unknown header whose dates do not read, and a known
    // header with no row after it. Both must end as \"no positions\", not as success with an empty
    // set.
    for (const char* text :
         {"Trade,Instrument,When\r\n1,ES,yesterday\r\n2,NQ,today\r\n",
          "Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,Exitprice,PL,Fee,\r\n"}) {
        const std::string unknown = folder.File("Unknown.csv");
        WriteFileBytes(unknown, text);
        CTxt why;
        EXPECT_EQ(POSSET_NO_POSITIONS, set.ImportText(unknown.c_str(), why));
        EXPECT_EQ(std::string(why).rfind("No positions found in " + unknown, 0), 0u) << why;
        EXPECT_NE(std::string(why).find("platform trade list"), std::string::npos) << why;
        EXPECT_EQ(POSSET_IMPORT_FAILED, set.Open(unknown.c_str(), why, 0));
        // The set still holds the three positions of the platform list opened first, and its
        // current file still names that list. A failed import must therefore not touch the set
        // before it knows that it has something to put in.
        EXPECT_EQ(3, set.GetPosCount()) << "the set is left as it was";
        EXPECT_EQ(std::string(set.currentFile), platform);
    }
}

TEST_F(TradeListImport, OpenSendsTextFilesToTheImporterAndOthersToThePositionFile) {
    // A capital CSV extension is a text list.
    const std::string upper = folder.File("LIST.CSV");
    // Copied under a name with capital extension, because Open chooses the reader by the
    // extension: a comparison that minds case would send this text to the reader of position
    // files.
    std::filesystem::copy_file(PosDataFile("PositionList.csv"), upper);
    CPosSet set;
    CTxt error;
    EXPECT_EQ(0, set.Open(upper.c_str(), error, 0)) << error;
    EXPECT_EQ(set.GetPosCount(), 4);

    // Saved as position file and opened again: the number of positions.
    CTxt message(folder.File("List.qonl").c_str());
    // Emptied before the save, since a path kept in the set can win over a given one, as the end
    // of this test shows for Open. The target path goes in through message, which also serves as
    // the text printed on failure.
    set.filePath.Empty();
    ASSERT_EQ(0, set.SaveZVM(message, 1, 0)) << message;
    CPosSet binary;
    // For a position file Open answers the number of positions, not 0 as for a text list, so a
    // caller must not take a positive result for an error.
    EXPECT_EQ(4, binary.Open(folder.File("List.qonl").c_str(), error, 1)) << error;
    // The second path differs in case and extension, yet counts as the file already open. The
    // message names the path that was asked for, not the one the set was read from.
    EXPECT_EQ(POSSET_ALREADY_OPEN, binary.Open(folder.File("list.mht").c_str(), error, 1));
    EXPECT_EQ(std::string(error), "File is already opened:\r\n" + folder.File("list.mht"));

    // A set with a file path reads that file, whatever path is given.
    EXPECT_EQ(4, binary.Open(folder.File("Elsewhere.qonl").c_str(), error, 0)) << error;
    EXPECT_EQ(4, binary.Open(folder.File("Unknown.qonl").c_str(), error, 0)) << error;
}

TEST_F(TradeListImport, SameFileAndOpenFile) {
    CPosSet set;
    // Asked before currentFile is set: without a current file nothing can be the same.
    EXPECT_EQ(set.IsSameFile("C:/a/b.qonl"), 0) << "no current file";
    set.currentFile = "C:/Data/Run1.qonl";
    // The two answers differ in strictness. IsSameFile compares the bare name without folder,
    // extension and case, so D:/Other/RUN1.csv matches Run1.qonl. IsFileOpen wants the folder to
    // match too, but takes slash and backslash as equal and also ignores the extension.
    struct Case {
        const char* path;
        int same, open;
    } cases[] = {
        {"D:/Other/RUN1.csv", 1, 0},
        {"C:/Data/run1.mht", 1, 1},
        {"C:\\Data\\Run1.qonl", 1, 1},
        {"C:/Data/Run2.qonl", 0, 0},
        {"", 0, 0},
    };
    // The set needs a position before IsFileOpen can answer 1; with the name alone it would count
    // as empty, as the last check shows.
    FillSet(set, {{"ES", 20140106, 93100, 20140106, 101530, 1, 1830, 1832, 100, 4, 0, ""}});
    for (const Case& c : cases) {
        EXPECT_EQ(set.IsSameFile(c.path), c.same) << c.path;
        EXPECT_EQ(set.IsFileOpen(c.path), c.open) << c.path;
    }
    // A null path is allowed and is the same as no file.
    EXPECT_EQ(set.IsSameFile(nullptr), 0);
    set.Reset();
    EXPECT_EQ(set.IsFileOpen("C:/Data/Run1.qonl"), 0) << "an empty set holds no open file";
}

TEST_F(TradeListImport, ConsolidationJoinsSplitPositionsOfOneSide) {
    const std::string path = folder.File("Split.csv");
    WriteFileBytes(path,
             "AA,1/6/2014,09:30:00,1/6/2014,10:00:00,100,10.00,10.50,50.00,1.00,P1\r\n"
             "AA,1/6/2014,09:30:00,1/6/2014,10:00:00,200,10.00,10.50,100.00,2.00,P2\r\n"
             "AA,1/6/2014,09:30:00,1/6/2014,10:00:00,300,10.00,10.50,150.00,3.00,P3\r\n"
             "AA,1/6/2014,09:30:00,1/6/2014,10:00:00,-100,10.00,10.50,-50.00,1.00,S1\r\n"
             "AA,1/6/2014,11:30:00,1/6/2014,12:00:00,100,10.00,10.50,50.00,1.00,Q1\r\n");
    CPosSet set;
    CTxt error;
    ASSERT_EQ(0, set.Open(path.c_str(), error, 0)) << error;
    // P1, P2 and P3 agree in symbol, times, prices and side and become one. S1 has the same times
    // but is short, and Q1 starts two hours later, so both stay alone: five lines, three
    // positions.
    ASSERT_EQ(set.GetPosCount(), 3);
    int longs = 0;
    for (int i = 0; i < 3; ++i) {
        const CPosRec& p = *set.GetPos(i);
        // Found by its volume, 100 + 200 + 300 = 600, so that the test does not depend on where
        // the joined position stands. Profits and fees add up as well: 50 + 100 + 150 = 300 and 1
        // + 2 + 3 = 6.
        if (p.volume == 600) {
            ++longs;
            EXPECT_FLOAT_EQ(p.profit, 300);
            EXPECT_FLOAT_EQ(p.fee, 6);
        }
    }
    EXPECT_EQ(longs, 1);
    ExpectDerivedAndGrouped(set);
    // Joining must not change the total: 300 for the joined longs, -50 for the short and 50 for
    // the later one give 300 again.
    EXPECT_TRUE(Near(set.GetStats().GetVal(0, PosVal::kPL), 300));
    // The groups hold only the remaining positions.
    for (int g = 0; g < set.GetGroupCount(); ++g)
        for (int i = 0; i < set.GetGroup(g)->stats.GetPosCount(); ++i) {
            // Pointers are compared, not contents: a group built before the join could still point
            // to a record that no longer belongs to the set, and this finds it without reading
            // through the pointer.
            const CPosRec* p = set.GetGroup(g)->GetPos(i);
            EXPECT_TRUE(p == set.GetPos(0) || p == set.GetPos(1) || p == set.GetPos(2));
        }

    // Joined volumes stop at the largest volume a record holds.
    const std::string large = folder.File("Large.csv");
    WriteFileBytes(large,
             "AA,1/6/2014,09:30:00,1/6/2014,10:00:00,2000000000,10.00,10.50,50.00,1.00,P1\r\n"
             "AA,1/6/2014,09:30:00,1/6/2014,10:00:00,2000000000,10.00,10.50,50.00,1.00,P2\r\n");
    CPosSet big;
    ASSERT_EQ(0, big.Open(large.c_str(), error, 0)) << error;
    ASSERT_EQ(big.GetPosCount(), 1);
    // The sum of 4,000,000,000 does not fit a signed 32-bit volume, whose largest value is
    // 2,147,483,647. Plain addition would overflow, so the volume stops at that limit while the
    // two lines still become one position.
    EXPECT_EQ(big.GetPos(0)->volume, INT32_MAX);

    // Switched off: all five stay.
    IniSetBool("Vostrel", "ConsolidatePositions", 0);
    // A fresh set on the same file, so that the setting is the one thing that differs from the
    // first open.
    CPosSet plain;
    ASSERT_EQ(0, plain.Open(path.c_str(), error, 0)) << error;
    EXPECT_EQ(plain.GetPosCount(), 5);
}

TEST_F(TradeListImport, LoadOptionsShiftTimesAndScaleVolumesAndRegroup) {
    IniSetInt("Vostrel", "SizeFactor", 2);
    // The shift is in seconds: 86400 are one day, which moves the entry of 3 March 09:30 to 4
    // March 09:30.
    IniSetInt("Vostrel", "ShiftPosTime", 86400);
    CPosSet set;
    CTxt error;
    ASSERT_EQ(0, set.Open(PosDataFile("PlainList.txt").c_str(), error, 0)) << error;
    ASSERT_EQ(set.GetPosCount(), 2);
    EXPECT_EQ(set.GetPos(0)->volume, 200);
    // The factor keeps the side: -100 becomes -200, not 200.
    EXPECT_EQ(set.GetPos(1)->volume, -200);
    EXPECT_EQ(set.GetPos(0)->entry.GetDT(), 20140304093000);
    // Statistics and groups follow the moved times.
    EXPECT_EQ(set.GetStats().GetDate(0, PosDate::kFirstEntry)->GetDT(), 20140304093000);
    // The days of the groups are numbers of the form YYYYMMDD and must come from the shifted
    // times. Grouping before the shift would give 20140303 and 20140304.
    EXPECT_EQ(set.GetDayDate(0), 20140304);
    EXPECT_EQ(set.GetDayDate(1), 20140305);
    ExpectDerivedAndGrouped(set);

    // The factor applies to position files as well, again after every open.
    CTxt message(folder.File("Doubled.qonl").c_str());
    set.filePath.Empty();
    ASSERT_EQ(0, set.SaveZVM(message, 1, 0));
    // The shift is switched off for the reload, but the size factor stays at 2, so the volume
    // below shows the factor alone.
    IniSetInt("Vostrel", "ShiftPosTime", 0);
    CPosSet binary;
    ASSERT_EQ(2, binary.Open(folder.File("Doubled.qonl").c_str(), error, 0)) << error;
    // The file was saved with the volume already doubled, 200, and opening it doubles that once
    // more to 400. With a factor set, each round of saving and opening scales the volumes again.
    EXPECT_EQ(binary.GetPos(0)->volume, 400);
}

TEST_F(TradeListImport, PositionListIsWrittenExactlyAndReadsBack) {
    // With this off, the equity column starts from the capital: 5225.00 after a first result of
    // 225 means a start of 5000, and the loss of 12.50 then leaves 5212.50.
    IniSetBool("Vostrel", "EquStartAtZero", 0);
    CPosSet set;
    // The second position covers the edge cases of the writer: a short size, an entry price of 0,
    // a loss and no label. The bar values 7 and 30 have no column in the file, so they are not
    // compared after reading back.
    FillSet(set, {
                     {"ES", 20140106, 93100, 20140106, 101530, 2, 1830.25f, 1832.5f, 225, 9, 7, "Breakout"},
                     {"PENNY", 20140107, 143000, 20140108, 94500, -1000, 0, 4.5f, -12.5f, 1.25f, 30, ""},
                 });
    const std::string path = folder.File("List.csv");
    CTxt error;
    ASSERT_EQ(0, set.SavePosCSV(path.c_str(), error)) << error;
    // Compared byte for byte, because other programs and the importer depend on the layout: five
    // decimals for prices, two for amounts, line ends of CR and LF. A price of 0 is written as an
    // empty field, and an empty label leaves its comma at the end of the line.
    EXPECT_EQ(ReadFileBytes(path),
              "Pos#,Equity,Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,ExitPrice,Profit/"
              "Loss,Fee,"
              "Label\r\n"
              "1,5225.00,ES,01/06/2014,09:31:00,01/06/"
              "2014,10:15:30,2,1830.25000,1832.50000,225.00,9.00,Breakout\r\n"
              "2,5212.50,PENNY,01/07/2014,14:30:00,01/08/2014,09:45:00,-1000,,4.50000,-12.50,1.25,\r\n");

    CPosSet back;
    ASSERT_EQ(2, back.ImportText(path.c_str(), error)) << error;
    // Both sets are in the same order, so equal indexes mean the same position. The empty price
    // field must come back as 0 here, and the label after the last comma as empty.
    for (int i = 0; i < 2; ++i) {
        const CPosRec &a = *set.GetPos(i), &b = *back.GetPos(i);
        EXPECT_EQ(SymbolOf(a), SymbolOf(b));
        EXPECT_EQ(a.entry.GetDT(), b.entry.GetDT());
        EXPECT_EQ(a.exit.GetDT(), b.exit.GetDT());
        EXPECT_EQ(a.volume, b.volume);
        EXPECT_FLOAT_EQ(a.entryPrice, b.entryPrice);
        EXPECT_FLOAT_EQ(a.exitPrice, b.exitPrice);
        EXPECT_FLOAT_EQ(a.profit, b.profit);
        EXPECT_FLOAT_EQ(a.fee, b.fee);
        EXPECT_EQ(LabelOf(a), LabelOf(b));
    }

    // Equity from zero: the first value is the first result.
    IniSetBool("Vostrel", "EquStartAtZero", 1);
    CPosSet zero;
    FillSet(zero, {{"ES", 20140106, 93100, 20140106, 101530, 2, 1830.25f, 1832.5f, 225, 9, 7, "Breakout"}});
    ASSERT_EQ(0, zero.SavePosCSV(path.c_str(), error));
    // The line break in front pins the match to the start of a row; the equity is now the result
    // itself, 225.00, without the capital.
    EXPECT_NE(ReadFileBytes(path).find("\r\n1,225.00,ES,"), std::string::npos);

    // The folder \"No\" does not exist and saving does not create it. The opening parenthesis at
    // the end of the expected text shows that a reason follows the path.
    EXPECT_EQ(POSSET_CANNOT_OPEN, zero.SavePosCSV(folder.File("No/List.csv").c_str(), error));
    EXPECT_EQ(std::string(error).rfind("Cannot open output " + folder.File("No/List.csv") + " (", 0), 0u)
        << error;
}

// A line is a position only when its dates, size and prices read as such: a daily quote file
// opened as a trade list ends in the message with the reason, and leaves the set as it was.
TEST_F(TradeListImport, LinesWhoseNumbersDoNotReadAreNoPositions) {
    CPosSet set;
    CTxt error;
    // A good list is opened first, so that each failed open below has two positions it could
    // wrongly drop.
    ASSERT_EQ(0, set.Open(PosDataFile("PlainList.txt").c_str(), error, 0)) << error;
    const int before = set.GetPosCount();
    const struct {
        const char* name;
        const char* text;
        const char* reason;
    } cases[] = {
        {"orcl-2000-yahoofinance.csv",
         "Date,Open,High,Low,Close,Volume\r\n"
         "2000-01-03,124.62,125.19,111.62,118.12,98122000\r\n"
         "2000-01-04,115.50,118.62,105.00,107.69,116824800\r\n",
         "Line 2: its entry date and time do not read as a date-time"},
        {"quotes.csv",
         "Date,Open,High,Low,Close,Adj Close,Volume\r\n"
         "2000-01-03,124.62,125.19,111.62,118.12,118.12,98122000\r\n",
         "Line 2: its entry date and time do not read as a date-time"},
        // With eight columns every number reads: two prices are still no date and time ("124.62
        // 125.19" is no 2000-01-24 01:25).
        {"quotes8.csv",
         "Date,Open,High,Low,Close,Adj Close,Volume,Split\r\n"
         "2000-01-03,124.62,125.19,111.62,118.12,118.12,98122000,1\r\n",
         "Line 2: its entry date and time do not read as a date-time"},
        {"size.txt", "GE,3/3/2014,09:30,3/3/2014,15:00,ten,25.1,25.4,30,1\r\n", "Line 1: its size is not a number"},
        {"entry.txt", "GE,3/3/2014,09:30,3/3/2014,15:00,100,25.1x,25.4,30,1\r\n",
         "Line 1: its entry price is missing or not a number"},
        {"exit.txt", "GE,3/3/2014,09:30,3/3/2014,15:00,100,25.1,nan,30,1\r\n",
         "Line 1: its exit price is missing or not a number"},
        {"date.txt", "GE,someday,09:30,3/3/2014,15:00,100,25.1,25.4,30,1\r\n",
         "Line 1: its entry date and time do not read as a date-time"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.File(c.name);
        WriteFileBytes(path, c.text);
        EXPECT_EQ(POSSET_IMPORT_FAILED, set.Open(path.c_str(), error, 0)) << c.name;
        const std::string message(error);
        EXPECT_EQ(message.rfind("No positions found in " + path, 0), 0u) << message;
        // The line break in front makes sure that the reason stands on a line of its own and is
        // not the tail of a longer one.
        const std::string last = std::string("\r\n") + c.reason;  // the reason ends the message
        // The sizes are compared first: for a message shorter than the ending, the unsigned
        // difference would wrap to a huge position and compare would throw.
        EXPECT_TRUE(message.size() > last.size() && message.compare(message.size() - last.size(), last.size(), last) == 0)
            << message;
        EXPECT_EQ(set.GetPosCount(), before) << "the set is left as it was";
    }
}

// A semicolon list is written with the decimal mark of the platform's country; a number that does
// not read as a whole refuses its trade with its line, never a value cut from it.
TEST_F(TradeListImport, SemicolonListWithDecimalCommas) {
    const char* kHeader = " Trade #; Order #; Type; Signal; Date; Time; Price; Contracts; Profit; Run-up; Drawdown; Eff;\r\n";
    // The cases show how the decimal mark is found. With both marks present, the last one is the
    // decimal mark, so \"1.904,25\" and \"1,904.25\" are the same number. A mark that comes twice
    // can only group digits, so \"1.904.250\" is 1904250. Brackets mean a negative amount:
    // \"(1.234,5)\" is -1234.5, and a leading dollar sign is skipped.
    const struct {
        const char* entryPrice;
        const char* profit;
        float price, pl;
    } cases[] = {
        {"1904,5", "$225,00", 1904.5f, 225},
        {"1.904,25", "$1.225,50", 1904.25f, 1225.5f},
        {"1,904.25", "$1,225.50", 1904.25f, 1225.5f},
        {"1904", "(1.234,5)", 1904, -1234.5f},
        {"1.904.250", "$0", 1904250, 0},
    };
    for (const auto& c : cases) {
        const std::string path = folder.File("Comma.csv");
        // The entry row gives the entry price and the profit, the exit row the exit price and the
        // quantity closed. The exit price always has a decimal comma, even where the entry price
        // uses a point, so each field is read for itself.
        WriteFileBytes(path, std::string(kHeader) + "1;1;Buy;Long;01/06/2014;09:31;" + c.entryPrice + ";2;" + c.profit +
                                 ";$300,00;($50,00);75%;\r\n;2;ExitLong;LX;01/06/2014;10:15;1906,75;2;\r\n");
        CPosSet set;
        CTxt error;
        ASSERT_EQ(0, set.Open(path.c_str(), error, 0)) << c.entryPrice << ": " << error;
        ASSERT_EQ(set.GetPosCount(), 1) << c.entryPrice;
        EXPECT_FLOAT_EQ(set.GetPos(0)->entryPrice, c.price) << c.entryPrice;
        EXPECT_FLOAT_EQ(set.GetPos(0)->exitPrice, 1906.75f) << c.entryPrice;
        // The profit is the list's own figure and need not fit the prices, which is why the cases
        // can vary the two freely.
        EXPECT_FLOAT_EQ(set.GetPos(0)->profit, c.pl) << c.entryPrice;
        EXPECT_EQ(set.GetPos(0)->volume, 2) << c.entryPrice;
    }

    // Three trades of two rows each: the first reads, the second has a letter in its entry price,
    // and the third has \"1906,7,5\" as exit price, where the repeated comma does not part groups
    // of three digits.
    const std::string path = folder.File("Unread.csv");
    WriteFileBytes(path, std::string(kHeader) +
                             "1;1;Buy;Long;01/06/2014;09:31;1904,5;2;$225,00;$300,00;($50,00);75%;\r\n"
                             ";2;ExitLong;LX;01/06/2014;10:15;1906,75;2;\r\n"
                             "2;3;Buy;Long;01/07/2014;09:31;19x4,5;2;$225,00;$300,00;($50,00);75%;\r\n"
                             ";4;ExitLong;LX;01/07/2014;10:15;1906,75;2;\r\n"
                             "3;5;Sell;Short;01/08/2014;09:31;1904,5;2;$225,00;$300,00;($50,00);75%;\r\n"
                             ";6;ExitShort;SX;01/08/2014;10:15;1906,7,5;2;\r\n");
    CPosSet set;
    CTxt error;
    // The open succeeds and still leaves a text in error, so a caller that looks at the message
    // only on failure would miss that trades were refused.
    ASSERT_EQ(0, set.Open(path.c_str(), error, 0)) << error;
    EXPECT_EQ(set.GetPosCount(), 1);
    EXPECT_EQ(std::string(error), "2 trade(s) of " + path +
                                      " refused, their numbers do not read\r\nLine 4: the entry price \"19x4,5\" is "
                                      "not a number");
}

namespace {

// A list whose lines are mostly positions, with the given lines (0-based) in their place.
std::string ListWith(int lines, const std::map<int, std::string>& special) {
    std::string text;
    // Line i is built from i alone, so the text is the same on each run. For i = 100 it is
    // \"NQ,4/17/2010,09:40,4/17/2010,15:00,1,11.00,25.4,-2,1\". Days stop at 28, so each date
    // exists in every month.
    for (int i = 0; i < lines; ++i) {
        const auto it = special.find(i);
        // A special line takes the place of the ordinary one instead of being added, so the number
        // of lines stays as asked and the keys are true line indexes.
        if (it != special.end()) {
            text += it->second + "\r\n";
            continue;
        }
        char line[128];
        // Every entry price differs, so that no two positions are joined as parts of one.
        std::snprintf(line, sizeof line, "%s,%d/%d/%d,09:%02d,%d/%d/%d,15:00,%d,%d.%02d,25.4,%d,1\r\n",
                      i % 3 == 0 ? "ES" : (i % 3 == 1 ? "NQ" : "GE"), 1 + i / 28 % 12, 1 + i % 28, 2010 + i / 336 % 10,
                      i % 60, 1 + i / 28 % 12, 1 + i % 28, 2010 + i / 336 % 10, 1 + i % 5, 10 + i / 100, i % 100,
                      i % 41 - 20);
        text += line;
    }
    return text;
}

// What one open leaves behind, reduced to values that can be compared after the set itself is
// gone.
struct OpenResult {
    int rc;
    int positions;
    std::string error;
    // Taken over a dump of the whole set, so that two runs can be compared in one step, including
    // values no other check here looks at.
    uint64_t digest;
};

OpenResult OpenOnThreads(const std::string& path, int threads) {
    // SetThreads is static and thus holds beyond this set; it is put back to 0 right after the
    // open, so that later tests do not inherit the number.
    CPosLineBatch::SetThreads(threads);
    CPosSet set;
    CTxt error;
    // The order of the members matters: a braced list is evaluated from left to right, so Open has
    // run before the position count and the message are read. With parentheses instead, that order
    // would not be guaranteed.
    OpenResult r{set.Open(path.c_str(), error, 0), set.GetPosCount(), std::string(error), 0};
    CPosLineBatch::SetThreads(0);
    PosDumpSink sink;
    DumpPosSet(sink, set, "");
    r.digest = sink.Digest();
    return r;
}

}  // namespace

// A large list is parsed a batch of lines at a time, each batch on several threads: refused,
// empty and header lines on either side of the places where the lines are split, and a semicolon
// list between them, read as on one thread, to the same positions, order and messages.
TEST_F(TradeListImport, ListsReadOnSeveralThreadsAsOnOne) {
    // The cases below are placed relative to these two sizes, so they stay on the borders when the
    // sizes change. A batch has to be longer than two parts: otherwise keys such as 2 * part - 1
    // and batch - 1 would coincide, the map would keep the first, and the counts would be wrong.
    const int part = CPosLineBatch::kLinesPerPart, batch = CPosLineBatch::kLines;
    const std::string semicolonHeader =
        " Trade #; Order #; Type; Signal; Date; Time; Price; Contracts; Profit; Run-up; Drawdown; Eff;";
    const std::string badSize = "GE,3/3/2014,09:30,3/3/2014,15:00,ten,25.1,25.4,30,1";
    const std::string badDate = "GE,someday,09:30,3/3/2014,15:00,100,25.1,25.4,30,1";
    // The header and the entry row are the last two lines of the second batch, and the exit row is
    // the first of the third. The open trade and the current format must therefore be carried from
    // one batch to the next.
    const int semicolonAt = 2 * batch - 2;  // the semicolon list, across the second batch's end
    const std::map<int, std::string> mixed = {
        {0, "Date,Open,High,Low,Close"},
        {part - 1, badDate},
        {part, ""},
        {part + 1, badSize},
        {2 * part - 1, std::string(TRADE_LIST_HEADER_OWN) + "Account,Label"},
        {batch - 1, badSize},
        {batch, badDate},
        {batch + part - 1, badDate},
        {batch + part, badSize},
        {semicolonAt, semicolonHeader},
        {semicolonAt + 1, "1;1;Buy;Long;01/06/2014;09:31;1904,5;2;$225,00;$300,00;($50,00);75%;"},
        {semicolonAt + 2, ";2;ExitLong;LX;01/06/2014;10:15;1906,75;2;"},
        {semicolonAt + 3, "2;3;Buy;Long;01/07/2014;09:31;19x4,5;2;$225,00;$300,00;($50,00);75%;"},
        {semicolonAt + 4, ";4;ExitLong;LX;01/07/2014;10:15;1906,75;2;"},
        {semicolonAt + 5, "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,"
                          "Exit time,Entry name,Exit name,Profit,Cum. profit,Commission"},
        {semicolonAt + 6, "7,ES,Sim101,Breakout,Short,2,1830.25,1832.5,1/6/2014 9:31:00 AM,1/6/2014 10:15:30 AM,"
                          "Entry,Exit,-225,-225,4.5"},
        {semicolonAt + 7, "Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,Exitprice,PL,Fee,Account,Label"},
    };
    // Three full batches and a shorter fourth one, so the end of the list is also read from a
    // batch that is not full.
    const int mixedLines = 3 * batch + 2 * part;
    const int headers = 4, refused = 8, semicolonRows = 4;  // the semicolon rows make one position
    // A list without positions whose first part holds no reason at all. The reason has to come
    // from the first line of the second part, though a thread on the third part, with its bad
    // dates, may finish earlier: the lowest line wins, not the quickest thread.
    std::map<int, std::string> none = {{0, "Date,Open,High,Low,Close"}};
    for (int i = 1; i < part; ++i) none[i] = "";
    none[part] = badSize;
    for (int i = part + 1; i < 2 * part + 2; ++i) none[i] = badDate;

    const std::string mixedPath = folder.File("Mixed.csv"), nonePath = folder.File("None.csv");
    WriteFileBytes(mixedPath, ListWith(mixedLines, mixed));
    WriteFileBytes(nonePath, ListWith(2 * part + 2, none));
    // The line numbers in the messages count from 1 and the keys from 0, hence the entry row at
    // semicolonAt + 3 is named as line semicolonAt + 4. The position count takes off the headers,
    // refused lines and semicolon rows, and adds the one trade those rows make.
    const struct {
        std::string path;
        int rc, positions;
        std::string error;
    } cases[] = {
        {mixedPath, 0, mixedLines - headers - refused - semicolonRows + 1,
         "1 trade(s) of " + mixedPath + " refused, their numbers do not read\r\nLine " + std::to_string(semicolonAt + 4) +
             ": the entry price \"19x4,5\" is not a number"},
        {nonePath, POSSET_IMPORT_FAILED, 0, "Line " + std::to_string(part + 1) + ": its size is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The run on one thread is checked against fixed values first; it then serves as the
        // measure for the others, so an error common to all runs is still found.
        const OpenResult one = OpenOnThreads(c.path, 1);
        EXPECT_EQ(one.rc, c.rc) << one.error;
        EXPECT_EQ(one.positions, c.positions);
        EXPECT_GE(one.error.size(), c.error.size());
        // Compares the end of the message, since the second case gives just its last line. The
        // smaller of the two sizes keeps the start from wrapping below zero when the message is
        // too short, because the size check before it does not stop the test.
        EXPECT_EQ(one.error.substr(one.error.size() - std::min(one.error.size(), c.error.size())), c.error);
        for (int threads : {2, 4}) {
            const OpenResult several = OpenOnThreads(c.path, threads);
            EXPECT_EQ(several.rc, one.rc) << threads;
            EXPECT_EQ(several.error, one.error) << threads;
            // Equal digests cover positions and their order: a part put back in the wrong place
            // would change the dump even if the count stayed right.
            EXPECT_EQ(several.digest, one.digest) << threads;
        }
    }
}
