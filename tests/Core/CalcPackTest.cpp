/*
 * Drives CalcPack, a ring of floats with a running result and running extremes, through filling,
 * wrapping, copying and freeing, and compares return codes, held values and log text with figures
 * worked out by hand. The fixture swaps CalcPack's class-wide log writer for one that appends to a
 * shared list, so a test can check both that a refusal logs and that normal work stays silent. Two
 * helpers read a ring back, by age or by physical slot, and comparing both views shows whether an
 * operation disturbed the order. Log checks depend on call order, since lines pile up until a test
 * clears the list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Core/CalcPack.h"
#include "Core/KlxDefs.h"
#include "Core/Log.h"

namespace {

// A global because the log writer is a free function with no object to hold its output. It
// outlives a single test, so SetUp empties it.
std::vector<std::string> g_lines;

// Joins the parts with bars, for example "CalcPack|0|Excessive Stack Length: 1000001", so one
// string comparison covers category, level and text. vsnprintf cuts a text longer than 511
// characters instead of overrunning the buffer.
int CaptureLog(const char* category, int level, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    g_lines.push_back(std::string(category) + "|" + std::to_string(level) + "|" + text);
    return 0;
}

// Log writer and variant are static settings of CalcPack and so outlast a test. They are set
// before each test and put back after it, which also covers a test that ends early on a failed
// ASSERT.
class CalcPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        CalcPack::SetLogWriter(CaptureLog);
        CalcPack::SetVariant(CalcPack::kProgram);
    }
    void TearDown() override {
        CalcPack::SetLogWriter(LOGTRACE);
        CalcPack::SetVariant(CalcPack::kProgram);
    }
    // Expands bare texts to the captured form, assuming category CalcPack and level 0. A message
    // at another level would therefore fail the comparison.
    static std::vector<std::string> Lines(std::initializer_list<const char*> texts) {
        std::vector<std::string> out;
        for (const char* t : texts) out.push_back(std::string("CalcPack|0|") + t);
        return out;
    }
};

// Values by age, newest first.
std::vector<float> ByAge(CalcPack& s) {
    // Age 0 is the newest value. The last argument 0 asks for no clamping, so the check of the
    // return value proves that every age below the count can be read.
    std::vector<float> out;
    float v = 0;
    for (int back = 0; back < s.GetCount(); ++back) {
        EXPECT_EQ(s.GetStackVal(&v, back, 0), 1);
        out.push_back(v);
    }
    return out;
}

std::vector<float> BySlot(const CalcPack& s) {
    // Slot order is storage order and differs from age order once the ring has wrapped: 1 to 6 in
    // four slots read 5, 6, 3, 4 here but 6, 5, 4, 3 by age.
    std::vector<float> out;
    for (int slot = 0; slot < s.GetCount(); ++slot) out.push_back(s.GetVal(slot));
    return out;
}

using Adder = int (CalcPack::*)(float);

// The method under test is held as a member pointer, so one loop can run all the averages; the
// signature int(float) is what they must share.
struct AverageCase {
    const char* name;
    Adder add;
    int capacity;
    std::vector<float> inputs;
    float expected;
};

TEST_F(CalcPackTest, AveragesOverWarmUpFullAndWrappedRings) {
    // The smoothing factor is 2 / (capacity + 1), here 2/11, and the first value is taken as it
    // is. The second result is thus 1 + 2/11 * (2 - 1). With one slot the factor is 1 and the
    // result simply follows the input.
    const float ema2 = 1 + 2.0f / 11;
    const std::vector<AverageCase> cases = {
        {"ma warm-up", &CalcPack::AddMa, 10, {1, 2, 3}, 2},
        {"ma after wrap keeps last 10", &CalcPack::AddMa, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 7.5f},
        {"ma 3 slots wrapped twice", &CalcPack::AddMa, 3, {1, 2, 3, 4, 5, 6, 7}, 6},
        {"ma one slot", &CalcPack::AddMa, 1, {5, 7}, 7},
        {"ma with empty value", &CalcPack::AddMa, 10, {1, EMPTY_VALUE}, 500000000.5f},
        {"ema first value", &CalcPack::AddEma, 10, {1}, 1},
        {"ema second value", &CalcPack::AddEma, 10, {1, 2}, ema2},
        {"ema third value", &CalcPack::AddEma, 10, {1, 2, 3}, ema2 + 2.0f / 11 * (3 - ema2)},
        {"ema one slot follows the value", &CalcPack::AddEma, 1, {4, 9}, 9},
        {"wavg", &CalcPack::AddWAvg, 10, {1, 2, 3}, 14.0f / 6},
        {"wavg wrapped: newest weighs most", &CalcPack::AddWAvg, 2, {100, 1, 2}, (2 * 2 + 1 * 1) / 3.0f},
        {"wgtavg without weights is the mean", &CalcPack::AddWgtAvg, 3, {1, 2, 3, 4}, 3},
    };
    // In the weighted cases the weights rise with recency: 1, 2, 3 give (1*1 + 2*2 + 3*3) / 6.
    // EMPTY_VALUE gets no special treatment and is averaged like any other number.
    for (const AverageCase& c : cases) {
        SCOPED_TRACE(c.name);
        CalcPack s;
        ASSERT_EQ(s.Init(c.capacity), 1);
        for (float v : c.inputs) ASSERT_EQ((s.*c.add)(v), 1);
        EXPECT_FLOAT_EQ(s.GetResult(), c.expected);
        EXPECT_EQ(s.GetCount(), std::min<int>(c.capacity, static_cast<int>(c.inputs.size())));
    }
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(CalcPackTest, RingWrapAroundKeepsAgeOrderAndSlots) {
    CalcPack s;
    ASSERT_EQ(s.Init(4), 1);
    // Values 5 and 6 overwrite slots 0 and 1. The write position ends at 2, which is the slot of
    // the oldest value, 3, and the next one to be replaced.
    for (float v : {1, 2, 3, 4, 5, 6}) s.Add(v);
    EXPECT_EQ(s.GetCount(), 4);
    EXPECT_EQ(s.GetWritePos(), 2);
    EXPECT_EQ(ByAge(s), (std::vector<float>{6, 5, 4, 3}));
    EXPECT_EQ(BySlot(s), (std::vector<float>{5, 6, 3, 4}));

    float v = -1;
    // Ages run from 0 to 3 here. Without clamping, age 4 is refused and the output is set to 0,
    // not left at -1.
    EXPECT_EQ(s.GetStackVal(&v, 4, 0), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(s.GetStackVal(&v, 4, 1), 1);
    EXPECT_EQ(v, 3);  // clamped to the oldest
    EXPECT_EQ(s.GetVal(-1), EMPTY_VALUE);
    EXPECT_EQ(s.GetVal(4), EMPTY_VALUE);

    // Extremes walk the ring from the oldest; the running ones are never recomputed.
    EXPECT_EQ(s.FindMin(&v), 1);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(s.FindMax(&v), 1);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(s.GetMinimum(), 1);
    EXPECT_EQ(s.GetMaximum(), 6);

    // The return value is a slot, not an age: 3 sits in slot 2 and 6 in slot 1. A value that is
    // not held gives -3.
    EXPECT_EQ(s.FindValue(3, 1), 2);
    EXPECT_EQ(s.FindValue(6, 0), 1);
    EXPECT_EQ(s.FindValue(9, 1), -3);
    // The mean step is 1 only in age order (3, 4, 5, 6). Slot order 5, 6, 3, 4 would give (1 - 3 +
    // 1) / 3.
    EXPECT_EQ(s.AvgChg(&v), 1);
    EXPECT_FLOAT_EQ(v, 1);

    ASSERT_EQ(s.SetStackVal(60, 0), 1);
    ASSERT_EQ(s.SetStackVal(30, 99), 1);  // cut to the oldest
    EXPECT_EQ(ByAge(s), (std::vector<float>{60, 5, 4, 30}));
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(CalcPackTest, FindValueDownwardOnAFillingRingSeesOnlyHeldSlots) {
    CalcPack s;
    s.Init(10);
    for (float v : {0.5f, 7.0f, 0.5f}) s.Add(v);
    // 0.5 is in slots 0 and 2, so the direction decides the match: 1 searches upward and finds
    // slot 0, 0 searches downward and finds slot 2.
    EXPECT_EQ(s.FindValue(0.5f, 1), 0);
    EXPECT_EQ(s.FindValue(0.5f, 0), 2);
    EXPECT_EQ(s.FindValue(0, 0), -3);  // the empty slots above are not searched
    EXPECT_EQ(s.FindValue(7, 5), 1);
}

TEST_F(CalcPackTest, EmptyAndOneValueStacks) {
    CalcPack s;
    ASSERT_EQ(s.Init(5), 1);
    float v = -1;
    EXPECT_EQ(s.CalcMedian(), 0);
    EXPECT_EQ(s.CalcStdDev(1, 1), 0);
    EXPECT_EQ(s.CalcDevSQ(), 0);
    EXPECT_EQ(s.GetSum(), 0);
    EXPECT_EQ(s.GetAvgPos(), 0);
    EXPECT_EQ(s.FindMax(&v), 1);
    EXPECT_EQ(v, 0);
    // Three failures have their own codes: -1 for no storage, -2 for an initialised but empty
    // ring, -3 for a value not found.
    EXPECT_EQ(s.FindValue(0, 1), -2);
    EXPECT_EQ(s.AvgChg(&v), 1);
    EXPECT_EQ(s.GetStackVal(&v, 0, 1), 0);
    EXPECT_EQ(s.SetStackVal(1, 0), 0);
    EXPECT_EQ(s.RemoveLastVal(1), -2);
    EXPECT_EQ(s.GetVal(0), EMPTY_VALUE);
    // The other calls above handle an empty ring silently; just these two log.
    EXPECT_EQ(g_lines, Lines({"GetStackVal: No Values yet", "SetStackVal: No Values yet"}));

    // A single negative value shows that the extremes start from the first value. Starting from 0
    // would leave the maximum at 0.
    ASSERT_EQ(s.AddMa(-3.5f), 1);
    EXPECT_EQ(s.GetResult(), -3.5f);
    EXPECT_EQ(s.CalcMedian(), -3.5f);
    // With one value the sample form would divide by count - 1 = 0, so the expected deviation is a
    // plain 0.
    EXPECT_EQ(s.CalcStdDev(1, 1), 0);
    EXPECT_EQ(s.CalcStdDev(0, 1), 0);
    EXPECT_EQ(s.GetMaximum(), -3.5f);
    EXPECT_EQ(s.GetMinimum(), -3.5f);
    float first = 7, last = 7;
    EXPECT_EQ(s.GetStraightRun(0, &first, &last), 0);
    EXPECT_EQ(s.AvgChg(&v), 1);
    EXPECT_EQ(v, 0);
}

TEST_F(CalcPackTest, NotInitialisedStackRefusesAndLogs) {
    CalcPack s;
    EXPECT_EQ(s.IsEmpty(), 1);
    // A non-zero start value, checked again at the end, proves that the refused calls leave the
    // output alone. This differs from an age out of range on a filled ring, which writes 0.
    float v = 5;
    EXPECT_EQ(s.Add(1), 0);
    EXPECT_EQ(s.AddMa(1), 0);
    EXPECT_EQ(s.AddEma(1), 0);
    EXPECT_EQ(s.AddWAvg(1), 0);
    EXPECT_EQ(s.AddWgtSum(1, 1), 0);
    EXPECT_EQ(s.AddWgtAvg(1), 0);
    EXPECT_EQ(s.GetSum(), 0);
    EXPECT_EQ(s.AvgChg(&v), 0);
    EXPECT_EQ(s.FindMin(&v), 0);
    EXPECT_EQ(s.FindValue(1, 1), -1);
    EXPECT_EQ(s.GetStackVal(&v, 0, 1), 0);
    EXPECT_EQ(s.SetStackVal(1, 0), 0);
    EXPECT_EQ(s.CalcStoch(nullptr), 0);
    EXPECT_EQ(v, 5);
    // One line for each of the 13 calls, in call order. Some methods share a prefix: AddWgtSum
    // logs as AddWAvg, GetSum as Stoch and FindValue as MinMax.
    EXPECT_EQ(g_lines, Lines({"Add: Stack not initialized", "AddMA: Stack not initialized",
                              "AddEMA: Stack not initialized", "AddWAvg: Stack not initialized",
                              "AddWAvg: Stack not initialized", "AddWgtAvg: Stack not initialized",
                              "Stoch: Stack not initialized", "AvgChg: Stack not initialized",
                              "MinMax: Stack not initialized", "MinMax: Stack not initialized",
                              "GetStackVal: Stack not initialized", "SetStackVal: Stack not initialized",
                              "Stoch: Stack not initialized"}));
    g_lines.clear();
    // Silent ones.
    EXPECT_EQ(s.RemoveLastVal(1), -1);
    EXPECT_EQ(s.Fill(0, 0), 0);
    EXPECT_EQ(s.CalcMedian(), 0);
    EXPECT_EQ(s.CalcStdErr(), 0);
    EXPECT_EQ(s.GetVal(0), EMPTY_VALUE);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(CalcPackTest, InitLengthsAndLimits) {
    CalcPack s;
    // Length 0 returns 1 although no storage results, so a successful Init alone does not mean
    // that values can be added.
    EXPECT_EQ(s.Init(0), 1);
    EXPECT_EQ(s.IsEmpty(), 1);
    EXPECT_EQ(s.Add(1), 0);
    EXPECT_EQ(s.Init(CalcPack::kMaxLength + 1), 0);
    EXPECT_EQ(s.IsEmpty(), 1);
    EXPECT_EQ(s.GetCapacity(), 0);
    EXPECT_EQ(g_lines, Lines({"Add: Stack not initialized", "Excessive Stack Length: 1000001"}));
    EXPECT_EQ(s.Init(CalcPack::kMaxLength), 1);
    EXPECT_EQ(s.GetCapacity(), CalcPack::kMaxLength);
    EXPECT_EQ(s.GetWrapLength(), CalcPack::kMaxLength);

    // A refused length frees a stack of another length: nothing is held afterwards.
    s.Init(3);
    for (float v : {1, 2, 3}) s.Add(v);
    // A negative length acts like 0: it returns 1 and leaves no storage.
    EXPECT_EQ(s.Init(-4), 1);
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_EQ(s.GetVal(0), EMPTY_VALUE);
}

TEST_F(CalcPackTest, CallerLimitAllowsStatisticsBeyondAMillionValues) {
    const int n = 1500000;
    CalcPack dev, med;
    EXPECT_EQ(dev.Init(n), 0);
    // The second argument raises the limit for this call; without it the same length is refused.
    ASSERT_EQ(dev.Init(n, n), 1);
    ASSERT_EQ(med.Init(n, n), 1);
    for (int i = 0; i < n; ++i) {
        float v = static_cast<float>(i % 2 ? 1 : -1);
        dev.Add(v);
        med.Add(static_cast<float>(i));
    }
    // Equal numbers of 1 and -1 have mean 0 and deviation 1. The median of 0 to 1499999 is (749999
    // + 750000) / 2; these values are small enough for a float to hold exactly.
    EXPECT_FLOAT_EQ(dev.CalcStdDev(0, 1), 1);
    EXPECT_EQ(med.CalcMedian(), 749999.5f);
}

TEST_F(CalcPackTest, InitOfSameLengthClearsValuesAndWeights) {
    CalcPack s;
    ASSERT_EQ(s.InitExpWgt(4, 1), 1);
    s.AddMa(2);
    s.AddMa(4);
    ASSERT_EQ(s.Init(4), 1);
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_EQ(s.GetWritePos(), 0);
    EXPECT_EQ(s.GetWgtVal(0), 0);
    // The 3 is the old mean of 2 and 4. Init with an unchanged length is thus no full reset, and a
    // caller who reads the result before adding gets a stale one.
    EXPECT_EQ(s.GetResult(), 3);  // result and extremes are left to the next first value
    s.Add(1);
    EXPECT_EQ(BySlot(s), (std::vector<float>{1}));
    EXPECT_EQ(s.GetMaximum(), 1);
}

TEST_F(CalcPackTest, ResetAndSetWrap) {
    CalcPack s;
    s.SetWrap(5);
    EXPECT_EQ(s.GetCapacity(), 5);
    EXPECT_EQ(s.GetWrapLength(), 5);
    EXPECT_EQ(s.GetCount(), 5);  // counts as holding five zeros
    // The four remaining zeros count as values, so the mean is 10 / 5 = 2 and not 10.
    s.AddMa(10);
    EXPECT_EQ(s.GetResult(), 2);

    s.Reset(5);
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_EQ(s.GetWrapLength(), 5);
    // Reset clears the result even when the length stays the same, unlike Init.
    EXPECT_EQ(s.GetResult(), 0);
    s.Reset(7);
    EXPECT_EQ(s.GetCapacity(), 7);

    // SetWrap(0) gives one counted value but no storage: every read stays safe.
    CalcPack z;
    z.Init(3);
    z.SetWrap(0);
    EXPECT_EQ(z.GetWrapLength(), 1);
    // A count above 0 does not prove that storage exists, so reads must test the storage itself
    // and not rely on the count.
    EXPECT_EQ(z.GetCount(), 1);
    EXPECT_EQ(z.GetVal(0), EMPTY_VALUE);
    EXPECT_EQ(z.CalcMedian(), 0);
    EXPECT_EQ(z.Fill(1, 0), 0);
}

TEST_F(CalcPackTest, MedianLeavesTheRingIntact) {
    struct Case {
        int capacity;
        std::vector<float> inputs;
        float median;
    };
    // An even count takes the mean of the two middle values: the wrapped ring 9, 7, 2, 8 sorts to
    // 2, 7, 8, 9 and gives 7.5. EMPTY_VALUE sorts as a large number.
    const std::vector<Case> cases = {
        {5, {3, 1, 2}, 2},
        {5, {4, 1, 3, 2}, 2.5f},
        {3, {5, 1, 9, 7}, 7},  // wrapped: 7, 1, 9 held
        {4, {5, 1, 9, 7, 2, 8}, 7.5f},
        {1, {4, 6}, 6},
        {5, {1, EMPTY_VALUE, 2}, 2},
        {4, {1, EMPTY_VALUE, 2, EMPTY_VALUE}, (2 + EMPTY_VALUE) / 2},
        {6, {2, 2, 2, 1, 1, 1}, 1.5f},
        {5, {-1, -5, -3}, -3},
    };
    for (const Case& c : cases) {
        CalcPack s;
        s.Init(c.capacity);
        for (float v : c.inputs) s.Add(v);
        // The median needs sorted values, but sorting the ring itself would break the link between
        // slot and age. The snapshot catches that.
        std::vector<float> slots = BySlot(s);
        EXPECT_EQ(s.CalcMedian(), c.median);
        EXPECT_EQ(BySlot(s), slots);
    }

    // Later adds still drop the oldest value, so averages and medians stay right.
    CalcPack s;
    s.Init(4);
    for (float v : {4, 1, 3, 2}) s.AddMa(v);
    EXPECT_EQ(s.CalcMedian(), 2.5f);
    // Had the median sorted in place, slot 0 would hold 1 and this add would drop it instead of 4.
    // Correctly, 10, 1, 3, 2 remain with mean 16 / 4 = 4.
    s.AddMa(10);  // drops 4
    EXPECT_EQ(ByAge(s), (std::vector<float>{10, 2, 3, 1}));
    EXPECT_EQ(s.GetResult(), 4);
    EXPECT_EQ(s.CalcMedian(), 2.5f);
    s.AddMa(0);  // drops 1
    EXPECT_EQ(s.CalcMedian(), 2.5f);
    EXPECT_EQ(s.GetResult(), 3.75f);
}

TEST_F(CalcPackTest, MedianWithNaNSortsThemLast) {
    // Comparing NaN with plain < is no valid ordering for std::sort, so the median needs an order
    // that places NaN explicitly. Multiples of 3 become NaN here, leaving 42 numbers below 22
    // NaNs; sorted positions 31 and 32 hold 47 and 49.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CalcPack s;
    s.Init(64);
    for (int i = 0; i < 64; ++i) s.Add(i % 3 ? static_cast<float>(i) : nan);
    // NaNs order after every number: the middle pair of the 64 is 47 and 49.
    EXPECT_EQ(s.CalcMedian(), 48);
    EXPECT_TRUE(std::isnan(s.GetVal(0)));  // the ring is untouched
}

TEST_F(CalcPackTest, DeviationAndSquares) {
    CalcPack s;
    s.Init(10);
    for (float v : {2, 4, 4, 4, 5, 5, 7, 9}) s.Add(v);
    // The mean is 40 / 8 = 5 and the squared deviations add up to 32. A first argument of 1
    // divides by count - 1 = 7, and 0 divides by the count, giving sqrt(4) = 2.
    EXPECT_FLOAT_EQ(s.CalcStdDev(1, 1), std::sqrt(32.0f / 7));
    EXPECT_EQ(s.GetResult(), 5);
    EXPECT_FLOAT_EQ(s.CalcStdDev(0, 1), 2);
    EXPECT_EQ(s.CalcDevSQ(), 32);
    EXPECT_EQ(s.CalcStdErr(), 32);

    // Around a result that is kept (recalcMean 0, result not 0): here an exponential average.
    s.SetResult(4);
    // Around 4 the squares are 4 + 0 + 0 + 0 + 1 + 1 + 9 + 25 = 40. The kept centre must not be
    // replaced by the mean 5, which the next line checks.
    EXPECT_FLOAT_EQ(s.CalcStdDev(0, 0), std::sqrt(40.0f / 8));
    EXPECT_EQ(s.GetResult(), 4);
    s.SetResult(0);  // a zero result is recomputed
    EXPECT_FLOAT_EQ(s.CalcStdDev(0, 0), 2);

    // Wrapped ring: 3 slots hold 9, 10, 20.
    CalcPack w;
    w.Init(3);
    for (float v : {100, -50, 9, 10, 20}) w.Add(v);
    // Only the held values count: the mean is 13 and the squares 16 + 9 + 49 = 74, divided by 2.
    EXPECT_FLOAT_EQ(w.CalcStdDev(1, 1), std::sqrt(37.0f));
    EXPECT_EQ(w.GetResult(), 13);
}

TEST_F(CalcPackTest, SumsAndSideAverages) {
    CalcPack s;
    s.Init(3);
    for (float v : {0, 2, -4}) s.Add(v);
    // Zero belongs to the positive side: (0 + 2) / 2 = 1. Leaving it out would give 2.
    EXPECT_EQ(s.GetAvgPos(), 1);
    EXPECT_EQ(s.GetAvgNeg(), -4);
    EXPECT_EQ(s.GetSumPos(), 2);
    EXPECT_EQ(s.GetSumNeg(), -4);
    EXPECT_EQ(s.GetSum(), -2);
    s.Add(EMPTY_VALUE);  // replaces the 0
    EXPECT_EQ(s.GetSum(), EMPTY_VALUE - 2);
    EXPECT_EQ(s.GetAvgPos(), (EMPTY_VALUE + 2) / 2);
}

TEST_F(CalcPackTest, FillWarmsTheWindow) {
    CalcPack s;
    s.Init(20);
    // The second argument is the number of slots to leave free, so 20 - 1 = 19 zeros go in and the
    // next real value completes the window.
    EXPECT_EQ(s.Fill(0, 1), 19);
    EXPECT_EQ(s.GetCount(), 19);
    s.AddMa(20);
    EXPECT_EQ(s.GetResult(), 1);
    EXPECT_EQ(s.Fill(0, 1), 0);

    CalcPack t;
    t.Init(5);
    t.Add(1);
    // Four slots are already free, so leaving four adds nothing. Asking for six free out of five
    // is refused with -2, and the count stays at 1.
    EXPECT_EQ(t.Fill(3, 4), 0);
    EXPECT_EQ(t.Fill(3, 6), -2);
    EXPECT_EQ(t.GetCount(), 1);
    EXPECT_EQ(t.Fill(3, 0), 4);
    EXPECT_EQ(ByAge(t), (std::vector<float>{3, 3, 3, 3, 1}));
}

TEST_F(CalcPackTest, RunningExtremesAreNotRecomputed) {
    CalcPack s;
    s.Init(2);
    for (float v : {9, 1, 2, 3}) s.Add(v);
    // The 9 and 1 have left the ring, which holds 2 and 3. These getters report extremes since the
    // first value, while FindMax looks at the held values.
    EXPECT_EQ(s.GetMaximum(), 9);
    EXPECT_EQ(s.GetMinimum(), 1);
    float v = 0;
    s.FindMax(&v);
    EXPECT_EQ(v, 3);
    s.Reset(2);
    s.Add(5);
    EXPECT_EQ(s.GetMaximum(), 5);
    EXPECT_EQ(s.GetMinimum(), 5);
}

TEST_F(CalcPackTest, RemoveLastValMovesBackAndZeroes) {
    CalcPack s;
    s.Init(4);
    for (float v : {1, 2, 3, 4, 5}) s.Add(v);  // slots 5, 2, 3, 4; write position 1
    // Steps back from write position 1 over slot 0 (5) and then slot 3 (4), zeroing both. The
    // count stays at 4, so the zeros still take part in later statistics.
    EXPECT_EQ(s.RemoveLastVal(2), 0);
    EXPECT_EQ(s.GetCount(), 4);
    EXPECT_EQ(s.GetWritePos(), 3);
    EXPECT_EQ(BySlot(s), (std::vector<float>{0, 2, 3, 0}));
    EXPECT_EQ(s.RemoveLastVal(99), 0);  // at most count steps
    EXPECT_EQ(BySlot(s), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(CalcPackTest, WeightTablesAndWeightedSums) {
    CalcPack s;
    ASSERT_EQ(s.InitExpWgt(4, 1), 1);
    EXPECT_EQ(s.GetWeightedMode(), 1);
    // The table for these arguments is 1 / (index + 1), with index 0 for the newest value.
    EXPECT_FLOAT_EQ(s.GetWgtVal(0), 1);
    EXPECT_FLOAT_EQ(s.GetWgtVal(1), 0.5f);
    EXPECT_FLOAT_EQ(s.GetWgtVal(3), 0.25f);
    for (float v : {1, 2, 3}) s.AddWgtAvg(v);
    // newest 3 with 1, then 2 with 1/2, 1 with 1/3
    EXPECT_FLOAT_EQ(s.GetResult(), (3 + 1 + 1.0f / 3) / (1 + 0.5f + 1.0f / 3));

    CalcPack t;
    // Weighted mode has to be on before the weights are set one by one; otherwise each SetWgtVal
    // would wipe the one before.
    t.SetWeightedMode(1);
    t.Init(3);
    for (int i = 0; i < 3; ++i) t.SetWgtVal(static_cast<float>(i + 1), i);  // weights 1, 2, 3
    for (float v : {10, 20}) t.AddWgtSum(v, 1);
    // With flag 1 the newest value takes weight index 0, giving 20 + 20 = 40. Flag 0 reverses the
    // pairing, so the next sum is 90 + 40 + 10 = 140.
    EXPECT_EQ(t.GetResult(), 20 * 1 + 10 * 2);
    t.AddWgtSum(30, 0);  // newest with weight count - 1, oldest with weight 0
    EXPECT_EQ(t.GetResult(), 30 * 3 + 20 * 2 + 10 * 1);

    // Outside weighted mode only the weight set last stays.
    CalcPack u;
    u.Init(3);
    u.SetWgtVal(5, 0);
    u.SetWgtVal(7, 2);
    EXPECT_EQ(u.GetWgtVal(0), 0);
    EXPECT_EQ(u.GetWgtVal(2), 7);
    EXPECT_EQ(u.SetWgtVal(1, 3), 0);
    EXPECT_EQ(u.SetWgtVal(1, -1), 0);
    // A non-positive weight counts as 1 in the weighted average.
    for (float v : {1, 2, 3}) u.AddWgtAvg(v);
    // The weights are 0, 0, 7 and the zeros count as 1. The oldest value, 1, meets the 7, giving
    // 12 / 9.
    EXPECT_FLOAT_EQ(u.GetResult(), (3 + 2 + 7 * 1) / 9.0f);

    CalcPack plain;
    plain.Init(3);
    for (float v : {1, 2, 4}) plain.AddWgtSum(v, 1);
    EXPECT_EQ(plain.GetResult(), 7);  // no weight array: every weight 1
}

TEST_F(CalcPackTest, CopyTakesValuesFieldsAndAllWeights) {
    CalcPack src;
    ASSERT_EQ(src.InitExpWgt(10, 2), 1);
    for (float v : {1, 2, 3}) src.AddWgtAvg(v);

    CalcPack dst;
    dst.Init(4);
    // The target starts wrapped and with another capacity, so leftovers of its count, write
    // position or storage would show after the copy.
    for (float v : {9, 9, 9, 9, 9}) dst.Add(v);
    dst.Copy(&src);
    EXPECT_EQ(dst.GetCapacity(), 10);
    EXPECT_EQ(dst.GetCount(), 3);
    EXPECT_EQ(dst.GetWritePos(), 3);
    EXPECT_EQ(dst.GetResult(), src.GetResult());
    EXPECT_EQ(dst.GetWeightedMode(), 1);
    EXPECT_EQ(BySlot(dst), BySlot(src));
    // Runs over all ten weights though only three values are held; later adds will need the rest.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(dst.GetWgtVal(i), src.GetWgtVal(i)) << i;
    // The copy goes its own way.
    dst.AddWgtAvg(4);
    EXPECT_EQ(src.GetCount(), 3);
    src.AddWgtAvg(4);
    // Adding the same value to both gives equal results only if the copied weights, position and
    // values all match.
    EXPECT_EQ(dst.GetResult(), src.GetResult());

    // Wrapped ring of the same capacity, no weights.
    CalcPack a, b;
    a.Init(3);
    b.Init(3);
    for (float v : {1, 2, 3, 4}) a.AddMa(v);
    b.Copy(&a);
    a.AddMa(5);
    // The copied write position must point at the oldest value, 2. Both rings then drop it and
    // keep 3, 4, 5 with mean 4.
    b.AddMa(5);
    EXPECT_EQ(ByAge(b), (std::vector<float>{5, 4, 3}));
    EXPECT_EQ(b.GetResult(), 4);

    CalcPack none;
    b.Copy(&none);
    EXPECT_EQ(b.IsEmpty(), 1);
    EXPECT_EQ(b.GetVal(0), EMPTY_VALUE);
}

TEST_F(CalcPackTest, StochasticNeedsFourSlotsAndValues) {
    CalcPack lows, highs;
    lows.Init(4);
    highs.Init(3);
    for (float v : {5, 3, 4, 6}) lows.Add(v);
    for (float v : {10, 8}) highs.Add(v);
    ASSERT_EQ(lows.CalcStoch(&highs), 1);
    // The lowest low is 3 and the highest high 10, a range of 7. Slot 0 holds 5, which lies 2/7 up
    // that range, and the result is scaled to -100 to 100. The low and high go to slots 2 and 3,
    // overwriting values, which is why four slots are needed.
    EXPECT_FLOAT_EQ(lows.GetVal(1), (2.0f / 7 - 0.5f) * 200);
    EXPECT_EQ(lows.GetVal(2), 3);
    EXPECT_EQ(lows.GetVal(3), 10);

    // A flat range gives 0.
    CalcPack flat, flatHighs;
    flat.Init(4);
    flatHighs.Init(1);
    flat.Add(2);
    flatHighs.Add(2);
    flat.Add(7);  // slot 1, overwritten with the result
    ASSERT_EQ(flat.CalcStoch(&flatHighs), 1);
    // Low and high are both 2, so the range is 0 and the division has to be skipped.
    EXPECT_EQ(flat.GetVal(1), 0);

    // Too short for its results, or nothing to compare with: refused, nothing written.
    CalcPack small;
    small.Init(3);
    for (float v : {1, 2, 3}) small.Add(v);
    EXPECT_EQ(small.CalcStoch(&highs), 0);
    EXPECT_EQ(BySlot(small), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(g_lines, Lines({"Stoch: Stack too short: 3"}));
    CalcPack emptyHighs;
    emptyHighs.Init(4);
    EXPECT_EQ(lows.CalcStoch(&emptyHighs), 0);
    EXPECT_EQ(lows.CalcStoch(nullptr), 0);
    CalcPack emptyLows;
    emptyLows.Init(4);
    EXPECT_EQ(emptyLows.CalcStoch(&highs), 0);
}

TEST_F(CalcPackTest, StraightRuns) {
    struct Case {
        int sign;
        std::vector<float> inputs;  // the newest (last) is never visited
        int result;
        float out;
    };
    // The two signs work differently. Sign 1 stops at the first value above 0, so 2 is reported
    // and not 3. Sign 0 goes on while values stay at or below 0, so -1, -2, 0 ends with 0.
    const std::vector<Case> cases = {
        {1, {-1, 0, 2, 3, 9}, 1, 2},       // the first value above 0
        {1, {-1, 0, -2, 9}, 1, 99},        // nothing above 0 before the newest
        {0, {1, -1, -2, 0, 3, -4}, 1, 0},  // first below 0, then every later value <= 0
        {0, {1, 0, 2, -1}, 1, 99},         // nothing below 0 before the newest
        {0, {-3}, 0, 99},                  // one value
    };
    for (const Case& c : cases) {
        CalcPack s;
        s.Init(10);
        for (float v : c.inputs) s.Add(v);
        // 99 serves as a marker: where it survives, no run was found and the outputs were not
        // written, even though the call may return 1.
        float first = 99, last = 99;
        EXPECT_EQ(s.GetStraightRun(c.sign, &first, &last), c.result);
        EXPECT_EQ(first, c.out);
        EXPECT_EQ(last, c.out);
    }
}

TEST_F(CalcPackTest, LibraryVariants) {
    CalcPack s;
    s.Init(3);
    s.AddMa(4);
    s.AddMa(8);
    CalcPack::SetVariant(CalcPack::kLibrary);
    // In this variant Release frees the storage but keeps the result (4 + 8) / 2 = 6 and both
    // extremes, so they can still be read afterwards.
    s.Release();
    EXPECT_EQ(s.GetResult(), 6);
    EXPECT_EQ(s.GetMaximum(), 8);
    EXPECT_EQ(s.GetMinimum(), 4);
    EXPECT_EQ(s.GetCapacity(), 0);
    CalcPack::SetVariant(CalcPack::kProgram);
    // A second Release on freed storage is allowed, and in the program variant it also clears the
    // result and extremes.
    s.Release();
    EXPECT_EQ(s.GetResult(), 0);
    EXPECT_EQ(s.GetMaximum(), 0);

    // Single precision: the exponential update in float arithmetic.
    CalcPack::SetVariant(CalcPack::kLibrarySingle);
    CalcPack e;
    e.Init(9);
    // The expected value is built with float operands and compared exactly, because computing in
    // double and rounding at the end could differ in the last bit. The factor is 2 / (9 + 1).
    float expected = 0.1f;
    e.AddEma(0.1f);
    for (float v : {0.7f, 1.3f, 2.9f, 0.3f}) {
        e.AddEma(v);
        expected = expected + 2.0f / 10.0f * (v - expected);
        EXPECT_EQ(e.GetResult(), expected);
    }
    CalcPack m;
    m.Init(3);
    for (float v : {0.1f, 0.2f, 0.7f}) m.AddMa(v);
    EXPECT_EQ(m.GetResult(), (0.1f + 0.2f + 0.7f) / 3.0f);
}

}  // namespace
