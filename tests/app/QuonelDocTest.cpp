// The document: open, new and save, with one current path.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Core/FileUtil.h"
#include "Core/MsgBox.h"
#include "app/quonel/QuonelDoc.h"

namespace {
std::vector<std::string> g_boxes;
int g_answer = KLX_IDNO;
int RecordBox(void*, const char* text, const char*, unsigned) {
    g_boxes.push_back(text ? text : "");
    return g_answer;
}

class DocTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_boxes.clear();
        g_answer = KLX_IDNO;
        previous = KlxSetMsgBox(RecordBox);
    }
    void TearDown() override { KlxSetMsgBox(previous); }
    std::string TradeList() const { return std::string(KLX_TEST_DATA) + "/positions/PositionList.csv"; }
    AppIniSandbox sandbox;
    KlxMsgBoxFn previous = nullptr;
};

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
    EXPECT_FALSE(doc.OnSaveDocument(csv.c_str()));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Overwrite existing File " + qonl + "?");
    EXPECT_EQ(FileSize(qonl.c_str()), 4) << "No keeps the file";

    g_boxes.clear();
    g_answer = KLX_IDYES;
    EXPECT_TRUE(doc.OnSaveDocument(csv.c_str()));
    EXPECT_GT(FileSize(qonl.c_str()), 512);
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
    ASSERT_GT(all, 3);
    g_answer = KLX_IDYES;
    ASSERT_TRUE(doc.OnSaveDocument(csv.c_str()));
    const std::string qonl = sandbox.File("n.qonl");
    const int size = FileSize(qonl.c_str());
    CTxt error;
    ASSERT_EQ(doc.set.Filter("*0,2", error), 3) << static_cast<const char*>(error);
    g_boxes.clear();
    g_answer = KLX_IDNO;
    EXPECT_FALSE(doc.OnSaveDocument(qonl.c_str()));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].rfind("Overwrite existing File " + qonl + "?", 0), 0u) << g_boxes[0];
    EXPECT_NE(g_boxes[0].find("took " + std::to_string(all - 3) + " positions out"), std::string::npos) << g_boxes[0];
    EXPECT_NE(g_boxes[0].find("only the 3 positions shown"), std::string::npos) << g_boxes[0];
    EXPECT_EQ(FileSize(qonl.c_str()), size) << "No keeps the file";
}

TEST_F(DocTest, AFailedOpenKeepsThePathOfTheFileStillShown) {
    CQuonelDoc doc;
    std::string csv = Copy(TradeList(), sandbox.File("shown.csv"));
    ASSERT_TRUE(doc.OnOpenDocument(csv.c_str()));
    CTxt before = doc.set.filePath;
    int positions = doc.set.GetPosCount();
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
    EXPECT_STREQ(doc.GetSavePath(), sandbox.File("b.qonl").c_str());
    EXPECT_NE(std::string(static_cast<const char*>(doc.GetTitle())).find("b.csv - "), std::string::npos)
        << static_cast<const char*>(doc.GetTitle());
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.loaded, 0);
    EXPECT_EQ(doc.set.GetPosCount(), 0);
    EXPECT_STREQ(doc.GetSavePath(), "");
    EXPECT_STREQ(doc.GetTitle(), "");
}
