// KLX_RareAvg: keys, series restarts, recalculation, the window before it fills, the special
// response factors, the response correction and the regression averages, with expected values
// worked out here from the definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Core/KlxDefs.h"
#include "support/FnTestEnv.h"

namespace {

constexpr int kDate = 1240102;  // 2024-01-02 as the platform passes it

class RareAvg : public fntest::LibraryTest {
protected:
    // One call per value with rising bar numbers from 1.
    std::vector<float> Feed(const char* symbol, const std::vector<float>& values, int len, int wgtScope,
                            int respFac, int barType = 0, int interval = 5) {
        std::vector<float> out;
        for (size_t i = 0; i < values.size(); ++i)
            out.push_back(KLX_RareAvg(symbol, len, wgtScope, values[i], kDate, 930, respFac, 0, barType, interval,
                                      static_cast<int>(i) + 1));
        return out;
    }
    CRareAvgEntry* Entry(int i) { return FnObjects().rareAvg.GetAt(i); }
};

std::vector<float> Line(int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(100.0f + static_cast<float>(i));
    return v;
}

TEST_F(RareAvg, LinearSeriesGoldenValues) {
    // len 10: the short window g = 4, the regressions start at bar 5 (p = g). wgtScope 2: the final
    // average weighs the newest result 2 and the one before 1.
    const auto out = Feed("ES", Line(12), 10, 2, 0);
    // Before the window fills: the linearly weighted average of the raw values, newest weighing most.
    EXPECT_FLOAT_EQ(out[0], 100.0f);
    EXPECT_NEAR(out[1], (2 * 101.0 + 100) / 3, 1e-4);
    EXPECT_NEAR(out[2], (3 * 102.0 + 2 * 101 + 100) / 6, 1e-4);
    EXPECT_NEAR(out[3], (4 * 103.0 + 3 * 102 + 2 * 101 + 100) / 10, 1e-4);
    EXPECT_NEAR(out[4], (4 * 104.0 + 3 * 103 + 2 * 102 + 101) / 10, 1e-4);
    // Bar 5: every fit of a line gives the value of bar 4 (the fits end one bar back); the first
    // full window averages that with the short average.
    const double short5 = (4 * 105.0 + 3 * 104 + 2 * 103 + 102) / 10;
    EXPECT_NEAR(out[5], (short5 + 104) / 2, 1e-3);
    // From then on: (2 x r(k) + r(k-1)) / 3 with r(k) = the value of bar k - 1.
    for (int k = 6; k < 12; ++k) {
        const double rk = 100 + (k - 1), rPrev = 100 + (k - 2);
        EXPECT_NEAR(out[static_cast<size_t>(k)], (2 * rk + rPrev) / 3, 1e-3) << k;
    }
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Entry(0)->GetBar(i)->working, Entry(0)->GetBar(i)->raw);
}

TEST_F(RareAvg, KeysAndTheWeightScopeDefault) {
    struct ScopeCase {
        int len;
        int scope;  // what a weight scope of 0 becomes
    };
    const ScopeCase cases[] = {{30, 10}, {12, 6}, {3, 2}, {13, 4}, {1, 2}};
    int entries = 0;
    for (const auto& c : cases) {
        KLX_RareAvg("NQ", c.len, 0, 100, kDate, 930, 0, 0, 2, 0, 1);
        KLX_RareAvg("NQ", c.len, c.scope, 100, kDate, 930, 0, 0, 2, 0, 1);
        EXPECT_EQ(FnObjects().rareAvg.GetSize(), ++entries) << c.len;
        EXPECT_EQ(Entry(entries - 1)->wgtScope, c.scope) << c.len;
    }
    KLX_RareAvg("nq", 30, 10, 100, kDate, 930, 0, 0, 2, 0, 1);
    EXPECT_EQ(FnObjects().rareAvg.GetSize(), entries) << "the symbol's letter case does not count";
    KLX_RareAvg("NQ", 31, 10, 100, kDate, 930, 0, 0, 2, 0, 1);
    EXPECT_EQ(FnObjects().rareAvg.GetSize(), entries + 1) << "another length is another entry";
    EXPECT_TRUE(LogHas("RareAvg: Initializing Sym=NQ, BarType=2, Len=30 ("));
    EXPECT_EQ(KLX_RareAvg(nullptr, 10, 2, 42.5f, kDate, 930, 0, 0, 2, 0, 1), 42.5f) << "no symbol: the value";
}

TEST_F(RareAvg, ShortLengthsAndTheUnfilledWindow) {
    EXPECT_EQ(Feed("A", {5, 6, 7}, 1, 2, 0), (std::vector<float>{5, 6, 7})) << "len 1: the value itself";
    EXPECT_EQ(Entry(0)->GetBarCount(), 3);
    // Bar type 2 has no answer before its window fills (g = 4 for len 10).
    const auto daily = Feed("B", Line(6), 10, 2, 0, 2, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(daily[static_cast<size_t>(i)], EMPTY_VALUE) << i;
    EXPECT_NE(daily[5], EMPTY_VALUE);
    // len 3: at the first full window (bar 2) the order-2 fits see two points only, which fix no
    // curve: no answer, rather than a fit through too few points. One bar later they see three.
    const auto three = Feed("C", {10, 12, 11, 13}, 3, 2, 0);
    EXPECT_NE(three[1], EMPTY_VALUE);
    EXPECT_EQ(three[2], EMPTY_VALUE);
    EXPECT_NE(three[3], EMPTY_VALUE);
}

TEST_F(RareAvg, SpecialResponseFactors) {
    const auto line = Line(8);
    const auto itself = Feed("S1", line, 10, 2, -(SYSTEM_MARKER + 2));
    EXPECT_EQ(itself, line);
    // The plain regressions of order 1 and 2 over the bars up to the one before.
    const auto order1 = Feed("S2", line, 10, 2, -SYSTEM_MARKER);
    const auto order2 = Feed("S3", line, 10, 2, -(SYSTEM_MARKER + 1));
    EXPECT_EQ(order1[0], EMPTY_VALUE) << "no bar before the first";
    EXPECT_EQ(order2[1], EMPTY_VALUE) << "one bar fixes no parabola";
    for (size_t i = 3; i < line.size(); ++i) {
        EXPECT_NEAR(order1[i], line[i - 1], 1e-3) << i;
        EXPECT_NEAR(order2[i], line[i - 1], 1e-3) << i;
    }
    // Any other negative factor works as 60.
    const std::vector<float> moves = {100, 102, 99, 104, 98, 103, 97, 106, 95, 108, 94, 110, 93, 115, 90, 120};
    EXPECT_EQ(Feed("N1", moves, 10, 2, -5), Feed("N2", moves, 10, 2, 60));
}

TEST_F(RareAvg, ResponseCorrection) {
    // Alternating moves of 1, then a move of 4: the newest working value becomes
    // prev + d x (t / average t)^(0.01 x 50). Moves count from the first full window (bar 5).
    std::vector<float> values;
    for (int i = 0; i < 12; ++i) values.push_back(i % 2 ? 101.0f : 100.0f);
    values.push_back(105.0f);
    Feed("R", values, 10, 2, 50);
    std::vector<float> t;
    for (size_t k = 5; k < values.size(); ++k)
        t.push_back(std::fabs(values[k] - values[k - 1]) * 100.0f / std::fabs(values[k]));
    double sum = 0;
    for (float m : t) sum += m;
    const double v = t.back() / static_cast<float>(sum / static_cast<double>(t.size()));
    const double expected = 101.0 + 4.0 * std::pow(v, 0.5);
    EXPECT_NEAR(Entry(0)->GetNewest()->working, expected, 1e-3);
    EXPECT_GT(Entry(0)->GetNewest()->working, 105.0f) << "a move larger than usual grows";
    EXPECT_EQ(Entry(0)->GetNewest()->raw, 105.0f);
    // A value of 0 is not corrected; a factor of 0 corrects nothing.
    KLX_RareAvg("R", 10, 2, 0.0f, kDate, 930, 50, 0, 0, 5, 14);
    EXPECT_EQ(Entry(0)->GetNewest()->working, 0.0f);
    Feed("Z", values, 10, 2, 0);
    for (int i = 0; i < Entry(1)->GetBarCount(); ++i) EXPECT_EQ(Entry(1)->GetBar(i)->working, values[static_cast<size_t>(i)]);
}

TEST_F(RareAvg, RecalculationAndRestarts) {
    // A factor of 250: each call adds its value twice, with the factor 50.
    const auto twice = Feed("F", Line(3), 10, 2, 250);
    EXPECT_EQ(Entry(0)->GetBarCount(), 6);
    std::vector<float> doubled;
    for (float v : Line(3)) doubled.insert(doubled.end(), {v, v});
    const auto fifty = Feed("G", doubled, 10, 2, 50);
    EXPECT_EQ(twice.back(), fifty.back());
    KLX_RareAvg("F", 10, 2, 102, kDate, 930, 250, 0, 0, 5, 3);  // bar number 3 once more
    EXPECT_EQ(Entry(0)->GetBarCount(), 6) << "the two bars of the last call were taken back first";

    // A negative date computes the current bar again.
    KLX_RareAvg("H", 10, 2, 1, kDate, 930, 0, 0, 0, 5, 1);
    KLX_RareAvg("H", 10, 2, 2, kDate, 931, 0, 0, 0, 5, 2);
    KLX_RareAvg("H", 10, 2, 3, -kDate, 931, 0, 0, 0, 5, 3);
    EXPECT_EQ(Entry(2)->GetBarCount(), 2);
    EXPECT_EQ(Entry(2)->GetNewest()->raw, 3.0f);
    // An earlier date restarts the series.
    KLX_RareAvg("H", 10, 2, 4, kDate - 1, 930, 0, 0, 0, 5, 4);
    EXPECT_EQ(Entry(2)->GetBarCount(), 1);
    // Intraday bars (type 0 or 1, interval 0) restart on a new date; with an interval they go on.
    for (int interval : {0, 5}) {
        const std::string sym = std::string("D").append(std::to_string(interval));
        KLX_RareAvg(sym.c_str(), 10, 2, 1, kDate, 930, 0, 0, 1, interval, 1);
        KLX_RareAvg(sym.c_str(), 10, 2, 2, kDate, 931, 0, 0, 1, interval, 2);
        KLX_RareAvg(sym.c_str(), 10, 2, 3, kDate + 1, 930, 0, 0, 1, interval, 3);
    }
    EXPECT_EQ(Entry(3)->GetBarCount(), 1);
    EXPECT_EQ(Entry(4)->GetBarCount(), 3);
}

TEST_F(RareAvg, ResponseFactorBound) {
    // 9999: the bar 99 times with the factor 99; above it the call is refused and keeps nothing.
    EXPECT_NE(KLX_RareAvg("B", 10, 2, 100, kDate, 930, 9999, 0, 0, 5, 1), EMPTY_VALUE);
    EXPECT_EQ(Entry(0)->GetBarCount(), 99);
    for (int respFac : {10000, 10000000}) {
        EXPECT_EQ(KLX_RareAvg("C", 10, 2, 100, kDate, 930, respFac, 0, 0, 5, 1), EMPTY_VALUE) << respFac;
        EXPECT_EQ(Entry(1), nullptr) << respFac;
    }
    EXPECT_TRUE(LogHas("RareAvg: Response factor 10000 above 9999 (Sym=C)"));
}

TEST_F(RareAvg, TraceLineForFactor61) {
    Feed("T", {100, 101}, 10, 2, 61);
    EXPECT_TRUE(LogHas("ret = RareAvg(nScopeRegr,nScopeWgt,  101.00000f,1240102, 930,nRespFac,0,0,5); // "
                       "RespFac=61, Res=  100.66666, Bar=    2"));
}

}  // namespace
