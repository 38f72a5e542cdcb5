// The view builder's lists and exports: each command's grid texts for a small set, the CSV and
// month-table exports byte for byte, the binary export and its one-shot switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Core/MsgBox.h"
#include "Core/Ini.h"
#include "Core/TempFolder.h"
#include "PosTestSupport.h"
#include "positions/PosGroupKeys.h"
#include "positions/PosSet.h"
#include "positions/PosViewResults.h"
#include "Core/FileBytes.h"

namespace {

// Drives CPosSet::ShowView with command strings and compares the header texts, row texts, result
// codes, messages and written files with fixed expectations. The third argument selects the path:
// 0 fills the grid lists held by the set, 1 also writes a file, whose kind depends on the NewZV
// setting. Fill must run before group commands, because it sorts the positions and builds the
// groups they look up. The fixture routes message boxes to a recorder, so a question asked during
// an export gets a preset answer. Lines copies a text array into a vector, so one comparison
// covers both size and content.
std::vector<std::string> Lines(const CTxtArray& a) {
    std::vector<std::string> out;
    for (int i = 0; i < a.GetSize(); ++i) out.emplace_back(a.GetAtTxt(i));
    return out;
}

// Three positions: a long winner, a short loser held overnight, a long entered at a price of 0.
const PosSpec kFixture[] = {
    {"AAPL", 20240102, 93000, 20240102, 153000, 100, 150.0f, 152.5f, 250, 1, 0, "L1"},
    {"MSFT", 20240103, 100000, 20240104, 110000, -50, 300.0f, 305.0f, -250, 2, 0, "S1"},
    {"IBM", 20240205, 100000, 20240205, 120000, 10, 0.0f, 120.0f, 50, 0, 0, ""},
};

// The replacement box is a plain function without a context object, so it shares its count, answer
// and last text with the tests through these globals. SetUp resets the count and the answer but
// not the text, so read the text only after a box has been shown.
int g_boxes = 0;
int g_boxAnswer = KLX_IDNO;
std::string g_boxText;
int RecordingBox(void*, const char* text, const char*, unsigned) {
    ++g_boxes;
    g_boxText = text ? text : "";
    return g_boxAnswer;
}

class PosViewTest : public PosTest {
protected:
    // The handler returned here must be kept until TearDown puts it back; otherwise later tests in
    // the same process would still call the recorder.
    void SetUp() override {
        m_previousBox = KlxSetMsgBox(RecordingBox);
        g_boxes = 0;
        g_boxAnswer = KLX_IDNO;
    }
    void TearDown() override { KlxSetMsgBox(m_previousBox); }
    // Order matters: positions are added, sorted and summed up before the groups are built over
    // them. The ASSERT leaves only this helper on failure, not the calling test, so a test would
    // carry on with a set that has no usable groups.
    void Fill(CPosSet& set, const PosSpec* specs, int n) {
        for (int i = 0; i < n; ++i) set.AddPos(new CPosRec(MakePos(specs[i])));
        set.SortPos();
        set.GetStats().Derive();
        CTxt error;
        ASSERT_EQ(set.BuildGroups(error, 0), 0) << static_cast<const char*>(error);
    }
    KlxMsgBoxFn m_previousBox = nullptr;
    TempFolder m_files;
};

// Equity is the running sum of profits in set order: 250, then 250 - 250 = 0, then 0 + 50 = 50.
// The fee is taken off the sales side: 100 * 152.5 - 1 = 15249 for the long, and 50 * 300 - 2 =
// 14998 for the short. The entry price of 0 prints as an empty cell, and its zero cost basis gives
// 0.00% instead of a division by zero.
TEST_F(PosViewTest, PositionGrid) {
    CPosSet set;
    Fill(set, kFixture, 3);
    CTxt error;
    for (const char* command : {"PosAll", "posall", "POSALL"}) {
        ASSERT_EQ(set.ShowView(command, &error, 0), 0) << command;
        EXPECT_EQ(Lines(set.GetGridHeader()),
                  (std::vector<std::string>{"+Pos#  ", "+Equity    ", "Symbol   ", "EntryDate  ", "EntryTime",
                                            "ExitDate     ", "ExitTime ", "+Volume", "+EntryPrice  ",
                                            "+ExitPrice   ", "+Profit/Loss$", "+Profit/Loss%", "+Commissions",
                                            "+Cost Basic", "+Sales Price", "+Duration(Hr)", "+Label        "}));
        // a price below 5 (the 0 entry) switched the set to 5 decimals; the short's cost basis is
        // its exit value
        EXPECT_EQ(Lines(set.GetGridRows()),
                  (std::vector<std::string>{
                      "1\t250.00\tAAPL\t01/02/2024\t09:30:00\t01/02/2024\t15:30:00\t100\t150.00000\t152.50000\t250.00\t1.62%\t1.00\t15000.00\t15249.00\t6.00\tL1\t",
                      "2\t0.00\tMSFT\t01/03/2024\t10:00:00\t01/04/2024\t11:00:00\t-50\t300.00000\t305.00000\t-250.00\t-1.72%\t2.00\t15250.00\t14998.00\t25.00\tS1\t",
                      "3\t50.00\tIBM\t02/05/2024\t10:00:00\t02/05/2024\t12:00:00\t10\t\t120.00000\t50.00\t0.00%\t0.00\t0.00\t1200.00\t2.00\t\t"}));
        // The command is remembered in the caller's spelling, not in a normalised one.
        EXPECT_STREQ(set.lastViewCommand, command);
    }
}

// The suffix turns the position list into a distribution: /2 orders by profit amount and /3 by
// return percent, and the equity column then holds the ranked value instead of a running sum. Here
// the order is 250, 50, -250, so the short moves from second to last place.
TEST_F(PosViewTest, DistributionsAndBarNumbers) {
    PosSpec specs[3] = {kFixture[0], kFixture[1], kFixture[2]};
    // One non-zero bar number is enough to bring in an extra column at index 17, after the 17
    // standard ones. Positions without a bar number then show 0 there.
    specs[1].bar = 7;
    CPosSet set;
    Fill(set, specs, 3);
    CTxt error;
    ASSERT_EQ(set.ShowView("PosAll/2", &error, 0), 0);
    EXPECT_EQ(set.distributionAmount, 1);
    EXPECT_STREQ(set.GetGridHeader().GetAtTxt(17), "+BarNbr");
    const std::vector<std::string> rows = Lines(set.GetGridRows());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].substr(0, 12), "1\t250.00\tAAP");  // largest profit first, e = its profit
    EXPECT_EQ(rows[1].substr(0, 11), "2\t50.00\tIBM");
    EXPECT_EQ(rows[2].substr(0, 13), "3\t-250.00\tMSF");
    EXPECT_EQ(rows[2].substr(rows[2].size() - 5), "\tS1\t7");
    EXPECT_EQ(rows[0].substr(rows[0].size() - 5), "\tL1\t0");

    // This switch changes the caption of the extra column from +BarNbr to +SeqNbr.
    set.sortByBarNumber = 1;
    ASSERT_EQ(set.ShowView("PosAll/3", &error, 0), 0);
    EXPECT_EQ(set.distributionPercent, 1);
    // The two distribution flags exclude each other, so choosing percent has to clear the amount
    // flag left by the previous command.
    EXPECT_EQ(set.distributionAmount, 0);
    EXPECT_STREQ(set.GetGridHeader().GetAtTxt(17), "+SeqNbr");
    EXPECT_EQ(Lines(set.GetGridRows())[0].substr(0, 10), "1\t1.67\tAAP");  // return percent 250/15000
}

// Group equity accumulates over the rows: the long side gives 250 + 50 = 300, the short side
// brings it to 300 - 250 = 50, and the empty group leaves it at 50. A group without positions has
// blank factor, average and trade cells, not zeros, so no average is formed over a count of 0.
TEST_F(PosViewTest, GroupAndGroupTypeGrids) {
    CPosSet set;
    Fill(set, kFixture, 3);
    set.AddGroup(PosGroupType::kLongShort, "Empty");  // a group without positions
    CTxt error;
    ASSERT_EQ(set.ShowView("GrpAll/1", &error, 0), 0);
    EXPECT_EQ(Lines(set.GetGridHeader()),
              (std::vector<std::string>{"Col#", "Group       ", "Desc        ", "+Equity    ", "+Profit/Loss",
                                        "+ProfitFactor", "+AvgTrd PL", "+Trades"}));
    EXPECT_EQ(Lines(set.GetGridRows()),
              (std::vector<std::string>{"1\tLong/Short\tLong\t300.00\t300.00\t0.00\t150.00\t2",
                                        "2\tLong/Short\tShort\t50.00\t-250.00\t0.00\t-250.00\t1",
                                        "3\tLong/Short\tEmpty\t50.00\t0.00\t\t\t"}));
    EXPECT_EQ(set.shownGroupType, PosGroupType::kLongShort);
    // GrpAll selects a whole group type, so no single group is current until a Grp command picks
    // one.
    EXPECT_EQ(set.currentGroup, nullptr);

    ASSERT_EQ(set.ShowView("Grp/2", &error, 0), 0);  // the short side
    EXPECT_EQ(Lines(set.GetGridHeader()),
              (std::vector<std::string>{"+Pos#  ", "+Equity    ", "Symbol   ", "EntryDate  ", "EntryTime",
                                        "ExitDate     ", "ExitTime ", "+Volume", "+EntryPrice  ", "+ExitPrice   ",
                                        "+Profit/Loss", "+Duration(Hr)", "+Commissions", "Flags  ", "+Label        "}));
    EXPECT_EQ(Lines(set.GetGridRows()),
              (std::vector<std::string>{"1\t-250.00\tMSFT\t01/03/2024\t10:00:00\t01/04/2024\t11:00:00\t-50\t300.00000\t305.00000\t-250.00\t25.0\t2.00\t\tS1"}));
    // Group numbers in commands count from 1 while GetGroup counts from 0, so Grp/2 is index 1.
    EXPECT_EQ(set.currentGroup, set.GetGroup(1));
}

TEST_F(PosViewTest, Failures) {
    CPosSet set;
    Fill(set, kFixture, 3);
    struct Case {
        const char* command;
        int result;
        const char* message;
    };
    // ShowPos/0 fails because position numbers start at 1. ShowPos/2 names an existing position
    // and gets past the lookup, but then fails for want of a chart, hence the different code.
    const Case cases[] = {
        {"ShowPos/0", PosView::kNotFound, "Cannot find Position#0"},
        {"ShowPos/2", PosView::kNoChart, "Chart area not initialized - Position#2"},
        {"Grp/99", PosView::kNotFound, "Group 99 not found"},
        {"GrpAll/99", PosView::kNotFound, "GroupType 99 not found"},
    };
    for (const Case& c : cases) {
        CTxt error;
        // Each case starts from a successful list, so the empty grid afterwards is shown to come
        // from the failed command, and the remembered command must still be this one.
        ASSERT_EQ(set.ShowView("PosAll", &error, 0), 0);
        EXPECT_EQ(set.ShowView(c.command, &error, 0), c.result) << c.command;
        EXPECT_STREQ(error, c.message);
        EXPECT_EQ(set.GetGridRows().GetSize(), 0) << c.command;  // a failed command leaves an empty list
        EXPECT_STREQ(set.lastViewCommand, "PosAll");
    }
    CTxt error;
    EXPECT_EQ(set.ShowView("Nothing/1", &error, 0), 0);  // another name builds nothing
    EXPECT_EQ(set.ShowView(nullptr, nullptr, 0), 0);
}

// One position above the limit of 10000 is refused. Groups are not built, since PosAll does not
// need them here.
TEST_F(PosViewTest, TooManyPositions) {
    CPosSet set;
    for (int i = 0; i < 10001; ++i) set.AddPos(new CPosRec(QuickPos(20240102, 93000, 1, 1, 1, 0)));
    set.SortPos();
    CTxt error;
    EXPECT_EQ(set.ShowView("PosAll", &error, 0), PosView::kTooMany);
    EXPECT_STREQ(error, "Too many positions: 10001 (Max=10000), set MaxPosShow in INI");
    // The limit is read from the settings when the command runs, so the same set is accepted right
    // after the change without being rebuilt.
    IniSetInt("Vostrel", "MaxPosShow", 20000);
    EXPECT_EQ(set.ShowView("PosAll", &error, 0), 0);
    EXPECT_EQ(set.GetGridRows().GetSize(), 10001);
}

TEST_F(PosViewTest, StatisticsGridReplacesTheList) {
    CPosSet set;
    Fill(set, kFixture, 3);
    IniSetBool("Vostrel", "Stats", 1);
    CTxt error;
    ASSERT_EQ(set.ShowView("PosAll", &error, 0), 0);
    // This set holds no positions; it merely renders the other set's statistics, giving the
    // expected rows without spelling them out.
    CPosSet reference;
    reference.ShowStatsGrid(&set.GetStats());
    EXPECT_EQ(Lines(set.GetGridRows()), Lines(reference.GetGridRows()));
    // the group series becomes the positions of scratch statistics: one per group, $PL each
    ASSERT_EQ(set.ShowView("GrpAll/1", &error, 0), 0);
    EXPECT_NE(Lines(set.GetGridRows()), Lines(reference.GetGridRows()));
    // Equal first header cells show that the group command also produced the statistics grid, with
    // different figures, and not the group list.
    EXPECT_STREQ(set.GetGridHeader().GetAtTxt(0), reference.GetGridHeader().GetAtTxt(0));
}

// Export names come from the source file's stem plus a suffix: _POS for ordinary lists and
// _DIST_AMT for the amount distribution. Headers lose their padding and plus signs.
TEST_F(PosViewTest, CsvExportsByteExact) {
    CPosSet set;
    Fill(set, kFixture, 3);
    set.filePath = m_files.File("Trades.qonl").c_str();
    set.currentFile = set.filePath;
    // A NewZV value of 0 selects the CSV writer; when the key is missing, the binary writer is
    // used instead.
    IniSetBool("Vostrel", "NewZV", 0);
    CTxt error;
    g_boxAnswer = KLX_IDNO;
    ASSERT_EQ(set.ShowView("GrpAll/1", &error, 1), 0);
    const std::string path = m_files.File("Trades_POS.csv");
    EXPECT_EQ(ReadFileBytes(path),
              "Col#,Group,Desc,Equity,Profit/Loss,ProfitFactor,AvgTrd PL,Trades,\r\n"
              "1,Long/Short,Long,300.00,300.00,0.00,150.00,2,\r\n"
              "2,Long/Short,Short,50.00,-250.00,0.00,-250.00,1,\r\n");
    EXPECT_EQ(g_boxes, 1);
    EXPECT_EQ(g_boxText, "Do you want to view exported file?\r\n(" + path + ")");
    // The question text is also returned through the error argument although the result is 0, so
    // callers must judge success by the result and not by an empty text.
    EXPECT_STREQ(error, g_boxText.c_str());
    EXPECT_STREQ(set.lastViewCommand, "GrpAll/1");

    ASSERT_EQ(set.ShowView("PosAll/2", &error, 1), 0);
    const std::string dist = ReadFileBytes(m_files.File("Trades_DIST_AMT.csv"));
    EXPECT_EQ(dist.substr(0, dist.find("\r\n") + 2),
              "Pos#,Equity,Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,ExitPrice,Profit/Loss$,"
              "Profit/Loss%,Commissions,Cost Basic,Sales Price,Duration(Hr),Label,\r\n");
    // Every cell is followed by a comma. The grid row already ends in a tab after the empty label,
    // so the duration 2.00 is followed by three commas, while the header ends in one.
    EXPECT_NE(dist.find("\r\n2,50.00,IBM,02/05/2024,10:00:00,02/05/2024,12:00:00,10,,120.00000,50.00,0.00%,0.00,0.00,1200.00,2.00,,,\r\n"),
              std::string::npos);
}

// Percentages are profit over the reference capital: 100 / 5000 = 2.00%, -50 / 5000 = -1.00%, and
// 50 / 5000 = 1.00% for the year 2023. The profits come from the specs and not from the prices,
// which would give 1 per position. Months without positions stay blank, padded to the column
// width.
TEST_F(PosViewTest, MonthTableAfterTheMonthlyGroups) {
    const PosSpec specs[] = {
        {"A", 20230110, 100000, 20230110, 110000, 1, 10, 11, 100, 0, 0, ""},
        {"A", 20230315, 100000, 20230315, 110000, 1, 10, 11, -50, 0, 0, ""},
        {"A", 20240220, 100000, 20240220, 110000, 1, 10, 11, 25, 0, 0, ""},
    };
    CPosSet set;
    Fill(set, specs, 3);
    set.filePath = m_files.File("Months.qonl").c_str();
    IniSetBool("Vostrel", "NewZV", 0);
    CTxt error;
    ASSERT_EQ(set.ShowView("GrpAll/10", &error, 1), 0);
    const std::string csv = ReadFileBytes(m_files.File("Months_POS.csv"));
    const size_t table = csv.find("\r\n\r\n\r\nYear,");
    ASSERT_NE(table, std::string::npos);
    EXPECT_EQ(csv.substr(table),
              "\r\n\r\n\r\nYear,Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec,Year,\r\n"
              "2023,  2.00%,      , -1.00%,      ,      ,      ,      ,      ,      ,      ,      ,      ,  1.00%,\r\n"
              "2024,      ,  0.50%,      ,      ,      ,      ,      ,      ,      ,      ,      ,      ,  0.50%,\r\n"
              "\r\n(Percentage Reference Capital=5000.00$)\r\n\r\n");
}

TEST_F(PosViewTest, BinaryExportIsOneShot) {
    CPosSet set;
    Fill(set, kFixture, 3);
    set.filePath = m_files.File("Trades.qonl").c_str();
    set.currentFile = set.filePath;
    CTxt error;
    ASSERT_EQ(set.ShowView("PosAll", &error, 0), 0);
    ASSERT_EQ(set.ShowView("GrpAll/1", &error, 1), 0);  // NewZV missing: YES, binary, then NO
    // The fallback of 1 makes this meaningful: a result of 0 can only come from a stored value,
    // not from a key that is still missing.
    EXPECT_EQ(IniGetBool("Vostrel", "NewZV", 1), 0);
    EXPECT_STREQ(set.lastViewCommand, "PosAll");  // a binary export keeps the last command
    // GrpAll exports the groups' statistics: the set's own positions in set order
    CPosSet copy;
    // The group type's name becomes part of the file name, with its slash written as ~2F, the
    // hexadecimal character code, so that it does not act as a folder separator.
    CTxt path = m_files.File("Trades-Long~2FShort.qonl").c_str();
    // The loader returns the number of positions read, so 3 means success here.
    ASSERT_EQ(copy.LoadZVM(path, error, 0, 0), 3) << static_cast<const char*>(error);
    for (int i = 0; i < 3; ++i) {
        char label[16];
        std::snprintf(label, sizeof label, "TRD%06d", i + 1);
        // The label is compared by its stored length, without relying on a terminating zero. The
        // exported labels are replaced by running numbers, starting with TRD000001.
        EXPECT_EQ(std::string(copy.GetPos(i)->label, static_cast<size_t>(copy.GetPos(i)->LabelLen())), label);
        EXPECT_EQ(copy.GetPos(i)->fee, 0.0f);
    }
    EXPECT_EQ(std::string(set.GetPos(0)->label, 2), "L1");  // the set keeps its labels and fees
    EXPECT_EQ(set.GetPos(0)->fee, 1.0f);

    ASSERT_EQ(set.ShowView("PosAll", &error, 1), 0);  // the next export writes CSV
    EXPECT_FALSE(ReadFileBytes(m_files.File("Trades_POS.csv")).empty());
}

TEST_F(PosViewTest, BinaryExportIsAPositionFileWhateverTheSetWasReadFrom) {
    for (const char* source : {"List.csv", "List.TXT", "List.qonl"}) {
        SCOPED_TRACE(source);
        CPosSet set;
        Fill(set, kFixture, 3);
        set.currentFile = m_files.File(source).c_str();
        // Must be set again in every pass, because the previous export has already switched it
        // back to 0.
        IniSetBool("Vostrel", "NewZV", 1);
        CTxt error;
        ASSERT_EQ(set.ShowView("PosAll", &error, 1), 0) << static_cast<const char*>(error);
        // The program started on the export opens it through the open dispatcher.
        const std::string written = m_files.File("List-New.qonl");
        CPosSet opened;
        EXPECT_EQ(opened.Open(written.c_str(), error, 0), 3) << static_cast<const char*>(error);
        // All three sources lead to the same output name, so a file left behind could let the next
        // pass succeed without having written anything.
        std::remove(written.c_str());
    }
    EXPECT_TRUE(ReadFileBytes(m_files.File("List-New.csv")).empty());
}

TEST_F(PosViewTest, BinaryExportFailures) {
    CPosSet set;
    Fill(set, kFixture, 3);
    // The folder named here is never created by the test, so opening the output file fails.
    set.currentFile = m_files.File("missing/Trades.qonl").c_str();
    CTxt error;
    EXPECT_EQ(set.ShowView("PosAll", &error, 1), PosView::kNotFound);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The text after the opening parenthesis is left unchecked.
    EXPECT_EQ(std::string(error).rfind("ExportQONL: Cannot open " + m_files.File("missing/Trades-New.qonl") + " (", 0), 0u)
        << static_cast<const char*>(error);
    EXPECT_EQ(IniGetBool("Vostrel", "NewZV", 1), 0);  // used up all the same
}

}  // namespace
