// Layouts of the ask, form and prompt dialogs from fixed text measures: 6 pixels per character,
// 13 pixels high (texts listed in `tall` measure 20), base units 6 x 13 (so 4 dialog units per
// character, 8 per line).
#include "ui/RunDlgLayout.h"
#include "Core/Graph/DlgStyles.h"
#include "Core/Graph/DynDlgTemplate.h"
#include "Core/Graph/DlgTemplateReader.h"
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {
// Replaces measuring with a real font, so that the coordinates expected below can be worked out by
// hand and do not depend on the fonts or resolution of the machine.
class FixedMeasure : public CDlgTextMeasure {
public:
    // Matched against the whole text, so a longer text that merely contains an entry keeps the
    // normal height.
    std::set<std::string> tall;
    void Measure(const char* text, int& width, int& height) override {
        std::string t = text ? text : "";
        // Every character counts, including the '&' of an access key: "&Cancel" is 7 characters,
        // 42 pixels or 28 dialog units, and with the 12 added for a button it is 40 wide.
        width = 6 * static_cast<int>(t.size());
        height = tall.count(t) ? 20 : 13;
    }
    // A dialog unit is a quarter of the horizontal and an eighth of the vertical base unit. So 6
    // pixels across are 4 units and 13 down are 8, while a height of 20 pixels is 12.3 units and
    // is rounded up to 13.
    void BaseUnits(int& x, int& y) override {
        x = 6;
        y = 13;
    }
};

// Checks the finished binary block rather than the builder's own members. WriteTemplate is given
// no length, so GetTemplateSize must name the exact number of bytes it writes; the parser gets the
// same size.
dlgtest::Template Read(const CDynDlgTemplate& t) {
    std::vector<unsigned char> bytes(static_cast<size_t>(t.GetTemplateSize()));
    t.WriteTemplate(bytes.data());
    return dlgtest::Parse(bytes.data(), bytes.size());
}

struct Box {
    int x, y, cx, cy, id;
};
Box BoxOf(const dlgtest::Item& item) { return {item.x, item.y, item.cx, item.cy, item.id}; }
// Lets EXPECT_EQ compare a control's whole place and identifier in one step; the stream operator
// below prints both boxes when they differ.
bool operator==(const Box& a, const Box& b) {
    return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy && a.id == b.id;
}
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x << "," << b.y << " " << b.cx << "x" << b.cy << " id " << b.id << ")";
}

const uint32_t kChild = KLX_WS_CHILD | KLX_WS_VISIBLE;

// The dialog's own font; every control inside the dialog and apart from the others (a combo box
// by its closed field of 12 dialog units).
void ExpectFontInsideAndApart(const dlgtest::Template& t) {
    EXPECT_TRUE(t.hasFont);
    EXPECT_EQ("MS Sans Serif", t.face);
    EXPECT_EQ(8, t.points);
    // A combo box's template height includes its dropped list, which may lie over the rows below:
    // 92 units in the form test, where rows are 16 apart. Both spellings are needed, as the form
    // writes "COMBOBOX" and the prompt "ComboBox".
    auto height = [](const dlgtest::Item& item) {
        return item.className == "COMBOBOX" || item.className == "ComboBox" ? 12 : item.cy;
    };
    for (size_t i = 0; i < t.items.size(); ++i) {
        const dlgtest::Item& a = t.items[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.cx <= t.cx && a.y + height(a) <= t.cy) << "item " << i;
        // Starting after i compares each pair once and no control with itself.
        for (size_t j = i + 1; j < t.items.size(); ++j) {
            const dlgtest::Item& b = t.items[j];
            // One free side is enough, and touching edges count as apart: a control ending at y 15
            // and one starting at 15 do not overlap.
            const bool apart =
                a.x + a.cx <= b.x || b.x + b.cx <= a.x || a.y + height(a) <= b.y || b.y + height(b) <= a.y;
            EXPECT_TRUE(apart) << "items " << i << " and " << j;
        }
    }
}
}  // namespace

TEST(AskLayout, LinesChoicesAndCancel) {
    FixedMeasure measure;
    CDlgAskParams p;
    p.m_lines.Add("Received new File:");
    // An empty line still gets its own static of full height, so it works as a spacer.
    p.m_lines.Add("");
    CTxtArray choices;
    choices.Add("1|&1. Merge with current File");
    choices.Add("2|-&2. Replace");
    choices.Add("0|Zero");
    CDynDlgTemplate out;
    ASSERT_EQ(0, BuildAskTemplate(p, "New File", &choices, 0, measure, out));
    // Widest text 162 px: 108 dialog units and the button's 12; lines of 8, buttons of 14.
    EXPECT_EQ(120 + 20, p.m_cx);
    // The cancel button starts at 89 and is 14 high; with the margin of 7 below it that makes 110.
    EXPECT_EQ(110, p.m_cy);

    dlgtest::Template t = Read(out);
    EXPECT_EQ(KLX_WS_POPUP | KLX_WS_CAPTION | KLX_DS_SETFONT | KLX_WS_SYSMENU | KLX_DS_CENTER, t.style);
    EXPECT_EQ(KLX_WS_EX_CONTROLPARENT | KLX_WS_EX_APPWINDOW | KLX_WS_EX_TOPMOST, t.exStyle);
    EXPECT_EQ("New File", t.title);
    ExpectFontInsideAndApart(t);
    ASSERT_EQ(6u, t.items.size());
    // Lines start at 7 and are 10 apart, 8 high and a gap of 2. Another 4 follows the last line
    // (27 + 4 = 31), buttons are 18 apart, and 4 more set the cancel button off (85 + 4 = 89).
    // Identifiers are 1000 plus the choice's number, so "0|Zero" is 1000.
    const Box expected[] = {{10, 7, 120, 8, 0},      {10, 17, 120, 8, 0},     {10, 31, 120, 14, 1001},
                            {10, 49, 120, 14, 1002}, {10, 67, 120, 14, 1000}, {10, 89, 120, 14, 2}};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(expected[i], BoxOf(t.items[i])) << i;
    EXPECT_EQ("Static", t.items[0].className);
    EXPECT_EQ(kChild | KLX_SS_CENTER, t.items[0].style);
    EXPECT_EQ("Received new File:", t.items[0].title);
    EXPECT_EQ("", t.items[1].title);
    EXPECT_EQ("Button", t.items[2].className);
    EXPECT_EQ(kChild, t.items[2].style);
    EXPECT_EQ("&2. Replace", t.items[3].title);  // disabled, without its '-'
    EXPECT_EQ(kChild | KLX_WS_DISABLED, t.items[3].style);
    EXPECT_EQ("&Cancel", t.items[5].title);
}

TEST(AskLayout, FlagsAndGivenSize) {
    FixedMeasure measure;
    measure.tall.insert("Tall line");
    CDlgAskParams p;
    p.m_cancel = 0;
    p.m_topmost = 0;
    p.m_lines.Add("Tall line");
    p.m_lines.Add("");
    CTxtArray choices;
    choices.Add("7|Seven");
    CDynDlgTemplate out;
    ASSERT_EQ(0, BuildAskTemplate(p, "Ask", &choices, 1, measure, out));
    EXPECT_EQ(57, p.m_cy);  // the tall line takes its 13 dialog units
    dlgtest::Template t = Read(out);
    ExpectFontInsideAndApart(t);
    EXPECT_EQ(KLX_WS_POPUP | KLX_WS_CAPTION | KLX_DS_SETFONT | KLX_WS_SYSMENU, t.style);
    EXPECT_EQ(KLX_WS_EX_CONTROLPARENT | KLX_WS_EX_APPWINDOW, t.exStyle);
    ASSERT_EQ(3u, t.items.size());  // no cancel button
    EXPECT_EQ(7 + 13 + 2, t.items[1].y);
    EXPECT_EQ(1007, t.items[2].id);

    // The size members work both ways. A positive value is kept, here the width of 200; anything
    // else, such as 0 or -5, is computed and written back for the caller to read.
    CDlgAskParams sized;
    sized.m_cx = 200;
    sized.m_cy = -5;
    sized.m_x = 100;
    sized.m_y = 10;
    CDynDlgTemplate again;
    // A null list of choices is accepted and counts as an empty one.
    ASSERT_EQ(0, BuildAskTemplate(sized, "Ask", nullptr, 0, measure, again));
    EXPECT_EQ(200, sized.m_cx);
    // Made up of 7 above, a gap of 4, the button of 14 and 7 below.
    EXPECT_EQ(32, sized.m_cy);  // only the cancel button
    dlgtest::Template s = Read(again);
    EXPECT_EQ(100, s.x);
    EXPECT_EQ(10, s.y);
    EXPECT_EQ(200, s.cx);
}

TEST(FormLayout, EditComboAndLabelOnlyLines) {
    FixedMeasure measure;
    CDlgDynParams p;
    CTxtArray lines;
    lines.Add("Edit|New Merge File Name:|20|NewFileName");
    lines.Add("cb|Kind:|10|daily|Minute\tDaily");
    lines.Add("Note|Just a label|5|x");
    CDynDlgTemplate out;
    ASSERT_EQ(0, BuildDynTemplate(p, "Enter Details", &lines, 1, measure, out));
    // Character width 78 / 13 = 6; labels up to 120 pixels (80 units); fields up to 120 (80 and
    // the border's 6).
    EXPECT_EQ(10 + 80 + 4 + 86 + 10, p.m_cx);
    // Three rows of 16 from 7 reach 55, a gap of 4 puts the buttons at 59, and 14 + 7 end the
    // dialog at 80.
    EXPECT_EQ(80, p.m_cy);
    dlgtest::Template t = Read(out);
    ExpectFontInsideAndApart(t);
    EXPECT_EQ(KLX_WS_POPUP | KLX_WS_CAPTION | KLX_DS_SETFONT | KLX_WS_SYSMENU | KLX_DS_CENTER, t.style);
    EXPECT_EQ(KLX_WS_EX_CONTROLPARENT | KLX_WS_EX_APPWINDOW | KLX_WS_EX_TOPMOST, t.exStyle);
    ASSERT_EQ(7u, t.items.size());
    // Labels sit 2 units below the top of their field, so that 8 units of text are centred on a
    // field of 12. The combo box is 10 characters wide, 40 units, and gets 18 more instead of an
    // edit field's 6. Row three has only its label, hence no 1003.
    const Box expected[] = {{10, 9, 80, 8, 0},      {94, 7, 86, 12, 1001}, {10, 25, 80, 8, 0},
                            {94, 23, 58, 92, 1002}, {10, 41, 80, 8, 0},    {10, 59, 60, 14, 1},
                            {80, 59, 60, 14, 2}};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(expected[i], BoxOf(t.items[i])) << i;
    EXPECT_EQ("New Merge File Name:", t.items[0].title);
    EXPECT_EQ("EDIT", t.items[1].className);
    EXPECT_EQ("", t.items[1].title);  // the value comes when the dialog opens
    EXPECT_EQ(kChild | KLX_WS_BORDER | KLX_WS_GROUP | KLX_WS_TABSTOP | KLX_ES_AUTOHSCROLL, t.items[1].style);
    EXPECT_EQ("COMBOBOX", t.items[3].className);
    EXPECT_EQ(kChild | KLX_WS_BORDER | KLX_WS_VSCROLL | KLX_WS_GROUP | KLX_WS_TABSTOP | KLX_CBS_DROPDOWN,
              t.items[3].style);
    EXPECT_EQ("&SAVE", t.items[5].title);
    EXPECT_EQ("&Cancel", t.items[6].title);
}

TEST(FormLayout, EmptyCaptionIsRefused) {
    FixedMeasure measure;
    CDlgDynParams p;
    CTxtArray lines;
    lines.Add("Edit|Name:|10|x");
    CDynDlgTemplate out;
    EXPECT_EQ(-1, BuildDynTemplate(p, "", &lines, 1, measure, out));
    EXPECT_EQ(-1, BuildDynTemplate(p, nullptr, &lines, 1, measure, out));
    // A refused call leaves the template without items, so the same object can be built properly
    // below.
    EXPECT_EQ(0, out.GetItemCount());
    // A null list of lines is no error, unlike a missing caption. Called with 0 where the test
    // above passes 1, and the style here lacks KLX_DS_CENTER.
    ASSERT_EQ(0, BuildDynTemplate(p, "Form", nullptr, 0, measure, out));
    dlgtest::Template t = Read(out);
    EXPECT_EQ(KLX_WS_POPUP | KLX_WS_CAPTION | KLX_DS_SETFONT | KLX_WS_SYSMENU, t.style);
    EXPECT_EQ(2u, t.items.size());  // the two buttons
}

TEST(PromptLayout, FieldsOfEachStyle) {
    FixedMeasure measure;
    CDlgPromptParams p;
    p.m_values = "OLD\t\tA|B|C";
    CDynDlgTemplate out;
    ASSERT_EQ(0, BuildPromptTemplate(p, "Change Label", "Label (IBM):|10\tPass:|8|pwd\tKind:|6|cb", measure, out));
    EXPECT_EQ(3, p.m_fieldCount);
    // Left margin 4, the widest label of 12 characters (48), a gap of 4, the widest field of 10
    // characters (40 and the border's 6), and 8 on the right: 110.
    EXPECT_EQ(4 + 48 + 4 + 46 + 8, p.m_cx);
    EXPECT_EQ(80, p.m_cy);
    dlgtest::Template t = Read(out);
    ExpectFontInsideAndApart(t);
    EXPECT_EQ(KLX_WS_POPUP | KLX_WS_CAPTION | KLX_DS_SETFONT | KLX_DS_CENTER, t.style);
    EXPECT_EQ(KLX_WS_EX_CONTROLPARENT | KLX_WS_EX_APPWINDOW, t.exStyle);
    ASSERT_EQ(8u, t.items.size());
    // Here each field comes before its label, the reverse of the form's order, so fields are items
    // 0, 2 and 4. Widths follow the same rule: 8 characters give 32 + 6 = 38, and the combo box of
    // 6 gives 24 + 18 = 42.
    const Box expected[] = {{56, 7, 46, 12, 1001}, {4, 9, 48, 8, 0},       {56, 23, 38, 12, 1002},
                            {4, 25, 48, 8, 0},     {56, 39, 42, 44, 1003}, {4, 41, 48, 8, 0},
                            {5, 59, 32, 14, 1},    {42, 59, 40, 14, 2}};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(expected[i], BoxOf(t.items[i])) << i;
    const uint32_t edit = kChild | KLX_WS_BORDER | KLX_WS_TABSTOP | KLX_ES_AUTOHSCROLL;
    EXPECT_EQ("Edit", t.items[0].className);
    EXPECT_EQ(edit, t.items[0].style);
    // The prompt carries its values in the template's titles, while the form leaves them empty
    // until it opens.
    EXPECT_EQ("OLD", t.items[0].title);
    EXPECT_EQ(edit | KLX_ES_PASSWORD, t.items[2].style);
    EXPECT_EQ("ComboBox", t.items[4].className);
    EXPECT_EQ(kChild | KLX_WS_BORDER | KLX_WS_TABSTOP | KLX_CBS_DROPDOWN, t.items[4].style);
    // The whole list travels unsplit as the title; once the dialog is on the screen the field
    // shows only "A".
    EXPECT_EQ("A|B|C", t.items[4].title);
    EXPECT_EQ("Label (IBM):", t.items[1].title);
    EXPECT_EQ("&SAVE", t.items[6].title);
}

TEST(PromptLayout, StyleWordsAreWholeWordsIgnoringCase) {
    // The style has to be the entire third part of the definition. "Uppercase" merely begins with
    // a known word and "Upper Number" joins two, so both give a plain edit field, just as an empty
    // word does.
    struct Case {
        const char* word;
        uint32_t extra;
    } cases[] = {{"", 0},
                 {"Upper", KLX_ES_UPPERCASE},
                 {"LOWER", KLX_ES_LOWERCASE},
                 {"password", KLX_ES_PASSWORD},
                 {"Pwd", KLX_ES_PASSWORD},
                 {"number", KLX_ES_NUMBER},
                 {"Uppercase", 0},
                 {"Upper Number", 0}};
    FixedMeasure measure;
    for (const Case& c : cases) {
        CDlgPromptParams p;
        CDynDlgTemplate out;
        std::string def = std::string("Value:|5|") + c.word;
        ASSERT_EQ(0, BuildPromptTemplate(p, "Value", def.c_str(), measure, out));
        dlgtest::Template t = Read(out);
        // Stops this test before items[0] is read from an empty list.
        ASSERT_LE(1u, t.items.size());
        EXPECT_EQ(kChild | KLX_WS_BORDER | KLX_WS_TABSTOP | KLX_ES_AUTOHSCROLL | c.extra, t.items[0].style) << c.word;
    }
}

TEST(PromptLayout, NoteAndOwnSaveCaption) {
    FixedMeasure measure;
    CDlgPromptParams p;
    p.m_noteHeight = 20;
    // In the C++ source this is a backslash followed by the letter n, two characters; the builder
    // turns them into a real line break, as the title checked below shows.
    p.m_note = "first\\nsecond";
    p.m_saveCaption = "&Store";
    p.m_cx = 150;
    CDynDlgTemplate out;
    ASSERT_EQ(0, BuildPromptTemplate(p, "Note", "Name:|5", measure, out));
    EXPECT_EQ(150, p.m_cx);
    // The row ends at 23, the note of 20 at 43, and a gap of 8 puts the buttons at 51; 14 + 7 give
    // 72.
    EXPECT_EQ(72, p.m_cy);  // the buttons below the note's whole height
    dlgtest::Template t = Read(out);
    ExpectFontInsideAndApart(t);
    ASSERT_EQ(5u, t.items.size());
    // With the width fixed at 150 the note fills it, less 4 on either side.
    EXPECT_EQ((Box{4, 23, 142, 20, 0}), BoxOf(t.items[2]));
    EXPECT_EQ("first\nsecond", t.items[2].title);
    EXPECT_EQ((Box{5, 51, 36, 14, 1}), BoxOf(t.items[3]));  // 6 characters of 4 units and the button's 12
    EXPECT_EQ("&Store", t.items[3].title);
    // The cancel button follows the save button's actual width: 5 + 36 + 5 = 46, where the shorter
    // "&SAVE" above puts it at 42.
    EXPECT_EQ((Box{46, 51, 40, 14, 2}), BoxOf(t.items[4]));
}

TEST(PromptLayout, NoteWithoutHeightTakesItsLines) {
    FixedMeasure measure;
    CDlgPromptParams p;
    p.m_note = "Enter the new label of the position\\nor leave it empty";  // 35 characters the widest
    CDynDlgTemplate out;
    ASSERT_EQ(0, BuildPromptTemplate(p, "Change Label", "Label:|5", measure, out));
    dlgtest::Template t = Read(out);
    ExpectFontInsideAndApart(t);
    ASSERT_EQ(5u, t.items.size());
    EXPECT_EQ("Enter the new label of the position\nor leave it empty", t.items[2].title);
    EXPECT_EQ((Box{4, 23, 140, 16, 0}), BoxOf(t.items[2]));  // two lines of 8, 35 characters of 4
    // The note decides the width: label and field would need only 4 + 24 + 4 + 26 + 8 = 66.
    EXPECT_EQ(4 + 140 + 4, p.m_cx);
    EXPECT_EQ(23 + 16 + 4 + 4, t.items[3].y);  // the buttons below it
}

TEST(PromptLayout, NoDefinitionsGiveButtonsOnly) {
    FixedMeasure measure;
    CDlgPromptParams p;
    CDynDlgTemplate out;
    // Null definitions succeed with no fields, leaving just the save and cancel buttons.
    ASSERT_EQ(0, BuildPromptTemplate(p, "Empty", nullptr, measure, out));
    EXPECT_EQ(0, p.m_fieldCount);
    EXPECT_EQ(2, out.GetItemCount());
}
