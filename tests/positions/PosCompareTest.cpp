// The comparison of two position sets: the pairing rule, the report with every grade, the total,
// the report file and its failures, and the ordered pairing against the plain one.
#include <initializer_list>

#include "Core/MsgBox.h"
#include "Core/Random.h"
#include "FakePosPrompts.h"
#include "PosFilesTestSupport.h"
#include "positions/PosMatchIndex.h"

namespace {

// A null entry becomes an empty string, because building a std::string from a null pointer is
// undefined. Blank report lines therefore compare equal to "" whichever way the array holds them.
std::vector<std::string> Lines(const CTxtArray& a) {
    std::vector<std::string> v;
    for (int i = 0; i < a.GetSize(); ++i) v.emplace_back(a.GetAtTxt(i) ? a.GetAtTxt(i) : "");
    return v;
}

// These nine lines follow the three title lines in every expected report, so the first pair row
// has index 12. Codes differ by case alone: X is the exit price, x the exit date.
const std::vector<std::string> kReportHead = {
    ",,,,,,,,,,,PART-???,Partial Match Codes:",
    ",,,,,,,,,,,S=,Start Date different",
    ",,,,,,,,,,,E=,Entry Price different",
    ",,,,,,,,,,,X=,Exit Price different",
    ",,,,,,,,,,,V=,Volume/Shares different",
    ",,,,,,,,,,,x=,End Date different",
    "",
    "REFERENCE POSITIONS,,,,,,,,,,,,,COMPARISON POSITIONS",
    "Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrc,ExitPrc,Profit/"
    "Loss$,Flg,,Status,Match%,Symbol,"
    "EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrc,ExitPrc,Profit/Loss$,Flg",
};

// Builds the whole expected report as title lines, fixed head, then the body given by the test.
// The reference path is that of the set passed to CompareSets, the compare path that of the set it
// is called on.
std::vector<std::string> Report(const char* reference, const char* compare,
                                std::initializer_list<std::string> body) {
    std::vector<std::string> v = {"Comparing,Position Sets:", std::string("Reference,,") + reference,
                                  std::string("Compare,,") + compare};
    v.insert(v.end(), kReportHead.begin(), kReportHead.end());
    v.insert(v.end(), body.begin(), body.end());
    return v;
}

// A position entered at hh:mm:ss on 2014-01-06, held an hour.
PosSpec At(const char* symbol, int hhmmss, int volume, float exitPrice = 1832, int bar = 0) {
    // Adding 10000 to an hhmmss number moves it one hour, so 93000 becomes 103000. Nothing carries
    // into the date, so entries must lie before 23:00.
    const int exitTime = hhmmss + 10000;
    return {symbol, 20140106, hhmmss, 20140106, exitTime, volume, 1830, exitPrice, 100, 1, bar, ""};
}

class PosCompare : public PosFilesTest {
protected:
    // No test passes this object to a set: its existence in the fixture is enough for it to
    // collect the boxes and the opened reports that the tests then check.
    FakePosPrompts prompts;
};

}  // namespace

// Each of our four positions weighs 100 / 4 = 25 in the total. A full match earns 25, PART-X 90%
// of it, PART-SxV 70%, a missing one nothing, and each extra takes 25 away.
TEST_F(PosCompare, ReportGradesEveryPositionAndListsTheExtras) {
    CPosSet ours, theirs;
    FillSet(ours, {
                      {"ES", 20140106, 93000, 20140106, 100000, 1, 1830, 1832, 100, 1, 1, ""},
                      {"ES", 20140106, 110000, 20140106, 113000, 1, 1830, 1832, 100, 1, 2, ""},
                      {"NQ", 20140106, 120000, 20140106, 123000, -2, 3500, 3490, 400, 1, 3, ""},
                      {"YM", 20140106, 140000, 20140106, 150000, 1, 16000, 16010, 50, 1, 4, ""},
                  });
    // With tolerance 30 the NQ entries, 30:59 apart, still pair, while the YM entries, 31 minutes
    // apart, do not: ours is reported MISSING and theirs EXTRA. The CL position has no counterpart
    // at all. The NQ pair gets S and x although its dates agree, since the times differ.
    FillSet(theirs, {
                        {"ES", 20140106, 93000, 20140106, 100000, 1, 1830, 1832, 100, 1, 1, ""},
                        {"ES", 20140106, 110000, 20140106, 113000, 1, 1830, 1832.01f, 101, 1, 2, ""},
                        {"NQ", 20140106, 123059, 20140106, 124500, -3, 3500, 3490, 600, 1, 3, ""},
                        {"YM", 20140106, 143100, 20140106, 150000, 1, 16000, 16010, 50, 1, 4, ""},
                        {"CL", 20140106, 160000, 20140106, 170000, -1, 95.5f, 95, 50, 1, 5, ""},
                    });
    ours.currentFile = "C:\\Data\\Ours.qonl";
    theirs.currentFile = "C:\\Data\\Theirs.qonl";
    CTxtArray lines;
    CTxt error;
    EXPECT_FLOAT_EQ(ours.CompareSets(theirs, lines, error, 30), 15.0f);  // 25 + 22.5 + 17.5 - 25 - 25
    // Rows for our positions come first, in our order, then two blank lines, the extras in the
    // other set's order and the total. A MISSING row ends after its grade, with no right half.
    const std::vector<std::string> expected = Report(
        "C:\\Data\\Theirs.qonl", "C:/Data/Ours.qonl",
        {
            "ES,1/6/2014,09:30:00,1/6/2014,10:00:00,    1,1830.0000,1832.0000,   100.00,    1,,MATCH,100.00,"
            "ES,1/6/2014,09:30:00,1/6/2014,10:00:00,    1,1830.0000,1832.0000,   100.00,    1",
            "ES,1/6/2014,11:00:00,1/6/2014,11:30:00,    1,1830.0000,1832.0000,   100.00,    2,,PART-X,90.00,"
            "ES,1/6/2014,11:00:00,1/6/2014,11:30:00,    1,1830.0000,1832.0100,   101.00,    2",
            "NQ,1/6/2014,12:00:00,1/6/2014,12:30:00,   -2,3500.0000,3490.0000,   400.00,    "
            "3,,PART-SxV,70.00,"
            "NQ,1/6/2014,12:30:59,1/6/2014,12:45:00,   -3,3500.0000,3490.0000,   600.00,    3",
            "YM,1/6/2014,14:00:00,1/6/2014,15:00:00,    1,16000.0000,16010.0000,    50.00,    4,,MISSING,0,",
            "",
            "",
            ",,,,,,,,,,,EXTRA,-100.00,YM,1/6/2014,14:31:00,1/6/2014,15:00:00,    1,16000.0000,16010.0000,    "
            "50.00,"
            "    4",
            ",,,,,,,,,,,EXTRA,-100.00,CL,1/6/2014,16:00:00,1/6/2014,17:00:00,   -1,  95.5000,  95.0000,    "
            "50.00,"
            "    5",
            ",,,,,,,,,,TOTAL,MATCH,15.00",
        });
    EXPECT_EQ(Lines(lines), expected);
}

// The 11:00 and 15:00 entries are too far apart to pair, so one is missing and the other extra:
// (100 + 100 + 0 - 100) / 3 = 33.33. The divisor is the number of our positions, not of all rows.
TEST_F(PosCompare, TotalOfTwoMatchesOneMissingAndOneExtra) {
    CPosSet ours, theirs;
    FillSet(ours, {At("ES", 93000, 1), At("ES", 100000, 1), At("ES", 110000, 1)});
    FillSet(theirs, {At("ES", 93000, 1), At("ES", 100000, 1), At("ES", 150000, 1)});
    CTxtArray lines;
    CTxt error;
    const float total = ours.CompareSets(theirs, lines, error, 30);
    EXPECT_TRUE(Near(total, 100.0 / 3));
    EXPECT_EQ(Lines(lines).back(), ",,,,,,,,,,TOTAL,MATCH,33.33");
}

// With none of our own positions there is no count to divide by, so the total has to be a plain 0.
// The other set's position is still listed as an extra with its -100.
TEST_F(PosCompare, SetWithoutPositionsTotalsZero) {
    CPosSet ours, theirs;
    FillSet(theirs, {At("ES", 93000, 1)});
    CTxtArray lines;
    CTxt error;
    EXPECT_EQ(ours.CompareSets(theirs, lines, error, 30), 0.0f);
    const std::vector<std::string> got = Lines(lines);
    EXPECT_EQ(got.back(), ",,,,,,,,,,TOTAL,MATCH,0.00");
    EXPECT_EQ(got[got.size() - 2].rfind(",,,,,,,,,,,EXTRA,-100.00,ES,", 0), 0u);
}

// The pairing rule, case by case, by the plain walk and by the ordered pairing alike.
TEST_F(PosCompare, PairingRule) {
    // Distance counts in whole minutes, so entries at 9:30:40 and 9:30:00 are equally near to
    // 9:30:00 and the first in order wins. Volume 0 pairs with either side, and a negative
    // tolerance pairs nothing, not even equal times.
    struct Case {
        const char* what;
        std::vector<PosSpec> theirs;
        PosSpec p;
        int tolerance;
        int compareSymbols;
        int expected;  // index in theirs, -1 none
    } cases[] = {
        {"30 minutes later, tolerance 30", {At("ES", 100000, 1)}, At("ES", 93000, 1), 30, 0, 0},
        {"30 minutes later, tolerance 29", {At("ES", 100000, 1)}, At("ES", 93000, 1), 29, 0, -1},
        {"30:59 later counts as 30 whole minutes", {At("ES", 100059, 1)}, At("ES", 93000, 1), 30, 0, 0},
        {"31 minutes earlier", {At("ES", 85900, 1)}, At("ES", 93000, 1), 30, 0, -1},
        {"5 before and 5 after: the first in order",
         {At("ES", 92500, 1), At("ES", 93500, 1)},
         At("ES", 93000, 1),
         30,
         0,
         0},
        {"the nearer wins", {At("ES", 92000, 1), At("ES", 93400, 1)}, At("ES", 93000, 1), 30, 0, 1},
        {"same minute first", {At("ES", 93040, 1), At("ES", 93000, 1)}, At("ES", 93000, 1), 30, 0, 0},
        {"long does not pair with short", {At("ES", 93000, -1)}, At("ES", 93000, 1), 30, 0, -1},
        {"short does not pair with long", {At("ES", 93000, 1)}, At("ES", 93000, -1), 30, 0, -1},
        {"volume 0 pairs with a short", {At("ES", 93000, -1)}, At("ES", 93000, 0), 30, 0, 0},
        {"a long pairs with volume 0", {At("ES", 93000, 0)}, At("ES", 93000, 1), 30, 0, 0},
        {"symbols ignored without CompareSym", {At("NQ", 93000, 1)}, At("ES", 93000, 1), 30, 0, 0},
        {"symbols compared with CompareSym", {At("NQ", 93000, 1)}, At("ES", 93000, 1), 30, 1, -1},
        {"symbols compared ignoring case", {At("es", 93000, 1)}, At("ES", 93000, 1), 30, 1, 0},
        {"negative tolerance", {At("ES", 93000, 1)}, At("ES", 93000, 1), -1, 0, -1},
    };
    for (const Case& c : cases) {
        CPosSet theirs;
        FillSet(theirs, {});
        for (const PosSpec& s : c.theirs) theirs.AddPos(new CPosRec(MakePos(s)));
        // FindMatch is not given the symbol setting as an argument, so it must be on the set
        // before the call. The ordered pairing gets the same value through its constructor.
        theirs.compareSymbols = c.compareSymbols;
        const CPosRec p = MakePos(c.p);
        const CPosRec* want = c.expected >= 0 ? theirs.GetPos(c.expected) : nullptr;
        // An empty vector means that no position is taken yet. The result is compared by address,
        // so an equal record at another index would not pass.
        EXPECT_EQ(theirs.FindMatch(&p, c.tolerance, std::vector<char>()), want) << c.what;
        // Take uses up what it returns, so each case needs a fresh index. It answers with a
        // position number, or -1 where FindMatch gives null.
        CPosMatchIndex ordered(theirs, c.tolerance, c.compareSymbols);
        EXPECT_EQ(ordered.Take(p), c.expected) << c.what;
    }
}

TEST_F(PosCompare, TakenPositionsPairNoMore) {
    CPosSet theirs;
    FillSet(theirs, {At("ES", 93000, 1), At("ES", 93500, 1)});
    const CPosRec p = MakePos(At("ES", 93000, 1));
    // FindMatch only reads the marks: the caller has to set them. With the exact entry at 0
    // marked, the search falls back to the one five minutes later.
    std::vector<char> taken = {1, 0};
    EXPECT_EQ(theirs.FindMatch(&p, 30, taken), theirs.GetPos(1));
    taken[1] = 1;
    EXPECT_EQ(theirs.FindMatch(&p, 30, taken), nullptr);

    CPosMatchIndex ordered(theirs, 30, 0);
    // The same position asked three times gets 0, then 1, then none, because Take keeps its own
    // marks.
    EXPECT_EQ(ordered.Take(p), 0);
    EXPECT_EQ(ordered.Take(p), 1);
    EXPECT_EQ(ordered.Take(p), -1);
}

// Random sets with crowded entry times, all sides and mixed-case symbols: the ordered pairing takes,
// position by position, what the plain walk over the other set takes.
TEST_F(PosCompare, OrderedPairingAgreesWithThePlainWalk) {
    const char* const symbols[] = {"ES", "es", "NQ", "YM"};
    // The fixed seed makes each run draw the same sets, so a failing round and position can be
    // reproduced.
    KlxSeedRandom(77);
    // Entries fall on three days between 9:00:00 and 12:59:59, which is 720 different minutes for
    // 150 positions, so ties and near neighbours are common. Volume is -1, 0 or 1, covering short,
    // neutral and long.
    auto randomPos = [&](CPosRec& r) {
        r.SetSymbol(symbols[KlxRandomBelow(4)]);
        r.entry.SetDT(20140106 + static_cast<uint32_t>(KlxRandomBelow(3)), 90000);
        r.entry.ShiftTime(KlxRandomBelow(4 * 3600));
        r.exit = r.entry;
        r.exit.ShiftTime(600);
        r.volume = KlxRandomBelow(3) - 1;
        r.entryPrice = 100;
        r.exitPrice = 101;
    };
    for (int round = 0; round < 12; ++round) {
        CPosSet ours, theirs;
        for (int i = 0; i < 150; ++i) {
            CPosRec a, b;
            randomPos(a);
            randomPos(b);
            ours.AddPos(new CPosRec(a));
            theirs.AddPos(new CPosRec(b));
        }
        // Sort before the index is built and before any position number is used, since both
        // pairings are compared by place in the sorted set.
        ours.SortPos();
        theirs.SortPos();
        const int tolerances[] = {0, 4, 45};
        const int tolerance = tolerances[round % 3];
        // The symbol setting changes every three rounds while the tolerance changes every round,
        // so the twelve rounds run each of the six combinations twice.
        theirs.compareSymbols = (round / 3) % 2;
        CPosMatchIndex ordered(theirs, tolerance, theirs.compareSymbols);
        std::vector<char> taken(static_cast<size_t>(theirs.GetPosCount()), 0);
        for (int i = 0; i < ours.GetPosCount(); ++i) {
            const CPosRec* plain = theirs.FindMatch(ours.GetPos(i), tolerance, taken);
            // Turns the pointer from the plain walk into a position number. A null result equals
            // no position and stays -1, which is also what Take gives for no pair.
            int expected = -1;
            for (int j = 0; j < theirs.GetPosCount(); ++j)
                if (theirs.GetPos(j) == plain) expected = j;
            // Marking the pair keeps the plain walk in step with the index, which has its own
            // marks. After one disagreement the two states would differ, so the assertion below
            // ends the test there.
            if (expected >= 0) taken[static_cast<size_t>(expected)] = 1;
            ASSERT_EQ(ordered.Take(*ours.GetPos(i)), expected) << "round " << round << " position " << i;
        }
    }
}

TEST_F(PosCompare, FileWithItselfMatchesFully) {
    CPosSet ours;
    FillSet(ours, {At("ES", 93000, 1), At("NQ", 100000, -1, 1831.5f), At("ES", 103000, 2)});
    const std::string path = folder.File("Ours.qonl");
    // The text passed to SaveZVM holds the path on the way in and is printed as the message if
    // saving fails.
    CTxt message(path.c_str());
    ours.filePath = path.c_str();
    ASSERT_EQ(ours.SaveZVM(message, 0, 0), 0) << message;
    CTxt error;
    ASSERT_EQ(ours.Open(path.c_str(), error, 0), 3);

    EXPECT_EQ(ours.CompareFile(path.c_str(), 30), 1);
    const std::string report = folder.File("Ours-Cmp.CSV");
    EXPECT_EQ(prompts.reportsOpened, std::vector<std::string>{report});
    EXPECT_TRUE(prompts.messages.empty());
    CTxtArray lines;
    // The sum is 3 title lines, 9 head lines, 3 pairs, 2 blank lines and 1 total, so it also
    // proves that no extra was listed.
    ASSERT_EQ(lines.LoadFromFile(report.c_str(), error, 0), 3 + 9 + 3 + 2 + 1);
    const std::vector<std::string> got = Lines(lines);
    for (int i = 12; i < 15; ++i)
        EXPECT_NE(got[static_cast<size_t>(i)].find(",,MATCH,100.00,"), std::string::npos)
            << got[static_cast<size_t>(i)];
    EXPECT_EQ(got.back(), ",,,,,,,,,,TOTAL,MATCH,100.00");
    EXPECT_EQ(got[1], "Reference,," + path);
    EXPECT_EQ(ours.GetPosCount(), 3) << "the comparison leaves the set as it was";
}

TEST_F(PosCompare, FailuresAreShownInABox) {
    CPosSet ours;
    FillSet(ours, {At("ES", 93000, 1)});
    ours.currentFile = folder.File("Ours.qonl").c_str();
    const std::string missing = folder.File("Missing.qonl");
    // CompareFile gives -1 when the other file cannot be opened, 2 when only the report cannot be
    // written, and 1 when all went well. The two failures also differ in the icon of their box.
    EXPECT_EQ(ours.CompareFile(missing.c_str(), 30), -1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text.rfind("Error in Compare File:\r\nCannot open ", 0), 0u)
        << prompts.messages[0].text;
    EXPECT_EQ(prompts.messages[0].icon, KLX_MB_ICONINFORMATION);

    CTxtArray lines;
    CTxt error;
    // CompareWithFile reports the same failure through its return value and error text without a
    // box, which is why the message count checked further down is 2 and not 3.
    EXPECT_EQ(ours.CompareWithFile(missing.c_str(), error, lines, 30), -2.0f);
    EXPECT_EQ(std::string(error).rfind("Error in Compare File:\r\n", 0), 0u);

    // The other file opens, but the report cannot be written beside the current file.
    CPosSet other;
    FillSet(other, {At("ES", 93000, 1)});
    const std::string otherPath = folder.File("Other.qonl");
    CTxt message(otherPath.c_str());
    other.filePath = otherPath.c_str();
    ASSERT_EQ(other.SaveZVM(message, 0, 0), 0);
    // A folder that does not exist makes creating the report fail, while the comparison itself can
    // still run on the set in memory and the saved file.
    ours.currentFile = folder.File("no-such-folder/Ours.qonl").c_str();
    EXPECT_EQ(ours.CompareFile(otherPath.c_str(), 30), 2);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].icon, KLX_MB_ICONERROR);
    EXPECT_EQ(prompts.messages[1].text.rfind("Cannot open ", 0), 0u) << prompts.messages[1].text;
    EXPECT_TRUE(prompts.reportsOpened.empty());
}
