/*
 * Feeds short series whose answers can be worked out by hand into CalcPackLineOp and compares the
 * result of each bar, the stored points and the log text. Most tests set up an operation from a
 * command and up to five parameters through Init, run the bars through Feed and then read the
 * state left behind. The linked tests use two operations, where the source must take each bar
 * before its reader does. The pattern tests add definition files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/CalcPackLineOp.h"
#include "Core/KlxDefs.h"
#include "Core/LogRecorder.h"
#include "Core/Ini.h"
#include "SettingsTestSupport.h"

namespace {

// A result per bar: the answer of AddEnvVal and the value it wrote (NAN when it gave none).
struct BarResult {
    int result;
    float out;
    // The value counts only when there is a result. Without this, two bars with no result would
    // differ, as NAN is unequal even to itself.
    bool operator==(const BarResult& o) const {
        return result == o.result && (result == 0 || out == o.out);
    }
};

std::ostream& operator<<(std::ostream& os, const BarResult& r) { return os << "{" << r.result << ", " << r.out << "}"; }

// Its value 0 is a filler that the comparison above ignores.
constexpr BarResult kNone{0, 0};
BarResult Is(float v) { return {1, v}; }

// Gives one result per value, in order, and can be called again on the same operation to continue
// its series. The output is set to NAN before each bar, so an answer of 1 without a written value
// cannot pass on the value of the bar before.
std::vector<BarResult> Feed(CalcPackLineOp& op, const std::vector<float>& values) {
    std::vector<BarResult> results;
    for (float v : values) {
        float out = NAN;
        const int rc = op.AddEnvVal(v, &out);
        results.push_back({rc, out});
    }
    return results;
}

// Sets up an operation that is expected to succeed; tests of refused commands call InitLineOp
// themselves. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
// value, so a test goes on after a failure here.
int Init(CalcPackLineOp& op, const char* command, std::vector<float> params = {}, int scope1 = 0, int scope2 = 0,
         const char* label = nullptr) {
    // Pads a short list with zeros to the five parameters an operation takes, so that a test names
    // only the leading ones.
    params.resize(5, 0);
    CTxt error;
    const int rc = op.InitLineOp(command, params.data(), "Close", scope1, scope2, label, error);
    EXPECT_EQ(rc, 0) << command << ": " << static_cast<const char*>(error);
    return rc;
}

// Joins the text of all points, oldest first, one per line, so that a single comparison covers
// their number, order, bars, values and flags.
std::string PointsText(const CalcPackLineOp& op) {
    std::string text;
    CTxt line;
    for (int i = 0; i < op.GetNumEnvPt(); ++i) {
        op.GetEnvPt(i)->GetTxtPackIdxPt(line);
        text += static_cast<const char*>(line);
        text += "\n";
    }
    return text;
}

// --------------------------------------------------------------------------- commands

TEST(CalcPackLineOpCommand, WordsFlagsAndMainOperation) {
    using L = CalcPackLineOp;
    // One command with everything it should set. The flags are compared as a whole, so a bit too
    // many fails as well as a missing one. Verbose has no bit in them: "Accu/Verbose" gives kAccu
    // alone and level 1.
    struct Case {
        const char* command;
        uint32_t flags;
        LineOpType op;
        int verbose;
    };
    // Several words lead to one bit: Low, Min and - all give kLow, while High, Max and + give
    // kHigh. Angle and Angle45 likewise both give kAngle. Case does not matter.
    const Case cases[] = {
        {"Pivot/Low/Verbose2", L::kPivot | L::kLow, kLineOpPivot, 2},
        {"pivot/HIGH", L::kPivot | L::kHigh, kLineOpPivot, 0},
        {"LastPivot/Fixed/Index/-", L::kLastPivot | L::kFixed | L::kIndex | L::kLow, kLineOpPivot, 0},
        {"Pivot/Angle/Max", L::kPivot | L::kAngle | L::kHigh, kLineOpPivot, 0},
        {"Pivot/Angle45/+", L::kPivot | L::kAngle | L::kHigh, kLineOpPivot, 0},
        {"Accu/Sync/Avg/Cnt/Last/Trigger/Diff/Age", L::kAccu | L::kSync | L::kAvg | L::kCnt | L::kLast | L::kTrigger |
                                                        L::kDiff | L::kAge, kLineOpAccu, 0},
        {"Pivot/Accu", L::kPivot | L::kAccu, kLineOpPivot, 0},  // the first main operation in order wins
        {"Line/Min", L::kLine | L::kLow, kLineOpLine, 0},
        {"Cross/High", L::kCross | L::kHigh, kLineOpCross, 0},
        {"ZeroCross/IncludeZero/Positive/Negative",
         L::kZeroCross | L::kIncludeZero | L::kPositive | L::kNegative, kLineOpZeroCross, 0},
        {"Regression/SkipEmpty/Empty0", L::kRegression | L::kSkipEmpty | L::kEmpty0, kLineOpRegression, 0},
        {"Accu/Verbose", L::kAccu, kLineOpAccu, 1},
        {"Accu/Verbose0", L::kAccu, kLineOpAccu, 1},  // at least 1
        {"Accu/VERBOSE12", L::kAccu, kLineOpAccu, 12},
        {"Pivot//Low", L::kPivot | L::kLow, kLineOpPivot, 0},  // no word between two slashes
    };
    for (const Case& c : cases) {
        CalcPackLineOp op;
        CTxt error;
        ASSERT_EQ(op.InitLineOp(c.command, nullptr, "Close", 0, 0, nullptr, error), 0) << c.command;
        EXPECT_EQ(op.GetFlags(), c.flags) << c.command;
        EXPECT_EQ(op.GetLineOpType(), c.op) << c.command;
        EXPECT_EQ(op.GetVerbose(), c.verbose) << c.command;
        // The command is kept as it was written, with its case and its empty words.
        EXPECT_STREQ(op.GetCommand(), c.command);
    }
}

// An unknown word is reported before a missing main operation: "Foo/Bar" has neither a known word
// nor an operation, and the error names its first word. Words are not trimmed, so 'Low ' with its
// trailing blank is unknown.
TEST(CalcPackLineOpCommand, Errors) {
    struct Case {
        const char* command;
        int rc;
        const char* error;
    };
    const Case cases[] = {
        {"Low", CalcPackLineOp::kNoMainOperation, "LineOp: Missing Main Operation in Low"},
        {"", CalcPackLineOp::kNoMainOperation, "LineOp: Missing Main Operation in "},
        {"Accu/Foo", CalcPackLineOp::kUnknownWord, "LineOp: Unknown command 'Foo' in Accu/Foo"},
        {"Pivots", CalcPackLineOp::kUnknownWord, "LineOp: Unknown command 'Pivots' in Pivots"},
        {"Pivot/Low ", CalcPackLineOp::kUnknownWord, "LineOp: Unknown command 'Low ' in Pivot/Low "},
        {"Foo/Bar", CalcPackLineOp::kUnknownWord, "LineOp: Unknown command 'Foo' in Foo/Bar"},
    };
    for (const Case& c : cases) {
        CalcPackLineOp op;
        CTxt error;
        EXPECT_EQ(op.InitLineOp(c.command, nullptr, "Close", 0, 0, nullptr, error), c.rc) << c.command;
        EXPECT_STREQ(error, c.error);
    }
}

// The description is the label, or the series name with the quoted command when the label is null
// or empty, followed by the parameters. A parameter of exactly 0 is left blank. Others show at
// most four decimals without trailing zeros, so 3.14159 reads 3.1416, and 0.00004 reads 0 rather
// than blank because it is not zero itself.
TEST(CalcPackLineOpCommand, ParameterTextAndDescription) {
    struct Case {
        std::vector<float> params;
        const char* label;
        const char* description;
    };
    const Case cases[] = {
        {{14, 0, 0.5f, 0, 0}, nullptr, "Close,\"Pivot\", Par=14,,0.5,,"},
        {{14, 0, 0.5f, 0, 0}, "", "Close,\"Pivot\", Par=14,,0.5,,"},
        {{14, 0, 0.5f, 0, 0}, "Swings", "Swings, Par=14,,0.5,,"},
        {{0, 0, 0, 0, 0}, nullptr, "Close,\"Pivot\", Par=,,,,"},
        {{-2.25f, 1e9f, 3.14159f, 0.00004f, -300}, nullptr, "Close,\"Pivot\", Par=-2.25,1000000000,3.1416,0,-300"},
    };
    for (const Case& c : cases) {
        CalcPackLineOp op;
        CTxt error;
        ASSERT_EQ(op.InitLineOp("Pivot", c.params.data(), "Close", 60, 0, c.label, error), 0);
        EXPECT_STREQ(op.GetDescription(), c.description);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(op.GetParam(i), c.params[i]);
    }
    // Null parameters count as five zeros and a null series name as an empty one, which leaves the
    // leading comma.
    CalcPackLineOp none;
    CTxt error;
    ASSERT_EQ(none.InitLineOp("Accu", nullptr, nullptr, 60, 90, nullptr, error), 0);
    EXPECT_STREQ(none.GetDescription(), ",\"Accu\", Par=,,,,");
    EXPECT_EQ(none.GetScope1(), 60);
    EXPECT_EQ(none.GetScope2(), 90);
}

// --------------------------------------------------------------------------- pivots

// Left and right length 2. The candidate is the bar two before the newest:
//   bar    0  1  2  3  4  5  6  7  8
//   value  5  6  8  7  6  4  5  7  6
// bar 2 (8) is a high once bar 4 is in, bar 5 (4) a low once bar 7 is in. Bar 0 is the first
// point (fixed, both kinds); at bar 2 it is a low candidate of the same value: no new pivot.
const std::vector<float> kSwings = {5, 6, 8, 7, 6, 4, 5, 7, 6};

// Only the left length is given; a right length of 0 takes the same value. A pivot is reported at
// the bar that confirms it, not at its own: the 8 of bar 2 comes out at bar 4, when 7 and 6 have
// followed, and the 4 of bar 5 at bar 7.
TEST(CalcPackLineOpPivot, HighsAndLowsOfAShortSeries) {
    CalcPackLineOp op;
    Init(op, "Pivot", {2});
    EXPECT_EQ(Feed(op, kSwings), (std::vector<BarResult>{kNone, kNone, kNone, kNone, Is(8), kNone, kNone, Is(4), kNone}));
    EXPECT_EQ(op.GetLength(), 2);
    EXPECT_EQ(PointsText(op), "I[    0] Val=    5.0000, Flg=Fix/PivMin/PivMax/\n"
                              "I[    2] Val=    8.0000, Flg=PivMax/\n"
                              "I[    5] Val=    4.0000, Flg=PivMin/\n");
}

// The filters decide what is reported, not what is found. Positive lets both pivots through
// because 8 and 4 are above zero, and Negative lets through neither.
TEST(CalcPackLineOpPivot, SideAndSignFilters) {
    struct Case {
        const char* command;
        BarResult atBar4, atBar7;
    };
    const Case cases[] = {
        {"Pivot/Low", kNone, Is(4)},      {"Pivot/High", Is(8), kNone},
        {"Pivot/Negative", kNone, kNone}, {"Pivot/Positive", Is(8), Is(4)},
    };
    for (const Case& c : cases) {
        CalcPackLineOp op;
        Init(op, c.command, {2});
        const std::vector<BarResult> results = Feed(op, kSwings);
        EXPECT_EQ(results[4], c.atBar4) << c.command;
        EXPECT_EQ(results[7], c.atBar7) << c.command;
        EXPECT_EQ(op.GetNumEnvPt(), 3) << c.command;  // the points are kept either way
    }
}

// Left and right length 1, minimum swing 3:
//   bar    0  1    2  3    4    5  6  7
//   value  5  5.2  6  5.8  5.5  7  9  8
// 6 and 5.5 swing less than 3 but continue the swings; 9 rises 3.5 above 5.5 and is fixed, with
// the lowest low since the last high (5.5) fixed too.
TEST(CalcPackLineOpPivot, SwingsFixPivots) {
    // The third parameter is the minimum swing. With length 1 each pivot is reported one bar after
    // its own: 6 at bar 3, 5.5 at bar 5 and 9 at bar 7. The 6 stays unfixed, since it rises only 1
    // above the first point and falls only 0.5 to the next low.
    CalcPackLineOp op;
    Init(op, "Pivot", {1, 0, 3});
    EXPECT_EQ(Feed(op, {5, 5.2f, 6, 5.8f, 5.5f, 7, 9, 8}),
              (std::vector<BarResult>{kNone, kNone, kNone, Is(6), kNone, Is(5.5f), kNone, Is(9)}));
    EXPECT_EQ(PointsText(op), "I[    0] Val=    5.0000, Flg=Fix/PivMin/PivMax/\n"
                              "I[    2] Val=    6.0000, Flg=PivMax/\n"
                              "I[    4] Val=    5.5000, Flg=Fix/PivMin/\n"
                              "I[    6] Val=    9.0000, Flg=Fix/PivMax/\n");
}

// The values 5, 4, 7 leave the first point and the low 4 of bar 1. The high of 20 is then put in
// by hand, because the series itself gives none that lies above the next candidate.
TEST(CalcPackLineOpPivot, NewHighBelowTheLastHighIsNoSwing) {
    CalcPackLineOp op;
    Init(op, "Pivot", {1, 0, 100});
    EXPECT_EQ(Feed(op, {5, 4, 7}), (std::vector<BarResult>{kNone, kNone, Is(4)}));
    op.AddEnvPt(1, 20)->flags = CalcPackIdxPt::kPivMax;  // a high of the caller's above what follows
    // Bar 2 (7) is a high below the last pivot and swings less than 100.
    EXPECT_EQ(Feed(op, {6}), (std::vector<BarResult>{kNone}));
    // The 7 is stored although it was not reported: first point, low 4, the added 20 and now 7
    // make four.
    EXPECT_EQ(op.GetNumEnvPt(), 4);
    EXPECT_EQ(op.GetLastEnvPt()->value, 7);
}

TEST(CalcPackLineOpPivot, RightLengthLongerThanLeft) {
    CalcPackLineOp op;
    Init(op, "Pivot", {1, 3});  // left 1, right 3: the first candidate needs four bars
    // Bar 2 (3) needs bars 3 to 5 on its right, so its low comes out at bar 5. At bar 4 the
    // candidate is bar 1 (4), which fails because bar 2 lies lower.
    EXPECT_EQ(Feed(op, {5, 4, 3, 4, 5, 6}), (std::vector<BarResult>{kNone, kNone, kNone, kNone, kNone, Is(3)}));
    // For a pivot operation this getter returns the right length; for a run operation it returns
    // the direction of the run.
    EXPECT_EQ(op.GetDirection(), 3);  // the right length
}

// A negative length is a time span in seconds, divided by the bar interval: -120 over 60 gives 2
// bars and -60 gives 1.
TEST(CalcPackLineOpPivot, LengthsAsTimeSpans) {
    CalcPackLineOp op;
    Init(op, "Pivot", {-120, -60}, 60);  // 2 minutes left, 1 minute right on minute bars
    Feed(op, {1, 2});
    EXPECT_EQ(op.GetLength(), 2);
    EXPECT_EQ(op.GetDirection(), 1);
    CalcPackLineOp fallback;
    Init(fallback, "Pivot", {0, 0});
    Feed(fallback, {1});
    EXPECT_EQ(fallback.GetLength(), 2);  // below one bar: 2
}

// Minute bars, length 1: the angle per hour of a bar is 60 times its distance to the candidate.
// At bar 2 (6) the left bar lies 0.8 below (48 per hour), the right bar 0.2 (12 per hour).
TEST(CalcPackLineOpPivot, AngleTest) {
    // A right angle of 0 takes over the left one. The first case therefore asks 30 of both sides,
    // and the right side has only 12. With 0.5 and 0 both sides need just 1, and both pass.
    struct Case {
        float leftAngle, rightAngle;
        int scope1;
        BarResult atBar3;
    };
    const Case cases[] = {
        {30, 0, 60, kNone},     // right side below 30
        {30, 10, 60, Is(6)},    // right angle 10
        {50, 10, 60, kNone},    // left side below 50
        {0.5f, 0, 60, Is(6)},   // angles below 1 count as 1
        {-30, 10, 60, Is(6)},   // the left angle's size counts
        {30, 10, 0, kNone},     // no bar interval: no angle
    };
    for (const Case& c : cases) {
        CalcPackLineOp op;
        Init(op, "Pivot/Angle", {1, 0, c.leftAngle, c.rightAngle}, c.scope1);
        // Only bar 3 matters: it is the right neighbour that completes the candidate at bar 2.
        EXPECT_EQ(Feed(op, {5, 5.2f, 6, 5.8f})[3], c.atBar3) << c.leftAngle << " " << c.rightAngle;
    }
    LogRecorder log;
    CalcPackLineOp op;
    Init(op, "Pivot/Angle/Verbose", {1, 0, 30, 10}, 60);
    Feed(op, {5, 5.2f, 6, 5.8f});
    // The log shows the measured angle before the required one: 0.8 times 60 is 48 against 30 on
    // the left, 0.2 times 60 is 12 against 10 on the right.
    EXPECT_TRUE(log.Contains("LineOp|0|Pivot AngleL [    2] bAngle=1, Mid=  6.0000, Angle=  48.0/  30.0"));
    EXPECT_TRUE(log.Contains("LineOp|0|Pivot AngleR [    2] bAngle=1, Mid=  6.0000, Angle=  12.0/  10.0"));
    EXPECT_TRUE(log.Contains("LineOp|0|Pt[  1] I[    2] Val=    6.0000, Flg=PivMax/ (Close,\"Pivot/Angle/Verbose\", "
                             "Par=1,,30,10,)"));
}

TEST(CalcPackLineOpPivot, MissingInitialPoint) {
    LogRecorder log;
    CalcPackLineOp op;
    Init(op, "Pivot", {1}, 0, 0, "Piv");
    Feed(op, {5, 6});
    // Drops the points but not the values. The next bar therefore finds a series under way without
    // its first point, which has to be logged and give no result instead of failing.
    op.ReleaseEnvPt(0, 0);
    EXPECT_EQ(Feed(op, {5}), (std::vector<BarResult>{kNone}));
    EXPECT_TRUE(log.Contains("LineOp|0|Pivot: Initial Point missing (Piv, Par=1,,,,)"));
}

// --------------------------------------------------------------------------- runs

TEST(CalcPackLineOpAccu, RunsOfUpAndDownMoves) {
    // The second parameter is the smallest change that turns a run. With 1.5 the -1 is added to
    // the up run, 3 - 1 = 2, and only the -2 starts a down run. With 0 the -1 turns at once, and
    // the down run sums to -3.
    struct Case {
        float minTurn;
        std::vector<BarResult> results;
    };
    const Case cases[] = {
        {0, {Is(1), Is(3), Is(-1), Is(-3), Is(3)}},
        {1.5f, {Is(1), Is(3), Is(2), Is(-2), Is(3)}},  // a change of 1 does not turn the run
    };
    for (const Case& c : cases) {
        CalcPackLineOp op;
        Init(op, "Accu", {0, c.minTurn});
        EXPECT_EQ(Feed(op, {1, 2, -1, -2, 3}), c.results) << c.minTurn;
    }
    CalcPackLineOp op;
    Init(op, "Accu", {0, 0});
    Feed(op, {1, 2, -1, -2, 3});
    // The last bar has just turned the run, so the state covers three runs: up with one bar and
    // sum 3, before it down with two bars and sum -3, and before that the first one. The run
    // starts are the values of the first bars, here 3, -1 and 1.
    EXPECT_EQ(op.GetDirection(), 1);
    EXPECT_EQ(op.GetCount(), 1);
    EXPECT_EQ(op.GetAccu(), 3);
    EXPECT_EQ(op.GetPrevCount(), 2);
    EXPECT_EQ(op.GetPrevAccu(), -3);
    EXPECT_EQ(op.GetTurn(), 1);
    EXPECT_EQ(op.GetRunStart(), 3);
    EXPECT_EQ(op.GetPrevRunStart(), -1);
    EXPECT_EQ(op.GetRunStartBefore(), 1);
}

TEST(CalcPackLineOpAccu, AroundAReferenceAndWithoutDirection) {
    // The first parameter is the reference that is subtracted from each value. Around 10 the
    // values 11, 12 and 9 count as 1, 2 and -1, giving 1, 3 and then -1 for the new run.
    CalcPackLineOp ref;
    Init(ref, "Accu", {10});
    EXPECT_EQ(Feed(ref, {11, 12, 9}), (std::vector<BarResult>{Is(1), Is(3), Is(-1)}));
    // A zero has no sign to start a run with, so nothing is reported until the first value that
    // differs from the reference.
    CalcPackLineOp flat;
    Init(flat, "Accu");
    EXPECT_EQ(Feed(flat, {0, 0, 1}), (std::vector<BarResult>{kNone, kNone, Is(1)}));
    // Without a usable reference no distance can be formed, and no bar gives a result.
    CalcPackLineOp empty;
    Init(empty, "Accu", {EMPTY_VALUE});
    EXPECT_EQ(Feed(empty, {1, 2}), (std::vector<BarResult>{kNone, kNone}));
}

// With Sync the sign of the values does not turn the run; the second parameter does when it is
// neither 0 nor empty. The bar that carries the request closes the old run with 3 bars and sum 6
// and adds nothing to the new one. It gives 0, and the following 5 gives 5 rather than 9.
TEST(CalcPackLineOpAccu, SyncStartsRunsOnRequest) {
    CalcPackLineOp op;
    Init(op, "Accu/Sync");
    EXPECT_EQ(Feed(op, {1, 2, 3}), (std::vector<BarResult>{Is(1), Is(3), Is(6)}));
    op.SetParam(1, 1);
    EXPECT_EQ(Feed(op, {4}), (std::vector<BarResult>{Is(0)}));
    EXPECT_EQ(op.GetTurn(), 1);
    EXPECT_EQ(op.GetPrevCount(), 3);
    EXPECT_EQ(op.GetPrevAccu(), 6);
    op.SetParam(1, EMPTY_VALUE);  // an empty P2 starts nothing
    EXPECT_EQ(Feed(op, {5}), (std::vector<BarResult>{Is(5)}));
    EXPECT_EQ(op.GetTurn(), 0);
}

TEST(CalcPackLineOpAccu, LinkedRunReads) {
    // After 1, 2, -1, -2, 3: the current run is up (1 bar, +3, started at 3), the previous one
    // down (2 bars, -3, started at -1), the one before started at 1.
    struct Case {
        // The reader answers from the runs of its link, and Last moves each read back by one run.
        // Counts carry the sign of the run: the down run of two bars gives -2.
        const char* command;
        float p1;
        BarResult atBar3, atBar4;
    };
    // Avg divides the sum by the count, -3 / 2 = -1.5. Age multiplies the signed count by the
    // first parameter, -2 * 2 = -4, where a factor below 1 counts as 1, so 0.5 still gives 2.
    // Trigger answers only on the bar that turns. Diff subtracts the start of the run before: -1 -
    // 1 = -2 at bar 3 and 3 - (-1) = 4 at bar 4.
    const Case cases[] = {
        {"Accu", 0, Is(-3), Is(3)},           {"Accu/Last", 0, Is(3), Is(-3)},
        {"Accu/Avg", 0, Is(-1.5f), Is(3)},    {"Accu/Avg/Last", 0, Is(1.5f), Is(-1.5f)},
        {"Accu/Cnt", 0, Is(-2), Is(1)},       {"Accu/Cnt/Last", 0, Is(2), Is(-2)},
        {"Accu/Age", 2, Is(-4), Is(2)},       {"Accu/Age/Last", 0.5f, Is(2), Is(-2)},
        {"Accu/Trigger", 0, kNone, Is(1)},    {"Accu/Diff", 0, Is(-2), Is(4)},
        {"Accu/Diff/Last", 0, Is(0), Is(-2)},  // the run before the first started at no value
    };
    for (const Case& c : cases) {
        CalcPackLineOp runs, reader;
        Init(runs, "Accu");
        Init(reader, c.command, {c.p1});
        reader.SetLink(&runs);
        float out = 0;
        EXPECT_EQ(reader.AddEnvVal(0, &out), 0);  // no run yet
        std::vector<BarResult> results;
        for (float v : {1.0f, 2.0f, -1.0f, -2.0f, 3.0f}) {
            // The source takes the bar first. In the other order the reader would answer with the
            // runs of the bar before.
            runs.AddEnvVal(v, nullptr);
            out = NAN;
            const int rc = reader.AddEnvVal(v, &out);
            results.push_back({rc, out});
        }
        EXPECT_EQ(results[3], c.atBar3) << c.command;
        EXPECT_EQ(results[4], c.atBar4) << c.command;
        EXPECT_EQ(reader.GetNumEnvVal(), 0);  // a linked operation keeps no values
    }
}

// --------------------------------------------------------------------------- zero crossings

TEST(CalcPackLineOpZeroCross, Crossings) {
    // Short name for the empty value that marks a bar without data, to keep the table readable.
    const float E = EMPTY_VALUE;
    struct Case {
        const char* command;
        std::vector<float> values;
        BarResult last;
    };
    const Case cases[] = {
        {"ZeroCross", {1, 2, -1}, Is(-1)},
        {"ZeroCross", {1, 2, 3}, kNone},
        {"ZeroCross", {-1, -2, 1}, Is(1)},
        {"ZeroCross", {1, -1}, kNone},  // more than two values needed
        {"ZeroCross", {1, 0, -1}, Is(-1)},
        {"ZeroCross", {-1, 0, 0}, kNone},  // the zero equals the newest: compared with -1
        {"ZeroCross/IncludeZero", {-1, 0, 0}, Is(0)},
        {"ZeroCross/IncludeZero", {1, 0.5f, 0.0005f}, Is(0.0005f)},
        {"ZeroCross/IncludeZero", {-1, -0.5f, -0.0005f}, Is(-0.0005f)},
        {"ZeroCross", {0, 0, 0}, kNone},  // no earlier value that differs
        {"ZeroCross", {2, E, -1}, Is(-1)},  // empty values are passed over
        {"ZeroCross", {-1, 1, E}, kNone},   // an empty newest value crosses nothing
        {"ZeroCross/Positive", {1, 2, -1}, kNone},
        {"ZeroCross/Positive", {-1, -2, 1}, Is(1)},
        {"ZeroCross/Negative", {1, 2, -1}, Is(-1)},
        {"ZeroCross/Negative", {-1, -2, 1}, kNone},
        {"ZeroCross/SkipEmpty", {-1, 1, E}, kNone},
        {"ZeroCross/Empty0", {1, 2, E}, kNone},
        {"ZeroCross/Empty0/IncludeZero", {1, 2, E}, Is(0)},
    };
    for (const Case& c : cases) {
        CalcPackLineOp op;
        Init(op, c.command);
        // Only the answer of the last bar is compared; the earlier values just build up the
        // history it is judged against.
        EXPECT_EQ(Feed(op, c.values).back(), c.last) << c.command << " at " << c.values.back();
    }
    CalcPackLineOp skip;
    Init(skip, "ZeroCross/SkipEmpty");
    Feed(skip, {1, E, 2});
    // SkipEmpty does not store the empty value at all, so positions in the list no longer match
    // the bars fed. Empty0 below keeps the position and stores 0 in it.
    EXPECT_EQ(skip.GetNumEnvVal(), 2);
    CalcPackLineOp zero;
    Init(zero, "ZeroCross/Empty0");
    Feed(zero, {1, E});
    EXPECT_EQ(zero.GetEnvValDirect(1), 0);
}

// --------------------------------------------------------------------------- regression forecast

TEST(CalcPackLineOpRegression, ForecastsTheBarAfterTheWindow) {
    // The values are 2k + 1. With six bars in, the window is bars 0 to 2 (1, 3, 5), and the line
    // through them gives 7 for bar 3. Each further bar moves the window by one and the forecast by
    // 2.
    CalcPackLineOp op;
    Init(op, "Regression", {1, 3});  // straight line over 3 bars
    std::vector<float> values;
    for (int k = 0; k < 9; ++k) values.push_back(2.0f * k + 1);
    // Nothing until the window and the bars after it are in (6 bars); then the value at n - 3.
    EXPECT_EQ(Feed(op, values), (std::vector<BarResult>{kNone, kNone, kNone, kNone, kNone, Is(7), Is(9), Is(11),
                                                          Is(13)}));
    EXPECT_EQ(op.GetLength(), 3);
    EXPECT_EQ(op.GetRegr().GetMaxOrder(), 1);
}

// The first parameter is the order and the second the window, where a negative window is a time
// span in seconds: 600 over 60 is 10 bars. An order of 3.9 is cut to 3, not rounded.
TEST(CalcPackLineOpRegression, WindowAndOrderFromTheParameters) {
    struct Case {
        std::vector<float> params;
        int scope1;
        int window, order;
    };
    const Case cases[] = {
        {{2, -600}, 60, 10, 2},  // 10 minutes of minute bars
        {{0, 0}, 0, 10, 1},      // window below one bar: 10; order at least 1
        {{3.9f, 4}, 0, 4, 3},    // the order as a whole number
        {{15, 4}, 0, 4, 2},      // above 10: the regression keeps its order
    };
    for (const Case& c : cases) {
        CalcPackLineOp op;
        Init(op, "Regression", c.params, c.scope1);
        Feed(op, {1});
        EXPECT_EQ(op.GetLength(), c.window);
        EXPECT_EQ(op.GetRegr().GetMaxOrder(), c.order);
    }
}

// Bar positions in the tens of thousands: the fit counts from the window's start and forecasts
// a quadratic series exactly.
TEST(CalcPackLineOpRegression, LongSeriesKeepItsDigits) {
    CalcPackLineOp op;
    Init(op, "Regression", {2, 20});
    // Starts again every 1000 bars, so the values stay between 50 and 53 while the bar number
    // grows. Large values would otherwise lose digits as floats and hide the error the test looks
    // for.
    auto series = [](int k) { return 50 + 0.002 * (k % 1000) + 1e-6 * (k % 1000) * (k % 1000); };
    float out = 0;
    int rc = 0;
    const int n = 60000;
    for (int k = 0; k < n; ++k) rc = op.AddEnvVal(static_cast<float>(series(k)), &out);
    ASSERT_EQ(rc, 1);
    // The window is bars 59960 to 59979 and the forecast is for 59980, all within one stretch of
    // 1000, so no jump disturbs the fit. The expected value is 50 + 1.96 + 0.9604 = 52.9204; the
    // tolerance leaves room for the values being passed as floats.
    EXPECT_NEAR(out, series(n - 20), 2e-4);
}

TEST(CalcPackLineOpRegression, FlatFitOverOneValue) {
    CalcPackLineOp op;
    // The bars have to give no result here, rather than a value from a division by zero.
    Init(op, "Regression", {1, 1});  // a window of one bar has one x: no line through it
    EXPECT_EQ(Feed(op, {1, 2, 3}), (std::vector<BarResult>{kNone, kNone, kNone}));
}

// --------------------------------------------------------------------------- linked pivots

TEST(CalcPackLineOpLink, ReadsTheLinkedPivots) {
    // Pivot answers only on the bar where the source gains the point, while LastPivot goes on
    // answering with the newest one. The first parameter counts back: with 1 the reader gives the
    // pivot before the newest.
    struct Case {
        const char* command;
        float p1;
        std::vector<BarResult> results;
    };
    // Index returns the bar instead of the value. From bar 4 on the highs are bars 2 and 0, so one
    // back gives 0. In "LastPivot/Low/+" both sides are on, so one back is 5 once the 8 is in, and
    // 8 once the 4 is in.
    const Case cases[] = {
        // the first point is a low and a high
        {"Pivot/Low", 0, {Is(5), kNone, kNone, kNone, kNone, kNone, kNone, Is(4), kNone}},
        {"Pivot/High", 0, {Is(5), kNone, kNone, kNone, Is(8), kNone, kNone, kNone, kNone}},
        {"LastPivot/High", 0, {Is(5), Is(5), Is(5), Is(5), Is(8), Is(8), Is(8), Is(8), Is(8)}},
        {"LastPivot/High/Index", 1, {kNone, kNone, kNone, kNone, Is(0), Is(0), Is(0), Is(0), Is(0)}},
        {"LastPivot/Low/Fixed", 0, {kNone, kNone, kNone, kNone, kNone, kNone, kNone, Is(4), Is(4)}},
        {"LastPivot/Low/+", 1, {kNone, kNone, kNone, kNone, Is(5), Is(5), Is(5), Is(8), Is(8)}},
        {"LastPivot", 0, {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone}},  // neither side
    };
    for (const Case& c : cases) {
        CalcPackLineOp pivots, reader;
        Init(pivots, "Pivot", {2});
        Init(reader, c.command, {c.p1});
        reader.SetLink(&pivots);
        EXPECT_EQ(reader.GetLinkCalls(), -1);
        std::vector<BarResult> results;
        for (float v : kSwings) {
            // The source has to see the bar before the reader, since a pivot is reported on the
            // very bar that confirms it.
            pivots.AddEnvVal(v, nullptr);
            float out = NAN;
            const int rc = reader.AddEnvVal(v, &out);
            results.push_back({rc, out});
        }
        EXPECT_EQ(results, c.results) << c.command;
        // The count starts at -1 and grows by one per linked bar, so after nine bars it is the
        // position of the last one, 8.
        EXPECT_EQ(reader.GetLinkCalls(), 8);
    }
}

// The same values do give a crossing of -1 without a link, so the missing result comes from the
// link alone. IsSameClass is 1 for two ZeroCross operations and 0 for an Accu or for null.
TEST(CalcPackLineOpLink, OtherOperationsGiveNothingLinked) {
    CalcPackLineOp source, reader;
    Init(source, "ZeroCross");
    Init(reader, "ZeroCross");
    reader.SetLink(&source);
    Feed(source, {1, 2, -1});
    EXPECT_EQ(Feed(reader, {1, 2, -1}), (std::vector<BarResult>{kNone, kNone, kNone}));
    EXPECT_EQ(reader.IsSameClass(&source), 1);
    CalcPackLineOp accu;
    Init(accu, "Accu");
    EXPECT_EQ(reader.IsSameClass(&accu), 0);
    EXPECT_EQ(reader.IsSameClass(nullptr), 0);
}

// --------------------------------------------------------------------------- lists

TEST(CalcPackLineOpLists, PointSearches) {
    // Bar 5 gets two points on purpose, to show that a search by bar returns the newer one.
    // Positions outside the list give null.
    CalcPackLineOp op;
    CalcPackIdxPt* a = op.AddEnvPt(3, 1);
    CalcPackIdxPt* b = op.AddEnvPt(5, 2);
    CalcPackIdxPt* c = op.AddEnvPt(5, 3);
    a->flags = CalcPackIdxPt::kFix | CalcPackIdxPt::kPivMin;
    b->flags = CalcPackIdxPt::kPivMin;
    c->flags = CalcPackIdxPt::kPivMax;
    EXPECT_EQ(op.GetNumEnvPt(), 3);
    EXPECT_EQ(op.GetEnvPt(0), a);
    EXPECT_EQ(op.GetEnvPt(3), nullptr);
    EXPECT_EQ(op.GetEnvPt(-1), nullptr);
    EXPECT_EQ(op.GetLastEnvPt(), c);
    EXPECT_EQ(op.FindEnvPtIdx(b), 1);
    EXPECT_EQ(op.FindEnvPtIdx(nullptr), -1);
    EXPECT_EQ(op.FindEnvPtByIdx(5), c);  // the newest at that bar
    EXPECT_EQ(op.FindEnvPtByIdx(4), nullptr);
    // The search runs from the newest point back. The second argument is the point to continue
    // from, itself left out, and null starts at the end, so passing the last hit steps through all
    // matches.
    EXPECT_EQ(op.FindEnvPtByFlg(CalcPackIdxPt::kPivMin, nullptr), b);
    EXPECT_EQ(op.FindEnvPtByFlg(CalcPackIdxPt::kPivMin, b), a);
    // One of the given flags is enough here: c has no kFix but is found by kPivMax. The exact
    // search below needs both on one point, which a fulfils for kFix with kPivMin and no point
    // does for kFix with kPivMax.
    EXPECT_EQ(op.FindEnvPtByFlg(CalcPackIdxPt::kFix | CalcPackIdxPt::kPivMax, nullptr), c);
    EXPECT_EQ(op.FindEnvPtByFlgExact(CalcPackIdxPt::kFix | CalcPackIdxPt::kPivMin, nullptr), a);
    EXPECT_EQ(op.FindEnvPtByFlgExact(CalcPackIdxPt::kFix | CalcPackIdxPt::kPivMax, nullptr), nullptr);
    op.ReleaseEnvPt(10, 10);
    EXPECT_EQ(op.GetNumEnvPt(), 0);
    EXPECT_EQ(op.GetLastEnvPt(), nullptr);
}

TEST(CalcPackLineOpLists, PointText) {
    struct Case {
        uint16_t flags;
        const char* text;
    };
    // Flags are written in a fixed order, whatever the order they are combined in, and bits
    // without a name, as in 0x7F, add no text.
    const Case cases[] = {
        {0, "I[   12] Val=   -1.5000, Flg="},
        {0x7F, "I[   12] Val=   -1.5000, Flg=Fix/PivMin/PivMax/Gone/"},
        {CalcPackIdxPt::kGone | CalcPackIdxPt::kFix, "I[   12] Val=   -1.5000, Flg=Fix/Gone/"},
    };
    for (const Case& c : cases) {
        CalcPackIdxPt p;
        p.index = 12;
        p.value = -1.5f;
        p.flags = c.flags;
        CTxt text;
        p.GetTxtPackIdxPt(text);
        EXPECT_STREQ(text, c.text);
        // The answer is 1 or 0, not the value of the flag bit.
        EXPECT_EQ(p.IsGone(), (c.flags & CalcPackIdxPt::kGone) ? 1 : 0);
    }
    CalcPackIdxPt fresh;
    EXPECT_EQ(fresh.index, -1);
    EXPECT_EQ(fresh.value, 0);
    fresh.SetGone();
    EXPECT_EQ(fresh.IsGone(), 1);
}

TEST(CalcPackLineOpLists, ShowPointsOnlyWhenVerbose) {
    LogRecorder log;
    CalcPackLineOp op;
    Init(op, "Line", {}, 0, 0, "Env");
    op.AddEnvPt(1, 2);
    op.AddEnvPt(4, 8);
    // At level 0 the call must leave the log empty; the same call is repeated below with the level
    // raised.
    op.ShowEnvPt(-1);
    EXPECT_TRUE(log.Get().empty());
    op.SetVerbose(1);
    // Of the four lines expected, -1 writes both points, 7 lies beyond the end and writes the last
    // one, and 0 writes the first.
    op.ShowEnvPt(-1);
    op.ShowEnvPt(7);
    op.ShowEnvPt(0);
    EXPECT_EQ(log.Get(), (std::vector<std::string>{
                             "LineOp|0|Pt[  0] I[    1] Val=    2.0000, Flg= (Env, Par=,,,,)",
                             "LineOp|0|Pt[  1] I[    4] Val=    8.0000, Flg= (Env, Par=,,,,)",
                             "LineOp|0|Pt[  1] I[    4] Val=    8.0000, Flg= (Env, Par=,,,,)",
                             "LineOp|0|Pt[  0] I[    1] Val=    2.0000, Flg= (Env, Par=,,,,)",
                         }));
}

TEST(CalcPackLineOpLists, ValueLists) {
    LogRecorder log;
    CalcPackLineOp op;
    Init(op, "Line/Verbose3", {}, 0, 0, "L");
    EXPECT_EQ(Feed(op, {1.5f, EMPTY_VALUE}), (std::vector<BarResult>{kNone, kNone}));  // Line gives no result
    EXPECT_TRUE(log.Contains("LineOp|0|LineOpVal[    0] Val=    1.5000 -------- (L, Par=,,,,)"));
    // The empty value is stored like any other, as the command has no SkipEmpty. Reading outside
    // the list returns the same empty value, so GetNumEnvVal is needed to tell the two apart.
    EXPECT_EQ(op.GetNumEnvVal(), 2);
    EXPECT_EQ(op.GetEnvValDirect(0), 1.5f);
    EXPECT_EQ(op.GetEnvValDirect(2), EMPTY_VALUE);
    EXPECT_EQ(op.GetEnvValDirect(-1), EMPTY_VALUE);
    // These lists are handed out for direct changes, which lets the test fill them without an
    // operation that computes them.
    op.GetEnvVal2List().Add(4.0f);
    op.GetEmaList().Add(6.0f);
    EXPECT_EQ(op.GetNumEnvVal2(), 1);
    EXPECT_EQ(op.GetEnvVal2Direct(0), 4);
    EXPECT_EQ(op.GetEnvVal2Direct(1), EMPTY_VALUE);
    float out = 0;
    EXPECT_EQ(op.GetEmaVal(0, &out), 1);
    EXPECT_EQ(out, 6);
    EXPECT_EQ(op.GetEmaVal(1, &out), 0);
    EXPECT_EQ(op.GetEmaVal(-1, &out), 0);
    op.ReleaseEnvVal(0, 0);
    // One release empties both value lists, the second one included.
    EXPECT_EQ(op.GetNumEnvVal(), 0);
    EXPECT_EQ(op.GetNumEnvVal2(), 0);
    EXPECT_EQ(op.GetEmaVal(0, &out), 1);  // the averages stay
}

// --------------------------------------------------------------------------- pattern files

// Pattern files are looked up in the definition folder ([SYS] Library): a command word cannot
// hold a path, as '/' separates the words.
class CalcPackLineOpPattern : public ProgramInTempFolder {
protected:
    // The base class goes first, because the entry written here names the folder it provides.
    // generic_string gives forward slashes on every platform.
    void SetUp() override {
        ProgramInTempFolder::SetUp();
        IniWriteString("SYS", "Library", folder.Path().generic_string().c_str());
    }
};

TEST_F(CalcPackLineOpPattern, ReadsThePatternFile) {
    // The line that starts with a semicolon is a comment and does not count as a step, so one step
    // is expected.
    WriteWholeFile(folder.File("Up.pat"), "; rising\nCheck ValueNow GT 10\n");
    CalcPackLineOp op;
    CTxt error;
    // The parts after Pattern are split at '@', and only the first one names the file. The
    // verbosity and the bar interval must reach the recogniser too, as checked below.
    ASSERT_EQ(op.InitLineOp("Pattern@Up.pat@ignored/Verbose2", nullptr, "Close", 60, 0, nullptr, error), 0)
        << static_cast<const char*>(error);
    EXPECT_EQ(op.GetLineOpType(), kLineOpPattern);
    EXPECT_STREQ(op.GetPatRec().GetFnDef(), "Up.pat");
    EXPECT_EQ(op.GetPatRec().GetNumStep(), 1);
    EXPECT_EQ(op.GetPatRec().GetVerbose(), 2);
    EXPECT_EQ(op.GetPatRec().GetScope1(), 60);
    float out = 0;
    EXPECT_EQ(op.AddEnvVal(12, &out), 0);  // points go to the recogniser directly
    EXPECT_EQ(op.GetNumEnvVal(), 0);
    // The single step asks for a value above 10, and 12 fulfils it.
    EXPECT_EQ(op.GetPatRec().CalcPat(0, 12, 0, nullptr, &out), 1);
    EXPECT_EQ(out, 2);
}

// The operation passes on the error text of the recogniser under its own code kPatternError. A
// line that does not parse is named by its number and its text. The lower-case command shows that
// case does not matter here either.
TEST_F(CalcPackLineOpPattern, PatternErrors) {
    WriteWholeFile(folder.File("Bad.pat"), "Check Value = 5\n");
    CalcPackLineOp op;
    CTxt error;
    EXPECT_EQ(op.InitLineOp("pattern@Bad.pat", nullptr, "Close", 60, 0, nullptr, error), CalcPackLineOp::kPatternError);
    EXPECT_STREQ(error, "Line#1: Unknown Condition '5' in Check Value = 5");
    CalcPackLineOp missing;
    EXPECT_EQ(missing.InitLineOp("Pattern@Absent.pat", nullptr, "Close", 60, 0, nullptr, error),
              CalcPackLineOp::kPatternError);
    const std::string expected = "PatRecInit: Cannot open " + folder.File("Absent.pat") + " (";
    // Tests only how the message begins; what follows the opening bracket is left unchecked.
    EXPECT_EQ(std::string(error).rfind(expected, 0), 0u) << static_cast<const char*>(error);
}

}  // namespace
