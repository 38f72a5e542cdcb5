// The measure of one bar of buying and selling pressure, and how each style feeds the averages.
#include <gtest/gtest.h>

#include <vector>

#include "Core/CalcPack.h"
#include "indicators/BSPMgr.h"

namespace {

struct CalcCase {
    const char* what;
    int volLen;  // 0: the instance was never reset (no volume average)
    std::vector<std::pair<float, float>> bars;  // up and down ticks; the last one is measured
    float expected;
};

class BSPCalc : public ::testing::Test {
protected:
    void SetUp() override { CalcPack::SetVariant(CalcPack::kLibrary); }
    void TearDown() override { CalcPack::SetVariant(CalcPack::kProgram); }
};

TEST_F(BSPCalc, BalanceTimesRelativeVolume) {
    // With a volume length of 1 the average is the bar's own total: the relative volume is 1.
    const CalcCase cases[] = {
        {"more up ticks", 1, {{10, 5}}, 0.5f},
        {"more down ticks", 1, {{5, 10}}, -0.5f},
        {"even", 1, {{7, 7}}, 0.0f},
        {"only up ticks", 1, {{8, 0}}, 1.0f},
        {"only down ticks", 1, {{0, 8}}, -1.0f},
        {"no ticks, no average yet", 0, {{0, 0}}, 1.0f},
        {"no ticks after a busy bar", 2, {{6, 4}, {0, 0}}, 0.0f},
        // totals 8 then 40, average 24: rel 40 / 24, balance 1 - 10 / 30
        {"busier than usual", 2, {{6, 2}, {30, 10}}, (40.0f / 24.0f) * (1.0f - 10.0f / 30.0f)},
        {"quieter than usual", 2, {{30, 10}, {3, 1}}, (4.0f / 22.0f) * (1.0f - 1.0f / 3.0f)},
    };
    for (const auto& c : cases) {
        CBSP bsp("id");
        if (c.volLen > 0) bsp.Reset(5, c.volLen);
        float x = 0;
        for (const auto& [up, down] : c.bars) x = bsp.Calc(up, down, 1);
        EXPECT_FLOAT_EQ(x, c.expected) << c.what;
    }
}

TEST_F(BSPCalc, StylesFeedTheAverages) {
    struct StyleCase {
        int style;
        float up, down;
        int positive, negative, result;  // values held afterwards
        float positiveAverage, negativeAverage;
    };
    // One bar on a fresh instance (volume length 1): x = +0.5 or -0.5.
    const StyleCase cases[] = {
        {1, 10, 5, 1, 0, 1, 0.5f, 0.0f},  // exponential, only the side of the sign
        {1, 5, 10, 0, 1, 1, 0.0f, 0.5f},
        {2, 10, 5, 1, 1, 1, 0.5f, 0.0f},  // exponential, the other side gets 0
        {3, 10, 5, 1, 0, 1, 0.5f, 0.0f},  // plain averages
        {4, 5, 10, 1, 1, 1, 0.0f, 0.5f},
        {5, 10, 5, 0, 0, 0, 0.0f, 0.0f},  // only the volume and the bar's result
        {0, 10, 5, 0, 0, 0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        CBSP bsp("id");
        bsp.Reset(3, 1);
        const float x = bsp.Calc(c.up, c.down, c.style);
        EXPECT_FLOAT_EQ(x, c.up > c.down ? 0.5f : -0.5f) << c.style;
        EXPECT_EQ(bsp.volume.GetCount(), 1) << c.style;
        EXPECT_EQ(bsp.positive.GetCount(), c.positive) << c.style;
        EXPECT_EQ(bsp.negative.GetCount(), c.negative) << c.style;
        EXPECT_EQ(bsp.result.GetCount(), c.result) << c.style;
        EXPECT_FLOAT_EQ(bsp.positive.GetResult(), c.positiveAverage) << c.style;
        EXPECT_FLOAT_EQ(bsp.negative.GetResult(), c.negativeAverage) << c.style;
    }
}

TEST_F(BSPCalc, ExponentialAndPlainAveragesOverSeveralBars) {
    // Style 2 on three bars: +0.5, -0.5, +0.5 with average length 3 (EMA factor 2 / 4).
    CBSP bsp("id");
    bsp.Reset(3, 1);
    bsp.Calc(10, 5, 2);
    bsp.Calc(5, 10, 2);
    bsp.Calc(10, 5, 2);
    float pos = 0.5f;
    pos = pos + 0.5f * (0.0f - pos);
    pos = pos + 0.5f * (0.5f - pos);
    EXPECT_NEAR(bsp.positive.GetResult(), pos, 1e-6);
    float neg = 0.0f;
    neg = neg + 0.5f * (0.5f - neg);
    neg = neg + 0.5f * (0.0f - neg);
    EXPECT_NEAR(bsp.negative.GetResult(), neg, 1e-6);
    // Style 4: plain averages including the zeros.
    CBSP plain("id");
    plain.Reset(3, 1);
    plain.Calc(10, 5, 4);
    plain.Calc(5, 10, 4);
    plain.Calc(10, 5, 4);
    EXPECT_NEAR(plain.positive.GetResult(), (0.5f + 0.0f + 0.5f) / 3, 1e-6);
    EXPECT_NEAR(plain.negative.GetResult(), 0.5f / 3, 1e-6);
}

}  // namespace
