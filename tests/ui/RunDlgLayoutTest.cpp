// Layouts of the ask, form and prompt dialogs from fixed text measures: 6 pixels per character,
// 13 pixels high (texts listed in `tall` measure 20).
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
class FixedMeasure : public CDlgTextMeasure {
public:
    std::set<std::string> tall;
    void Measure(const char* text, int& width, int& height) override {
        std::string t = text ? text : "";
        width = 6 * static_cast<int>(t.size());
        height = tall.count(t) ? 20 : 13;
    }
};

dlgtest::Template Read(const CDynDlgTemplate& t) {
    std::vector<unsigned char> bytes(static_cast<size_t>(t.GetTemplateSize()));
    t.WriteTemplate(bytes.data());
    return dlgtest::Parse(bytes.data(), bytes.size());
}

struct Box {
    int x, y, cx, cy, id;
};
Box BoxOf(const dlgtest::Item& item) { return {item.x, item.y, item.cx, item.cy, item.id}; }
bool operator==(const Box& a, const Box& b) {
    return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy && a.id == b.id;
}
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x << "," << b.y << " " << b.cx << "x" << b.cy << " id " << b.id << ")";
}

const uint32_t kChild = KLX_WS_CHILD | KLX_WS_VISIBLE;
}  // namespace

TEST(AskLayout, LinesChoicesAndCancel) {
    FixedMeasure measure;
    CDlgAskParams p;
    p.m_lines.Add("Received new File:");
    p.m_lines.Add("");
    CTxtArray choices;
    choices.Add("1|&1. Merge with current File");
    choices.Add("2|-&2. Replace");
    choices.Add("0|Zero");
    CDynDlgTemplate out;
    ASSERT_EQ(0, BuildAskTemplate(p, "New File", &choices, 0, measure, out));
    // Widest text 162 px, scaled to 113; one line height of 13.
    EXPECT_EQ(133, p.m_cx);
    EXPECT_EQ(13 + 20 * 4 + 10 * 2, p.m_cy);

    dlgtest::Template t = Read(out);
    EXPECT_EQ(KLX_WS_POPUP | KLX_WS_CAPTION | KLX_WS_SYSMENU | KLX_DS_CENTER, t.style);
    EXPECT_EQ(KLX_WS_EX_CONTROLPARENT | KLX_WS_EX_APPWINDOW | KLX_WS_EX_TOPMOST, t.exStyle);
    EXPECT_EQ("New File", t.title);
    EXPECT_FALSE(t.hasFont);  // the system font
    ASSERT_EQ(6u, t.items.size());
    const Box expected[] = {{10, 6, 113, 13, 0},    {10, 16, 113, 13, 0},    {10, 26, 113, 14, 1001},
                            {10, 46, 113, 14, 1002}, {10, 66, 113, 14, 1000}, {10, 92, 113, 13, 2}};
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
    EXPECT_EQ(13 + 20 * 1 + 17 * 2, p.m_cy);  // the last non-empty line is 20 high
    dlgtest::Template t = Read(out);
    EXPECT_EQ(KLX_WS_POPUP | KLX_WS_CAPTION | KLX_WS_SYSMENU, t.style);
    EXPECT_EQ(KLX_WS_EX_CONTROLPARENT | KLX_WS_EX_APPWINDOW, t.exStyle);
    ASSERT_EQ(3u, t.items.size());  // no cancel button
    EXPECT_EQ(6 + 17, t.items[1].y);
    EXPECT_EQ(1007, t.items[2].id);

    CDlgAskParams sized;
    sized.m_cx = 200;
    sized.m_cy = -5;
    sized.m_x = 100;
    sized.m_y = 10;
    CDynDlgTemplate again;
    ASSERT_EQ(0, BuildAskTemplate(sized, "Ask", nullptr, 0, measure, again));
    EXPECT_EQ(200, sized.m_cx);
    EXPECT_EQ(13 + 20, sized.m_cy);  // only the cancel button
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
    // Character width 78 / 13 = 6; labels up to 120 wide; fields up to 120.
    EXPECT_EQ((78 + 120 + 120) * 21 / 30 + 20, p.m_cx);
    EXPECT_EQ(13 + 20 * 4, p.m_cy);
    dlgtest::Template t = Read(out);
    EXPECT_EQ(KLX_WS_POPUP | KLX_WS_CAPTION | KLX_WS_SYSMENU | KLX_DS_CENTER, t.style);
    EXPECT_EQ(KLX_WS_EX_CONTROLPARENT | KLX_WS_EX_APPWINDOW | KLX_WS_EX_TOPMOST, t.exStyle);
    ASSERT_EQ(7u, t.items.size());
    const Box expected[] = {{10, 9, 120, 14, 0},      {130, 6, 120, 14, 1001}, {10, 29, 120, 14, 0},
                            {130, 26, 60, 131, 1002}, {10, 49, 120, 14, 0},    {10, 72, 60, 13, 1},
                            {80, 72, 60, 13, 2}};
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
    EXPECT_EQ(0, out.GetItemCount());
    ASSERT_EQ(0, BuildDynTemplate(p, "Form", nullptr, 0, measure, out));
    dlgtest::Template t = Read(out);
    EXPECT_EQ(KLX_WS_POPUP | KLX_WS_CAPTION | KLX_WS_SYSMENU, t.style);
    EXPECT_EQ(2u, t.items.size());  // the two buttons
}

TEST(PromptLayout, FieldsOfEachStyle) {
    FixedMeasure measure;
    CDlgPromptParams p;
    p.m_values = "OLD\t\tA|B|C";
    CDynDlgTemplate out;
    ASSERT_EQ(0, BuildPromptTemplate(p, "Change Label", "Label (IBM):|10\tPass:|8|pwd\tKind:|6|cb", measure, out));
    EXPECT_EQ(3, p.m_fieldCount);
    EXPECT_EQ(144 * 21 / 30 + 120, p.m_cx);
    EXPECT_EQ(13 + 17 * 4, p.m_cy);
    dlgtest::Template t = Read(out);
    EXPECT_EQ(KLX_WS_POPUP | KLX_WS_CAPTION | KLX_DS_CENTER, t.style);
    EXPECT_EQ(KLX_WS_EX_CONTROLPARENT | KLX_WS_EX_APPWINDOW, t.exStyle);
    ASSERT_EQ(8u, t.items.size());
    const Box expected[] = {{80, 6, 60, 11, 1001}, {4, 6, 72, 11, 0}, {80, 23, 48, 11, 1002}, {4, 23, 72, 11, 0},
                            {80, 40, 36, 60, 1003}, {4, 40, 72, 11, 0}, {5, 63, 30, 13, 1},   {40, 63, 30, 13, 2}};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(expected[i], BoxOf(t.items[i])) << i;
    const uint32_t edit = kChild | KLX_WS_BORDER | KLX_WS_TABSTOP | KLX_ES_AUTOHSCROLL;
    EXPECT_EQ("Edit", t.items[0].className);
    EXPECT_EQ(edit, t.items[0].style);
    EXPECT_EQ("OLD", t.items[0].title);
    EXPECT_EQ(edit | KLX_ES_PASSWORD, t.items[2].style);
    EXPECT_EQ("ComboBox", t.items[4].className);
    EXPECT_EQ(kChild | KLX_WS_BORDER | KLX_WS_TABSTOP | KLX_CBS_DROPDOWN, t.items[4].style);
    EXPECT_EQ("A|B|C", t.items[4].title);
    EXPECT_EQ("Label (IBM):", t.items[1].title);
    EXPECT_EQ("&SAVE", t.items[6].title);
}

TEST(PromptLayout, StyleWordsAreWholeWordsIgnoringCase) {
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
        ASSERT_LE(1u, t.items.size());
        EXPECT_EQ(kChild | KLX_WS_BORDER | KLX_WS_TABSTOP | KLX_ES_AUTOHSCROLL | c.extra, t.items[0].style) << c.word;
    }
}

TEST(PromptLayout, NoteAndOwnSaveCaption) {
    FixedMeasure measure;
    CDlgPromptParams p;
    p.m_noteHeight = 20;
    p.m_note = "first\\nsecond";
    p.m_saveCaption = "&Store";
    p.m_cx = 150;
    CDynDlgTemplate out;
    ASSERT_EQ(0, BuildPromptTemplate(p, "Note", "Name:|5", measure, out));
    EXPECT_EQ(150, p.m_cx);
    EXPECT_EQ(20 + 13 + 17 * 2, p.m_cy);
    dlgtest::Template t = Read(out);
    ASSERT_EQ(5u, t.items.size());
    EXPECT_EQ((Box{4, 23, 146, 20, 0}), BoxOf(t.items[2]));
    EXPECT_EQ("first\nsecond", t.items[2].title);
    EXPECT_EQ((Box{5, 46, 36, 13, 1}), BoxOf(t.items[3]));  // 6 characters of 6 pixels
    EXPECT_EQ("&Store", t.items[3].title);
    EXPECT_EQ((Box{46, 46, 30, 13, 2}), BoxOf(t.items[4]));
}

TEST(PromptLayout, NoDefinitionsGiveButtonsOnly) {
    FixedMeasure measure;
    CDlgPromptParams p;
    CDynDlgTemplate out;
    ASSERT_EQ(0, BuildPromptTemplate(p, "Empty", nullptr, measure, out));
    EXPECT_EQ(0, p.m_fieldCount);
    EXPECT_EQ(2, out.GetItemCount());
}
