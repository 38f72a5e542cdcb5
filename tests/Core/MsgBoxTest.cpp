/*
 * Tests how MsgBoxParent turns a kind number into box styles and an answer, with RecordingBox in
 * place of a real box.
 */
#include <gtest/gtest.h>
#include "SettingsTestSupport.h"
#include "Core/MsgBox.h"

TEST(MsgBox, ParentBoxStylesAndAnswersByKind) {
    ShownBoxes().clear();
    KlxMsgBoxFn previous = KlxSetMsgBox(RecordingBox);
    // Kinds 3 and 4 ask and return the user's answer; 3 also makes the second button, No, the
    // default. The others return 0 whatever was pressed, and 0 and 7 fall back to the information
    // style.
    struct KindCase {
        int kind;
        unsigned style;
        int answer;  // what MsgBoxParent returns when the user presses Yes
    } cases[] = {
        {2, KLX_MB_TOPMOST | KLX_MB_ICONERROR | KLX_MB_OK, 0},
        {3, KLX_MB_TOPMOST | KLX_MB_ICONQUESTION | KLX_MB_YESNO | KLX_MB_DEFBUTTON2, KLX_IDYES},
        {4, KLX_MB_TOPMOST | KLX_MB_ICONQUESTION | KLX_MB_YESNO, KLX_IDYES},
        {0, KLX_MB_TOPMOST | KLX_MB_ICONINFORMATION | KLX_MB_OK, 0},
        {7, KLX_MB_TOPMOST | KLX_MB_ICONINFORMATION | KLX_MB_OK, 0},
    };
    BoxAnswer() = KLX_IDYES;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        ShownBoxes().clear();
        EXPECT_EQ(MsgBoxParent("Delete the set?", c.kind, nullptr), c.answer);
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_EQ(ShownBoxes()[0].style, c.style);
        EXPECT_EQ(ShownBoxes()[0].text, "Delete the set?");
        EXPECT_EQ(ShownBoxes()[0].caption, "");  // no parent: no caption
    }
    // Puts the old function back and checks that the recorder was still in place until then.
    EXPECT_EQ(KlxSetMsgBox(previous), RecordingBox);
    // The answer is shared with other tests, so it goes back to OK.
    BoxAnswer() = KLX_IDOK;
}
