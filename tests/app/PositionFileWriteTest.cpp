// Commands that write positions ask before they write another file than the one the user opened.
#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "Core/MsgBox.h"
#include "app/quonel/PositionFileWrite.h"
#include "positions/PosSet.h"

namespace {
// The message box hook is a plain function pointer and cannot carry test state, so the count and
// the answer are globals.
int g_boxes = 0;
int g_answer = KLX_IDNO;
int CountBox(void*, const char*, const char*, unsigned) {
    ++g_boxes;
    return g_answer;
}
}  // namespace

TEST(PositionFileWrite, AsksOnlyWhenAnotherFileIsWritten) {
    struct Case {
        const char* filePath;
        const char* currentFile;
        const char* written;  // the file the set saves to
        bool asks;
    };
    // The question depends on whether the save target differs from the open file. Slash direction
    // and letter case do not count as a difference, and without a current file there is nothing to
    // ask about.
    const Case cases[] = {
        {"C:\\Trades\\a.csv", "C:\\Trades\\a.csv", "C:\\Trades\\a.qonl", true},
        {"C:\\Trades\\a.qonl", "C:\\Trades\\a.qonl", "C:\\Trades\\a.qonl", false},
        {"C:\\Trades\\a.qonl", "c:/trades/A.QONL", "C:\\Trades\\a.qonl", false},
        {"C:\\Trades\\a.qonl", "", "C:\\Trades\\a.qonl", false},
        {"", "", "", false},
    };
    AppIniSandbox sandbox;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filePath);
        CPosSet set;
        set.filePath = c.filePath;
        set.currentFile = c.currentFile;
        CTxt written;
        // The second argument receives the save target even when the question comes back empty.
        const CTxt question = PositionFileWriteQuestion(set, written);
        EXPECT_STREQ(static_cast<const char*>(written), c.written);
        EXPECT_EQ(!question.IsEmpty(), c.asks);
        if (c.asks) {
            EXPECT_NE(std::string(question).find(c.written), std::string::npos);
        }
    }
}

TEST(PositionFileWrite, TheAnswerDecides) {
    AppIniSandbox sandbox;
    KlxMsgBoxFn previous = KlxSetMsgBox(CountBox);
    CPosSet imported;
    imported.filePath = imported.currentFile = "C:\\Trades\\a.csv";
    CPosSet own;
    own.filePath = own.currentFile = "C:\\Trades\\a.qonl";
    g_boxes = 0;
    g_answer = KLX_IDNO;
    // A No must reach the caller as false, so that it can stop before writing.
    EXPECT_FALSE(ConfirmPositionFileWrite(imported, nullptr));
    g_answer = KLX_IDYES;
    EXPECT_TRUE(ConfirmPositionFileWrite(imported, nullptr));
    EXPECT_TRUE(ConfirmPositionFileWrite(own, nullptr));
    // Two boxes for three calls: the set that already has its own position file was confirmed
    // without asking.
    EXPECT_EQ(g_boxes, 2);
    // The hook is global, so the previous one is put back for the tests that follow.
    KlxSetMsgBox(previous);
}
