// The document: open, new and save, with one current path.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Core/FileUtil.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "app/quonel/QuonelDoc.h"
#include "support/CurrentFolder.h"

namespace {
// Filled by the hook and shared by the whole file, so SetUp empties them before each test.
std::vector<std::string> g_boxes;
std::vector<unsigned> g_boxFlags;
// No is the default answer, so a test that expects something to be overwritten has to say Yes
// itself.
int g_answer = KLX_IDNO;
int RecordBox(void*, const char* text, const char*, unsigned flags) {
    g_boxes.push_back(text ? text : "");
    g_boxFlags.push_back(flags);
    return g_answer;
}

// Replaces the message box for the length of a test, so no real box can block the run, and puts
// the previous hook back afterwards.
class DocTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_boxes.clear();
        g_boxFlags.clear();
        g_answer = KLX_IDNO;
        previous = KlxSetMsgBox(RecordBox);
    }
    void TearDown() override { KlxSetMsgBox(previous); }
    std::string TradeList() const { return std::string(KLX_TEST_DATA) + "/positions/PositionList.csv"; }
    AppIniSandbox sandbox;
    KlxMsgBoxFn previous = nullptr;
};

// Gives back the target path so that a call can stand in an initialiser. Both streams close on
// return, so the copy is complete before the document opens it.
std::string Copy(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return to;
}
}  // namespace

TEST(QuonelQonlPath, ReplacesOrAddsTheExtension) {
    EXPECT_STREQ(QuonelQonlPath("C:/a/x.csv"), "C:/a/x.qonl");
    EXPECT_STREQ(QuonelQonlPath("C:/a/x.qonl"), "C:/a/x.qonl");
    EXPECT_STREQ(QuonelQonlPath("C:/a/x"), "C:/a/x.qonl");
}

TEST_F(DocTest, SaveAsksAboutTheFileItWritesAndWritesNothingOnNo) {
    CQuonelDoc doc;
    std::string csv = Copy(TradeList(), sandbox.File("x.csv"));
    ASSERT_TRUE(doc.OnOpenDocument(csv.c_str()));
    EXPECT_EQ(doc.loaded, 1);
    ASSERT_GT(doc.set.GetPosCount(), 0);
    // x.qonl exists, x.csv too: the question is about x.qonl, the file that would be overwritten.
    std::string qonl = sandbox.File("x.qonl");
    { std::ofstream(qonl) << "keep"; }
    // The path passed in is the CSV, but the save goes to the name QuonelQonlPath makes of it,
    // here x.qonl.
    EXPECT_FALSE(doc.OnSaveDocument(csv.c_str()));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Overwrite existing File " + qonl + "?");
    // Four bytes are the "keep" written above, so the file was not even truncated before the
    // answer.
    EXPECT_EQ(FileSize(qonl.c_str()), 4) << "No keeps the file";

    g_boxes.clear();
    g_answer = KLX_IDYES;
    EXPECT_TRUE(doc.OnSaveDocument(csv.c_str()));
    // Far more than the four bytes from before, so the positions really replaced the old content.
    EXPECT_GT(FileSize(qonl.c_str()), 512);
    // After the save the document's path moves from the CSV to the file just written.
    EXPECT_STREQ(doc.set.filePath, qonl.c_str());
    EXPECT_STREQ(doc.GetSavePath(), qonl.c_str());
}

// Save over the position file of a set that the filter narrowed: the question says what the file
// would lose; No keeps it.
TEST_F(DocTest, SavingANarrowedSetOverItsFileSaysWhatTheFileLoses) {
    CQuonelDoc doc;
    std::string csv = Copy(TradeList(), sandbox.File("n.csv"));
    ASSERT_TRUE(doc.OnOpenDocument(csv.c_str()));
    const int all = doc.set.GetPosCount();
    // The filter leaves three positions, so more are needed for the file to have something to
    // lose.
    ASSERT_GT(all, 3);
    g_answer = KLX_IDYES;
    ASSERT_TRUE(doc.OnSaveDocument(csv.c_str()));
    const std::string qonl = sandbox.File("n.qonl");
    const int size = FileSize(qonl.c_str());
    CTxt error;
    // Filter returns how many positions remain, and that count returns in the question below.
    ASSERT_EQ(doc.set.Filter("*0,2", error), 3) << static_cast<const char*>(error);
    g_boxes.clear();
    g_answer = KLX_IDNO;
    EXPECT_FALSE(doc.OnSaveDocument(qonl.c_str()));
    ASSERT_EQ(g_boxes.size(), 1u);
    // rfind with start 0 can match only at the beginning, so this tests a prefix; the warning
    // about the lost positions follows it.
    EXPECT_EQ(g_boxes[0].rfind("Overwrite existing File " + qonl + "?", 0), 0u) << g_boxes[0];
    EXPECT_NE(g_boxes[0].find("took " + std::to_string(all - 3) + " positions out"), std::string::npos) << g_boxes[0];
    EXPECT_NE(g_boxes[0].find("only the 3 positions shown"), std::string::npos) << g_boxes[0];
    EXPECT_EQ(FileSize(qonl.c_str()), size) << "No keeps the file";
}

TEST_F(DocTest, AFailedOpenKeepsThePathOfTheFileStillShown) {
    CQuonelDoc doc;
    std::string csv = Copy(TradeList(), sandbox.File("shown.csv"));
    ASSERT_TRUE(doc.OnOpenDocument(csv.c_str()));
    // A copy, because the failed open must not be able to change the value compared with below.
    CTxt before = doc.set.filePath;
    int positions = doc.set.GetPosCount();
    // The file does not exist. The open has to fail before it touches the path, the positions or
    // the loaded flag, or a later save would pair the old positions with the wrong name.
    EXPECT_FALSE(doc.OnOpenDocument(sandbox.File("missing.qonl").c_str()));
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_STREQ(doc.set.filePath, before);
    EXPECT_EQ(doc.set.GetPosCount(), positions);
    EXPECT_EQ(doc.loaded, 1);
}

TEST_F(DocTest, OpenAfterOpenTakesTheNewPathAndNewEmpties) {
    CQuonelDoc doc;
    std::string a = Copy(TradeList(), sandbox.File("a.csv"));
    std::string b = Copy(TradeList(), sandbox.File("b.csv"));
    ASSERT_TRUE(doc.OnOpenDocument(a.c_str()));
    ASSERT_TRUE(doc.OnOpenDocument(b.c_str()));
    // The save path follows from the second file opened; nothing of a.csv may remain.
    EXPECT_STREQ(doc.GetSavePath(), sandbox.File("b.qonl").c_str());
    EXPECT_NE(std::string(static_cast<const char*>(doc.GetTitle())).find("b.csv - "), std::string::npos)
        << static_cast<const char*>(doc.GetTitle());
    // A new document has no path, so both save path and title are empty and not left over from
    // b.csv.
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.loaded, 0);
    EXPECT_EQ(doc.set.GetPosCount(), 0);
    EXPECT_STREQ(doc.GetSavePath(), "");
    EXPECT_STREQ(doc.GetTitle(), "");
}

// A trade list or statement of which some rows are no positions opens with the others, and one box
// says how many rows were left out, the first one's reason and where all of them are listed; a file
// that refuses none shows no box.
TEST_F(DocTest, AnOpenThatRefusedRowsSaysSo) {
    // In this list a trade takes two rows, entry and exit, and only the entry row has the trade
    // number. Prices use a decimal comma: 1904,5 is 1904.5.
    const std::string semicolonHeader =
        " Trade #; Order #; Type; Signal; Date; Time; Price; Contracts; Profit; Run-up; Drawdown; Eff;\r\n";
    const std::string brokerHeader =
        "\"ClientAccountID\",\"Symbol\",\"Multiplier\",\"Quantity\",\"TradePrice\",\"IBCommission\","
        "\"Buy/Sell\",\"TradeDate\",\"TradeTime\"\r\n";
    const struct {
        const char* name;
        std::string text;
        int positions;
        const char* box;     // how the box begins; null: no box
        const char* inList;  // what the full list says of the refused row
    } cases[] = {
        {"Strategy.csv",
         semicolonHeader + "1;1;Buy;Long;01/06/2014;09:31;1904,5;2;$225,00;$300,00;($50,00);75%;\r\n"
                           ";2;ExitLong;LX;01/06/2014;10:15;1906,75;2;\r\n"
                           "2;3;Buy;Long;01/07/2014;09:31;19x4,5;2;$225,00;$300,00;($50,00);75%;\r\n"
                           ";4;ExitLong;LX;01/07/2014;10:15;1906,75;2;\r\n",
         1, "1 trade(s) refused and left out of the positions:\r\nLine 4: the entry price \"19x4,5\" is not a number",
         "Line 4: the entry price \"19x4,5\""},
        {"Statement.csv",
         brokerHeader + "\"U1\",\"MSFT\",\"1\",\"100\",\"36.48\",\"-1.00\",\"BUY\",\"20140203\",\"093000\"\r\n"
                        "\"U1\",\"SPY\",\"1\",\"1.5\",\"100\",\"0\",\"BUY\",\"20140203\",\"093100\"\r\n"
                        "\"U1\",\"MSFT\",\"1\",\"-100\",\"37.50\",\"-1.00\",\"SELL\",\"20140204\",\"101500\"\r\n",
         1, "1 row(s) refused and left out of the positions:\r\nLine 3 (SPY) of IB_", "Line 3 (SPY) of IB_"},
        {"Clean.csv",
         semicolonHeader + "1;1;Buy;Long;01/06/2014;09:31;1904,5;2;$225,00;$300,00;($50,00);75%;\r\n"
                           ";2;ExitLong;LX;01/06/2014;10:15;1906,75;2;\r\n",
         1, nullptr, nullptr},
    };
    CurrentFolder here(sandbox.Folder());  // where the statement converter writes its files
    LogResetState();                        // the log opens anew in this test's folder
    // Each file gets a fresh document and empty recorders, so a box from one case cannot count for
    // the next.
    for (const auto& c : cases) {
        g_boxes.clear();
        g_boxFlags.clear();
        CQuonelDoc doc;
        const std::string path = sandbox.File(c.name);
        { std::ofstream(path, std::ios::binary) << c.text; }
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str())) << c.name;
        EXPECT_EQ(doc.set.GetPosCount(), c.positions) << c.name;
        if (!c.box) {
            // The text after << is evaluated only when the check fails, so g_boxes[0] is not read
            // while the vector is empty.
            EXPECT_TRUE(g_boxes.empty()) << c.name << ": " << g_boxes[0];
            continue;
        }
        // Has to be an ASSERT, since the lines below index the first box.
        ASSERT_EQ(g_boxes.size(), 1u) << c.name;
        EXPECT_EQ(g_boxes[0].rfind(c.box, 0), 0u) << c.name << ": " << g_boxes[0];
        EXPECT_EQ(g_boxFlags[0], KLX_MB_OK | KLX_MB_ICONWARNING) << c.name;
        // Where the full list is: a file that names the refused row.
        const std::string listed = "\r\nAll of them are listed in ";
        const size_t at = g_boxes[0].find(listed);
        ASSERT_NE(at, std::string::npos) << c.name << ": " << g_boxes[0];
        // All that follows the phrase is taken as the path, so the file name must be the last
        // thing in the box text.
        std::ifstream list(g_boxes[0].substr(at + listed.size()), std::ios::binary);
        // The extra parentheses around the first iterator keep this line from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(c.inList), std::string::npos) << c.name << ": " << g_boxes[0];
    }
}
