#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Core/CalcPackRegr.h"
#include "Core/KlxDefs.h"

namespace {

struct Pt {
    double x, y;
};

// The least-squares polynomial of order m through pts, evaluated at x, the plain way in long
// double on x centred and scaled to [-1, 1].
long double ReferenceFit(const std::vector<Pt>& pts, int m, double at) {
    long double mean = 0;
    for (const Pt& p : pts) mean += p.x;
    mean /= pts.size();
    long double spread = 1;
    for (const Pt& p : pts) spread = std::max(spread, std::fabs(p.x - mean));
    long double a[12][13] = {};
    for (const Pt& p : pts) {
        long double t = (p.x - mean) / spread, pow[21];
        pow[0] = 1;
        for (int k = 1; k <= 2 * m; ++k) pow[k] = pow[k - 1] * t;
        for (int r = 0; r <= m; ++r) {
            for (int c = 0; c <= m; ++c) a[r][c] += pow[r + c];
            a[r][m + 1] += p.y * pow[r];
        }
    }
    for (int j = 0; j <= m; ++j) {
        int e = j;
        for (int r = j + 1; r <= m; ++r)
            if (std::fabs(a[r][j]) > std::fabs(a[e][j])) e = r;
        for (int t = 0; t <= m + 1; ++t) std::swap(a[j][t], a[e][t]);
        for (int l = j + 1; l <= m; ++l) {
            long double f = a[l][j] / a[j][j];
            for (int t = j; t <= m + 1; ++t) a[l][t] -= a[j][t] * f;
        }
    }
    long double c[12];
    for (int k = m; k >= 0; --k) {
        long double s = a[k][m + 1];
        for (int t = k + 1; t <= m; ++t) s -= c[t] * a[k][t];
        c[k] = s / a[k][k];
    }
    long double t = (at - mean) / spread, sum = 0, pow = 1;
    for (int k = 0; k <= m; ++k, pow *= t) sum += c[k] * pow;
    return sum;
}

float Fit(CalcPackRegr& r, const std::vector<Pt>& pts, float at) {
    r.Reset();
    for (const Pt& p : pts) r.AddXY(static_cast<float>(p.x), static_cast<float>(p.y));
    EXPECT_EQ(r.Recalc(), 0);
    float out = 0;
    EXPECT_EQ(r.CalcPoint(at, &out), 1);
    return out;
}

// A price-like curve; the values are floats as the line operation holds them.
std::vector<Pt> Curve(double firstX, int n) {
    std::vector<Pt> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back({firstX + i, static_cast<float>(100 + 7 * std::sin(i * 0.37) + 0.02 * i * i - 0.3 * i)});
    return pts;
}

TEST(CalcPackRegr, ExactSmallFits) {
    CalcPackRegr r;
    r.SetMaxOrder(1);
    EXPECT_EQ(Fit(r, {{0, 1}, {1, 3}, {2, 5}}, 3), 7.0f);
    r.SetOffset(0.5f);
    EXPECT_EQ(Fit(r, {{0, 1}, {1, 3}, {2, 5}}, 3), 7.5f);

    CalcPackRegr q;  // order 2 at construction
    EXPECT_EQ(q.GetMaxOrder(), 2);
    EXPECT_EQ(Fit(q, {{-1, 1}, {0, 0}, {1, 1}, {2, 4}}, 3), 9.0f);
    EXPECT_NEAR(q.GetCoef(0), 0, 1e-12);
    EXPECT_NEAR(q.GetCoef(1), 0, 1e-12);
    EXPECT_NEAR(q.GetCoef(2), 1, 1e-12);
    EXPECT_EQ(q.GetCoef(3), 0);
    EXPECT_EQ(q.GetNumVal(), 4);
}

TEST(CalcPackRegr, NoValueUntilSolved) {
    CalcPackRegr r;
    r.SetOffset(2.5f);
    float out = -1;
    EXPECT_EQ(r.Recalc(), CalcPackRegr::kNoPoint);
    EXPECT_EQ(r.CalcPoint(1, &out), 0);
    EXPECT_EQ(out, 2.5f);  // only the offset
    r.AddXY(0, 1);
    r.AddXY(1, 2);
    r.AddXY(2, 3);
    EXPECT_EQ(r.CalcPoint(1, &out), 0);  // not recalculated yet
    EXPECT_EQ(r.Recalc(), 0);
    EXPECT_EQ(r.CalcPoint(1, &out), 1);
    r.AddXY(3, 4);  // a new point needs a new solution
    out = -1;
    EXPECT_EQ(r.CalcPoint(1, &out), 0);
    EXPECT_EQ(out, 2.5f);
}

TEST(CalcPackRegr, OrderOnlyWithinOneToTen) {
    CalcPackRegr r;
    for (int order : {0, 11, -1}) {
        r.SetMaxOrder(order);
        EXPECT_EQ(r.GetMaxOrder(), 2) << order;
    }
    r.SetMaxOrder(10);
    EXPECT_EQ(r.GetMaxOrder(), 10);
    r.SetMaxOrder(1);
    EXPECT_EQ(r.GetMaxOrder(), 1);
}

// A window of bars as the line operation fits it: x counted from the window start.
TEST(CalcPackRegr, MatchesDoubleReferenceOverWindows) {
    for (int n : {12, 30, 200})
        for (int order = 1; order <= 6; ++order) {
            const std::vector<Pt> pts = Curve(0, n);
            CalcPackRegr r;
            r.SetMaxOrder(order);
            const long double want = ReferenceFit(pts, order, n);
            EXPECT_NEAR(Fit(r, pts, static_cast<float>(n)), static_cast<double>(want), 1e-5 * std::fabs(want))
                << n << " points, order " << order;
        }
}

// Straight lines over bar positions in the tens of thousands: sums of x^2 there hold ten digits,
// more than a float keeps.
TEST(CalcPackRegr, LargePositionsKeepTheirDigits) {
    for (double first : {40000.0, 250000.0}) {
        const std::vector<Pt> pts = Curve(first, 40);
        CalcPackRegr r;
        r.SetMaxOrder(1);
        const long double want = ReferenceFit(pts, 1, first + 40);
        EXPECT_NEAR(Fit(r, pts, static_cast<float>(first + 40)), static_cast<double>(want), 1e-4) << first;
    }
}

TEST(CalcPackRegr, NoUniqueSolutionGivesNoValue) {
    struct Case {
        int order;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {1, {5, 5, 5, 5}},                   // one x
        {1, {0, 0, 0}},                      //
        {2, {1, 2, 1, 2, 1, 2}},             // two x for three coefficients
        {3, {-1, 0, 1, 0, 1}},               //
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // ten x for eleven coefficients
    };
    for (const Case& c : cases) {
        CalcPackRegr r;
        r.SetMaxOrder(c.order);
        r.SetOffset(1);
        for (size_t i = 0; i < c.xs.size(); ++i) r.AddXY(c.xs[i], static_cast<float>(i % 3));
        EXPECT_EQ(r.Recalc(), CalcPackRegr::kSingular) << c.order;
        float out = 0;
        EXPECT_EQ(r.CalcPoint(1, &out), 0) << c.order;
        EXPECT_EQ(out, 1.0f);
    }
    // Many points at one x: rounding in the sums must not pass for a solution.
    CalcPackRegr many;
    many.SetMaxOrder(3);
    for (int i = 0; i < 100000; ++i) many.AddXY(12345.0f, static_cast<float>(i % 7));
    EXPECT_EQ(many.Recalc(), CalcPackRegr::kSingular);
    // A value too large for the sums gives no solution either, never a non-finite value.
    CalcPackRegr huge;
    huge.AddXY(0, 1);
    huge.AddXY(1, 3e38f);
    huge.AddXY(2, -3e38f);
    huge.AddXY(3e38f, 1);
    EXPECT_EQ(huge.Recalc(), CalcPackRegr::kSingular);
}

TEST(CalcPackRegr, MovingWindowFitsTheNewestPoints) {
    CalcPackRegr r;
    r.SetMaxOrder(1);
    float out = 0;
    EXPECT_EQ(r.AddXYStack(1, 2, &out, 0), 0);  // no stacks yet
    EXPECT_EQ(out, EMPTY_VALUE);
    r.SetScope(3);
    ASSERT_EQ(r.HasStacks(), 1);
    // One point cannot fix a line.
    EXPECT_EQ(r.AddXYStack(1, 2, &out, 0), 0);
    EXPECT_EQ(r.AddXYStack(2, 4, &out, 0), 1);
    EXPECT_FLOAT_EQ(out, 4);
    EXPECT_EQ(r.AddXYStack(3, 6, &out, 0), 1);
    EXPECT_EQ(r.AddXYStack(4, 8, &out, 0), 1);  // (2,4), (3,6), (4,8)
    EXPECT_FLOAT_EQ(out, 8);
    EXPECT_EQ(r.GetNumVal(), 3);
    EXPECT_EQ(r.AddXYStack(5, 0, &out, 1), 1);  // leaving out the oldest: (4,8), (5,0)
    EXPECT_EQ(r.GetNumVal(), 2);
    EXPECT_NEAR(out, 0, 1e-5);
    EXPECT_EQ(r.AddXYStack(6, 0, &out, 3), 1);  // nothing left to fit
    EXPECT_EQ(out, EMPTY_VALUE);
    r.SetScope(0);
    EXPECT_EQ(r.HasStacks(), 0);
}

TEST(CalcPackRegr, ChannelAroundAStraightLine) {
    CalcPackRegr r;
    EXPECT_EQ(r.CalcRange("order 2"), -1);
    r.SetMaxOrder(1);
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f}) r.AddXY(x, 10 + x);  // y = 10 + x
    ASSERT_EQ(r.Recalc(), 0);
    auto add = [&](float x, float lower, float upper) { r.GetRangePts().Add(new CalcPackRegrRangePt{x, lower, upper}); };
    add(0, 9.5f, 10.25f);
    add(1, 10.0f, 12.5f);
    add(2, 8.0f, EMPTY_VALUE);
    add(3, EMPTY_VALUE, 13.5f);
    EXPECT_EQ(r.CalcRange(nullptr), 4);
    EXPECT_FLOAT_EQ(r.GetLowerRange(), -4);
    EXPECT_FLOAT_EQ(r.GetUpperRange(), 1.5f);
    // A later reset frees the records.
    r.Reset();
    EXPECT_EQ(r.GetRangePts().GetSize(), 0);
    EXPECT_EQ(r.CalcRange(nullptr), 0);
    EXPECT_EQ(r.GetLowerRange(), 0);
}

TEST(CalcPackRegr, CopyTakesTheSolutionWithoutStacksOrRangePoints) {
    CalcPackRegr from;
    from.SetMaxOrder(1);
    from.SetOffset(1);
    from.SetScope(5);
    from.AddXY(0, 1);
    from.AddXY(2, 5);
    ASSERT_EQ(from.Recalc(), 0);
    CalcPackRegr to;
    to.SetScope(3);
    to.GetRangePts().Add(new CalcPackRegrRangePt{});
    to.Copy(&from);
    EXPECT_EQ(to.HasStacks(), 0);
    EXPECT_EQ(to.GetRangePts().GetSize(), 0);
    EXPECT_EQ(to.GetMaxOrder(), 1);
    float out = 0;
    EXPECT_EQ(to.CalcPoint(3, &out), 1);
    EXPECT_FLOAT_EQ(out, 8);  // 1 + 2x at 3, plus the offset
    to.AddXY(4, 9);  // the copied sums go on
    EXPECT_EQ(to.GetNumVal(), 3);
}

}  // namespace
