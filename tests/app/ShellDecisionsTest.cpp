// The desktop program's portable decisions: run mode, first file, drops, list texts, tree clicks.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/quonel/DropPlan.h"
#include "app/quonel/FirstFile.h"
#include "app/quonel/ListText.h"
#include "app/quonel/RunMode.h"
#include "app/quonel/TreeCommands.h"

// The name is compared as a whole, so "Dravik2" and "MyDravik" stay normal although they contain a
// known name. An empty or null name is normal too, which makes Normal the fallback.
TEST(RunMode, ChosenByTheWholeBaseNameIgnoringCase) {
    struct Case {
        const char* name;
        QuonelRunMode mode;
    } cases[] = {
        {"Vostrel", QuonelRunMode::Normal},        {"VNTRPos", QuonelRunMode::WalkForward},
        {"vntrpos", QuonelRunMode::WalkForward},   {"Dravik", QuonelRunMode::Compact},
        {"DRAVIK", QuonelRunMode::Compact},        {"Dravik2", QuonelRunMode::Normal},
        {"MyDravik", QuonelRunMode::Normal},       {"VostrelAutoSave", QuonelRunMode::AutoSave},
        {"vostrelautosave", QuonelRunMode::AutoSave}, {"", QuonelRunMode::Normal},
        {nullptr, QuonelRunMode::Normal},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseRunMode(c.name), c.mode) << (c.name ? c.name : "(null)");
    // Registering file types is tied to the mode: Normal and AutoSave do it, the two special
    // window modes do not.
    EXPECT_TRUE(RunModeRegistersFileTypes(QuonelRunMode::Normal));
    EXPECT_TRUE(RunModeRegistersFileTypes(QuonelRunMode::AutoSave));
    EXPECT_FALSE(RunModeRegistersFileTypes(QuonelRunMode::WalkForward));
    EXPECT_FALSE(RunModeRegistersFileTypes(QuonelRunMode::Compact));
}

namespace {
// The files that exist for the current case. FakeExists receives nothing but a path, so the set
// lives outside the test and must be filled before each call of ChooseFirstFile.
std::set<std::string> g_existing;
// Compares the text exactly, so a path joined with a doubled or missing slash counts as a missing
// file.
bool FakeExists(const char* path) { return g_existing.count(path) > 0; }
}  // namespace

// The candidates are tried in order: the command line without asking whether it exists, then
// CurrFile if it exists, then Stock.qonl in the program folder. Null and empty both mean that a
// candidate is not given.
TEST(FirstFile, CommandLineThenCurrFileThenStock) {
    struct Case {
        const char* commandLine;
        const char* currFile;
        std::set<std::string> existing;
        const char* path;
        const char* missing;
    } cases[] = {
        // The command line wins, even over an existing CurrFile; its own open reports a missing file.
        {"C:/t/a.csv", "C:/t/b.qonl", {"C:/t/b.qonl"}, "C:/t/a.csv", ""},
        {"", "C:/t/b.qonl", {"C:/t/b.qonl", "C:/p/Stock.qonl"}, "C:/t/b.qonl", ""},
        {nullptr, "C:/t/gone.qonl", {"C:/p/Stock.qonl"}, "C:/p/Stock.qonl", ""},
        {nullptr, "", {"C:/p/Stock.qonl"}, "C:/p/Stock.qonl", ""},
        // Nothing to open: the box names the Stock.qonl path, and the document starts empty.
        {nullptr, "C:/t/gone.qonl", {}, "", "Cannot find file C:/p/Stock.qonl"},
    };
    for (const Case& c : cases) {
        g_existing = c.existing;
        QuonelFirstFile choice = ChooseFirstFile(c.commandLine, c.currFile, "C:/p", FakeExists);
        EXPECT_STREQ(choice.path, c.path);
        EXPECT_STREQ(choice.missingMessage, c.missing);
    }
    // A program folder that already ends in a slash must not get a second one; "C:/p//Stock.qonl"
    // would not be found in the set.
    g_existing = {"C:/p/Stock.qonl"};
    EXPECT_STREQ(ChooseFirstFile(nullptr, nullptr, "C:/p/", FakeExists).path, "C:/p/Stock.qonl");
}

// For a single file, choice 1 merges, 2 replaces, 3 compares and 0 cancels. With several files,
// comparing is not possible and gives None. The rule that an empty document takes the file holds
// for exactly one file and only when there is a document: one file with choice 0 opens, three
// files with choice 0 do nothing.
TEST(DropPlan, DecisionTable) {
    using A = QuonelDropAction;
    struct Case {
        int files, choice;
        bool hasDocument, setEmpty;
        A action;
        // openDirect marks the plain opening of one file. Replacing with three files instead sets
        // reset and askName: the set is emptied first and the result needs a name, as in a merge.
        bool askName, reset, openDirect;
    } cases[] = {
        {0, 1, true, false, A::None, false, false, false},
        {1, 1, true, false, A::Merge, true, false, false},
        {1, 2, true, false, A::Replace, false, false, true},
        {1, 3, true, false, A::Compare, false, false, false},
        {1, 0, true, false, A::None, false, false, false},
        // An empty document takes the file whatever was chosen, cancel included.
        {1, 0, true, true, A::Replace, false, false, true},
        {1, 1, true, true, A::Replace, false, false, true},
        {1, 3, true, true, A::Replace, false, false, true},
        {1, 0, false, true, A::None, false, false, false},
        {3, 1, true, false, A::Merge, true, false, false},
        {3, 2, true, false, A::Replace, true, true, false},
        {3, 3, true, false, A::None, false, false, false},
        {3, 0, true, true, A::None, false, false, false},
    };
    for (const Case& c : cases) {
        QuonelDropPlan plan = PlanDrop(c.files, c.choice, c.hasDocument, c.setEmpty);
        // Adds the case's inputs to the message of whichever check below fails.
        SCOPED_TRACE(testing::Message() << c.files << " files, choice " << c.choice << ", empty " << c.setEmpty);
        EXPECT_EQ(plan.action, c.action);
        EXPECT_EQ(plan.askMergeName, c.askName);
        EXPECT_EQ(plan.resetFirst, c.reset);
        EXPECT_EQ(plan.openDirect, c.openDirect);
    }
}

// The plus is a mark and not part of the caption. Trailing blanks stay in the caption and count
// for the width: "All Trades" with three blanks is measured as 13 characters, each blank as an
// underscore.
TEST(ListText, HeaderPlusMeansRightAlignedAndBlanksMeasureAsUnderscores) {
    QuonelListColumn right = ParseListHeader("+All Trades   ");
    EXPECT_TRUE(right.rightAlign);
    EXPECT_STREQ(right.caption, "All Trades   ");
    EXPECT_STREQ(right.measureText, "All_Trades___");
    QuonelListColumn left = ParseListHeader("Unit  ");
    EXPECT_FALSE(left.rightAlign);
    EXPECT_STREQ(left.caption, "Unit  ");
    QuonelListColumn empty = ParseListHeader(nullptr);
    EXPECT_FALSE(empty.rightAlign);
    EXPECT_STREQ(empty.caption, "");
}

TEST(ListText, CellsAreTabFieldsAndMissingOnesEmpty) {
    const char* row = "Net Profit\t$\t123.5\t\t-7";
    const char* expected[] = {"Net Profit", "$", "123.5", "", "-7", "", ""};
    // One text is used for all cells on purpose: at index 5, past the last field, the "-7" of
    // index 4 must be cleared and not left standing.
    CTxt cell;
    for (int i = 0; i < 7; ++i) {
        GetListCell(row, i, cell);
        EXPECT_STREQ(cell, expected[i]) << i;
    }
    GetListCell("", 0, cell);
    EXPECT_STREQ(cell, "");
    GetListCell(nullptr, 1, cell);
    EXPECT_STREQ(cell, "");
}

// From image 5 on, the tested odd images are branches and give GrpAll with the type, the even ones
// are groups and give Grp with the group's number. Image 2 is a position and reacts to a click
// only. The roots, images 0 and 1, give PosAll unless their data is 0, as with no positions.
TEST(TreeCommands, ImageAndDataGiveTheViewCommand) {
    using S = QuonelItemShow;
    struct Case {
        int image, data;
        S how;
        const char* command;  // empty: nothing shown
    } cases[] = {
        {0, 25, S::SingleClick, "PosAll"},  {1, 25, S::SingleClick, "PosAll"},  {0, 0, S::SingleClick, ""},
        {2, 7, S::SingleClick, "ShowPos/7"}, {2, 7, S::ShowItem, ""},          {5, 2, S::SingleClick, "GrpAll/2"},
        {6, 14, S::SingleClick, "Grp/14"},  {6, 14, S::ShowItem, "Grp/14"},   {12, 3, S::SingleClick, ""},
        {11, 5, S::SingleClick, "GrpAll/5"}, {27, 13, S::SingleClick, "GrpAll/13"}, {28, 40, S::SingleClick, "Grp/40"},
        {25, 12, S::ShowItem, "GrpAll/12"}, {26, 9, S::ShowItem, ""},          {27, 13, S::ShowItem, ""},
        {29, 1, S::SingleClick, ""},
    };
    for (const Case& c : cases) {
        CTxt command;
        // The return value and the text must agree: false goes with an empty command.
        bool shows = QuonelItemViewCommand(c.image, c.data, c.how, command);
        EXPECT_EQ(shows, *c.command != 0) << c.image << "/" << c.data;
        EXPECT_STREQ(command, c.command) << c.image << "/" << c.data;
    }
}
