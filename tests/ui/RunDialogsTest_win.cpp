// The ask, form and prompt dialogs on the screen, driven by posted clicks and keys.
#include "DialogDriver.h"
#include "ui/DlgAsk.h"
#include "ui/DlgDyn.h"
#include "ui/DlgPrompt.h"

using namespace uitest;

namespace {
using RunDialogs = wintest::WindowTest;

// Copies the list so that EXPECT_EQ can compare and print all entries at once. A null entry
// becomes "(null)", since building a std::string from a null pointer is undefined.
std::vector<std::string> Entries(const CTxtArray& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAtTxt(i) ? list.GetAtTxt(i) : "(null)");
    return out;
}

// Each choice reads "number|caption". The number serves twice: added to 1000 it identifies the
// button, and it is what Ask returns, so "2|&2. Replace current File" is button 1002 and clicking
// it gives 2.
void FillAsk(CDlgAsk& ask, CTxtArray& choices) {
    ask.m_x = 100;
    ask.m_y = 10;
    ask.m_lines.Add("Received new File:");
    ask.m_lines.Add("Do you want to:");
    choices.Add("1|&1. Merge with current File");
    choices.Add("2|&2. Replace current File");
    choices.Add("3|&3. Compare to current File");
}
}  // namespace

TEST_F(RunDialogs, AskReturnsTheClickedChoice) {
    CDlgAsk ask;
    CTxtArray choices;
    FillAsk(ask, choices);
    std::vector<std::string> faults;
    // Set up before Ask, which returns only when the dialog has ended. The callback acts on the
    // open dialog and has to end it; the faults it finds are kept outside and checked after the
    // call.
    DialogDriver driver("New File", [&faults](DialogDriver& d) {
        faults = d.LayoutFaults();
        wintest::SaveScreenshot("DlgAsk");
        d.Click(1002);
    });
    EXPECT_EQ(2, ask.Ask("New File", &choices, 0));
    const DialogSeen& seen = driver.Seen();
    EXPECT_EQ(std::vector<std::string>{}, faults);  // every text fits, nothing overlaps
    ASSERT_TRUE(seen.found);
    EXPECT_FALSE(seen.closedByDriver);
    // Two text lines give two statics; three choices and the cancel button, identifier 2, give
    // four buttons.
    EXPECT_EQ(2, seen.Count("Static"));
    EXPECT_EQ(4, seen.Count("Button"));
    for (int id : {1001, 1002, 1003, 2}) EXPECT_NE(nullptr, seen.Find(id)) << id;
    EXPECT_EQ("&2. Replace current File", seen.Find(1002)->text);
    EXPECT_EQ("&Cancel", seen.Find(2)->text);
    EXPECT_EQ("Do you want to:", seen.controls[1].text);
    // Moved to the screen position once open; top-most as asked.
    EXPECT_EQ(100, seen.window.left);
    EXPECT_EQ(10, seen.window.top);
    EXPECT_TRUE(seen.exStyle & WS_EX_TOPMOST);
    EXPECT_GT(ask.m_cx, 0);  // computed and kept
    EXPECT_GT(ask.m_cy, 0);
}

TEST_F(RunDialogs, AskCancelledByEscCancelOrCloseBoxGivesZero) {
    // Three routes to the same end: the key, the button and the system command that the close box
    // sends. Each gets a fresh dialog, because a call ends with its first cancel.
    const std::function<void(DialogDriver&)> cancels[] = {
        [](DialogDriver& d) { d.Key(VK_ESCAPE); },
        [](DialogDriver& d) { d.Click(2); },
        [](DialogDriver& d) { PostMessageW(d.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    for (const auto& cancel : cancels) {
        CDlgAsk ask;
        CTxtArray choices;
        FillAsk(ask, choices);
        DialogDriver driver("New File", cancel);
        EXPECT_EQ(0, ask.Ask("New File", &choices, 0));
        EXPECT_FALSE(driver.Seen().closedByDriver);
    }
}

TEST_F(RunDialogs, AskDisabledChoiceAndChoiceZero) {
    CDlgAsk ask;
    ask.m_cancel = 0;
    CTxtArray choices;
    // A '-' at the start of the caption disables the button and is not shown: "-&Merge" appears as
    // a greyed "&Merge".
    choices.Add("1|-&Merge");
    // Ask gives 0 for a cancelled dialog, so a choice numbered 0 must not end it; otherwise the
    // caller could not tell the two apart.
    choices.Add("0|Zero");
    choices.Add("5|Five");
    bool stayedOpen = false;
    DialogDriver driver("Choose", [&stayedOpen](DialogDriver& d) {
        d.Click(1000);  // identifier 1000 ends nothing
        // The click is only posted. Looking at once would find the dialog open even if the click
        // were about to close it.
        Sleep(300);
        stayedOpen = IsWindow(d.Dialog()) != FALSE;
        d.Click(1005);
    });
    EXPECT_EQ(5, ask.Ask("Choose", &choices, 1));
    const DialogSeen& seen = driver.Seen();
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(stayedOpen);
    ASSERT_NE(nullptr, seen.Find(1001));
    EXPECT_FALSE(seen.Find(1001)->enabled);
    EXPECT_EQ("&Merge", seen.Find(1001)->text);
    EXPECT_EQ(nullptr, seen.Find(2));  // no cancel button
}

TEST_F(RunDialogs, FormFillsItsFieldsAndReturnsTheirTexts) {
    CDlgDyn form;
    CTxtArray lines;
    // A line reads "kind|label|width|value", and a combo box adds its choices, separated by tabs.
    lines.Add("Edit|New Merge File Name:|20|NewFileName");
    // The value "daily" selects "Daily" whatever the case, and the form returns the spelling of
    // the list.
    lines.Add("CB|Kind:|10|daily|Minute\tDaily\tWeekly");
    // This kind gets a label without a field but still uses up its number, so the next line's
    // field is 1004, not 1003.
    lines.Add("Note|Just a label|5|x");
    lines.Add("edit|Comment:|10|");
    // "none" is not among the choices, so the first one, "Bars", is selected and returned.
    lines.Add("cb|Unit:|5|none|Bars\tDays");
    std::vector<std::string> faults;
    DialogDriver driver("Enter Details for new Merge", [&faults](DialogDriver& d) {
        faults = d.LayoutFaults();
        wintest::SaveScreenshot("DlgDyn");
        d.Focus(1004);
        d.Type("abc");
        // The typed text must have arrived in the field before the click saves it.
        d.WaitUntil([&d] { return d.Text(1004) == "abc"; });
        d.Click(1);
    });
    EXPECT_EQ(1, form.ShowForm("Enter Details for new Merge", &lines, 1));
    // Saving replaces the definitions in m_lines by the field values. Five lines give four
    // entries, as the label-only line adds none.
    std::vector<std::string> expected = {"NewFileName", "Daily", "abc", "Bars"};
    EXPECT_EQ(expected, Entries(form.m_lines));
    const DialogSeen& seen = driver.Seen();
    EXPECT_EQ(std::vector<std::string>{}, faults);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(nullptr, seen.Find(1003));  // a label-only line has no field
    EXPECT_EQ(5, seen.Count("Static"));
    // Brought forward with its first field focused, and no window holds the mouse.
    EXPECT_EQ(1001, seen.focusId);
    EXPECT_FALSE(seen.mouseCaptured);
    EXPECT_EQ(1, form.m_centre);
}

TEST_F(RunDialogs, FormCancelledKeepsTheLines) {
    const std::function<void(DialogDriver&)> cancels[] = {
        [](DialogDriver& d) { d.Click(2); },
        [](DialogDriver& d) { d.Key(VK_ESCAPE); },
    };
    for (const auto& cancel : cancels) {
        CDlgDyn form;
        CTxtArray lines;
        lines.Add("Edit|Name:|10|first");
        DialogDriver driver("Form", [&cancel](DialogDriver& d) {
            d.Type("zz");
            cancel(d);
        });
        // A cancelled form returns 2, where Ask returns 0. The definitions are still in m_lines,
        // and the typed "zz" appears nowhere.
        EXPECT_EQ(2, form.ShowForm("Form", &lines, 0));
        EXPECT_EQ(std::vector<std::string>{"Edit|Name:|10|first"}, Entries(form.m_lines));
    }
}

TEST_F(RunDialogs, FormWithoutCaptionIsRefused) {
    CDlgDyn form;
    CTxtArray lines;
    lines.Add("Edit|Name:|10|first");
    // Refused without opening a window, so no driver is needed here; m_lines has received the
    // definitions all the same.
    EXPECT_EQ(-1, form.ShowForm("", &lines, 1));
    EXPECT_EQ(std::vector<std::string>{"Edit|Name:|10|first"}, Entries(form.m_lines));
}

TEST_F(RunDialogs, PromptReturnsTheFieldsJoinedByTabs) {
    CDlgPrompt prompt;
    prompt.m_x = 60;
    prompt.m_y = 30;
    // One value per field, separated by tabs: "OLD", an empty one for the password, and for the
    // combo box its choices, separated by '|'. The same text receives the result.
    CTxt value("OLD\t\tA|B|C");
    std::vector<std::string> faults;
    DialogDriver driver("Change Label", [&faults](DialogDriver& d) {
        faults = d.LayoutFaults();
        wintest::SaveScreenshot("DlgPrompt");
        d.Focus(1001);
        d.Type("NEW");
        d.WaitUntil([&d] { return d.Text(1001) == "NEW"; });
        d.Focus(1002);
        d.Type("pw");
        d.WaitUntil([&d] { return d.Text(1002) == "pw"; });
        d.Key(VK_RETURN);
    });
    EXPECT_EQ(0, prompt.Prompt("Change Label", "Label (IBM):|10\tPass:|8|pwd\tKind:|6|cb", &value));
    EXPECT_STREQ("NEW\tpw\tA", value);
    // If the dialog never opened, faults would be empty and look like a good layout; the "not
    // shown" entry makes the comparison fail instead.
    EXPECT_EQ(std::vector<std::string>{},
              driver.Seen().found ? faults : std::vector<std::string>{"not shown"});
    EXPECT_EQ(3, prompt.m_fieldCount);
    const DialogSeen& seen = driver.Seen();
    ASSERT_TRUE(seen.found);
    ASSERT_NE(nullptr, seen.Find(1002));
    EXPECT_TRUE(seen.Find(1002)->style & ES_PASSWORD);
    ASSERT_NE(nullptr, seen.Find(1003));
    EXPECT_EQ("ComboBox", seen.Find(1003)->className);
    EXPECT_EQ("A", seen.Find(1003)->text);  // the first choice selected
    // Seen() holds the controls as they were when the dialog opened, hence "OLD" although "NEW"
    // was typed later.
    EXPECT_EQ("OLD", seen.Find(1001)->text);
    EXPECT_EQ(60, seen.window.left);
    EXPECT_EQ(30, seen.window.top);
}

TEST_F(RunDialogs, PromptCancelledSaysSo) {
    CDlgPrompt prompt;
    CTxt value("OLD");
    DialogDriver driver("Change Label", [](DialogDriver& d) { d.Key(VK_ESCAPE); });
    // Cancelling overwrites the value with a message, so the old label is lost, and only the
    // result -1 tells that message from a typed text.
    EXPECT_EQ(-1, prompt.Prompt("Change Label", "Label:|10", &value));
    EXPECT_STREQ("User cancelled", value);
    EXPECT_TRUE(driver.Seen().found);
}
