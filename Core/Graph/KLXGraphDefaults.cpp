// The default entries that the program writes into the INI file for each kind of window.
#include "Core/Graph/KLXGraph.h"
#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include <cstdio>

namespace {
// Writes texts[i] to key i + 1 of the section.
template <size_t N>
void WriteKeys(const char* section, const char* const (&texts)[N], int force, int firstKey = 1) {
    // The index counts from 0 and the keys from firstKey: 11 texts with firstKey 9 fill keys 9 to
    // 19. The loader reads keys 1 to 50 only, so a list must end by key 50.
    for (size_t i = 0; i < N; ++i) {
        char key[8];
        snprintf(key, sizeof(key), "%d", firstKey + static_cast<int>(i));
        IniDefaultTxt(section, key, texts[i], force);
    }
}

// Key 1 stands for the whole colour table: a result of 0 or less for it counts as no table. Ask
// before writing anything, because writing COLOR key 1 changes the answer.
bool ColorKeyOneMissing() {
    CTxt first;
    return IniReadTxt("COLOR", "1", "", first) <= 0;
}

// The window sets of other programs of the family: a missing colour table forces every write.
template <size_t C, size_t P, size_t F>
int WriteSet(int force, const char* const (&colors)[C], const char* const (&pens)[P], const char* const (&fonts)[F]) {
    // Has to run before the first WriteKeys, which fills the very key it looks at.
    if (ColorKeyOneMissing()) force = 1;
    WriteKeys("COLOR", colors, force);
    WriteKeys("PEN", pens, force);
    // Fonts get force 0 even when a missing colour table has forced the colours and pens.
    WriteKeys("FONT", fonts, 0);
    return 0;
}
}  // namespace

// Writes only the INI file. Tables that are already loaded keep their old values until InitObjects
// runs with reload 1. It can stop to ask the user, and the answer then replaces both the set and
// the force that the caller passed.
int CKLXGraph::InitIniCharts(GraphColorSet set, int force) {
    if (ColorKeyOneMissing()) {
        int answer = KlxMsgBox(nullptr,
                               "Do you prefer Charts with White background?\r\n\r\nYes=White Background, No=Black Background",
                               "Chart Background Color", KLX_MB_YESNO | KLX_MB_ICONQUESTION);
        // Every answer other than Yes selects the black set.
        set = answer == KLX_IDYES ? GRAPH_WHITE : GRAPH_BLACK;
        force = 1;
    }
    // The white and black lists hold the same eight names in the same order, so each name keeps
    // its key (1 to 8) whichever set is written. Keep them in step: a ninth entry would collide
    // with the shared colours, which start at key 9.
    static const char* const kWhite[] = {"Default|Black", "PriceHighLow|Black", "Grid|Black", "ChartBackground|White",
                                         "Neutral|Blue",  "Axis|Blue",          "AreaGain|192,255,192",
                                         "AreaLoss|255,192,210"};
    static const char* const kBlack[] = {"Default|White", "PriceHighLow|White", "Grid|White", "ChartBackground|Black",
                                         "Neutral|White", "Axis|White",         "AreaGain|30,100,0",
                                         "AreaLoss|94,0,26"};
    // Shared by both sets, at keys 9 to 19. The second field is a colour text for GetColorRef, so
    // words and "r,g,b" triples can be mixed.
    static const char* const kBothColors[] = {
        "Volume|Blue",        "TickBackground|LightCyan", "Border|Grey",         "Positive|Green",
        "Negative|Red",       "PriceUp|Green",            "PriceDown|Red",       "AreaNeutral|157,206,255",
        "HLCHighLow|Green",   "PriceUpOff|140,0,0",       "PriceDownOff|0,100,0"};
    static const char* const kWhitePen[] = {"Default|Black|2"};
    static const char* const kBlackPen[] = {"Default|White|2"};
    // Fields are name, colour, width and an optional style word, solid when left out. The colour
    // is mostly the name of a COLOR entry, which lets one pen list serve both sets: "Axis
    // Line|Axis|2" is a blue pen of width 2 in the white set and a white one in the black set.
    // Renaming a colour entry means changing its pens here too.
    static const char* const kBothPens[] = {
        "PriceUp|PriceUp|1",           "PriceDown|PriceDown|1",     "PriceHighLow|PriceHighLow|1",
        "Axis Line|Axis|2",            "Axis Marks|Axis|1",         "GridDot|Grid|1|Dot",
        "GridLine|Grid|1",             "Volume|Volume|1",           "Positive|Positive|3",
        "Negative|Negative|3",         "Border|ChartBackground|1",  "NegativeThin|Negative|1",
        "PositiveThin|Positive|1",     "NeutralThin|Neutral|1",     "Neutral|Neutral|3",
        "HLCHighLow|HLCHighLow|1",     "PriceUpOff|PriceUpOff|1",   "PriceDownOff|PriceDownOff|1"};
    // Fields are name, face, size and weight word. Without a weight word the loader uses 400,
    // while "Bold" gives 700.
    static const char* const kFonts[] = {"Default|Arial|20", "Chart Header|Arial|12|Bold", "Chart Axis|Arial|12",
                                         "Chart Text|Arial|12|Bold"};
    // Any set other than GRAPH_WHITE is written as black.
    const bool white = set == GRAPH_WHITE;
    WriteKeys("COLOR", white ? kWhite : kBlack, force);
    // The 9 and the 2 in the pen call below follow from the lengths of the lists written first:
    // eight colours and one pen.
    WriteKeys("COLOR", kBothColors, force, 9);
    WriteKeys("PEN", white ? kWhitePen : kBlackPen, force);
    WriteKeys("PEN", kBothPens, force, 2);
    WriteKeys("FONT", kFonts, 0);
    return 0;
}

// The form, matrix and TAT sets start at key 1 of the same sections as the chart set, so they
// compete for the same keys if used on one INI file.
int CKLXGraph::InitIniForm(int force) {
    static const char* const kColors[] = {"Default|Black", "Background|Grey", "HighLight|Red"};
    // The pen "Background" takes its colour from the entry "Background" here, so Grey (192, 192,
    // 192) reaches it through GetColorRef's table search.
    static const char* const kPens[] = {"Default|Black|2", "Background|Background|1"};
    // The optional fifth field is the italic flag, which "EditBold" sets to 1.
    static const char* const kFonts[] = {"Default|Arial|12", "Menu|Arial|16|Bold", "Small|Arial|10",
                                         "Bold|Arial|12|Bold", "Label|Arial|12",   "Edit|Arial|12",
                                         "EditBold|Arial|16|Bold|1", "Frame|Arial|10"};
    return WriteSet(force, kColors, kPens, kFonts);
}

int CKLXGraph::InitIniMatrix(int force) {
    static const char* const kColors[] = {"Default|Blue", "Background|Grey", "Header|LightGrey"};
    // Blue is a fixed colour word, so these pens do not depend on the colour entries above.
    static const char* const kPens[] = {"Default|Blue|1", "Frame|Blue|2"};
    static const char* const kFonts[] = {"Default|Arial|12", "ToolTip|Courier New|12", "Symbol|Arial|16"};
    return WriteSet(force, kColors, kPens, kFonts);
}

int CKLXGraph::InitIniTAT(int force) {
    static const char* const kColors[] = {"Default|Black", "Background|Grey"};
    static const char* const kPens[] = {"Default|Black|2"};
    static const char* const kFonts[] = {"Default|Arial|12", "Main|Arial|12",        "Time|Arial|12",
                                         "Small|Arial|10",   "ToolTip|Courier New|12", "Active|Arial|12|Bold"};
    return WriteSet(force, kColors, kPens, kFonts);
}
