// The tables of named colours, pens and fonts: colour texts, loading from the INI file, making
// entries on demand, the default sets, and that every drawing object goes with its table.
#include "Core/Graph/KLXGraph.h"
#include "Core/Ini.h"
#include "Core/LogRecorder.h"
#include "Core/SettingsTestSupport.h"
#include <gtest/gtest.h>
#include <type_traits>

// Entries own their drawing objects: a copy would delete an object the table still hands out.
static_assert(!std::is_copy_constructible_v<CKLX_Font> && !std::is_copy_assignable_v<CKLX_Font>);
static_assert(!std::is_copy_constructible_v<CKLX_Pen> && !std::is_copy_constructible_v<CKLX_Color>);

namespace {
// Gives a test its own settings and table and checks that the drawing objects made during the test
// are gone at its end. The table is a single shared instance, so what one test left in it would
// reach the next.
class GraphTables : public ProgramInTempFolder {
protected:
    void SetUp() override {
        ProgramInTempFolder::SetUp();
        // Taken before the test touches the table, so that a difference at the end comes from the
        // test alone.
        liveBefore = KlxGdiLiveObjects();
    }
    void TearDown() override {
        // The table must go before the count is compared, because its entries own brushes, pens
        // and fonts that count as live.
        CKLXGraph::Release(1);
        EXPECT_EQ(liveBefore, KlxGdiLiveObjects()) << "drawing objects left behind";
        ProgramInTempFolder::TearDown();
    }
    static CKLXGraph& Graph() { return *CKLXGraph::Instance(); }
    // Writes to the INI file alone; the tables see the key at their next load, through InitObjects
    // or a lookup that creates.
    static void Key(const char* section, const char* key, const char* value) { IniWriteString(section, key, value); }
    int liveBefore = 0;
};
}  // namespace

// Hex digits are the value itself, while in a decimal triple the first number is the low byte:
// "255,0,0" gives 0x0000FF. A part above 255 counts as 0, so "300,10,20" becomes 0x14 for 20, 0x0A
// for 10 and 00, that is 0x140A00. A lone "12" is a plain decimal value. A triple cut short, an
// unknown name, an empty text and null give 0.
TEST_F(GraphTables, ColourTexts) {
    struct Case {
        const char* text;
        KlxColorValue colour;
    } cases[] = {
        {"0x0000FF", 0x0000FF},  {"0X00ff00", 0x00FF00}, {"255,0,0", 0x0000FF},   {"300,10,20", 0x140A00},
        {"0,0", 0},              {"12", 12},             {"LightCyan", 0xFFFFC0}, {"LIGHTCYAN", 0xFFFFC0},
        {"LightGrey", 0xE6E6E6}, {"LIGHTGRAY", 0xE6E6E6}, {"blue", 0xFF0000},     {"Orange", 0x0080FF},
        {"Gold", 0x19D9D9},      {"Pink", 0x8F8FBC},     {"DarkMagenta", 0x400080}, {"nonsense", 0},
        {"", 0},                 {nullptr, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.colour, CKLXGraph::GetColorRef(c.text)) << (c.text ? c.text : "null");
}

TEST_F(GraphTables, ColourTextNamesAnEntryOnlyOnceTheTablesAreLoaded) {
    // Blue 255 = 0xFF, green 128 = 0x80 and red 0 make 0xFF8000, with blue in the highest of the
    // three bytes.
    Key("COLOR", "1", "Axis|0,128,255");
    // Asking for a colour text does not load the tables, so the name is still unknown here and
    // gives 0.
    EXPECT_EQ(0u, CKLXGraph::GetColorRef("Axis"));
    Graph().InitObjects(0);
    EXPECT_EQ(0xFF8000u, CKLXGraph::GetColorRef("Axis"));
    EXPECT_EQ(0xFF8000u, CKLXGraph::GetColorRef("AXIS"));
    EXPECT_EQ(0u, CKLXGraph::GetColorRef("NoSuchEntry"));
    EXPECT_EQ(nullptr, Graph().GetColorObject("NoSuchEntry", 0)) << "reading a colour text adds nothing";
}

// The sections depend on each other: a pen names its colour by an entry of the colour table, so
// the colours have to be there before the pens. Key 50 is still read and 51 is past the end. An
// entry that is too short or has no name is left out and does not stop the ones behind it.
TEST_F(GraphTables, LoadingTheSections) {
    Key("COLOR", "1", "Axis|Blue");
    Key("COLOR", "2", "Grid|Red");
    Key("COLOR", "3", "Axis|Green");  // the later key wins
    Key("COLOR", "4", "A|Re");        // 4 characters: skipped
    Key("COLOR", "5", "|Red|x");      // no name
    Key("COLOR", "50", "Last|White");
    Key("COLOR", "51", "Beyond|White");
    Key("PEN", "1", "Axis Line|Axis|2");
    Key("PEN", "2", "GridDot|Grid|1|Dot");
    Key("PEN", "3", "Thin|Grid|0|nonsense");
    Key("PEN", "4", "Default|Red|3|DASHDOT");
    Key("FONT", "1", "Chart Header|Arial|14|Bold");
    Key("FONT", "2", "Odd|Times|10|Fat|1|257");
    Key("FONT", "3", "NoSize|Courier New");
    Graph().InitObjects(0);
    EXPECT_EQ(1, Graph().IsInitialized());

    EXPECT_EQ(4, Graph().GetColorCount());  // Default, Axis, Grid, Last
    EXPECT_EQ(0x00FF00u, Graph().GetColorObject("Axis", 0)->colour);
    EXPECT_EQ(nullptr, Graph().GetColorObject("A", 0));
    EXPECT_EQ(nullptr, Graph().GetColorObject("Beyond", 0));
    ASSERT_NE(nullptr, Graph().GetColorObject("Last", 0));

    // Axis Line carries 0x00FF00, the colour Axis ended with after its later key. Thin shows two
    // fallbacks: width 0 becomes 1, and an unknown style text becomes 0.
    struct PenCase {
        const char* name;
        KlxColorValue colour;
        int width, style;
    } pens[] = {{"Axis Line", 0x00FF00, 2, 0}, {"GridDot", 0x0000FF, 1, 2}, {"Thin", 0x0000FF, 1, 0}, {"Default", 0x0000FF, 3, 3}};
    for (const PenCase& p : pens) {
        CKLX_Pen* pen = Graph().GetPenObject(p.name, 0);
        ASSERT_NE(nullptr, pen) << p.name;
        EXPECT_EQ(p.colour, pen->colour) << p.name;
        EXPECT_EQ(p.width, pen->width) << p.name;
        EXPECT_EQ(p.style, pen->style) << p.name;
        EXPECT_NE(nullptr, pen->pen.Get());
    }
    EXPECT_EQ(4, Graph().GetPenCount()) << "the Default key replaced the built-in default";

    CKLX_Font* header = Graph().GetFontObject("chart header", 0);
    ASSERT_NE(nullptr, header);
    // The height is the size negated, which in a Windows font description asks for the height of
    // the characters and not of the whole cell.
    EXPECT_EQ(-14, header->desc.height);
    EXPECT_EQ(14, header->size);
    EXPECT_EQ(700, header->desc.weight);
    EXPECT_EQ(1, header->desc.charSet);
    CKLX_Font* odd = Graph().GetFontObject("Odd", 0);
    ASSERT_NE(nullptr, odd);
    // The weight text Fat is not known and falls back to 400, where Bold gave 700.
    EXPECT_EQ(400, odd->desc.weight);
    EXPECT_EQ(1, odd->desc.italic);
    EXPECT_EQ(1, odd->desc.underline) << "the low byte of 257";
    EXPECT_STREQ("Times", odd->desc.face);
    CKLX_Font* noSize = Graph().GetFontObject("NoSize", 0);
    ASSERT_NE(nullptr, noSize);
    // A font text that ends after the face still makes an entry, with size 0.
    EXPECT_EQ(0, noSize->size);
    // No FONT key names Default, so this is the built-in entry.
    CKLX_Font* def = Graph().GetFontObject("Default", 0);
    ASSERT_NE(nullptr, def);
    EXPECT_STREQ("Arial", def->desc.face);
    EXPECT_EQ(12, def->size);
}

TEST_F(GraphTables, ReloadOnlyWhenAskedOrEmpty) {
    Key("COLOR", "1", "Axis|Blue");
    Graph().InitObjects(0);
    Key("COLOR", "1", "Axis|Red");
    // The table has entries, so this call without force does not read the changed key, and Axis
    // stays Blue.
    Graph().InitObjects(0);
    EXPECT_EQ(0xFF0000u, Graph().GetColorObject("Axis", 0)->colour);
    Graph().InitObjects(1);
    EXPECT_EQ(0x0000FFu, Graph().GetColorObject("Axis", 0)->colour);
    CKLXGraph::Release(0);
    // The table is empty while the initialised flag stays 1, so whether to load again has to
    // follow from the entries and not from the flag.
    EXPECT_EQ(0, Graph().GetColorCount());
    EXPECT_EQ(1, Graph().IsInitialized()) << "stays set across Release(0)";
    EXPECT_NE(nullptr, Graph().GetColor("Axis", 1)) << "a lookup that creates reloads the tables";
    // Default and Axis: the reload brought back the whole table and not just the colour asked for.
    EXPECT_EQ(2, Graph().GetColorCount());
}

// Callers can hold on to an entry and its handle, so adding under a known name, in whatever case,
// has to return the same entry. Equal values keep the brush as well. Changed values put a new
// brush into the same entry and delete the old one, which leaves the number of live objects as it
// was.
TEST_F(GraphTables, AddingTheSameValuesKeepsTheEntryAndItsObject) {
    CKLX_Color* first = Graph().AddColor("Mark", 0x123456);
    KlxGdiHandle brush = first->brush.Get();
    int live = KlxGdiLiveObjects();
    EXPECT_EQ(first, Graph().AddColor("MARK", 0x123456));
    EXPECT_EQ(brush, first->brush.Get());
    EXPECT_EQ(live, KlxGdiLiveObjects());
    EXPECT_EQ(first, Graph().AddColor("Mark", 0x654321)) << "replaced in place";
    EXPECT_EQ(0x654321u, first->colour);
    EXPECT_EQ(live, KlxGdiLiveObjects()) << "the old brush went with the new one";

    CKLX_Pen* pen = Graph().AddPen("P", 0xFF, 1, 0);
    EXPECT_EQ(pen, Graph().AddPen("p", 0xFF, 1, 0));
    CKLX_Font* font = Graph().AddFont("F", "Arial", 10, 400, 0, 0);
    EXPECT_EQ(font, Graph().AddFont("f", "ARIAL", 10, 400, 0, 0));
    // The text gives face, size, weight, italic and underline in this order, and blanks around the
    // numbers do not matter.
    EXPECT_EQ(font, Graph().AddFontFromSingleText("f", "Arial, 12 , 700,1,0"));
    EXPECT_EQ(12, font->size);
    EXPECT_EQ(700, font->desc.weight);
    EXPECT_EQ(1, font->desc.italic);
    // An underline of -1 comes out as 0; its low byte would have been 255.
    EXPECT_EQ(font, Graph().AddFontFromSingleText("f", "Arial,12,,0,-1"));
    EXPECT_EQ(400, font->desc.weight) << "an empty weight is normal";
    EXPECT_EQ(0, font->desc.underline);
}

// Both texts are longer than their fields. The face is cut to 31 characters because a Windows font
// description has 32 places, one of them for the end mark. A lookup with the full name of 150
// characters has to find the cut entry, or a name that long could be added but not found again.
TEST_F(GraphTables, LongNamesAndFacesAreCut) {
    std::string longName(150, 'n'), longFace(40, 'f');
    CKLX_Font* font = Graph().AddFont(longName.c_str(), longFace.c_str(), 10, 400, 0, 0);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(static_cast<size_t>(KLX_GRAPH_NAME_LEN), strlen(font->name));
    EXPECT_EQ(31u, strlen(font->desc.face));
    EXPECT_EQ(font, Graph().GetFontObject(longName.c_str(), 0));
}

TEST_F(GraphTables, APenThatCannotBeMadeLeavesTheTable) {
    LogRecorder log;
    Graph().AddPen("Good", 0, 1, 0);
    // Style 7 makes no pen. The failed attempt must not replace the working Good pen, and the next
    // one must not leave an entry Bad without a drawing object.
    EXPECT_EQ(nullptr, Graph().AddPen("Good", 0, 1, 7));
    EXPECT_EQ(nullptr, Graph().AddPen("Bad", 0, 1, -1));
    EXPECT_TRUE(log.Contains("Graph|0|Cannot create Pen"));
    EXPECT_EQ(1, Graph().GetPenCount());
    EXPECT_EQ(0, Graph().GetPenObject("Good", 0)->style);
}

TEST_F(GraphTables, MissingEntriesOnDemand) {
    Graph().InitObjects(0);
    // There is no pen Red, so the name is read as a colour text and the pen is made with width 1
    // and style 0.
    CKLX_Pen* red = Graph().GetPenObject("Red", 1);
    ASSERT_NE(nullptr, red);
    EXPECT_EQ(0x0000FFu, red->colour);
    EXPECT_EQ(1, red->width);
    EXPECT_EQ(0, red->style);
    CKLX_Color* odd = Graph().GetColorObject("no colour at all", 1);
    ASSERT_NE(nullptr, odd);
    EXPECT_EQ(0u, odd->colour) << "an unknown name is black";
    EXPECT_EQ(nullptr, Graph().GetFontObject("Missing", 0));
    // Fonts differ from colours and pens here: a missing name gets the Default entry itself, not a
    // new one, so both lookups give the same pointer.
    EXPECT_EQ(Graph().GetFontObject("Default", 0), Graph().GetFontObject("Missing", 1));
    EXPECT_EQ(Graph().GetFont("Default", 0), Graph().GetFont("Missing", 1));

    int colours = Graph().GetColorCount();
    // Default and the entry made above are both black by now, so two entries match the value and
    // Default has to win.
    EXPECT_EQ(Graph().GetColor("Default", 0), Graph().GetColorRGB(0, 1)) << "the first entry of that value";
    // A colour made by value is filed under its red, green and blue parts in decimal: 0x030201
    // becomes "1,2,3", the name it is found by below.
    EXPECT_NE(nullptr, Graph().GetColorRGB(0x030201, 1));
    EXPECT_EQ(colours + 1, Graph().GetColorCount());
    EXPECT_NE(nullptr, Graph().GetColorObject("1,2,3", 0));
    EXPECT_EQ(nullptr, Graph().GetColorRGB(0x0A0B0C, 0));
}

TEST_F(GraphTables, ChartDefaultsAskForTheBackgroundWhenTheColourTableIsMissing) {
    // The answer has to be set before the call, because the box is answered while InitIniCharts
    // runs.
    BoxAnswer() = KLX_IDNO;
    // White is asked for, but without a COLOR section the answer to the box decides, so the texts
    // expected below are those of the black set.
    Graph().InitIniCharts(GRAPH_WHITE, 0);
    ASSERT_EQ(1u, ShownBoxes().size());
    EXPECT_EQ("Chart Background Color", ShownBoxes()[0].caption);
    EXPECT_EQ("Do you prefer Charts with White background?\r\n\r\nYes=White Background, No=Black Background",
              ShownBoxes()[0].text);
    EXPECT_EQ(KLX_MB_YESNO | KLX_MB_ICONQUESTION, ShownBoxes()[0].style);
    CTxt v;
    IniReadTxt("COLOR", "4", "", v);
    EXPECT_STREQ("ChartBackground|Black", v);
    IniReadTxt("COLOR", "19", "", v);
    EXPECT_STREQ("PriceDownOff|0,100,0", v);
    IniReadTxt("PEN", "1", "", v);
    EXPECT_STREQ("Default|White|2", v);
    IniReadTxt("PEN", "19", "", v);
    EXPECT_STREQ("PriceDownOff|PriceDownOff|1", v);
    IniReadTxt("FONT", "3", "", v);
    EXPECT_STREQ("Chart Axis|Arial|12", v);
}

// One colour key is enough for the colour table to count as present, so no question is asked and
// GRAPH_WHITE holds. Keys that exist keep their values and the gaps are filled, such as COLOR 4
// with a white background.
TEST_F(GraphTables, ChartDefaultsUnforcedFillOnlyMissingKeys) {
    Key("COLOR", "1", "Default|Green");
    Key("PEN", "5", "Axis Line|Axis|4");
    Key("FONT", "2", "Chart Header|Times|30");
    Graph().InitIniCharts(GRAPH_WHITE, 0);
    EXPECT_TRUE(ShownBoxes().empty());
    CTxt v;
    IniReadTxt("COLOR", "1", "", v);
    EXPECT_STREQ("Default|Green", v);
    IniReadTxt("COLOR", "4", "", v);
    EXPECT_STREQ("ChartBackground|White", v);
    IniReadTxt("PEN", "5", "", v);
    EXPECT_STREQ("Axis Line|Axis|4", v);
    // Forced: colours and pens replaced, fonts never.
    Graph().InitIniCharts(GRAPH_BLACK, 1);
    // The same keys now carry the black set: the default colour turns White, and the pen width of
    // 4 goes back to 2.
    IniReadTxt("COLOR", "1", "", v);
    EXPECT_STREQ("Default|White", v);
    IniReadTxt("PEN", "5", "", v);
    EXPECT_STREQ("Axis Line|Axis|2", v);
    IniReadTxt("FONT", "2", "", v);
    EXPECT_STREQ("Chart Header|Times|30", v);
}

TEST_F(GraphTables, OtherWindowSetsForceWhenTheColourTableIsMissing) {
    Key("PEN", "1", "Default|Red|9");
    // The argument 0 asks for no force, yet the missing COLOR section forces the set, so the pen
    // key written above is replaced.
    Graph().InitIniMatrix(0);
    CTxt v;
    IniReadTxt("PEN", "1", "", v);
    EXPECT_STREQ("Default|Blue|1", v);
    IniReadTxt("FONT", "2", "", v);
    EXPECT_STREQ("ToolTip|Courier New|12", v);
    Key("PEN", "1", "Default|Red|9");
    Graph().InitIniForm(0);
    IniReadTxt("PEN", "1", "", v);
    EXPECT_STREQ("Default|Red|9", v) << "the colour table exists now: nothing forced";
    IniReadTxt("FONT", "7", "", v);
    EXPECT_STREQ("EditBold|Arial|16|Bold|1", v);
    // With force the default colour is written although the colour table exists.
    Graph().InitIniTAT(1);
    IniReadTxt("COLOR", "1", "", v);
    EXPECT_STREQ("Default|Black", v);
}

TEST_F(GraphTables, ReleaseEndsTheSingleton) {
    CKLXGraph* first = CKLXGraph::Instance();
    first->AddColor("X", 1);
    // A value other than the default, so that the reset to -1 by Release(0) can be seen.
    first->DataPar(0).firstFrame = 3;
    CKLXGraph::Release(0);
    EXPECT_EQ(first, CKLXGraph::Instance());
    EXPECT_EQ(-1, first->DataPar(0).firstFrame);
    // Ends the object itself, so first must not be used after this line.
    CKLXGraph::Release(1);
    CKLXGraph* second = CKLXGraph::Instance();
    ASSERT_NE(nullptr, second);
    // The new table is known by its empty state. Its address proves nothing, since the memory of
    // the old one may be handed out again.
    EXPECT_EQ(0, second->GetColorCount());
    EXPECT_EQ(0, second->IsInitialized());
}

TEST(GraphRecords, ColourArithmetic) {
    // The parts are shifted one by one and held within 0 to 255: red 5 + 5 is 0x0A, green 240 + 20
    // stops at 0xFF, blue 16 - 30 stops at 0.
    EXPECT_EQ(0x00FF0Au, CKLX_Color::ShiftColor(0x10F005, 5, 20, -30));
    // The highest byte of the argument is dropped and the others are inverted: 0x10 becomes 0xEF
    // and 0x00 becomes 0xFF.
    EXPECT_EQ(0xEFFFFFu, CKLX_Color::InvertColor(0xFF100000));
}

// A wide pen draws on both sides of its path, so the path moves inwards with the width. For width
// 3 the top goes from 20 to 21 (3 / 2), and right and bottom go from 50 and 60 to 48 and 58 (4 /
// 2). The first point stays on the outer left edge, and the last lies the width above the first,
// at 21 - 3 = 18. Width 0 leaves the rectangle as it is and ends where it began.
TEST(GraphRecords, OutlineCornersOfDrawRect) {
    struct Case {
        int width;
        KlxPoint corners[5];
    } cases[] = {
        {0, {{10, 20}, {50, 20}, {50, 60}, {10, 60}, {10, 20}}},
        {1, {{10, 20}, {49, 20}, {49, 59}, {10, 59}, {10, 19}}},
        {2, {{10, 21}, {49, 21}, {49, 59}, {11, 59}, {11, 19}}},
        {3, {{10, 21}, {48, 21}, {48, 58}, {11, 58}, {11, 18}}},
    };
    for (const Case& c : cases) {
        KlxPoint got[5];
        CKLXGraph::DrawRectPoints(KlxRect{10, 20, 50, 60}, c.width, got);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(c.corners[i], got[i]) << "width " << c.width << " corner " << i;
    }
}

TEST(GraphRecords, FrameParameters) {
    CKLXChartDataPar a, b;
    a.firstFile = "C:/Data/One.txt";
    b.firstFile = "c:/data/one.TXT";
    // File names are compared without regard to case, as Windows does; the frame counts in the
    // comparison too.
    EXPECT_TRUE(a == b);
    b.frame.right = 3;
    EXPECT_FALSE(a == b);
    // A file that is not there gives the time -1, and so does a name that was not set.
    a.RefreshTimes();
    EXPECT_EQ(-1, a.firstTime);
    EXPECT_EQ(-1, a.secondTime);
    CKLXChartDataPar c(a);
    EXPECT_TRUE(c == a);
}
