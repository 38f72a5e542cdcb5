// The double-precision polynomial fit behind the adaptive average.
#include <gtest/gtest.h>

#include <vector>

#include "indicators/CalcPackRegrD.h"

namespace {

struct FitCase {
    const char* what;
    int order;
    std::vector<std::pair<float, float>> points;
    float x;
    int solved;  // CalcPoint's answer
    float expected;
    double tolerance = 1e-4;
};

TEST(CalcPackRegrD, FitsAndRefusals) {
    const FitCase cases[] = {
        {"line through a line", 1, {{0, 1}, {1, 3}, {2, 5}, {3, 7}}, 5, 1, 11},
        {"line through two points", 1, {{4, 10}, {5, 8}}, 6, 1, 6},
        {"least squares line", 1, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, 3, 1, 0.8f},  // y = 0.2 + 0.2x
        {"parabola", 2, {{-1, 1}, {0, 0}, {1, 1}, {2, 4}}, 3, 1, 9},
        {"parabola through three points", 2, {{1, 1}, {2, 4}, {3, 9}}, 4, 1, 16},
        {"parabola through a line", 2, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, 4, 1, 5},
        // Running power sums of x near 1000 (x^4 near 1e12) keep about seven digits of the fit.
        {"x values far from 0", 2, {{998, 1}, {999, 0}, {1000, 1}}, 1001, 1, 4, 2e-3},
        // Fewer points than the order needs fix no curve: the fit fails.
        {"parabola through two points", 2, {{1, 1}, {2, 4}}, 3, 0, 0},
        {"line through one point", 1, {{1, 5}}, 2, 0, 0},
        {"no points", 1, {}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CalcPackRegrD fit;
        fit.SetMaxOrder(c.order);
        for (const auto& [x, y] : c.points) fit.AddXY(x, y);
        EXPECT_EQ(fit.Recalc(), c.points.empty() ? -1 : 0) << c.what;
        float out = -1;
        EXPECT_EQ(fit.CalcPoint(c.x, &out), c.solved) << c.what;
        EXPECT_NEAR(out, c.expected, c.tolerance) << c.what;
    }
}

TEST(CalcPackRegrD, OrderAndOffset) {
    CalcPackRegrD fit;
    fit.SetMaxOrder(0);
    EXPECT_EQ(fit.GetOrder(), 1);
    fit.SetMaxOrder(11);
    EXPECT_EQ(fit.GetOrder(), 1);
    fit.SetMaxOrder(10);
    EXPECT_EQ(fit.GetOrder(), 10);
    fit.SetMaxOrder(1);
    fit.SetOffset(2.5f);
    fit.AddXY(0, 1);
    fit.AddXY(1, 2);
    fit.Recalc();
    float out = 0;
    EXPECT_EQ(fit.CalcPoint(2, &out), 1);
    EXPECT_FLOAT_EQ(out, 5.5f);
    EXPECT_EQ(fit.GetNumVal(), 2);
    fit.AddXY(2, 3);  // a new point: solved again only by Recalc
    EXPECT_EQ(fit.CalcPoint(2, &out), 0);
    EXPECT_FLOAT_EQ(out, 2.5f);
}

}  // namespace
