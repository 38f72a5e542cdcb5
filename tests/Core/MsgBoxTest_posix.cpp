#include <gtest/gtest.h>
#include "Core/MsgBox.h"

// Natively nobody can answer a box: it goes to standard error and is closed at once.
TEST(MsgBoxNative, DefaultBoxAnswersAsClosedAtOnce) {
    KlxMsgBoxFn previous = KlxSetMsgBox(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(KlxMsgBox(nullptr, "Saved", "Quonel", KLX_MB_OK), KLX_IDOK);
    EXPECT_EQ(KlxMsgBox(nullptr, "Go on?", "Quonel", KLX_MB_OKCANCEL), KLX_IDCANCEL);
    EXPECT_EQ(KlxMsgBox(nullptr, "Delete?", "Quonel", KLX_MB_YESNO | KLX_MB_ICONQUESTION), KLX_IDNO);
    EXPECT_EQ(KlxMsgBox(nullptr, "Save?", "Quonel", KLX_MB_YESNOCANCEL), KLX_IDCANCEL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Quonel: Saved\nQuonel: Go on?\nQuonel: Delete?\nQuonel: Save?\n");
    KlxSetMsgBox(previous);
}
