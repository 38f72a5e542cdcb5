/*
 * Checks a pattern recogniser from the reading of its step lines to the level it reports for each
 * point. Lines become steps through AddStep, or through Init when they come from a file; CalcPat
 * then adds a point and runs the steps in order until one fails. Without a SetOutput step the
 * level is the line number of the last step that passed, so the expected levels tell how far a
 * definition got. Scans move a cursor and keep the value and point they found, and later steps
 * refer to these by name. Init has to come before any line whose time spans are to be turned into
 * bars, since it sets the scopes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/DataValue.h"
#include "Core/Ini.h"
#include "Core/KlxDefs.h"
#include "Core/LogRecorder.h"
#include "Core/PatRec.h"
#include "Core/Random.h"
#include "SettingsTestSupport.h"

namespace {

// Times are handled as HHMMSS numbers, so 930 becomes 93000. All points share one date.
CKLXDateTime Minute(int hhmm) {
    CKLXDateTime t;
    t.SetDT(20240305u, static_cast<uint32_t>(hhmm * 100));
    return t;
}

// Feeds values at one-minute steps from 09:30 and returns the output level per point.
std::vector<float> Feed(CPatRec& rec, const std::vector<float>& values, int firstHhmm = 930) {
    std::vector<float> levels;
    int hhmm = firstHhmm;
    for (float v : values) {
        CKLXDateTime t = Minute(hhmm);
        // No definition here gives a level of -1, so a level that CalcPat failed to write shows up
        // in the result.
        float out = -1;
        EXPECT_EQ(rec.CalcPat(v - 1, v, v + 1, &t, &out), 1);
        levels.push_back(out);
        // Adding 41 to a minute of 59 gives the next full hour: 959 + 41 = 1000. There is no wrap
        // at midnight, so a series has to end before it.
        hhmm = (hhmm % 100 == 59) ? hhmm + 41 : hhmm + 1;
    }
    return levels;
}

// A recogniser whose steps come from lines, as Init reads them.
void AddLines(CPatRec& rec, const std::vector<const char*>& lines) {
    int lineNo = 0;
    for (const char* line : lines) {
        CTxt error;
        ++lineNo;
        // AddStep returns null both for a comment and for a faulty line. The error text tells them
        // apart: it is empty for a comment, which is why definitions with comment lines can pass
        // through here.
        if (!rec.AddStep(line, lineNo, error)) {
            EXPECT_TRUE(error.IsEmpty()) << line << ": " << static_cast<const char*>(error);
        }
    }
}

// A recogniser read from a definition file with these lines, on minute bars.
void Load(CPatRec& rec, const TempFolder& folder, const std::vector<const char*>& lines) {
    std::string text;
    // Each line gets its line break, the last one too, because Init does not read a last line
    // without one.
    for (const char* line : lines) text += std::string(line) + "\n";
    WriteWholeFile(folder.File("def.pat"), text);
    rec.SetFnDef(folder.File("def.pat").c_str());
    CTxt error;
    EXPECT_EQ(rec.Init(error, 60, 0), 0) << static_cast<const char*>(error);
}

// An operand that names another step yields that step's present result, so the values can change
// after the line was read.
std::vector<float> Operands(const CPatRecStep* step) {
    std::vector<float> values;
    for (int k = 0; k < step->GetNumObj(); ++k) values.push_back(step->GetFloatVal(k));
    return values;
}

// --------------------------------------------------------------------------- reading steps

TEST(PatRecStep, ReadsTheWordsOfALine) {
    struct Case {
        const char* line;
        PatRecOp op;
        PatRecObj obj;
        PatRecCond cond;
        const char* name;
        std::vector<float> operands;
        unsigned flags;
    };
    // Words such as Back, For, Until and a lone = are skipped. Times end up as HHMMSS whichever
    // way they are written: 9:30 and 9.5 hours both give 93000, and 1600 gives 160000. Minutes
    // count as seconds for a plain value, so 2Min is 120, but as bars for a pivot. Text that is no
    // number gives 0.
    const Case cases[] = {
        {"$Top Scan PivotMax 5Min 10Min", kPatOpScan, kPatObjPivotMax, kPatCondNone, "$Top", {1, 1}, 4},  // no scopes
        {"Check ValueNow GT $Hi", kPatOpCheck, kPatObjValueNow, kPatCondGreater, "", {7}, 0},  // $Hi's result
        {"$D Calc $Hi - 2", kPatOpCalc, kPatObjStep, kPatCondMinus, "$D", {2}, 0},
        {"TimeDifferenceNow $Hi", kPatOpTimeDifferenceNow, kPatObjStep, kPatCondNone, "", {}, 0},
        {"TimeDifference $Hi 5", kPatOpTimeDifference, kPatObjStep, kPatCondNone, "", {5}, 0},
        {"SetOutput 3", kPatOpSetOutput, kPatObjNone, kPatCondNone, "", {3}, 0},
        {"SetOutput = 4", kPatOpSetOutput, kPatObjNone, kPatCondNone, "", {4}, 0},
        {" \tcheck  points\tge 20", kPatOpCheck, kPatObjPoints, kPatCondGreaterEqual, "", {20}, 0},
        {"Scan Back For Value < 5 Fwd", kPatOpScan, kPatObjValue, kPatCondLess, "", {5}, 1},
        {"Scan Backward Until Value <= -1.5", kPatOpScan, kPatObjValue, kPatCondLessEqual, "", {-1.5f}, 0},
        {"Check Time Range 9:30 16:00", kPatOpCheck, kPatObjTime, kPatCondRange, "", {93000, 160000}, 0},
        {"Check Time NoRange 9.5 1600", kPatOpCheck, kPatObjTime, kPatCondNoRange, "", {93000, 160000}, 0},
        {"Scan PivotMin 30Sec", kPatOpScan, kPatObjPivotMin, kPatCondNone, "", {1}, 4},  // no scopes: 1 bar
        {"Check Value GT 5Sec", kPatOpCheck, kPatObjValue, kPatCondGreater, "", {5}, 0},  // seconds stay
        {"Check Value GT 2Min", kPatOpCheck, kPatObjValue, kPatCondGreater, "", {120}, 0},
        {"Check Value GT $SecLow", kPatOpCheck, kPatObjValue, kPatCondGreater, "", {0}, 0},  // seconds first
        {"Check Value EQ 1 2 3", kPatOpCheck, kPatObjValue, kPatCondEqual, "", {1, 2, 3}, 0},
        {"Calc Value * 2", kPatOpCalc, kPatObjValue, kPatCondTimes, "", {2}, 0},
        {"Calc Value / 4", kPatOpCalc, kPatObjValue, kPatCondDivide, "", {4}, 0},
        {"Calc Value + x", kPatOpCalc, kPatObjValue, kPatCondPlus, "", {0}, 0},
        {"Check Value >= 1", kPatOpCheck, kPatObjValue, kPatCondGreaterEqual, "", {1}, 0},
        {"Check Value LE 1", kPatOpCheck, kPatObjValue, kPatCondLessEqual, "", {1}, 0},
        {"Check Value > 1", kPatOpCheck, kPatObjValue, kPatCondGreater, "", {1}, 0},
        {"Check Value LT 1", kPatOpCheck, kPatObjValue, kPatCondLess, "", {1}, 0},
        {"Check Value", kPatOpCheck, kPatObjValue, kPatCondNone, "", {}, 0},  // fails when it runs
    };
    for (const Case& c : cases) {
        CPatRec rec;
        AddLines(rec, {"$Hi Scan Value GT 1"});
        // $Hi is given the result 7 without any point being fed, so an operand of 7 can only come
        // from the reference.
        rec.GetPatRecStep(0)->SetResult(7, 0);
        CTxt error;
        CPatRecStep* step = rec.AddStep(c.line, 2, error);
        ASSERT_NE(step, nullptr) << c.line << ": " << static_cast<const char*>(error);
        EXPECT_EQ(step->GetOp(), c.op) << c.line;
        EXPECT_EQ(step->GetObj(), c.obj) << c.line;
        EXPECT_EQ(step->GetCond(), c.cond) << c.line;
        EXPECT_STREQ(step->GetName(), c.name) << c.line;
        EXPECT_EQ(Operands(step), c.operands) << c.line;
        EXPECT_EQ(step->GetConvFlags(), c.flags) << c.line;
        // The text is kept as written, with its leading blanks and tabs, although the words are
        // split and compared in any case.
        EXPECT_STREQ(step->GetLineTxt(), c.line);
        EXPECT_EQ(step->GetLineNo(), 2);
        // Reading a line does not run it: until then the result is empty and the point is -1.
        EXPECT_EQ(step->GetResult(), EMPTY_VALUE);
        EXPECT_EQ(step->GetResultPoint(), -1);
    }
}

TEST(PatRecStep, TimeSpansBecomeBarsOfTheScopes) {
    struct Case {
        int scope1, scope2;
        std::vector<float> bars;
    };
    // 5Min is 300 seconds, so it makes 5 bars of 60 seconds or 10 bars of 30; 10Min makes twice as
    // many.
    const Case cases[] = {
        {60, 0, {5, 10}},  // minute bars
        {0, 90, {10, 20}}, // scope 1 zero: 30 s bars from scope 2
        {-1, 0, {1, 1}},   // no interval: one bar
    };
    for (const Case& c : cases) {
        CPatRec rec;
        CTxt error;
        // The scopes come from Init; a file of comments sets them.
        TempFolder folder;
        WriteWholeFile(folder.File("c.pat"), "; nothing\n");
        rec.SetFnDef(folder.File("c.pat").c_str());
        ASSERT_EQ(rec.Init(error, c.scope1, c.scope2), 0);
        // The spans are turned into bars while the line is read, so the step is added after Init
        // has set the scopes.
        EXPECT_EQ(Operands(rec.AddStep("Scan PivotMin 5Min 10Min", 1, error)), c.bars) << c.scope1;
    }
}

TEST(PatRecStep, StepReferencesPointAtTheirSteps) {
    CPatRec rec;
    AddLines(rec, {"$Hi Scan PivotMax 2 2", "$D Calc $hi - 2", "Check Value GT $HI", "Check $TimeNow GT $timecur"});
    CPatRecStep* hi = rec.GetPatRecStep(0);
    EXPECT_EQ(rec.GetPatRecStep(1)->GetReference(), hi);  // names in any case
    // The operand points at the step itself and does not hold a copy of its value, so a comparison
    // sees the result $Hi has at that moment.
    EXPECT_EQ(rec.GetPatRecStep(2)->GetVal(0)->GetValPtr(), hi);
    EXPECT_EQ(rec.FindStepName("$D"), rec.GetPatRecStep(1));
    EXPECT_EQ(rec.FindStepName("$Nope"), nullptr);
    EXPECT_EQ(rec.FindStepName(""), nullptr);
    EXPECT_EQ(rec.FindStepName(nullptr), nullptr);
    // $TimeNow and $TimeCur can be found and referred to without a line that defines them.
    ASSERT_NE(rec.FindStepName("$TimeNow"), nullptr);
    EXPECT_STREQ(rec.FindStepName("$timenow")->GetName(), "$TimeNow");
    EXPECT_EQ(rec.GetNumStep(), 4);  // the reserved names are no steps of the file
    EXPECT_EQ(rec.GetPatRecStep(3)->GetReference(), rec.FindStepName("$TimeNow"));
}

TEST(PatRecStep, CommentsGiveNoStep) {
    CPatRec rec;
    for (const char* line : {"", "   ", "\t", "; Check Value GT 1", "  \t; note"}) {
        // AddStep has to clear the old text: callers that tell comments from errors by an empty
        // text would otherwise report a failure.
        CTxt error = "left over";
        EXPECT_EQ(rec.AddStep(line, 1, error), nullptr) << line;
        EXPECT_TRUE(error.IsEmpty());
        CPatRecStep step(&rec);
        EXPECT_EQ(step.InitFromTxt(line, error), CPatRecStep::kComment);
    }
    EXPECT_EQ(rec.GetNumStep(), 0);
}

TEST(PatRecStep, ErrorTexts) {
    struct Case {
        const char* line;
        int code;
        const char* text;
    };
    // A line may start with one name, so in "$A $B Check" the second name is taken for the
    // operation. In "Check Value = 5" the = is skipped and 5 stands where the condition belongs.
    // 99999999Min would be 5,999,999,940 seconds, more than 32 bits hold, and is refused instead
    // of being converted.
    const Case cases[] = {
        {"Foo Value GT 1", CPatRecStep::kUnknownOperation, "Unknown Operation 'Foo' in Foo Value GT 1"},
        {"$A $B Check Value GT 1", CPatRecStep::kUnknownOperation, "Unknown Operation '$B' in $A $B Check Value GT 1"},
        {"Check Foo GT 1", CPatRecStep::kUnknownObject, "Unknown Object 'Foo' in Check Foo GT 1"},
        {"Check Value = 5", CPatRecStep::kUnknownCondition, "Unknown Condition '5' in Check Value = 5"},
        {"Calc Value % 5", CPatRecStep::kUnknownCondition, "Unknown Condition '%' in Calc Value % 5"},
        {"Check Time GT 25:00", CPatRecStep::kInvalidTime, "Invalid Time Value in '25:00' in Check Time GT 25:00"},
        {"Check Time GT 9:75", CPatRecStep::kInvalidTime, "Invalid Time Value in '9:75' in Check Time GT 9:75"},
        {"Check Time GT 300000.5", CPatRecStep::kInvalidTime,
         "Invalid Time Value in '300000.5' in Check Time GT 300000.5"},
        {"Scan PivotMax 99999999Min 2Min", CPatRecStep::kInvalidTime,
         "Invalid Time Value in '99999999Min' in Scan PivotMax 99999999Min 2Min"},
        {"Scan PivotMax 2Min -9999999999Sec", CPatRecStep::kInvalidTime,
         "Invalid Time Value in '-9999999999Sec' in Scan PivotMax 2Min -9999999999Sec"},
        {"Check $Nope GT 1", CPatRecStep::kUnknownStepReference,
         "Unknown Step Reference '$Nope' in Check $Nope GT 1"},
        {"$Hi Check Points GT 1", CPatRecStep::kNameError, "Name '$Hi' already used in $Hi Check Points GT 1"},
        {"$hI Check Points GT 1", CPatRecStep::kNameError, "Name '$hI' already used in $hI Check Points GT 1"},
        {"$TimeNow Check Points GT 1", CPatRecStep::kNameError,
         "Name '$TimeNow' already used in $TimeNow Check Points GT 1"},
        {"Check Value GT $Nope", CPatRecStep::kNameError, "Name '$Nope' not defined in Check Value GT $Nope"},
    };
    for (const Case& c : cases) {
        CPatRec rec;
        AddLines(rec, {"$Hi Scan Value GT 1"});
        // A step that is not in the list gives the error code; AddStep gives only null and the
        // text. Both ways must word the error alike.
        CPatRecStep step(&rec);
        CTxt error;
        EXPECT_EQ(step.InitFromTxt(c.line, error), c.code) << c.line;
        EXPECT_STREQ(error, c.text);
        EXPECT_EQ(rec.AddStep(c.line, 2, error), nullptr);
        EXPECT_STREQ(error, c.text);
        // Only $Hi is left: a step that could not be read must not stay in the list, or its name
        // would be taken and it would run.
        EXPECT_EQ(rec.GetNumStep(), 1);
    }
}

// Keywords match as whole words in any case, so "Checks" is none. A lone = is no condition, which
// is what allows it to be skipped in a line.
TEST(PatRecStep, KeywordLookups) {
    EXPECT_EQ(CPatRecStep::GetPatRecOpFromTxt("timedifferencenow"), kPatOpTimeDifferenceNow);
    EXPECT_EQ(CPatRecStep::GetPatRecOpFromTxt("Checks"), kPatOpNone);
    EXPECT_EQ(CPatRecStep::GetPatRecObjFromTxt("PIVOTMIN"), kPatObjPivotMin);
    EXPECT_EQ(CPatRecStep::GetPatRecObjFromTxt("$Hi"), kPatObjNone);
    EXPECT_EQ(CPatRecStep::GetPatRecCondFromTxt("norange"), kPatCondNoRange);
    EXPECT_EQ(CPatRecStep::GetPatRecCondFromTxt("="), kPatCondNone);
}

// --------------------------------------------------------------------------- conditions

TEST(PatRecStep, ConditionsOnTheObject) {
    struct Case {
        const char* line;
        int holds;
    };
    // The newest point has the value 5 at 09:31.
    const Case cases[] = {
        {"Check Value GT 4", 1},       {"Check Value GT 5", 0},          {"Check Value >= 5", 1},
        {"Check Value EQ 5", 1},       {"Check Value EQ 5.0001", 0},     {"Check Value <= 5", 1},
        {"Check Value LT 5", 0},       {"Check Value Range 4 6", 1},     {"Check Value Range 6 4", 1},
        {"Check Value Range 5 5", 1},  {"Check Value Range 6 7", 0},     {"Check Value Range 4", 0},
        {"Check Value NoRange 6 7", 1}, {"Check Value NoRange 5 7", 0},  {"Check Value NoRange 6", 0},
        {"Check Value + 1", 0},        {"Check Value GT", 0},            {"Check Value", 0},
        {"Check Value GT 1000000000", 0},  // an empty operand fails
        {"Check Points EQ 2", 1},      {"Check Time EQ 9:31", 1},        {"Check Time Range 9:31:30 9:30", 1},
        {"Check PivotMin 2", 0},       {"Check ValueNow GT 4", 1},
    };
    for (const Case& c : cases) {
        CPatRec rec;
        AddLines(rec, {c.line});
        EXPECT_EQ(Feed(rec, {3, 5}).back(), c.holds ? 1.0f : 0.0f) << c.line;
    }
}

// Passing and having a value are separate things. A comparison passes whether it is true or not
// and leaves 1 or 0 as its result; a division by zero passes with an empty result. The step fails
// when the condition is missing or the object, such as a pivot, has no value.
TEST(PatRecStep, Calculations) {
    struct Case {
        const char* line;
        int passes;
        float result;
    };
    // The newest point has the value 6.
    const Case cases[] = {
        {"Calc Value + 1.5", 1, 7.5f}, {"Calc Value - 1.5", 1, 4.5f},     {"Calc Value * 2", 1, 12},
        {"Calc Value / 4", 1, 1.5f},   {"Calc Value / 0", 1, EMPTY_VALUE},  // a division by zero has no value
        {"Calc Value GT 5", 1, 1},     {"Calc Value LT 5", 1, 0},         {"Calc Value EQ 6", 1, 1},
        {"Calc Value >= 6", 1, 1},     {"Calc Value <= 5", 1, 0},         {"Calc Value Range 1 9", 1, EMPTY_VALUE},
        {"Calc Value", 0, EMPTY_VALUE}, {"Calc PivotMax + 1", 0, EMPTY_VALUE}, {"Calc Points * 10", 1, 10},
    };
    for (const Case& c : cases) {
        CPatRec rec;
        AddLines(rec, {c.line});
        Feed(rec, {6});
        CPatRecStep* step = rec.GetPatRecStep(0);
        EXPECT_EQ(rec.GetOutputLevel(), c.passes ? 1.0f : 0.0f) << c.line;
        EXPECT_EQ(step->GetResult(), c.result) << c.line;
        // Running the step again without a new point gives the same answer.
        EXPECT_EQ(step->CalcStep(), c.passes) << c.line;
    }
}

TEST(PatRec, ObjectValues) {
    CPatRec rec;
    AddLines(rec, {"$A Calc Value + 1", "Check Value GT 0", "Check ValueNow GT 0", "Check Points GT 0",
                   "Check Time GT 0", "Check $A GT 0", "Scan PivotMin 1", "Scan PivotMax 1"});
    Feed(rec, {4, 8});
    // One row for each step, with the columns for points 0 and 1. Value and Time follow the point
    // asked for, while ValueNow stays at the newest value 8 and Points at the count 2. $A gives
    // its one result, 8 + 1 = 9, for both points. Pivots have no value of their own.
    const float expected[][2] = {{4, 8}, {4, 8}, {8, 8}, {2, 2}, {93000, 93100}, {9, 9},
                                 {EMPTY_VALUE, EMPTY_VALUE}, {EMPTY_VALUE, EMPTY_VALUE}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(rec.GetObjVal(rec.GetPatRecStep(k), 0), expected[k][0]) << k;
        EXPECT_EQ(rec.GetObjVal(rec.GetPatRecStep(k), 1), expected[k][1]) << k;
        EXPECT_EQ(rec.GetObjVal(rec.GetPatRecStep(k), 2), EMPTY_VALUE) << k;  // no such point
    }
    // An index of -1 stands for the point at the cursor, unlike an index past the end, which gives
    // an empty value.
    EXPECT_EQ(rec.GetObjVal(rec.GetPatRecStep(1), -1), rec.GetValY(rec.GetCursor()));  // the cursor
    EXPECT_EQ(rec.GetObjVal(nullptr, 0), EMPTY_VALUE);
    EXPECT_EQ(rec.GetValY(5), EMPTY_VALUE);
    // Feed passes v - 1, v and v + 1, so the point with the value 8 keeps 7 and 9 beside it.
    EXPECT_EQ(rec.GetXY(1)->first, 7);
    EXPECT_EQ(rec.GetXY(1)->third, 9);
    EXPECT_EQ(rec.GetXY(2), nullptr);
}

TEST(PatRec, PivotsOfTheSeries) {
    CPatRec rec;
    AddLines(rec, {"; no steps"});
    Feed(rec, {3, 5, 4, 4, 6, 2, 7});
    struct Case {
        int isLow, i, left, right, pivot;
    };
    // Points count from 0 in the series 3 5 4 4 6 2 7. A side may be one bar short of what was
    // asked: point 1 has a single bar to its left, which is enough for 2 but not for 3. With three
    // bars to the right the window reaches the 6 at point 4, which is higher than 5 and rejects
    // the pivot.
    const Case cases[] = {
        {0, 1, 1, 1, 1},  // 5 between 3 and 4
        {0, 1, 2, 2, 1},  // two bars each side: one fewer than asked to the left is still enough
        {0, 1, 1, 3, 0},  // 6 lies three bars to the right
        {0, 1, 3, 1, 0},  // ... two fewer is not
        {1, 2, 1, 1, 1},  // 4 next to an equal 4: equal values do not reject
        {1, 3, 1, 1, 1},  //
        {1, 5, 2, 1, 1},  // 2
        {1, 5, 2, 2, 1},  // one bar after it, the newest: one fewer than asked is enough
        {1, 5, 2, 3, 0},  // ... two fewer are not
        {1, 6, 1, 2, 0},  // 7 is no low
        {0, 6, 1, 0, 1},  // no bar needed to the right
        {0, 6, 1, 2, 0},  // the right side is missing
        {0, 7, 1, 1, 0},  // no such point
    };
    for (const Case& c : cases)
        EXPECT_EQ(rec.CheckPivot(c.isLow, c.i, c.left, c.right), c.pivot)
            << (c.isLow ? "low " : "high ") << c.i << " " << c.left << "/" << c.right;
    // An empty value ends a side early.
    CPatRec gap;
    // Point 2 has the value 3. To its left lies the 1 and then the gap, so the side has one bar:
    // enough when two are asked, too few for three.
    Feed(gap, {EMPTY_VALUE, 1, 3, 2});
    EXPECT_EQ(gap.CheckPivot(0, 2, 2, 1), 1);  // one bar to the left, then the gap
    EXPECT_EQ(gap.CheckPivot(0, 2, 3, 1), 0);
}

// --------------------------------------------------------------------------- whole definitions

// Minute bars from 09:30:
//   point  0   1   2   3   4   5   6
//   value  10  11  13  12  11  12  14
// The high 13 (point 2) is a pivot with two bars on either side once point 4 is in; point 6
// breaks above it, one unit higher, four minutes later.
const std::vector<float> kBreakout = {10, 11, 13, 12, 11, 12, 14};

TEST(PatRec, BreakoutAboveTheLastHigh) {
    TempFolder folder;
    CPatRec rec;
    Load(rec, folder, {"; breakout above the last pivot high", "$Hi Scan PivotMax 2 2", "Check ValueNow GT $Hi",
                       "$Dist Calc ValueNow - $Hi", "$Age TimeDifferenceNow $Hi", "Check $Age GE 180"});
    EXPECT_EQ(Feed(rec, kBreakout), (std::vector<float>{0, 0, 0, 2, 2, 2, 6}));
    EXPECT_EQ(rec.FindStepName("$Hi")->GetResult(), 13);
    EXPECT_EQ(rec.FindStepName("$Hi")->GetResultPoint(), 2);
    EXPECT_EQ(rec.FindStepName("$Dist")->GetResult(), 1);
    EXPECT_EQ(rec.FindStepName("$Age")->GetResult(), 240);
    EXPECT_EQ(rec.GetCursor(), 2);  // moved by the scan
    EXPECT_EQ(rec.GetLastPoint(), 6);
    EXPECT_EQ(rec.GetNumXY(), 7);
}

TEST(PatRec, OutputLevelsFromSetOutput) {
    TempFolder folder;
    CPatRec rec;
    Load(rec, folder, {"Check Time Range 9:31 9:35", "SetOutput 10", "$Low Scan Value LT 11", "SetOutput 20",
                       "Check ValueNow NoRange 11 13", "SetOutput 30"});
    // The level starts again at each point. At 09:30 the time check fails and leaves 0. From 09:31
    // to 09:33 no value is below 11, so 10 stands. At 09:34 the scan finds 10.5, which also lies
    // outside 11 to 13, and the level goes through 20 to 30. At 09:35 the scan still finds that
    // point; at 09:36 the time is over and the level is 0 again.
    EXPECT_EQ(Feed(rec, {12, 11, 13, 12, 10.5f, 14, 14}), (std::vector<float>{0, 10, 10, 10, 30, 30, 0}));
    EXPECT_EQ(rec.HasSetOutput(), 1);
    EXPECT_EQ(rec.FindStepName("$Low")->GetResultPoint(), 4);
}

TEST(PatRec, TimeDifferencesAndReservedNames) {
    TempFolder folder;
    CPatRec rec;
    Load(rec, folder, {"$A Scan Value GT 12", "$B Scan Value LT 11", "$D TimeDifference $A", "Check $TimeCur EQ 93000",
                       "$E TimeDifferenceNow $TimeCur", "Check $TimeNow EQ 93400"});
    // $A finds 13 at point 2, then $B moves the cursor on to the 10 at point 0, so $TimeCur is
    // 09:30 and not 09:32. The order of the two scans matters for this. At points 2 and 3 only the
    // last line fails, because $TimeNow is not yet 09:34.
    EXPECT_EQ(Feed(rec, {10, 11, 13, 12, 11}), (std::vector<float>{0, 0, 5, 5, 6}));
    EXPECT_EQ(rec.FindStepName("$D")->GetResult(), 120);  // 09:32 to the cursor at 09:30
    EXPECT_EQ(rec.FindStepName("$E")->GetResult(), 240);  // 09:30 to 09:34
    // A reference to a step that found nothing, or a point without a time, gives no difference.
    CPatRec none;
    AddLines(none, {"$A Scan Value GT 100", "TimeDifferenceNow $A"});
    EXPECT_EQ(Feed(none, {1, 2}), (std::vector<float>{0, 0}));
    CPatRec untimed;
    AddLines(untimed, {"$A Scan Value GT 0", "TimeDifferenceNow $A", "TimeDifference Value"});
    float out = 0;
    untimed.CalcPat(0, 1, 0, nullptr, &out);
    EXPECT_EQ(out, 1);
    Feed(untimed, {2});
    EXPECT_EQ(untimed.GetOutputLevel(), 2);  // the step without a step reference fails
}

TEST(PatRec, CountOfPoints) {
    CPatRec rec;
    AddLines(rec, {"Check Points GE 20"});
    // Index 18 is the nineteenth point and index 19 the twentieth, the first at which the count
    // reaches 20.
    const std::vector<float> levels = Feed(rec, std::vector<float>(21, 1.0f));
    EXPECT_EQ(levels[18], 0);
    EXPECT_EQ(levels[19], 1);
    EXPECT_EQ(levels[20], 1);
    // With no steps there is nothing to pass, so the level stays 0.
    CPatRec empty;
    EXPECT_EQ(Feed(empty, {1, 2}), (std::vector<float>{0, 0}));
}

TEST(PatRec, TraceLines) {
    LogRecorder log;
    CPatRec rec;
    rec.SetFnDef("Trace.pat");
    AddLines(rec, {"$Lo Scan Value LT 2", "SetOutput 5", "Check Value GT 10"});
    rec.SetVerbose(3);
    Feed(rec, {3, 1});
    // The number in brackets is the point, followed by its time and the three values passed to
    // CalcPat. At point 0 the first step fails and the later ones leave no line, which shows that
    // they were not run. A cursor move is traced even when it stays on the same point.
    EXPECT_EQ(log.Get(), (std::vector<std::string>{
                             "PatRec|0|PatRec[    0] Time=093000, Val=    2.0000/3.0000/4.0000 -------- (Trace.pat)",
                             "PatRec|0|PatRec[    0] FAIL Step[ 0] Line 1, ($Lo Scan Value LT 2)",
                             "PatRec|0|PatRec[    1] Time=093100, Val=    0.0000/1.0000/2.0000 -------- (Trace.pat)",
                             "PatRec|0|Cursor[    1] Move 1->1",
                             "PatRec|0|PatRec[    1] PASS Step[ 0] Line 1, ($Lo Scan Value LT 2)",
                             "PatRec|0|Output[    1] 0 ->5",
                             "PatRec|0|PatRec[    1] PASS Step[ 1] Line 2, (SetOutput 5)",
                             "PatRec|0|PatRec[    1] FAIL Step[ 2] Line 3, (Check Value GT 10)",
                         }));
    log.Clear();
    rec.SetVerbose(1);
    rec.SetOutputLevel(EMPTY_VALUE);  // ignored
    rec.MoveCursor(0);
    // Point 1 has the value 1 with 3 to its left and needs no bar to its right, so it is a low.
    // Cursor moves and pivots are still traced at this lower setting.
    EXPECT_EQ(rec.CheckPivot(1, 1, 1, 0), 1);
    EXPECT_EQ(log.Get(), (std::vector<std::string>{"PatRec|0|Cursor[    1] Move 1->0",
                                                    "PatRec|0|Pivot Found at [   1] Val=1.0000"}));
    EXPECT_EQ(rec.GetOutputLevel(), 5);
}

// The remembered scan answers exactly as a walk back over every point, also for scans whose
// operands change from point to point and for points whose pivot window is still open.
TEST(PatRec, RememberedScansAnswerAsWalkingBack) {
    // $Q is the number of points divided by 1000, so the right-hand span that $P asks for grows
    // from 0.001 to 3 during the run. $W compares with $Hi, which changes whenever a newer high is
    // found. What a scan remembered under an older operand must not be used for the new one.
    const std::vector<const char*> lines = {
        "$Lo Scan PivotMin 3 2",          "$Hi Scan PivotMax 2 4",     "$V Scan Value Range 99 101",
        "$W Scan Value GT $Hi",           "$N Scan ValueNow GT 100",   "$Q Calc Points / 1000",
        "$P Scan PivotMin 1 $Q",
        "$T Scan Time LT 10:00",          "SetOutput 1",               "Check ValueNow GT 0",
    };
    CPatRec remembered, walking;
    AddLines(remembered, lines);
    AddLines(walking, lines);
    // Both recognisers get the same lines and points; only this switch makes the second one search
    // afresh, so it serves as the measure for the first.
    walking.SetIncrementalScan(0);
    // The fixed seed gives the same series in each run, so the index printed on a failure can be
    // found again.
    KlxSeedRandom(7);
    float price = 100;
    for (int i = 0; i < 3000; ++i) {
        // For a draw from 0 to 32767 the step lies between about -1 and 1, which keeps the price
        // wandering around its last value and makes many small pivots.
        price += (KlxRandom() - 16383.5f) / 16384.0f;
        // Points 50, 147, 244 and so on are empty, so pivot windows and value scans also have to
        // deal with gaps.
        const float v = (i % 97 == 50) ? EMPTY_VALUE : price;
        CKLXDateTime t = Minute(930);
        // From i = 30 on the time is 10:00 or later, and the scan for a time before 10:00 has to
        // look back past newer points.
        t.ShiftTime(60 * i);
        float a = 0, b = 0;
        remembered.CalcPat(0, v, 0, &t, &a);
        walking.CalcPat(0, v, 0, &t, &b);
        ASSERT_EQ(a, b) << i;
        ASSERT_EQ(remembered.GetCursor(), walking.GetCursor()) << i;
        // The level alone could hide a difference: a scan may find another point and still pass.
        // Each step's value and point are therefore compared too.
        for (int k = 0; k < remembered.GetNumStep(); ++k) {
            ASSERT_EQ(remembered.GetPatRecStep(k)->GetResult(), walking.GetPatRecStep(k)->GetResult()) << i << " " << k;
            ASSERT_EQ(remembered.GetPatRecStep(k)->GetResultPoint(), walking.GetPatRecStep(k)->GetResultPoint())
                << i << " " << k;
        }
    }
}

// --------------------------------------------------------------------------- definition files

class PatRecFile : public ProgramInTempFolder {
protected:
    // Unlike the free function of the same name, this hands back the code and the error text of
    // Init, so tests can also expect a failure.
    int Load(CPatRec& rec, const std::string& name, const std::string& text, CTxt& error) {
        WriteWholeFile(folder.File(name), text);
        rec.SetFnDef(folder.File(name).c_str());
        return rec.Init(error, 60, 0);
    }
};

TEST_F(PatRecFile, DefinitionFolder) {
    CTxt dir;
    // Without a setting the folder lies beside the program's own folder, not inside it.
    CPatRec::GetDefFolder(dir);
    const std::string above = folder.Path().parent_path().generic_string();
    EXPECT_EQ(std::string(dir), above + "/Definitions");
    IniWriteString("SYS", "Library", "D:\\Patterns\\Intraday\\");
    CPatRec::GetDefFolder(dir);
    // The setting replaces the default. Backslashes become slashes and the one at the end is
    // dropped, so a file name can be joined on with a single slash.
    EXPECT_STREQ(dir, "D:/Patterns/Intraday");
    IniWriteString("SYS", "Library", "");
    CPatRec::GetDefFolder(dir);
    EXPECT_EQ(std::string(dir), above + "/Definitions");
}

TEST_F(PatRecFile, NameLookedUpInTheDefinitionFolder) {
    std::filesystem::create_directories(folder.Path() / "defs");
    IniWriteString("SYS", "Library", folder.File("defs").c_str());
    WriteWholeFile(folder.File("defs/Up.pat"), "Check ValueNow GT 10\r\nSetOutput 4\r\n");
    CPatRec rec;
    // A bare name is looked up in the definition folder, while the other tests set the path of the
    // file itself.
    rec.SetFnDef("Up.pat");
    CTxt error;
    ASSERT_EQ(rec.Init(error, 60, 0), 0) << static_cast<const char*>(error);
    EXPECT_EQ(rec.GetNumStep(), 2);
    EXPECT_STREQ(rec.GetPatRecStep(0)->GetLineTxt(), "Check ValueNow GT 10");  // the CR is dropped
    EXPECT_EQ(Feed(rec, {9, 11}), (std::vector<float>{0, 4}));

    CPatRec missing;
    missing.SetFnDef("Down.pat");
    EXPECT_EQ(missing.Init(error, 60, 0), -1);
    // Only the start of the text is compared; what follows the opening bracket is left open. rfind
    // with position 0 finds the text at the very start or not at all.
    const std::string expected = "PatRecInit: Cannot open " + folder.File("defs") + "/Down.pat (";
    EXPECT_EQ(std::string(error).rfind(expected, 0), 0u) << static_cast<const char*>(error);
}

TEST_F(PatRecFile, FirstFaultyLineStopsTheReading) {
    CPatRec rec;
    CTxt error;
    EXPECT_EQ(Load(rec, "bad.pat", "; header\n\n$A Check Points GT 1\nCheck $B GT 1\nSetOutput 2\n", error), -1);
    EXPECT_STREQ(error, "Line#4: Unknown Step Reference '$B' in Check $B GT 1");
    EXPECT_EQ(rec.GetNumStep(), 1);  // the lines before it stay
    EXPECT_EQ(rec.GetPatRecStep(0)->GetLineNo(), 3);
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"Bogus 1\n", "Line#1: Unknown Operation 'Bogus' in Bogus 1"},
        {"Check Thing GT 1\n", "Line#1: Unknown Object 'Thing' in Check Thing GT 1"},
        {"; the = is a filler\nCheck Value = 5\n", "Line#2: Unknown Condition '5' in Check Value = 5"},
        {"Check Time GT 25:00\n", "Line#1: Invalid Time Value in '25:00' in Check Time GT 25:00"},
        {"Calc $Z + 1\n", "Line#1: Unknown Step Reference '$Z' in Calc $Z + 1"},
        {"$A Calc Value + 1\n$a Calc Value + 2\n", "Line#2: Name '$a' already used in $a Calc Value + 2"},
        {"Check Value GT $Z\n", "Line#1: Name '$Z' not defined in Check Value GT $Z"},
    };
    for (const Case& c : cases) {
        // A new recogniser for each text, because the steps read before an error stay and their
        // names would still be taken for the next one.
        CPatRec other;
        EXPECT_EQ(Load(other, "bad.pat", c.text, error), -1) << c.text;
        EXPECT_STREQ(error, c.error);
    }
}

TEST_F(PatRecFile, LastLineWithoutLineBreakIsNotRead) {
    LogRecorder log;
    CPatRec rec;
    CTxt error;
    // Init reports success although the SetOutput is lost; the warning in the log is the one sign
    // of it.
    ASSERT_EQ(Load(rec, "cut.pat", "Check Points GE 1\nSetOutput 7", error), 0);
    EXPECT_EQ(rec.GetNumStep(), 1);
    EXPECT_EQ(rec.HasSetOutput(), 0);
    const std::string warning =
        "PatRec|0|PatRecInit: Line#2 not read, no line break at its end (" + folder.File("cut.pat") + "): SetOutput 7";
    EXPECT_EQ(log.Get(), (std::vector<std::string>{warning}));
    // A last line that holds nothing to lose is not worth a warning; a faulty one is not read either.
    log.Clear();
    // One recogniser can read both files, since steps are added to those present and these have no
    // names that could clash.
    CPatRec quiet;
    ASSERT_EQ(Load(quiet, "quiet.pat", "Check Points GE 1\n; end", error), 0);
    ASSERT_EQ(Load(quiet, "quiet2.pat", "Check Points GE 1\n  ", error), 0);
    EXPECT_TRUE(log.Get().empty());
    CPatRec faulty;
    EXPECT_EQ(Load(faulty, "faulty.pat", "Check Points GE 1\nBogus", error), 0);
}

TEST_F(PatRecFile, LongLinesAreCut) {
    CPatRec rec;
    CTxt error;
    // The start of the line is 20 characters long, so "5" stands at index 20 + 985 = 1005, behind
    // the cut at 999.
    const std::string line = "Check Value Range 1 " + std::string(985, ' ') + "5 7";  // "5" beyond 999
    ASSERT_EQ(line.size(), 1008u);
    ASSERT_EQ(Load(rec, "long.pat", line + "\n", error), 0);
    // The part cut off is dropped and not read as a line of its own; "5 7" would have been an
    // unknown operation and made Init fail.
    ASSERT_EQ(rec.GetNumStep(), 1);
    EXPECT_EQ(std::string(rec.GetPatRecStep(0)->GetLineTxt()).size(), 999u);
    // Only the 1 is left as an operand. The range lacks its second bound, yet the line is read
    // without an error; such a step fails when it runs.
    EXPECT_EQ(rec.GetPatRecStep(0)->GetNumObj(), 1);
}

TEST_F(PatRecFile, CommentsOnly) {
    CPatRec rec;
    CTxt error;
    // A definition without any step is no error; it gives the level 0 for each point. An empty
    // file is accepted in the same way.
    ASSERT_EQ(Load(rec, "c.pat", "; one\n\n   ; two\n", error), 0);
    EXPECT_EQ(rec.GetNumStep(), 0);
    EXPECT_EQ(Feed(rec, {1}), (std::vector<float>{0}));
    CPatRec empty;
    ASSERT_EQ(Load(empty, "e.pat", "", error), 0);
    EXPECT_EQ(empty.GetNumStep(), 0);
}

TEST_F(PatRecFile, InitAppendsSteps) {
    CPatRec rec;
    CTxt error;
    ASSERT_EQ(Load(rec, "a.pat", "$A Check Points GT 0\n", error), 0);
    // A second Init keeps the earlier steps, so their names can be used here and are also taken,
    // as the third file shows. Line numbers start at 1 again in each file.
    ASSERT_EQ(Load(rec, "b.pat", "Check $A GT 0\n", error), 0);  // the steps of the first file are known
    ASSERT_EQ(Load(rec, "c.pat", "$A Check Points GT 0\n", error), -1);
    EXPECT_STREQ(error, "Line#1: Name '$A' already used in $A Check Points GT 0");
    // The third file failed on its first line and added nothing, so the two steps read before
    // remain.
    EXPECT_EQ(rec.GetNumStep(), 2);
    EXPECT_EQ(rec.GetScope1(), 60);
}

}  // namespace
