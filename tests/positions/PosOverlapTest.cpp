// The overlap check: which positions overlap, the report, the set narrowed to the rest, the
// failures, and the sweep over time against the plain walk.
#include "Core/Random.h"
#include "FakePosPrompts.h"
#include "PosFilesTestSupport.h"
#include "positions/PosGroupKeys.h"
#include "positions/PosOverlapFinder.h"

namespace {

// A null row is taken as an empty string, so the blank rows between the report's entries compare
// equal to "" however the array holds them.
std::vector<std::string> Lines(const CTxtArray& a) {
    std::vector<std::string> v;
    for (int i = 0; i < a.GetSize(); ++i) v.emplace_back(a.GetAtTxt(i) ? a.GetAtTxt(i) : "");
    return v;
}

// On 2014-01-06 from hh:mm:00 to hh:mm:00.
PosSpec Span(const char* symbol, int fromHhmm, int toHhmm, int bar) {
    // The factor 100 turns hhmm into hhmmss: 1030 becomes 103000. Volume, prices and profit are
    // the same for every span, so the tests tell positions apart by bar number.
    return {symbol, 20140106, fromHhmm * 100, 20140106, toHhmm * 100, 1, 100, 101, 10, 0, bar, ""};
}

// The expected report rows are made with GetTxt itself, so they pin which position stands where,
// not the row format. The literal row at the end of the first test pins the format.
std::string Mode4(const PosSpec& s) {
    CTxt t;
    MakePos(s).GetTxt(t, 4, 4);
    return std::string(t);
}

std::string Slashed(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

class PosOverlap : public PosFilesTest {
protected:
    // An EXPECT is used because a gtest ASSERT returns without a value and cannot stand in a
    // function that returns one. A failed save therefore shows up here, and the test still goes on
    // with the path.
    std::string Save(const char* name, std::initializer_list<PosSpec> positions) {
        CPosSet s;
        FillSet(s, positions);
        const std::string path = folder.File(name);
        CTxt message(path.c_str());
        s.filePath = path.c_str();
        EXPECT_EQ(s.SaveZVM(message, 0, 0), 0) << message;
        return path;
    }
    FakePosPrompts prompts;
};

const PosSpec kSet[] = {
    Span("ES", 900, 1000, 1),   // nothing of ES then: kept
    Span("ES", 1030, 1130, 2),  // exit within 11:00-12:00
    Span("es", 1200, 1230, 3),  // entry on the exit of 11:00-12:00 (first), inside 11:45-13:00 (later)
    Span("NQ", 1300, 1400, 4),  // entry on the exit of 12:00-13:00
    Span("YM", 800, 1700, 5),   // holds 09:00-10:00 of YM: not an overlap
    Span("GC", 1530, 1545, 6),  // inside 15:00-16:00, the last position of the other file
};
// The CL rows share no symbol with kSet but still count towards the 7 in the report's first line.
// The two ES spans overlap each other from 11:45 to 12:00, so the es position entered at 12:00
// meets both and shows that the first one is reported.
const PosSpec kOther[] = {
    Span("CL", 600, 630, 11),   Span("CL", 700, 730, 12),   Span("YM", 900, 1000, 13),
    Span("ES", 1100, 1200, 14), Span("ES", 1145, 1300, 15), Span("NQ", 1200, 1300, 16),
    Span("GC", 1500, 1600, 17),
};

}  // namespace

TEST_F(PosOverlap, KeepsWhatOverlapsNothingAndReportsTheRest) {
    const std::string setPath = Save("Set.qonl", {kSet[0], kSet[1], kSet[2], kSet[3], kSet[4], kSet[5]});
    const std::string otherPath =
        Save("Other.qonl", {kOther[0], kOther[1], kOther[2], kOther[3], kOther[4], kOther[5], kOther[6]});
    CPosSet set;
    CTxt error;
    ASSERT_EQ(set.Open(setPath.c_str(), error, 0), 6);

    std::string otherGiven = otherPath;
#ifdef _WIN32
    for (char& c : otherGiven)  // the report names it with forward slashes
        if (c == '/') c = '\\';
#endif
    CTxt reportPath;
    // The result is the number of positions kept. On success error receives the report's path too,
    // so a filled error alone does not mean failure.
    EXPECT_EQ(set.CheckOverlap(otherGiven.c_str(), error, &reportPath), 2);
    const std::string report = folder.File("Set-Overlap.CSV");
    EXPECT_STREQ(error, report.c_str());
    EXPECT_STREQ(reportPath, report.c_str());
    EXPECT_STREQ(set.filePath, setPath.c_str());
    ASSERT_EQ(set.GetPosCount(), 2);
    // The positions kept stand in order of entry time: bar 5 enters at 08:00, before bar 1 at
    // 09:00, although it was given later to the save.
    EXPECT_EQ(set.GetPos(0)->barNumber, 5);
    EXPECT_EQ(set.GetPos(1)->barNumber, 1);
    // Groups and statistics must follow the narrowed set, not the six positions that were opened.
    EXPECT_GT(set.GetGroupCount(), 0);
    EXPECT_EQ(set.GetStats().GetPosCount(), 2);

    CTxtArray lines;
    ASSERT_GT(lines.LoadFromFile(report.c_str(), error, 0), 0) << error;
    // After the five heading rows each overlapping position takes four: the kind, its own row, the
    // row of the first position it overlaps, and a blank one.
    const std::vector<std::string> expected = {
        "Detected 2 Non-Overlaping Positions from 6 Positions - checked against 7 Positions",
        "==========================================================",
        "6 Pos," + setPath,
        "7 Pos," + Slashed(otherGiven),
        "Symbol,StartDate,StartTime,EndDate,EndTime,Volume,Entry,Exit,PL$,BarNbr,",
        "Overlapping End Date",
        Mode4(kSet[1]),
        Mode4(kOther[3]),
        "",
        "Overlapping Start Date",
        Mode4(kSet[2]),
        Mode4(kOther[3]),
        "",
        "Overlapping Start Date",
        Mode4(kSet[3]),
        Mode4(kOther[5]),
        "",
        "Overlapping Start+End Date",
        Mode4(kSet[5]),
        Mode4(kOther[6]),
        "",
    };
    EXPECT_EQ(Lines(lines), expected);
    EXPECT_EQ(Mode4(kSet[1]),
              "ES,1/6/2014,10:30:00,1/6/2014,11:30:00,    1, 100.0000, 101.0000,    10.00,    2");
}

TEST_F(PosOverlap, KindsOfOverlap) {
    struct Case {
        PosSpec s, o;
        // The kind is a sum: 1 when the entry of s lies within o, 2 when its exit does, 3 for
        // both. Both ends of o count as inside.
        int kind;
    } cases[] = {
        {Span("ES", 1000, 1100, 0), Span("ES", 1030, 1200, 0), 2},
        {Span("ES", 1100, 1300, 0), Span("ES", 1030, 1200, 0), 1},
        {Span("ES", 1100, 1130, 0), Span("ES", 1030, 1200, 0), 3},
        {Span("ES", 1000, 1300, 0), Span("ES", 1030, 1200, 0), 0},  // holds the other: no overlap
        {Span("ES", 1200, 1300, 0), Span("ES", 1030, 1200, 0), 1},  // entry on the other's exit
        {Span("ES", 900, 1030, 0), Span("ES", 1030, 1200, 0), 2},   // exit on the other's entry
        {Span("ES", 900, 1000, 0), Span("ES", 1030, 1200, 0), 0},
    };
    for (const Case& c : cases) {
        const CPosRec s = MakePos(c.s), o = MakePos(c.o);
        EXPECT_EQ(PosOverlapKind(s, o), c.kind) << Mode4(c.s);
    }
}

TEST_F(PosOverlap, UnreadableOtherFileLeavesTheSetAlone) {
    CPosSet set;
    FillSet(set, {kSet[0], kSet[1]});
    set.filePath = folder.File("Set.qonl").c_str();
    // Filled beforehand to show that a failed check empties it, so no path of an earlier report is
    // left behind.
    CTxt error, reportPath("stale");
    EXPECT_EQ(set.CheckOverlap(folder.File("Missing.qonl").c_str(), error, &reportPath), -1);
    EXPECT_EQ(std::string(error).rfind("Cannot open ", 0), 0u) << error;
    EXPECT_EQ(set.GetPosCount(), 2);
    EXPECT_STREQ(reportPath, "");
}

TEST_F(PosOverlap, ReportThatCannotBeSavedIsNoSuccessOfTheReport) {
    const std::string otherPath = Save("Other.qonl", {kOther[3]});
    CPosSet set;
    FillSet(set, {kSet[0], kSet[1]});
    // The report is written beside the set's file, so a folder that does not exist makes its save
    // fail while the other file still opens.
    set.filePath = folder.File("no-such-folder/Set.qonl").c_str();
    CTxt error, reportPath;
    EXPECT_EQ(set.CheckOverlap(otherPath.c_str(), error, &reportPath), 1)
        << "the set is narrowed all the same";
    EXPECT_EQ(set.GetPosCount(), 1);
    // The result counts the positions kept even here, so the empty reportPath is what tells a
    // caller that there is no report.
    EXPECT_STREQ(reportPath, "");
    EXPECT_EQ(std::string(error).rfind(
                  "Kept 1 of 2 positions; the overlap report was not saved:\r\nCannot open ", 0),
              0u)
        << error;
}

// Random spans over few symbols with shared end points: the sweep finds, for every position, what
// the plain walk over the other set in its order finds first.
TEST_F(PosOverlap, SweepAgreesWithThePlainWalk) {
    // Both spellings of ES are drawn, so the sweep has to match symbols without regard to case.
    const char* const symbols[] = {"ES", "es", "NQ", "YM", "GC"};
    KlxSeedRandom(11);
    auto randomPos = [&](CPosRec& r) {
        r.SetSymbol(symbols[KlxRandomBelow(5)]);
        r.entry.SetDT(20140106, 90000);
        // Entries fall on quarter hours from 09:00 to 20:45, and the longest span is 2:45, so the
        // latest exit is 23:30 and all stays within one day.
        r.entry.ShiftTime(KlxRandomBelow(48) * 900);
        r.exit = r.entry;
        r.exit.ShiftTime(KlxRandomBelow(12) * 900);  // 0 to under 3 hours, ends on the same quarters
        r.volume = 1;
    };
    for (int round = 0; round < 10; ++round) {
        CPosSet other;
        for (int i = 0; i < 120; ++i) {
            CPosRec r;
            randomPos(r);
            other.AddPos(new CPosRec(r));
        }
        // Hits are indexes into the set, so its order must be settled before the sweep and the
        // plain walk are compared.
        other.SortPos();
        // Sized up front: queries holds pointers into this vector, and growing it later would
        // leave them dangling.
        std::vector<CPosRec> checked(100);
        std::vector<const CPosRec*> queries;
        for (CPosRec& s : checked) {
            randomPos(s);
            queries.push_back(&s);
        }
        const std::vector<CPosOverlapHit> hits = FindFirstOverlaps(other, queries);
        for (size_t q = 0; q < checked.size(); ++q) {
            int index = -1, kind = 0;
            // Stops at the first overlap, and index stays -1 with kind 0 when there is none, which
            // is also what a hit must hold then.
            for (int i = 0; i < other.GetPosCount() && index < 0; ++i) {
                const CPosRec& o = *other.GetPos(i);
                if (PosLowerKey(o.symbol, CPosRec::kSymbolSize) !=
                    PosLowerKey(checked[q].symbol, CPosRec::kSymbolSize))
                    continue;
                const int k = PosOverlapKind(checked[q], o);
                if (k != 0) {
                    index = i;
                    kind = k;
                }
            }
            ASSERT_EQ(hits[q].index, index) << "round " << round << " position " << q;
            ASSERT_EQ(hits[q].kind, kind);
        }
    }
}
