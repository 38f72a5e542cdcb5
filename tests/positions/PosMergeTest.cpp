// Merging another position file into the set: into a new named file (menu), appended in memory
// (a dropped file), the name form, and every way the merge ends early.
#include <initializer_list>
#include <tuple>

#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include "FakePosPrompts.h"
#include "PosFilesTestSupport.h"

namespace {

// Two positions in one file, three in the other, entered in turns, so the merged order interleaves.
const PosSpec kOurs[] = {
    {"ES", 20140106, 93000, 20140106, 100000, 1, 1830, 1832, 100, 2, 1, "a"},
    {"NQ", 20140108, 110000, 20140108, 150000, -2, 3500, 3490, 400, 4, 3, "b"},
};
// The last row is entered before all the others, so a merge that just appended would leave the set
// out of order. The number before the label, 0 to 4 across both files, is the place each position
// takes after merging.
const PosSpec kTheirs[] = {
    {"ES", 20140107, 93000, 20140107, 94000, 1, 1830, 1825, -250, 2, 2, "c"},
    {"YM", 20140109, 100000, 20140110, 100000, 3, 16000, 16010, 90, 3, 4, "a"},
    {"ES", 20140103, 120000, 20140103, 130000, -1, 1820, 1815, 250, 2, 0, "c"},
};

// The path goes into filePath because SaveZVM writes to the file named there. A failure is
// reported with EXPECT, since ASSERT cannot be used in a function that returns a value.
std::string WritePositionFile(const std::string& path, std::initializer_list<PosSpec> positions) {
    CPosSet set;
    FillSet(set, positions);
    set.filePath = path.c_str();
    CTxt message;
    EXPECT_EQ(set.SaveZVM(message, 0, 0), 0) << message;
    return path;
}

// Types, value texts and counts of the groups, in order.
std::vector<std::tuple<int, std::string, int>> Groups(const CPosSet& set) {
    std::vector<std::tuple<int, std::string, int>> v;
    for (int i = 0; i < set.GetGroupCount(); ++i) {
        const CPosGroup* g = set.GetGroup(i);
        // The text is copied into a std::string so that tuples compare by content and not by
        // pointer.
        v.emplace_back(g->type, std::string(static_cast<const char*>(g->valueText)), g->stats.GetPosCount());
    }
    return v;
}

// Statistics are compared with a tolerance, the records byte for byte. The ASSERT on the counts
// leaves the function before the last loop could read past the end of the shorter set.
void ExpectSameStatistics(const CPosSet& a, const CPosSet& b) {
    for (int column = 0; column < CPosStats::kColumns; ++column)
        for (int v = 0; v < PosVal::kCount; ++v)
            EXPECT_TRUE(Near(a.GetStats().GetVal(column, v), b.GetStats().GetVal(column, v)))
                << "column " << column << " value " << v;
    ASSERT_EQ(a.GetPosCount(), b.GetPosCount());
    for (int i = 0; i < a.GetPosCount(); ++i)
        EXPECT_EQ(RecordBytes(*a.GetPos(i)), RecordBytes(*b.GetPos(i))) << i;
}

class PosMerge : public PosFilesTest {
protected:
    // The base class comes first because both files are written into its folder. Open returns the
    // number of positions read, here 2, and makes Ours.qonl the program's last file, which later
    // tests rely on.
    void SetUp() override {
        PosFilesTest::SetUp();
        ours = WritePositionFile(folder.File("Ours.qonl"), {kOurs[0], kOurs[1]});
        theirs = WritePositionFile(folder.File("Theirs.qonl"), {kTheirs[0], kTheirs[1], kTheirs[2]});
        CTxt error;
        ASSERT_EQ(set.Open(ours.c_str(), error, 0), 2) << error;
    }

    // A fresh set opened from path, as the program opens it.
    static void OpenFresh(CPosSet& fresh, const std::string& path) {
        CTxt error;
        ASSERT_GE(fresh.Open(path.c_str(), error, 0), 0) << error;
    }

    // Stands in for the dialogs. Answers are set before the call and used up in turn; with none
    // left, a form counts as cancelled.
    FakePosPrompts prompts;
    std::string ours, theirs;
    CPosSet set;
};

}  // namespace

TEST_F(PosMerge, MenuMergeWritesANewFileAndReopensTheSetFromIt) {
    // The blanks around the name are trimmed, and the new file gets the extension .qonl in the
    // folder of the current one.
    prompts.formAnswers = {"  Merged  "};
    CTxt error;
    // The last argument 1 is the menu's way, which asks for a name and writes a file; 0 is the
    // dropped file's way. The result is the number of positions afterwards, 2 + 3.
    EXPECT_EQ(set.Merge(error, theirs.c_str(), nullptr, 1), 5) << error;

    const std::string merged = folder.File("Merged.qonl");
    EXPECT_STREQ(set.currentFile, merged.c_str());
    EXPECT_STREQ(set.filePath, merged.c_str());
    EXPECT_STREQ(set.setName, "*MergedData*");
    CTxt last;
    IniReadTxt("Vostrel", "CurrFile", "", last);
    EXPECT_STREQ(last, merged.c_str());
    EXPECT_EQ(prompts.formCaption, "Enter Details for new Merge");
    EXPECT_EQ(prompts.formLines, std::vector<std::string>{"Edit|New Merge File Name:|20|NewFileName"});
    EXPECT_EQ(prompts.openFileCalls, 0);
    // The wait display was shown at least once and each start was matched by an end.
    EXPECT_EQ(prompts.waitDepth, 0);
    EXPECT_GE(prompts.waitMaxDepth, 1);

    // Reading the file into a second set shows that what was written equals what the merged set
    // holds in memory.
    CPosSet fresh;
    OpenFresh(fresh, merged);
    EXPECT_STREQ(fresh.setName, "*MergedData*");
    ExpectSameStatistics(set, fresh);
    EXPECT_EQ(Groups(set), Groups(fresh));
}

TEST_F(PosMerge, MenuMergeChoosesTheFileInTheDialog) {
    prompts.openFileAnswers = true;
    prompts.openFileAnswer = theirs;
    prompts.formAnswers = {"FromDialog"};
    CTxt error;
    EXPECT_EQ(set.Merge(error, nullptr, nullptr, 1), 5) << error;
    EXPECT_EQ(prompts.openFileFilter,
              "Performance Data Files|*.qonl|Tradestation MHT Files|*.mht|All Files (*.*)|*.*||");
    // The dialog starts from the current set's file, with backslashes whatever the path was
    // written with.
    std::string initial = ours;
    for (char& c : initial)
        if (c == '/') c = '\\';
    EXPECT_EQ(prompts.openFileInitialName, initial);
    EXPECT_STREQ(set.currentFile, folder.File("FromDialog.qonl").c_str());
}

TEST_F(PosMerge, DroppedFileIsAppendedInMemoryWithoutDuplicateGroups) {
    // Groups must exist before the merge, or the comparison with a fresh set could not reveal old
    // groups left beside the new ones.
    const int groupsBefore = set.GetGroupCount();
    ASSERT_GT(groupsBefore, 0);
    CTxt error;
    EXPECT_EQ(set.Merge(error, theirs.c_str(), nullptr, 0), 5) << error;
    EXPECT_STREQ(set.setName, "*MergedData*");
    EXPECT_STREQ(set.filePath, ours.c_str()) << "a set with a file keeps it";
    EXPECT_EQ(prompts.formLines.size(), 0u);

    // The same positions saved and opened afresh give the same statistics and groups.
    CTxt saved(folder.File("Saved.qonl").c_str());
    // Saving goes by filePath, so it is pointed at the new file and then put back. The variable
    // saved first holds the path and then receives the message, which is why the path is built
    // again for OpenFresh.
    const CTxt keep(set.filePath);
    set.filePath = static_cast<const char*>(saved);
    ASSERT_EQ(set.SaveZVM(saved, 0, 0), 0) << saved;
    set.filePath = static_cast<const char*>(keep);
    CPosSet fresh;
    OpenFresh(fresh, folder.File("Saved.qonl"));
    ExpectSameStatistics(set, fresh);
    EXPECT_EQ(Groups(set), Groups(fresh));
    for (int i = 1; i < set.GetPosCount(); ++i)
        EXPECT_LE(set.GetPos(i - 1)->entry.GetDT(), set.GetPos(i)->entry.GetDT()) << "in set order";
}

TEST_F(PosMerge, DroppedFileIntoAnEmptySetTakesItsFile) {
    CPosSet empty;
    CTxt error;
    // An empty set may receive a dropped file and then takes over its path, whereas the menu's
    // merge refuses an empty set with -1.
    EXPECT_EQ(empty.Merge(error, theirs.c_str(), nullptr, 0), 3) << error;
    EXPECT_STREQ(empty.filePath, theirs.c_str());
    EXPECT_STREQ(empty.currentFile, theirs.c_str());
    CTxt last;
    IniReadTxt("Vostrel", "CurrFile", "", last);
    EXPECT_STREQ(last, theirs.c_str());
}

TEST_F(PosMerge, DroppedFileThenSavedUnderANewNameAsTheWindowDoes) {
    CTxt error, newPath;
    prompts.formAnswers = {"Both"};
    // The name is asked for before anything is merged, so a cancelled form would leave the set as
    // it was. SaveMerged then gets null for the other set, because its positions are already in
    // this one.
    ASSERT_EQ(set.AskMergeName(newPath, error), 0);
    ASSERT_EQ(set.Merge(error, theirs.c_str(), nullptr, 0), 5) << error;
    EXPECT_EQ(set.SaveMerged(nullptr, newPath, error), 5) << error;
    EXPECT_STREQ(set.currentFile, folder.File("Both.qonl").c_str());
    EXPECT_STREQ(set.setName, "*MergedData*");
}

TEST_F(PosMerge, EndsEarlyWithItsCodeAndText) {
    CTxt error;
    CPosSet empty;
    EXPECT_EQ(empty.Merge(error, theirs.c_str(), nullptr, 1), -1);
    EXPECT_STREQ(error, "No Performance data loaded to merge");

    EXPECT_EQ(set.Merge(error, nullptr, nullptr, 1), -2) << "dialog cancelled";
    EXPECT_STREQ(error, "File Merge aborted");

    prompts.openFileAnswers = true;
    // Neither the extension nor the direction of the slashes matters to the check. No file of this
    // name exists, yet the result is -3 and not -7, so the names are compared before anything is
    // opened.
    std::string own = ours.substr(0, ours.size() - 5) + ".CSV";  // the same file by name, another case
    for (char& c : own)
        if (c == '/') c = '\\';
    prompts.openFileAnswer = own;
    EXPECT_EQ(set.Merge(error, nullptr, nullptr, 1), -3);
    EXPECT_EQ(std::string(error),
              "The selected file is already loaded in the current data set:\r\n\r\nFile:\t" + own);

    const std::string missing = folder.File("Missing.qonl");
    EXPECT_EQ(set.Merge(error, missing.c_str(), nullptr, 1), -7);
    EXPECT_NE(std::string(error).find("Cannot open"), std::string::npos) << error;

    // The file itself opens here; it is the form without an answer that ends the merge. The
    // earlier failures stop before the form is reached.
    EXPECT_EQ(set.Merge(error, theirs.c_str(), nullptr, 1), -4) << "name form cancelled";
    EXPECT_STREQ(error, "User aborted merge");

    EXPECT_EQ(set.GetPosCount(), 2) << "the set is as it was";
    EXPECT_STREQ(set.currentFile, ours.c_str());
    CTxt last;
    IniReadTxt("Vostrel", "CurrFile", "", last);
    EXPECT_STREQ(last, ours.c_str()) << "opening the other file does not make it the program's last file";
}

TEST_F(PosMerge, NameFormAsksAgainUntilTheNameIsNew) {
    // Seven names are refused for different reasons and the eighth is accepted. "Theirs" fails
    // because Theirs.qonl is already in the folder.
    prompts.formAnswers = {"NewFileName", "  ", "..", "sub/Name", "sub\\Name", "C:Name", "Theirs", "theirs2"};
    CTxt path, error;
    ASSERT_EQ(set.AskMergeName(path, error), 0);
    EXPECT_STREQ(path, folder.File("theirs2.qonl").c_str());

    // The first form offers the default name, each later one the answer just refused. The blank
    // answer comes back as an empty text because it was trimmed.
    const std::vector<std::string> shown = {"NewFileName", "NewFileName", "",       "..",
                                            "sub/Name",    "sub\\Name",   "C:Name", "Theirs"};
    ASSERT_EQ(prompts.formLines.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(prompts.formLines[i], "Edit|New Merge File Name:|20|" + shown[i]) << i;

    // One message for each refusal: the unchanged default, the missing name, four names that are
    // not plain file names, and the existing file.
    ASSERT_EQ(prompts.messages.size(), 7u);
    EXPECT_EQ(prompts.messages[0].text, "Enter a new Merge filename");
    EXPECT_EQ(prompts.messages[1].text, "Merge filename is missing");
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(prompts.messages[static_cast<size_t>(i)].text.rfind("Enter a file name without folder:", 0),
                  0u)
            << prompts.messages[static_cast<size_t>(i)].text;
    EXPECT_EQ(prompts.messages[6].text,
              "This filename exists already - enter a different name:\r\n\r\n" + folder.File("Theirs.qonl"));
    for (const auto& m : prompts.messages) EXPECT_EQ(m.icon, KLX_MB_ICONINFORMATION);

    prompts.formLines.clear();
    // The answers are used up, so the form is cancelled. AskMergeName reports this as -3, while
    // Merge gives -4 with the same text.
    EXPECT_EQ(set.AskMergeName(path, error), -3);
    EXPECT_STREQ(error, "User aborted merge");
}

TEST_F(PosMerge, FailedSaveLeavesTheSetAsItWasAndDoesNotReopen) {
    // The folder does not exist, so opening the output fails and the set must still name its old
    // file.
    const std::string unwritable = folder.File("no-such-folder/Merged.qonl");
    CTxt error;
    EXPECT_EQ(set.SaveMerged(nullptr, unwritable.c_str(), error), -8);
    EXPECT_NE(std::string(error).find("Cannot open output"), std::string::npos) << error;
    EXPECT_STREQ(set.filePath, ours.c_str());
    EXPECT_STREQ(set.currentFile, ours.c_str());
    EXPECT_EQ(set.GetPosCount(), 2);

    // With a second set given, its position must not stay behind after the failed save: the count
    // is still 2, not 3.
    CPosSet scratch;
    FillSet(scratch, {kTheirs[0]});
    EXPECT_EQ(set.SaveMerged(&scratch, unwritable.c_str(), error), -8);
    EXPECT_EQ(set.GetPosCount(), 2);
    EXPECT_STREQ(set.filePath, ours.c_str());
}
