// The pattern and range types of the indicator objects, each on a few hand-made bars whose values
// are worked out in the comments.
#include <cstring>
#include <limits>

#include "Core/KlxDefs.h"
#include "bars/BarTestSupport.h"
#include "tests/bars/BarCalcTestSupport.h"

namespace {

int32_t IntSlot(const CBCMBar* b, int slot) {
    const float v = b->GetValue(slot);
    return GetIntBits(&v);
}

struct Bar {
    double o, h, l, c;
};

// Adds the bars (numbered from 1, daily at 16:00) and steps the track on each; the outputs after
// every bar.
std::vector<std::array<float, 30>> RunBars(CBCM& mgr, CBarCalc* t, const std::vector<Bar>& bars,
                                       const std::function<void(CBCMBar*, size_t)>& fill = nullptr) {
    Series s;
    for (const Bar& b : bars) s.o.push_back(b.o), s.h.push_back(b.h), s.l.push_back(b.l), s.c.push_back(b.c);
    if (!fill) return Feed(mgr, t, s).out;
    std::vector<std::array<float, 30>> out;
    CKLXDateTime dt = DT(20240102, 160000);
    for (size_t i = 0; i < bars.size(); ++i) {
        const int idx = mgr.AddBar(&dt, static_cast<float>(bars[i].o), static_cast<float>(bars[i].h),
                                   static_cast<float>(bars[i].l), static_cast<float>(bars[i].c), 100,
                                   static_cast<int>(i) + 1, 0);
        fill(mgr.GetBar(idx), i);
        EXPECT_EQ(0, t->CalcBar(mgr.GetBar(idx), nullptr, nullptr)) << i;
        std::array<float, 30> o{};
        for (int k = 0; k < 30; ++k) o[static_cast<size_t>(k)] = t->GetOutput(k);
        out.push_back(o);
        dt.ShiftDate(1, 0);
    }
    return out;
}

// Heikin-Ashi open = mean of the previous HA open and close, close = mean of the four prices:
//   bar 1 (first) open 10, close 10; bar 2 10, 11 up; bar 3 10.5, 13 up; bar 4 11.75, 15 up;
//   bar 5 13.375, 13 down; bar 6 13.1875, 9 down; bar 7 11.09375, 7 down.
const std::vector<Bar> kHeikinAshiBars = {{10, 11, 9, 10},  {10, 12, 10, 12}, {12, 14, 12, 14}, {14, 16, 14, 16},
                                          {16, 16, 10, 10}, {10, 10, 8, 8},   {8, 8, 6, 6}};

TEST(BarCalcHeikinAshi, RangeKeepsOpenAndCloseAndTheDirection) {
    CBCM mgr;
    const auto out = RunBars(mgr, AddTrack(mgr, kCalcHakinAshiRange, {}, {}, 3), kHeikinAshiBars);
    const float expected[][3] = {{0, 10, 10},    {1, 10, 11},     {1, 10.5f, 13},     {1, 11.75f, 15},
                                 {-1, 13.375f, 13}, {-1, 13.1875f, 9}, {-1, 11.09375f, 7}};
    for (size_t i = 0; i < out.size(); ++i)
        for (size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(expected[i][k], out[i][k]) << i << "/" << k;
}

TEST(BarCalcHeikinAshi, CountsRunsAndRestartsOnATurn) {
    CBCM mgr;
    const auto out = RunBars(mgr, AddTrack(mgr, kCalcHakinAshiCnt, {}, {}, 5), kHeikinAshiBars);
    const float expected[][5] = {{0, 0, 0, 10, 10},          {1, 1, 0, 10, 11}, {1, 2, 0, 10.5f, 13},
                                 {1, 3, 0, 11.75f, 15},      {-1, 0, 1, 13.375f, 13},
                                 {-1, 0, 2, 13.1875f, 9},    {-1, 0, 3, 11.09375f, 7}};
    for (size_t i = 0; i < out.size(); ++i)
        for (size_t k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(expected[i][k], out[i][k]) << i << "/" << k;
    // A fresh track on the same bars starts with the first-bar step again.
    CBarCalc* again = AddTrack(mgr, kCalcHakinAshiAcc, {}, {}, 5, 10);
    again->CalcBar(mgr.GetBar(3), nullptr, nullptr);
    EXPECT_EQ(0, again->GetOutput(0));
    EXPECT_EQ(14, again->GetOutput(3));
}

TEST(BarCalcHeikinAshi, OppositeCountConfirmsATurnOnlyAfterMoreThanPrm0Bars) {
    // o1 up count, o2 down count, o5/o6 raw counts, o7 confirmed direction. Down bars 5 and 6 keep
    // the confirmed direction up (o1 stays 3); the third down bar confirms the turn.
    CBCM mgr;
    const auto out = RunBars(mgr, AddTrack(mgr, kCalcHakinAshiCntOpp, {}, {2}, 8), kHeikinAshiBars);
    const struct {
        float o1, o2, o5, o6, o7;
    } expected[] = {{0, 0, 0, 0, 0}, {1, 0, 1, 0, 1}, {2, 0, 2, 0, 1}, {3, 0, 3, 0, 1},
                    {3, 0, 3, 1, 1}, {3, 0, 3, 2, 1}, {0, 1, 0, 1, -1}};
    for (size_t i = 0; i < out.size(); ++i) {
        const auto& e = expected[i];
        EXPECT_EQ(e.o1, out[i][1]) << i;
        EXPECT_EQ(e.o2, out[i][2]) << i;
        EXPECT_EQ(e.o5, out[i][5]) << i;
        EXPECT_EQ(e.o6, out[i][6]) << i;
        EXPECT_EQ(e.o7, out[i][7]) << i;
    }
    // Without a waiting count every turn is taken at once.
    CBCM mgr0;
    const auto at0 = RunBars(mgr0, AddTrack(mgr0, kCalcHakinAshiCntOpp, {}, {0}, 8), kHeikinAshiBars);
    EXPECT_EQ(0, at0[4][1]);
    EXPECT_EQ(1, at0[4][2]);
    EXPECT_EQ(1, at0[4][7]);  // the confirmed direction stays
}

// Gap window 9:30 .. 9:45, decision until 10:30, reference bar at 16:00, minimum gap 1.
struct GapRun {
    CBCM mgr;
    CBarCalc* t;
    int barNo = 0;
    explicit GapRun(const std::vector<float>& prm, uint32_t type = kCalcGAPA) {
        t = AddTrack(mgr, type, {}, prm, 10, 0);
    }
    CBCMBar* Add(uint32_t ymd, uint32_t hms, float o, float h, float l, float c) {
        CKLXDateTime dt = DT(ymd, hms);
        const int idx = mgr.AddBar(&dt, o, h, l, c, 1, ++barNo, 0);
        EXPECT_EQ(0, t->CalcBar(mgr.GetBar(idx), nullptr, nullptr));
        return mgr.GetBar(idx);
    }
};
const std::vector<float> kGapPrm = {35100, 37800, 34200, 57600, 1, 0};

TEST(BarCalcGaps, AnOpenUpGapSignalsAndAClosedOneDoesNot) {
    for (uint32_t type : {kCalcGAPA, kCalcGAPT}) {
        GapRun r(kGapPrm, type);
        r.Add(20240102, 160000, 100, 101, 99, 100);  // reference: close 100, high 101, low 99
        CBCMBar* b = r.Add(20240103, 93000, 103, 104, 102.5f, 103.5f);
        EXPECT_EQ(1, r.t->GetOutput(0));  // gap 3 at the open
        EXPECT_EQ(3, r.t->GetOutput(3));
        EXPECT_EQ(20240102, IntSlot(b, 6));  // the dates stay whole in the slots
        EXPECT_EQ(20240103, IntSlot(b, 7));
        b = r.Add(20240103, 94500, 103.5f, 104, 102, 102);  // end of the window, decision: still open
        EXPECT_EQ(1, r.t->GetOutput(0));
        EXPECT_EQ(102, r.t->GetOutput(5));
        EXPECT_EQ(20240103, IntSlot(b, 1));
        EXPECT_EQ(1, b->GetValue(0));
        r.Add(20240103, 104500, 102, 102.5f, 101.5f, 102);  // after the decision window
        EXPECT_EQ(0, r.t->GetOutput(0));
        EXPECT_EQ(0, r.mgr.GetBar(3)->GetValue(0));
        EXPECT_EQ(0, r.t->m_lastOutput);

        r.Add(20240103, 160000, 102, 103, 101.5f, 102);  // reference: high 103
        r.Add(20240104, 93000, 104, 104.5f, 103.5f, 104);
        EXPECT_EQ(1, r.t->GetOutput(0));  // gap 2
        r.Add(20240104, 94000, 104, 104, 102.5f, 103);  // the low reaches the reference high
        EXPECT_EQ(0, r.t->GetOutput(0)) << type;
        r.Add(20240104, 94500, 103, 103.5f, 102.75f, 103);
        EXPECT_EQ(0, r.t->GetOutput(0)) << type;
    }
}

TEST(BarCalcGaps, DownGapAndSignalsOnlyAtTheDecision) {
    std::vector<float> prm = kGapPrm;
    prm[5] = 1;  // no signals inside the gap window
    GapRun r(prm);
    r.Add(20240102, 160000, 100, 101, 99, 100);
    r.Add(20240103, 93000, 97, 97.5f, 96, 97);
    EXPECT_EQ(0, r.t->GetOutput(0));
    EXPECT_EQ(-3, r.t->GetOutput(3));
    r.Add(20240103, 94500, 97, 98, 96.5f, 98);  // the highs stay below the reference low 99
    EXPECT_EQ(-1, r.t->GetOutput(0));
}

TEST(BarCalcGaps, AZeroTimeOrNoMinimumGapComputesNothing) {
    for (int zero : {0, 1, 2, 3, 4}) {
        std::vector<float> prm = kGapPrm;
        prm[static_cast<size_t>(zero)] = 0;
        GapRun r(prm);
        r.Add(20240102, 160000, 100, 101, 99, 100);
        CBCMBar* b = r.Add(20240103, 93000, 103, 104, 102.5f, 103.5f);
        EXPECT_EQ(0, r.t->GetOutput(0)) << zero;
        EXPECT_EQ(0, GetIntBits(&r.t->m_out[6])) << zero;
        EXPECT_EQ(EMPTY_VALUE, b->GetValue(0)) << zero;  // not even the frame writes
    }
}

// Swings with one-bar spans: highs at bars 2, 6, 10 (12.5, 13.5, 14.5), lows at 4 and 8 (7.5, 6.5).
std::vector<Bar> Swings() {
    std::vector<Bar> bars;
    for (double v : {10, 12, 10, 8, 10, 13, 10, 7, 10, 14, 10}) bars.push_back({v, v + 0.5, v - 0.5, v});
    return bars;
}

TEST(BarCalcZigzag, LatestTwoPivotsAndTheHookOfFive) {
    CBCM mgr;
    const auto out = RunBars(mgr, AddTrack(mgr, kCalcZZ, {}, {1, 1}, 4), Swings());
    EXPECT_EQ(0, out[2][0]);  // the first pivot alone: nothing
    const float afterLow[] = {-1, 7.5f, 1, 12.5f};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(afterLow[k], out[4][k]);
    EXPECT_EQ(0, out[5][0]);  // no new pivot on this bar
    const float afterHigh[] = {1, 13.5f, -1, 7.5f};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(afterHigh[k], out[6][k]);

    for (uint32_t type : {kCalcZZHookP, kCalcZZHookA}) {
        CBCM m;
        const auto hook = RunBars(m, AddTrack(m, type, {}, {1, 1}, 5), Swings());
        EXPECT_EQ(0, hook[8][0]);  // four records so far
        const float sign = type == kCalcZZHookP ? -1.0f : 1.0f;
        const float expected[] = {14.5f, 12.5f, sign * 7.5f, 13.5f, sign * 6.5f};
        for (size_t k = 0; k < 5; ++k) EXPECT_EQ(expected[k], hook[10][k]) << type << "/" << k;
    }
}

TEST(BarCalcChannels, DonchianAndHighLowRange) {
    const std::vector<Bar> bars = {{10, 11, 9, 10}, {10, 13, 10, 12}, {12, 12.5, 7, 8}, {8, 9, 7.5, 9}};
    CBCM mgr;
    const auto dc = RunBars(mgr, AddTrack(mgr, kCalcDC, {3, 3}, {}, 3), bars);
    // Closes 10, 12, 8, 9 over three bars.
    const float expected[][3] = {{10, 10, 10}, {12, 11, 10}, {12, 10, 8}, {12, 10, 8}};
    for (size_t i = 0; i < 4; ++i)
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(expected[i][k], dc[i][k]) << i;

    CBCM mgr2;
    const auto hl = RunBars(mgr2, AddTrack(mgr2, kCalcHLRng, {2, 2}, {}, 3), bars);
    // Highs 11, 13, 12.5, 9 and lows 9, 10, 7, 7.5 over two bars.
    const float hlExpected[][3] = {{11, 10, 9}, {13, 11, 9}, {13, 10, 7}, {12.5f, 9.75f, 7}};
    for (size_t i = 0; i < 4; ++i)
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(hlExpected[i][k], hl[i][k]) << i;

    CBCM mgr3;
    CBarCalc* oneStack = AddTrack(mgr3, kCalcDC, {3}, {}, 3);
    CKLXDateTime dt = DT(20240102);
    mgr3.AddBar(&dt, 10, 11, 9, 10, 1, 1, 0);
    EXPECT_EQ(-2, oneStack->CalcBar(mgr3.GetBar(0), nullptr, nullptr));
}

TEST(BarCalcSinglePivots, HighAndLowWithTheirBarNumbers) {
    const struct {
        uint32_t type;
        size_t at;  // index of the bar computed
        float value, barNo;
    } cases[] = {
        {kCalcPivH, 2, 12.5f, 2},  // bar 2 is a high between bars 1 and 3
        {kCalcPivH, 3, 0, 0},      // bar 3 is not
        {kCalcPivL, 4, 7.5f, 4},
        {kCalcPivL, 8, 6.5f, 8},
    };
    for (const auto& c : cases) {
        CBCM mgr;
        const auto out = RunBars(mgr, AddTrack(mgr, c.type, {}, {1, 1, 0, 0}, 2), Swings());
        EXPECT_EQ(c.value, out[c.at][0]) << c.type << "@" << c.at;
        EXPECT_EQ(c.barNo, out[c.at][1]) << c.type << "@" << c.at;
    }
    // An equal neighbour on the left fails a strict left side (prm2 0) and passes a loose one.
    const std::vector<Bar> flat = {{10, 12, 9, 10}, {10, 12, 9, 10}, {10, 11, 9, 10}};
    for (float loose : {0.0f, 1.0f}) {
        CBCM mgr;
        const auto out = RunBars(mgr, AddTrack(mgr, kCalcPivH, {}, {1, 1, loose, 0}, 2), flat);
        EXPECT_EQ(loose ? 12 : 0, out[2][0]) << loose;
    }
    // From a value slot: the extreme of slot 3 one bar back.
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcPivH, {}, {1, 1}, 2, 10);
    t->m_sourceKind = kSourceSlot;
    t->m_sourceSlot = 3;
    const float slot3[] = {5, 9, 4};
    const auto out = RunBars(mgr, t, flat, [&](CBCMBar* b, size_t i) { b->SetValue(3, slot3[i]); });
    EXPECT_EQ(9, out[2][0]);
    EXPECT_EQ(2, out[2][1]);
}

// Range boxes read the slots 3 .. 6 of each bar; two bars of four series:
//   bar 1: 10, 20, 1, 2; bar 2: 12, 15, 3, 0.5.
// With windows of two: first pair max 20, min 10 -> 10; second pair max 3, min 0.5 -> 2.5.
const float kBoxSlots[2][4] = {{10, 20, 1, 2}, {12, 15, 3, 0.5f}};
const std::vector<Bar> kBoxBars = {{1, 1, 1, 1}, {1, 1, 1, 1}};
void FillBox(CBCMBar* b, size_t i) {
    for (int k = 0; k < 4; ++k) b->SetValue(3 + k, kBoxSlots[i][k]);
}

class BarCalcRangeBox : public ::testing::Test {
protected:
    void SetUp() override { CBarCalc::SetRiskNormFolder(folder.Path().generic_string().c_str()); }
    void TearDown() override { CBarCalc::SetRiskNormFolder("C:/Database/QVD"); }
    TempFolder folder;
};

TEST_F(BarCalcRangeBox, WithoutATableTheRangesStayUnscaledAndTheMissingFileIsLogged) {
    LogRecorder log;
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcMMBox, {2, 2, 2, 2}, {0, 0, 0, 3, 4, 5, 6}, 30, 10);
    const auto out = RunBars(mgr, t, kBoxBars, FillBox);
    EXPECT_EQ(10, out[1][0]);
    EXPECT_EQ(2.5f, out[1][1]);
    EXPECT_EQ(20, out[1][11]);
    EXPECT_EQ(0.5f, out[1][17]);
    EXPECT_EQ(1.0f, t->m_prm[1]);
    EXPECT_TRUE(log.Contains("KLXTRD|1|MMBox: Cannot find " + folder.File("RiskNorm.txt")));
}

TEST_F(BarCalcRangeBox, TheTableScalesBySymbolAndShortIntervalAndIsReadOnce) {
    WriteBytes(folder.File("RiskNorm.txt"), "ES,5M,9\r\n es ,day,2.5\r\nNQ,Day,7\r\n");
    CBCM mgr;
    mgr.m_id = "Es";
    mgr.m_intervalType = 2;
    CBarCalc* t = AddTrack(mgr, kCalcMMBox, {2, 2, 2, 2}, {0, 0, 0, 3, 4, 5, 6}, 30, 10);
    const auto out = RunBars(mgr, t, kBoxBars, FillBox);
    EXPECT_EQ(25, out[1][0]);
    EXPECT_EQ(6.25f, out[1][1]);

    // The table is kept: a changed file is not read again.
    WriteBytes(folder.File("RiskNorm.txt"), "ES,Day,100\r\nNQ,Day,7\r\n");
    CBCM other;
    other.m_id = "ES";
    other.m_intervalType = 2;
    CBarCalc* t2 = AddTrack(other, kCalcMMBox, {2, 2, 2, 2}, {0, 0, 0, 3, 4, 5, 6}, 30, 10);
    EXPECT_EQ(25, RunBars(other, t2, kBoxBars, FillBox)[1][0]);

    // A symbol the table does not hold leaves the factor unset and the ranges unscaled.
    CBCM unknown;
    unknown.m_id = "CL";
    CBarCalc* t3 = AddTrack(unknown, kCalcMMBox, {2, 2, 2, 2}, {0, 0, 0, 3, 4, 5, 6}, 30, 10);
    EXPECT_EQ(10, RunBars(unknown, t3, kBoxBars, FillBox)[1][0]);
    EXPECT_EQ(0, t3->m_prm[1]);
}

TEST_F(BarCalcRangeBox, DoubleBoxMixesShortAndLongRangesByPercent) {
    // Short windows of one bar (bar 2 alone: 15 - 12 = 3, 3 - 0.5 = 2.5), long windows of two
    // (10 and 2.5); factor 2 given in prm1.
    const struct {
        float weight, o0, o1;
    } cases[] = {{0, 6, 5}, {100, 20, 5}, {25, 0.75f * 6 + 0.25f * 20, 5}};
    for (const auto& c : cases) {
        CBCM mgr;
        CBarCalc* t = AddTrack(mgr, kCalcDblMMBox, {1, 1, 1, 1, 2, 2, 2, 2}, {0, 2, 0, 3, 4, 5, 6, c.weight}, 30, 10);
        const auto out = RunBars(mgr, t, kBoxBars, FillBox);
        EXPECT_FLOAT_EQ(c.o0, out[1][0]) << c.weight;
        EXPECT_FLOAT_EQ(c.o1, out[1][1]) << c.weight;
        EXPECT_EQ(6, out[1][2]);
        EXPECT_EQ(20, out[1][4]);
    }
    // Scaled to the window length prm8: short ranges by prm8 / prm0, long by prm8 / prm2; a
    // window length of 0 leaves its ranges unscaled instead of dividing by it.
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcDblMMBox, {1, 1, 1, 1, 2, 2, 2, 2}, {4, 1, 0, 3, 4, 5, 6, 0, 2}, 30, 10);
    const auto out = RunBars(mgr, t, kBoxBars, FillBox);
    EXPECT_EQ(1.5f, out[1][2]);
    EXPECT_EQ(10, out[1][4]);
    EXPECT_EQ(1.5f, out[1][0]);
}

TEST_F(BarCalcRangeBox, SmoothedBoxAveragesTheRanges) {
    // Ranges over windows of one bar: bar 1 20 - 10 = 10 and 2 - 1 = 1; bar 2 3 and 2.5.
    // p4/p5 average two bars: 6.5 and 1.75; no smoothing windows: o0 = o4, o1 = o5.
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcDblMMExp, {1, 1, 1, 1, 2, 2}, {0, 1, 0, 3, 4, 5, 6}, 30, 10);
    const auto out = RunBars(mgr, t, kBoxBars, FillBox);
    EXPECT_EQ(10, out[0][2]);
    EXPECT_EQ(6.5f, out[1][4]);
    EXPECT_EQ(1.75f, out[1][5]);
    EXPECT_EQ(6.5f, out[1][0]);
    EXPECT_EQ(1.75f, out[1][1]);
    // With smoothing windows of three: EMA 10 then 10 + 0.5 * (6.5 - 10) = 8.25.
    CBCM mgr2;
    CBarCalc* s = AddTrack(mgr2, kCalcDblMMExp, {1, 1, 1, 1, 2, 2, 3, 3}, {0, 1, 0, 3, 4, 5, 6}, 30, 10);
    EXPECT_EQ(8.25f, RunBars(mgr2, s, kBoxBars, FillBox)[1][0]);
}

TEST(BarCalcRangeSlope, RangesOfTwoSlotsAndWeightedChanges) {
    // Slot 3 (A): 4, 6, 5; slot 4 (B): 1, 3, 2.
    const float a[] = {4, 6, 5}, b[] = {1, 3, 2};
    auto fill = [&](CBCMBar* bar, size_t i) {
        bar->SetValue(3, a[i]);
        bar->SetValue(4, b[i]);
    };
    const std::vector<Bar> bars(3, Bar{1, 1, 1, 1});
    {
        // Over three bars: A 6 - 4 = 2, B 3 - 1 = 2, scaled by prm5 / prm0 = 6 / 3.
        CBCM mgr;
        const auto out = RunBars(mgr, AddTrack(mgr, kCalcAngleExp, {}, {3, 0, 3, 4, 0, 6}, 2, 10), bars, fill);
        EXPECT_EQ(4, out[2][0]);
        EXPECT_EQ(4, out[2][1]);
    }
    {
        // Sums over two bars of the change against the bar two back, times prm5 / prm6 = 4 / 2:
        // A (5 - 4 + 6 - 4) * 2 = 6, B (2 - 1 + 3 - 1) * 2 = 6.
        CBCM mgr;
        const auto out = RunBars(mgr, AddTrack(mgr, kCalcAngleExp, {2, 2}, {0, 0, 3, 4, 0, 4, 2}, 2, 10), bars, fill);
        EXPECT_EQ(6, out[2][0]);
        EXPECT_EQ(6, out[2][1]);
        EXPECT_EQ(0, out[1][0]);  // no bar two back yet
    }
    {
        // A reference distance of 0 would divide by zero: nothing is computed.
        CBCM mgr;
        const auto out = RunBars(mgr, AddTrack(mgr, kCalcAngleExp, {2, 2}, {0, 0, 3, 4, 0, 4, 0}, 2, 10), bars, fill);
        EXPECT_EQ(0, out[2][0]);
    }
}

TEST(BarCalcCloseCount, WaitsConfirmsRunsOutAndDrops) {
    // Level 100 in slot 0, closes above count; life 2 (+1 per confirmed close), exhausted after 3
    // confirmations, waiting limit 2, confirmations needed 2.
    const std::vector<float> prm = {2, 1, 3, 0, 1, 2, 0, 2};
    auto level = [](CBCMBar* b, size_t) { b->SetValue(0, 100); };
    auto bars = [](std::initializer_list<double> closes) {
        std::vector<Bar> v;
        for (double c : closes) v.push_back({c, c + 1, c - 1, c});
        return v;
    };
    const struct {
        const char* name;
        std::vector<Bar> bars;
        std::vector<std::array<float, 5>> expected;  // o0 .. o4 after each bar
    } cases[] = {
        {"not confirmed within three bars",
         bars({101, 99, 99, 99}),
         {{{0, 1, 1, 1, 1}}, {{0, 2, 1, 1, 1}}, {{0, 3, 1, 1, 1}}, {{0, 0, 0, 0, 0}}}},
        {"confirmed, extended, exhausted, run out, restarted",
         bars({101, 102, 99, 101, 101, 101, 101}),
         {{{0, 1, 1, 1, 1}},
          {{2, 2, 1, 2, 3}},
          {{1, 3, 1, 2, 3}},
          {{1, 4, 1, 3, 3}},
          {{0, 5, 1, 3, 4}},
          {{0, 0, 0, 0, 0}},
          {{0, 1, 7, 1, 1}}}},
    };
    for (const auto& c : cases) {
        CBCM mgr;
        // Outputs from slot 10 on, so that the level in slot 0 stays.
        const auto out = RunBars(mgr, AddTrack(mgr, kCalcOutCnt, {}, prm, 5, 10), c.bars, level);
        for (size_t i = 0; i < c.expected.size(); ++i)
            for (size_t k = 0; k < 5; ++k) EXPECT_EQ(c.expected[i][k], out[i][k]) << c.name << " bar " << i << " o" << k;
    }
    // Without waiting the run starts with its life at once; a stop level (slot prm6 - 1) at or
    // above the low ends it.
    CBCM mgr;
    std::vector<float> noWait = prm;
    noWait[5] = 0;
    noWait[6] = 2;  // slot 1
    const auto out = RunBars(mgr, AddTrack(mgr, kCalcOutCnt, {}, noWait, 5, 10), bars({101, 102}),
                         [](CBCMBar* b, size_t i) {
                             b->SetValue(0, 100);
                             b->SetValue(1, i == 0 ? 50.0f : 101.5f);
                         });
    EXPECT_EQ(3, out[0][0]);
    EXPECT_EQ(2, out[0][4]);
    EXPECT_EQ(2, out[1][1]);  // phase 2 never counts down nor checks the stop
}

// A parameter read as a count, span, time or slot that no int holds (infinite, beyond the int range,
// NaN) reads as -1: the run gives what the same track with -1 there gives, bit for bit.
TEST(BarCalcWholeParameters, OneNoIntHoldsReadsAsMinusOne) {
    const struct {
        const char* name;
        uint32_t type;
        std::vector<int> caps;
        std::vector<float> prm;
        size_t at;  // the parameter made bad
    } cases[] = {
        {"box slot", kCalcMMBox, {2, 2, 2, 2}, {0, 1, 0, 3, 4, 5, 6}, 3},
        {"slope slot", kCalcAngleExp, {}, {3, 0, 3, 4, 0, 6}, 2},
        {"slope bars", kCalcAngleExp, {}, {3, 0, 3, 4, 0, 6}, 0},
        {"slope reference", kCalcAngleExp, {2, 2}, {0, 0, 3, 4, 0, 4, 2}, 6},
        {"close count level", kCalcOutCnt, {}, {2, 1, 3, 0, 1, 2, 0, 2}, 3},
        {"close count wait", kCalcOutCnt, {}, {2, 1, 3, 0, 1, 2, 0, 2}, 5},
        {"close count stop", kCalcOutCnt, {}, {2, 1, 3, 0, 1, 0, 2, 2}, 6},
        {"gap window", kCalcGAPA, {}, {35100, 37800, 34200, 57600, 1, 0}, 0},
        {"zigzag left", kCalcZZ, {}, {1, 1}, 0},
        {"zigzag right", kCalcZZ, {}, {1, 1}, 1},
        {"pivot left", kCalcPivH, {}, {1, 1, 0, 0}, 0},
        {"pivot right", kCalcPivL, {}, {1, 1, 0, 0}, 1},
        {"pivot strictness", kCalcPivH, {}, {1, 1, 0, 0}, 2},
    };
    const float bad[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 3e9f,
                         -3e9f, std::numeric_limits<float>::quiet_NaN()};
    auto fill = [](CBCMBar* b, size_t i) {
        for (int k = 0; k < 7; ++k) b->SetValue(k, static_cast<float>(100 + i * 3 % 7 + k));
    };
    auto run = [&](const auto& c, float value) {
        std::vector<float> prm = c.prm;
        prm[c.at] = value;
        CBCM mgr;
        return RunBars(mgr, AddTrack(mgr, c.type, c.caps, prm, 5, 10), Swings(), fill);
    };
    for (const auto& c : cases) {
        const auto expected = run(c, -1);
        for (float value : bad) {
            const auto out = run(c, value);
            ASSERT_EQ(expected.size(), out.size());
            for (size_t i = 0; i < out.size(); ++i)
                EXPECT_EQ(0, std::memcmp(expected[i].data(), out[i].data(), sizeof out[i]))
                    << c.name << " with " << value << " at bar " << i;
        }
    }
}

// A span of no bars finds no pivot: the pivot types compute nothing.
TEST(BarCalcWholeParameters, ANegativeSpanFindsNoPivot) {
    for (uint32_t type : {kCalcZZ, kCalcPivH, kCalcPivL})
        for (size_t at : {0u, 1u}) {
            std::vector<float> prm = {1, 1, 0, 0};
            prm[at] = -1;
            CBCM mgr;
            for (const auto& out : RunBars(mgr, AddTrack(mgr, type, {}, prm, 5, 10), Swings()))
                for (float v : out) EXPECT_EQ(0, v) << type << " span " << at;
        }
}

// Spans an int holds but no series has (two billion bars each side) find no pivot.
TEST(BarCalcWholeParameters, SpansBeyondTheBarsFindNoPivot) {
    for (uint32_t type : {kCalcZZ, kCalcPivH, kCalcPivL})
        for (bool fromSlot : {false, true}) {
            CBCM mgr;
            CBarCalc* t = AddTrack(mgr, type, {}, {2e9f, 2e9f, 0, 0}, 5, 10);
            if (fromSlot) {
                t->m_sourceKind = kSourceSlot;
                t->m_sourceSlot = 3;
            }
            const auto out = RunBars(mgr, t, Swings(), [](CBCMBar* b, size_t i) { b->SetValue(3, i % 3 * 1.0f); });
            for (const auto& bar : out)
                for (float v : bar) EXPECT_EQ(0, v) << type << (fromSlot ? " from a slot" : "");
        }
}

}  // namespace
