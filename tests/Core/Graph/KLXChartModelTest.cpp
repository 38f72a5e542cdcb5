// The chart model without a window: tracks and values, ranges, both axis scales, the mapping
// between values and pixels, screen points, hit tests and triangle corners.
#include "Core/Graph/KLXChart.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {
// A chart with a plot rectangle of the given width and the axis line height injected.
struct ScaledChart : CKLXChart {
    // With the margins at zero the plot rectangle is the chart rectangle, so plotWidth alone,
    // together with lineHeight, settles how many Y steps CalcScale aims for: plotWidth / (1.2 *
    // lineHeight) - 1, in whole numbers. The height of 300 plays no part in that count.
    ScaledChart(int plotWidth, int lineHeight) {
        SetMargins({0, 0, 0, 0});
        SetChartRect({0, 0, plotWidth, 300});
        SetAxisLineHeight(lineHeight);
    }
};
}  // namespace

TEST(ChartTracks, NamesAreUniqueIgnoringCase) {
    CKLXChart chart;
    // AddTrack returns the new track's index, or -1 when it refuses. "Drawdown" below gets 1,
    // which shows that the three refusals in between used up no index.
    EXPECT_EQ(0, chart.AddTrack("Equity", 0xFF, 0, 2));
    EXPECT_EQ(-1, chart.AddTrack("EQUITY", 0, 0, 1));
    EXPECT_EQ(-1, chart.AddTrack("", 0, 0, 1));
    EXPECT_EQ(-1, chart.AddTrack(nullptr, 0, 0, 1));
    EXPECT_EQ(1, chart.AddTrack("Drawdown", 0, 0, 1));
    CKLXChartTrack* t = chart.GetTrack(0);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(&chart, t->owner);
    EXPECT_EQ(0xFFu, t->colour);
    EXPECT_EQ(2, t->width);
    EXPECT_EQ(nullptr, chart.GetTrack(2));
    EXPECT_EQ(nullptr, chart.GetTrack(-1));
}

TEST(ChartTracks, AddValueResults) {
    CKLXChart chart;
    chart.AddTrack("T", 0, 0, 1);
    // Each refusal has its own code: -1 for a null name, -2 for an empty one, -3 for a name no
    // track has. Otherwise the result is the position the value took in X order, so 0 or more
    // means success.
    EXPECT_EQ(-1, chart.AddValue(nullptr, 1, 1, "a"));
    EXPECT_EQ(-2, chart.AddValue("", 1, 1, "a"));
    EXPECT_EQ(-3, chart.AddValue("none", 1, 1, "a"));
    EXPECT_EQ(0, chart.GetLabelCount()) << "a refused value adds no label";
    EXPECT_EQ(0, chart.AddValue("t", 1, 1, "a"));
    // A null text adds no label, while "" adds an empty one that is counted. Three values
    // therefore leave two labels, and a label's index equals its value's index only if every value
    // came with a text.
    EXPECT_EQ(1, chart.AddValue("T", 2, 1, nullptr));
    EXPECT_EQ(2, chart.AddValue("T", 3, 1, ""));
    EXPECT_EQ(2, chart.GetLabelCount());
    EXPECT_STREQ("a", chart.GetLabel(0));
    EXPECT_EQ(nullptr, chart.GetLabel(1)) << "an empty label";
    EXPECT_EQ(nullptr, chart.GetLabel(-1));
    EXPECT_EQ(nullptr, chart.GetLabel(2));
    // The pointer variants use other codes than the lookup by name: a null track is -3 for
    // AddValueToTrack, as if the name were unknown, but -1 for InsertValue.
    EXPECT_EQ(-3, chart.AddValueToTrack(nullptr, 1, 1, nullptr));
    EXPECT_EQ(-1, chart.InsertValue(nullptr, 1, 1));
}

// An equity chart of a million positions labels every value: growing the label list by the
// array's fixed step copied it a thousand times (minutes under wine). It doubles instead.
TEST(ChartTracks, LabelListOfManyValuesGrowsByDoubling) {
    CKLXChart chart;
    chart.AddTrack("Equity", 0, 0, 1);
    CKLXChartTrack* t = chart.GetTrack(0);
    constexpr int kValues = 300000;
    int moves = 0;
    int capacity = chart.xLabels.GetCapacity();
    for (int i = 0; i < kValues; ++i) {
        chart.AddValueToTrack(t, static_cast<float>(i), 1.0f, i % 2 ? "odd" : "even");
        // A change of capacity stands for one reallocation. Starting at 10 and doubling, 10 * 2^15
        // = 327,680 slots hold all 300,000 labels, which makes 15 doublings plus the first
        // allocation: the 16 moves allowed below.
        if (chart.xLabels.GetCapacity() != capacity) {
            ++moves;
            capacity = chart.xLabels.GetCapacity();
        }
    }
    EXPECT_EQ(kValues, chart.GetLabelCount());
    EXPECT_LE(moves, 16) << "the fixed step of 1,024 slots would move the list about 300 times";
    // Doubling may overshoot, but by less than a factor of two; this bound keeps a faster growth
    // rate from passing the test by wasting memory.
    EXPECT_LE(capacity, 2 * kValues);
    EXPECT_STREQ("even", chart.GetLabel(0));
    EXPECT_STREQ("odd", chart.GetLabel(kValues - 1));
    chart.RemoveLabels();
    EXPECT_EQ(0, chart.GetLabelCount());
    chart.AddValueToTrack(t, 1.0f, 1.0f, "again");
    EXPECT_EQ(10, chart.xLabels.GetCapacity()) << "after clearing, the list starts small again";
}

TEST(ChartTracks, ValuesStayInXOrder) {
    CKLXChart chart;
    chart.AddTrack("T", 0, 0, 1);
    CKLXChartTrack* t = chart.GetTrack(0);
    chart.AddValue("T", 3, 30, nullptr);
    chart.AddValue("T", 1, 10, nullptr);
    chart.AddValue("T", 2, 20, nullptr);
    // A value whose X is already there goes in front of its equals, so 21 lands at index 1 and
    // pushes 20 to index 2.
    chart.AddValue("T", 2, 21, nullptr);  // before the first X 2
    const float xs[] = {1, 2, 2, 3}, ys[] = {10, 21, 20, 30};
    ASSERT_EQ(4, t->GetCount());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(xs[i], t->GetX(i));
        EXPECT_EQ(ys[i], t->GetY(i));
        EXPECT_EQ(ys[i], t->GetValue(i));
    }
    // Of several equal X values FindX reports the last one, here 2 and not 1. It matches exactly:
    // 2.5 lies between two kept values and still gives -1.
    EXPECT_EQ(2, t->FindX(2));
    EXPECT_EQ(-1, t->FindX(2.5f));
    EXPECT_EQ(EMPTY_VALUE, t->GetX(-1));
    EXPECT_EQ(EMPTY_VALUE, t->GetY(4));
    EXPECT_EQ(nullptr, t->GetPointPtr(4));
    CKLXChartPoint p{7, 7};
    // GetPoint answers with the index it was asked for, or -1 when that index is out of range.
    EXPECT_EQ(-1, t->GetPoint(-1, &p));
    EXPECT_EQ(3, t->GetPoint(3, &p));
    EXPECT_EQ(10.0f, t->yMin);
    EXPECT_EQ(30.0f, t->yMax);
}

// An index axis's X values (each one further on than the last) are worked out rather than kept;
// any other X, at any point of the track, must read and map as if every X had been kept.
TEST(ChartTracks, XValuesReadTheSameWhetherCountedOrKept) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float big = 16777216.0f;  // 2^24: one further on is the same float
    const std::vector<std::vector<float>> cases = {
        {1, 2, 3, 4, 5},          // index axis from 1
        {0, 1, 2, 3},             // from 0
        {-3.5f, -2.5f, -1.5f},    // fractional start, whole steps
        {1, 2, 3, 3, 4},          // an X given again goes before the equal one
        {1, 2, 3, 7, 8},          // a gap
        {1, 2, 4, 3, 5},          // out of order
        {5, 6, 1, 2},             // before the first
        {1, 1.5f, 2.5f},          // half steps
        {big - 1, big, big, big},  // steps too small for a float
        {inf, inf},               // infinite X
        {nan, 1, 2},              // not a number first
        {1, 2, nan, 3},           // not a number later
        {7},
    };
    // Each case is fed both to a track and to plain vectors that keep every X, then the two are
    // compared through each way of reading: GetX, GetY, FindX and the mapped points.
    for (size_t c = 0; c < cases.size(); ++c) {
        std::vector<float> xs, ys;  // the order the values are kept in: before equal X
        CKLXChart chart;
        chart.SetMargins({0, 0, 0, 0});
        chart.SetChartRect({0, 0, 400, 300});
        chart.AddTrack("T", 0, 0, 1);
        CKLXChartTrack* t = chart.GetTrack(0);
        // The reference for the insertion order: walk back from the end while the new X is less
        // than or equal to the one before. Feeding 5, 6, 1, 2 gives 1, 2, 5, 6. Comparisons with
        // NaN are false, so a NaN is appended and also stops the walk of later values: 1, 2, NaN,
        // 3 stays in that order.
        auto add = [&](float x, float y) {
            size_t at = xs.size();
            while (at > 0 && x <= xs[at - 1]) --at;
            xs.insert(xs.begin() + static_cast<std::ptrdiff_t>(at), x);
            ys.insert(ys.begin() + static_cast<std::ptrdiff_t>(at), y);
            return static_cast<int>(at);
        };
        for (size_t k = 0; k < cases[c].size(); ++k) {
            // The Y values 10, 11, 12 ... differ within a case, so they tell apart values that
            // share an X and reveal a wrong order among them.
            const float x = cases[c][k], y = static_cast<float>(10 + k);
            add(x, y);
            chart.AddValueToTrack(t, x, y, nullptr);
        }
        // The scale has to be set before the points are mapped: ValueToPoint below works with the
        // current axes, and the stored points must come from the same ones to be comparable.
        chart.CalcScale(10);
        chart.UpdatePoints();
        ASSERT_EQ(static_cast<int>(xs.size()), t->GetCount()) << c;
        for (int i = 0; i < t->GetCount(); ++i) {
            const float x = xs[static_cast<size_t>(i)];
            // NaN is unequal to itself, so a plain comparison would fail for a NaN that was kept
            // correctly.
            EXPECT_TRUE(t->GetX(i) == x || (std::isnan(x) && std::isnan(t->GetX(i)))) << c << " " << i;
            EXPECT_EQ(ys[static_cast<size_t>(i)], t->GetY(i)) << c << " " << i;
            // The last match is wanted, as FindX reports it. For a NaN no element compares equal,
            // so the expected result is -1 although the value is in the track.
            int last = -1;
            for (size_t j = 0; j < xs.size(); ++j)
                if (xs[j] == x) last = static_cast<int>(j);
            EXPECT_EQ(last, t->FindX(x)) << c << " " << i;
            // The points UpdatePoints stored must equal a direct mapping of the kept X, which
            // catches an X that reads correctly but is worked out differently while mapping.
            CKLXChartPoint expected;
            chart.ValueToPoint(x, ys[static_cast<size_t>(i)], &expected);
            EXPECT_EQ(expected.x, t->GetPointPtr(i)->x) << c << " " << i;
            EXPECT_EQ(expected.y, t->GetPointPtr(i)->y) << c << " " << i;
        }
        EXPECT_EQ(-1, t->FindX(12345.5f));
        t->Clear();
        t->InsertValue(4, 1);
        t->InsertValue(5, 2);
        EXPECT_EQ(5.0f, t->GetX(1)) << "after clearing, the X values are counted from the new first";
    }
}

TEST(ChartTracks, DateTimesAreBorrowedPointersAtAnyIndex) {
    CKLXChartTrack t;
    auto* record = reinterpret_cast<CKLXDateTime*>(&t);  // any address: the track never reads it
    // The track holds no values at all, so times are indexed independently of them. Setting index
    // 5 leaves the indices below it null. The pointer is the track's own address, which would
    // break at the end of the test if the track freed its times.
    t.SetTime(5, record);
    EXPECT_EQ(record, t.GetTime(5));
    EXPECT_EQ(nullptr, t.GetTime(4));
    EXPECT_EQ(nullptr, t.GetTime(6));
    EXPECT_EQ(nullptr, t.GetTime(-1));
    // A negative index is ignored on writing and reads as null.
    t.SetTime(-1, record);
    EXPECT_EQ(nullptr, t.GetTime(-1));
}

TEST(ChartRanges, CountedTracksOnly) {
    CKLXChart chart;
    // The second argument picks the end of the range, 1 for the maximum and 0 for the minimum; the
    // axis letter works in either case. With nothing to count the result is EMPTY_VALUE rather
    // than 0, which could be a real value.
    EXPECT_EQ(EMPTY_VALUE, chart.GetRange('X', 1));
    chart.AddTrack("A", 0, 0, 1);
    chart.AddTrack("Self", 0, 0, 1);
    chart.AddTrack("Ref", 0, 0, 1);
    chart.AddTrack("Off", 0, 0, 1);
    // Self-scaled and reference-scaled tracks are fitted onto the axis through a range of their
    // own, so their values must not stretch it. An inactive track is left out too.
    chart.GetTrack(1)->flags = KLX_TRACK_SELF_SCALED;
    chart.GetTrack(2)->flags = KLX_TRACK_REF_SCALED;
    chart.GetTrack(3)->active = 0;
    chart.AddValue("A", 2, -5, nullptr);
    chart.AddValue("A", 4, 7, nullptr);
    // These values lie far outside A's X range 2..4 and Y range -5..7, so a single wrongly counted
    // track would show in the results below.
    for (const char* other : {"Self", "Ref", "Off"}) {
        chart.AddValue(other, -100, 1000, nullptr);
        chart.AddValue(other, 100, -1000, nullptr);
    }
    EXPECT_EQ(4.0f, chart.GetRange('X', 1));
    EXPECT_EQ(2.0f, chart.GetRange('X', 0));
    EXPECT_EQ(7.0f, chart.GetRange('Y', 1));
    EXPECT_EQ(-5.0f, chart.GetRange('y', 0));
    EXPECT_EQ(7.0f, chart.GetMaxY(1));
    EXPECT_EQ(-1000.0f, chart.GetTrack(1)->yMin) << "each track keeps its own range";
    chart.RemoveTracks();
    EXPECT_EQ(EMPTY_VALUE, chart.GetRange('Y', 0));
    EXPECT_EQ(0, chart.GetTrackCount());
    EXPECT_EQ(0.0f, chart.GetYAxisMax());
}

TEST(ChartRanges, NonFiniteValuesWidenNoRange) {
    CKLXChart chart;
    chart.AddTrack("A", 0, 0, 1);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The finite values 5 and -3 stand on both sides of the infinity and the NaN, so the range
    // must survive them and still widen afterwards.
    chart.AddValue("A", 1, 5, nullptr);
    chart.AddValue("A", 2, inf, nullptr);
    chart.AddValue("A", 3, nan, nullptr);
    chart.AddValue("A", 4, -3, nullptr);
    EXPECT_EQ(4, chart.GetTrack(0)->GetCount()) << "kept as given";
    EXPECT_EQ(5.0f, chart.GetRange('Y', 1));
    EXPECT_EQ(-3.0f, chart.GetRange('Y', 0));
    EXPECT_EQ(5.0f, chart.GetTrack(0)->yMax);
    chart.SetMargins({0, 0, 0, 0});
    chart.SetChartRect({0, 0, 200, 100});
    chart.SetAxisLineHeight(15);
    chart.CalcScale(0);
    chart.UpdatePoints();
    // The mapping puts the axis maximum one pixel above the plot's top edge, hence -1 as the lower
    // bound. An infinite or NaN Y has to be held within the same limits.
    for (int i = 0; i < 4; ++i) {  // every point inside the plot
        const CKLXChartPoint* p = chart.GetTrack(0)->GetPointPtr(i);
        EXPECT_GE(p->y, -1) << i;
        EXPECT_LE(p->y, 100) << i;
    }
}

// An xTicks of 0 asks for one tick per whole unit of X: 1..10 gives 9. A larger request is cut to
// that number (20 becomes 9), a smaller one is taken as it is (5), and at least one tick remains
// for an empty span or one below a unit.
TEST(ChartScale, XTicks) {
    struct Case {
        float from, to;
        int xTicks, expected;
    } cases[] = {{1, 10, 0, 9}, {1, 10, 5, 5}, {1, 10, 20, 9}, {4, 4, 0, 1}, {0, 0.5f, 0, 1}, {-3, 2, 0, 5}};
    for (const Case& c : cases) {
        CKLXChart chart;
        chart.AddTrack("T", 0, 0, 1);
        chart.AddValue("T", c.from, 0, nullptr);
        chart.AddValue("T", c.to, 0, nullptr);
        chart.CalcScaleX(c.xTicks);
        EXPECT_EQ(c.expected, chart.GetXTickCount()) << c.from << ".." << c.to << " / " << c.xTicks;
        // The X axis ends exactly at the data, without the rounding to whole steps that the Y axis
        // gets.
        EXPECT_EQ(c.from, chart.GetXAxisMin());
        EXPECT_EQ(c.to, chart.GetXAxisMax());
    }
}

// For -37..12 at width 200 and line height 16, 200 / 19 - 1 = 9 steps give a raw step of 49 / 9 =
// 5.4, rounded to 5. The minimum goes down to -40. The first multiple above 12 is 15, and one more
// step makes the maximum 20, so there are 60 / 5 = 12 ticks.
TEST(ChartScale, YAxis) {
    struct Case {
        float lo, hi;
        int plotWidth, lineHeight;
        float margin, unit;
        float step, axisMin, axisMax;
        int ticks;
        const char* format;
    } cases[] = {
        {0, 95, 300, 15, 0, 0, 5, 0, 105, 21, "%.1f"},
        {-37, 12, 200, 16, 0, 0, 5, -40, 20, 12, "%.1f"},
        {-8, -3, 70, 15, 0, 0, 2, -10, 2, 6, "%.1f"},
        {0, 0.75f, 20, 9, 0, 0, 1, 0, 1, 1, "%.2f"},        // one step: mantissa 7.5 becomes 10
        {0, 1.5f, 20, 9, 0, 0, 2, 0, 2, 1, "%.1f"},         // mantissa 1.5 becomes 2
        {100, 2000, 300, 15, 0, 0, 100, 100, 2200, 21, "%.0f"},
        {0, 95, 300, 15, 10, 0, 10, -20, 120, 14, "%.1f"},  // margin below and above
        {0, 95, 300, 15, 0, 3, 6, 0, 102, 17, "%.1f"},      // step unit 3 makes step 5 into 6
        {5, 5, 300, 15, 0, 0, 1, 5, 6, 1, "%.1f"},          // equal minimum and maximum
        {0, 10, 200, 16, -1, 0, 1, 1, 12, 11, "%.2f"},      // first maximum equal to the data maximum
    };
    for (const Case& c : cases) {
        // The margin and the step unit enter the calculation, so they are set before CalcScale.
        // With a margin of 10, 0..95 is treated as -10..105, and the axis becomes -20..120: a
        // negative minimum moves a step further down even when it is already a multiple.
        ScaledChart chart(c.plotWidth, c.lineHeight);
        chart.yMargin = c.margin;
        chart.yStepUnit = c.unit;
        chart.AddTrack("T", 0, 0, 1);
        chart.AddValue("T", 0, c.lo, nullptr);
        chart.AddValue("T", 1, c.hi, nullptr);
        EXPECT_EQ(0, chart.CalcScale(0));
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " width " << c.plotWidth);
        EXPECT_FLOAT_EQ(c.step, chart.GetYStep());
        EXPECT_FLOAT_EQ(c.axisMin, chart.GetYAxisMin());
        EXPECT_FLOAT_EQ(c.axisMax, chart.GetYAxisMax());
        EXPECT_EQ(c.ticks, chart.GetYTickCount());
        // The format does not follow from the rounded step alone: a step of 1 is shown with "%.2f"
        // for 0..0.75 but with "%.1f" for 5..5.
        EXPECT_STREQ(c.format, chart.GetYLabelFormat());
    }
}

// Values beyond the int range: the axis holds them with a step the float values can show. An axis
// over negative values reaches up to zero, in at most 10000 ticks.
TEST(ChartScale, YAxisBeyondTheIntRange) {
    // Near 3e9 neighbouring floats are 256 apart, so adding a step of 1 to the minimum would leave
    // it unchanged. Two equal values at that size need a much wider step for the axis to have any
    // length.
    const struct {
        float lo, hi;
        int maxTicks;
    } cases[] = {{3e9f, 3e9f, 22}, {1e20f, 1e20f, 22}, {2.5e9f, 2.6e9f, 22}, {-3e9f, 3e9f, 22}, {-3e9f, -3e9f, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        ScaledChart chart(300, 15);
        chart.AddTrack("T", 0, 0, 1);
        chart.AddValue("T", 0, c.lo, nullptr);
        chart.AddValue("T", 1, c.hi, nullptr);
        EXPECT_EQ(0, chart.CalcScale(0));
        EXPECT_LE(chart.GetYAxisMin(), c.lo);
        EXPECT_GE(chart.GetYAxisMax(), c.hi);
        // Strictly less: the mapping divides by this span.
        EXPECT_LT(chart.GetYAxisMin(), chart.GetYAxisMax());
        EXPECT_GE(chart.GetYTickCount(), 1);
        EXPECT_LE(chart.GetYTickCount(), c.maxTicks);
        // At the limit of 10000 the ticks need not fill the axis, so the rule maximum = minimum +
        // step * ticks is checked only below it.
        if (chart.GetYTickCount() < 10000) {
            EXPECT_FLOAT_EQ(chart.GetYAxisMax(), chart.GetYAxisMin() + chart.GetYStep() * chart.GetYTickCount());
        }
    }
}

TEST(ChartScale, StepCountFromThePlotWidthAtMostTwenty) {
    // 2000 / 18 - 1 is far above 20: 20 steps over 0..95 give a raw step of 4.75, so 5.
    ScaledChart wide(2000, 15);
    wide.AddTrack("T", 0, 0, 1);
    wide.AddValue("T", 0, 0, nullptr);
    wide.AddValue("T", 1, 95, nullptr);
    wide.CalcScale(0);
    // Without the limit there would be 2000 / 18 - 1 = 110 steps and a raw step of about 0.86,
    // which would round to 1.
    EXPECT_FLOAT_EQ(5, wide.GetYStep());
    // A single step (width 30 / 18 - 1 = 0): the raw step is the whole range.
    ScaledChart narrow(30, 15);
    narrow.AddTrack("T", 0, 0, 1);
    narrow.AddValue("T", 0, 0, nullptr);
    narrow.AddValue("T", 1, 95, nullptr);
    narrow.CalcScale(0);
    // The raw step 95 has the mantissa 9.5, which rounds up to 10 and so gives 100.
    EXPECT_FLOAT_EQ(100, narrow.GetYStep());
}

TEST(ChartScale, NoPlotOrNoAxisFontChangesNothingOrUsesTheDefaultHeight) {
    CKLXChart empty;
    empty.SetChartRect({0, 0, 100, 100});  // margins 80 + 70: less than a pixel wide
    // The result 1 means that nothing was calculated; the step keeps the 0 it started with.
    EXPECT_EQ(1, empty.CalcScaleY());
    EXPECT_EQ(0.0f, empty.GetYStep());
    // No drawing tables at all: the axis font's height counts as 9, no division by zero.
    CKLXChart chart;
    chart.SetMargins({0, 0, 0, 0});
    chart.SetChartRect({0, 0, 300, 300});
    chart.AddTrack("T", 0, 0, 1);
    chart.AddValue("T", 0, 0, nullptr);
    chart.AddValue("T", 1, 95, nullptr);
    EXPECT_EQ(9, chart.GetAxisLineHeight());
    EXPECT_EQ(0, chart.CalcScaleY());
    EXPECT_FLOAT_EQ(5, chart.GetYStep());  // 300 / 10 - 1 = 29, at most 20: raw 4.75
}

TEST(ChartScale, WithoutValuesTheAxisHasNoTicks) {
    // The chart has no track at all. The X axis still reports its minimum of one tick, while the Y
    // axis reports none.
    ScaledChart chart(300, 15);
    chart.CalcScale(0);
    EXPECT_EQ(0, chart.GetYTickCount());
    EXPECT_EQ(1, chart.GetXTickCount());
    EXPECT_EQ(nullptr, chart.GetFirstDrawableTrack());
}

namespace {
// Plot 80,50 - 480,350, axes 0..10 and 0..100.
struct MappedChart : CKLXChart {
    MappedChart() {
        SetMargins({80, 50, 20, 50});
        SetChartRect({0, 0, 500, 400});
        SetAxisLineHeight(15);
        AddTrack("T", 0, 0, 1);
        AddValue("T", 0, 0, nullptr);
        AddValue("T", 10, 95, nullptr);
        // The X axis comes from the values, so this call has to follow them. The Y scale is left
        // to each test, which must call CalcScaleY before it maps anything.
        CalcScaleX(0);
        // The Y axis of the example: 0 .. 100.
        AddTrack("Top", 0, 0, 1);
    }
};
}  // namespace

TEST(ChartMapping, ValueToPoint) {
    CKLXChart chart;
    chart.SetMargins({80, 50, 20, 50});
    chart.SetChartRect({0, 0, 500, 400});
    // Margins are given as left, top, right, bottom: 500 - 20 = 480 and 400 - 50 = 350, a plot of
    // 400 by 300 pixels.
    EXPECT_EQ((KlxChartRect{80, 50, 480, 350}), chart.GetPlotRect());
    chart.AddTrack("T", 0, 0, 1);
    chart.AddValue("T", 0, 0, nullptr);
    chart.AddValue("T", 10, 100, nullptr);
    chart.CalcScaleX(0);
    // A step of 10 over 0..100 ends the axis at 100 + 2 steps; set it to the example's 0..100 by
    // a plot width of one step.
    chart.SetAxisLineHeight(200);  // 400 / 240 - 1 = 0 steps: raw step 100
    chart.CalcScaleY();
    ASSERT_FLOAT_EQ(0, chart.GetYAxisMin());
    ASSERT_FLOAT_EQ(200, chart.GetYAxisMax());
    // X 5 of 0..10 gives 80 + 0.5 * 400 = 280. Y 100 of 0..200 gives 350 - 0.5 * 300 - 1 = 199: Y
    // is counted up from the last row inside the plot, so the minimum is at 349 and the maximum at
    // 49. Values outside the axes are held at the nearest edge, as is infinity; a NaN X goes to
    // the left edge.
    struct Case {
        float x, y;
        int px, py;
    } cases[] = {{0, 0, 80, 349}, {5, 100, 280, 199}, {10, 200, 480, 49}, {20, 400, 480, 49}, {-5, -50, 80, 349},
                 {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 80, 49}};
    for (const Case& c : cases) {
        CKLXChartPoint p;
        EXPECT_EQ(1, chart.ValueToPoint(c.x, c.y, &p));
        EXPECT_EQ(c.px, p.x) << c.x << "," << c.y;
        EXPECT_EQ(c.py, p.y) << c.x << "," << c.y;
    }
    EXPECT_EQ(0, chart.ValueToPoint(1, 1, nullptr));
}

TEST(ChartMapping, PointToValue) {
    MappedChart chart;
    chart.CalcScaleY();
    // The axis ends are read back from the chart, so the expected values follow from whatever
    // rounded maximum CalcScaleY chose.
    const float yMax = chart.GetYAxisMax(), yMin = chart.GetYAxisMin();
    // This is not the exact inverse of ValueToPoint. Row 200 reads as the middle of the Y axis,
    // while the middle value maps to row 199; and the X maximum maps to column 480, which no
    // longer counts as inside here.
    struct Case {
        int px, py, inside;
        float x, y;
    } cases[] = {
        {80, 50, 1, 0, yMax},
        {280, 200, 1, 5, yMax - 0.5f * (yMax - yMin)},
        {479, 349, 1, 399.0f / 400 * 10, yMax - 299.0f / 300 * (yMax - yMin)},
        {480, 200, 0, -7, 0},  // right edge excluded: x unchanged
        {200, 350, 0, -7, 0},  // bottom edge excluded
        {79, 200, 0, -7, 0},
    };
    for (const Case& c : cases) {
        // The starting value -7 shows what a miss does: x keeps it, but y is set to 0. A caller
        // has to check the result before using either.
        float x = -7, y = -7;
        CKLXChartPoint p{c.px, c.py};
        EXPECT_EQ(c.inside, chart.PointToValue(&p, &x, &y)) << c.px << "," << c.py;
        EXPECT_FLOAT_EQ(c.x, x) << c.px << "," << c.py;
        EXPECT_FLOAT_EQ(c.y, y) << c.px << "," << c.py;
    }
}

TEST(ChartPoints, MappedAgainOnlyWhenSomethingChanged) {
    MappedChart chart;
    chart.CalcScaleY();
    CKLXChartTrack* t = chart.GetTrack(0);
    // UpdatePoints returns how many tracks it mapped anew, which is what the rest of this test
    // counts.
    EXPECT_EQ(1, chart.UpdatePoints()) << "the empty track has no points";
    EXPECT_EQ(0, chart.UpdatePoints());
    CKLXChartPoint first = *t->GetPointPtr(0), last = *t->GetPointPtr(1);
    EXPECT_EQ(80, first.x);
    EXPECT_EQ(480, last.x);
    // Working out the scale again is not a change in itself; only axis values that differ make the
    // points stale.
    chart.CalcScale(0);  // the same scale again
    EXPECT_EQ(0, chart.UpdatePoints());
    chart.SetChartRect({0, 0, 600, 400});  // size
    EXPECT_EQ(1, chart.UpdatePoints());
    // The new right edge is 600 - 20 = 580. The axes were not recalculated, so X 10 is still the
    // maximum and lands on it.
    EXPECT_EQ(580, t->GetPointPtr(1)->x);
    chart.AddValue("T", 5, 50, nullptr);  // values
    EXPECT_EQ(1, chart.UpdatePoints());
    t->flags = KLX_TRACK_SELF_SCALED;  // flags that change the mapping
    EXPECT_EQ(1, chart.UpdatePoints());
    t->flags |= KLX_TRACK_SQUARES;  // a drawing flag does not
    EXPECT_EQ(0, chart.UpdatePoints());
    // The track is self-scaled by now, so the share of the axis it may cover affects its points.
    chart.overlayPercent = 50;
    EXPECT_EQ(1, chart.UpdatePoints());
    t->active = 0;  // an inactive track is not mapped ...
    EXPECT_EQ(0, chart.UpdatePoints());
    // This change happens while the track is inactive. It must not get lost: the stale points are
    // mapped once the track is active again, hence the 1 further down.
    chart.overlayPercent = 100;
    EXPECT_EQ(0, chart.UpdatePoints());
    t->active = 1;  // ... until it is active again
    EXPECT_EQ(1, chart.UpdatePoints());
    EXPECT_EQ(0, chart.UpdatePoints());
    chart.AddValue("Top", 0, 1, nullptr);
    chart.AddValue("Top", 1, 3, nullptr);
    EXPECT_EQ(1, chart.UpdatePoints()) << "only the changed track";
    t->flags = KLX_TRACK_REF_SCALED;
    t->referenceTrack = chart.GetTrack(1);
    EXPECT_EQ(1, chart.UpdatePoints());
    // The reference's maximum grows from 3 to 9. Its own points are stale, and so are those of the
    // track scaled by it although that one got no new value, which makes two.
    chart.AddValue("Top", 2, 9, nullptr);  // the reference's range
    EXPECT_EQ(2, chart.UpdatePoints());
}

TEST(ChartPoints, ScaledTracks) {
    MappedChart chart;
    chart.CalcScaleY();
    const float lo = chart.GetYAxisMin(), hi = chart.GetYAxisMax();
    CKLXChartTrack* ref = chart.GetTrack(1);
    chart.AddValue("Top", 0, 10, nullptr);
    chart.AddValue("Top", 1, 20, nullptr);
    // ScaleToAxis stretches the track's own range over the axis: 10..20 becomes lo..hi, so 15
    // falls in the middle.
    EXPECT_FLOAT_EQ(lo, ref->ScaleToAxis(10));
    EXPECT_FLOAT_EQ(hi, ref->ScaleToAxis(20));
    EXPECT_FLOAT_EQ(lo + (hi - lo) * 0.5f, ref->ScaleToAxis(15));
    // At 50 percent the track covers only the lower half of the axis, so its maximum now sits
    // where 15 was before.
    chart.overlayPercent = 50;
    EXPECT_FLOAT_EQ(lo + (hi - lo) * 0.5f, ref->ScaleToAxis(20));
    // All values equal: no span, the axis minimum (no division by zero).
    chart.AddTrack("Flat", 0, 0, 1);
    CKLXChartTrack* flat = chart.GetTrack(2);
    chart.AddValue("Flat", 0, 4, nullptr);
    chart.AddValue("Flat", 1, 4, nullptr);
    EXPECT_FLOAT_EQ(lo, flat->ScaleToAxis(4));
    // ScaleToAxis answers for any track of a chart, but the flag is what makes UpdatePoints use
    // it. The axis minimum then maps to the last row inside the plot.
    flat->flags = KLX_TRACK_SELF_SCALED;
    chart.UpdatePoints();
    EXPECT_EQ(chart.GetPlotRect().bottom - 1, flat->GetPointPtr(1)->y);
    // A track that no chart owns has no axis to scale to.
    CKLXChartTrack orphan;
    EXPECT_EQ(EMPTY_VALUE, orphan.ScaleToAxis(1));
}

TEST(ChartHitTest, FirstPointRightOfTheMouse) {
    CKLXChartTrack t;
    CKLXChartPoint mouse{50, 50};
    // The index starts at 7 to show that a miss overwrites it with -1.
    int index = 7;
    EXPECT_EQ(0, t.HitTest(&mouse, &index, 0)) << "no points";
    EXPECT_EQ(-1, index);
    t.InsertValue(0, 0);
    // This holds even with the nearness check switched on and before any chart has mapped the
    // point.
    EXPECT_EQ(1, t.HitTest(&mouse, &index, 1)) << "a single point is always hit";
    EXPECT_EQ(0, index);
    for (int i = 1; i < 4; ++i) t.InsertValue(static_cast<float>(i), 0);
    const int xs[] = {10, 20, 30, 40};
    // Without an owning chart nothing maps these values, so the pixel positions are written
    // straight into the track's points.
    for (int i = 0; i < 4; ++i) *t.GetPointPtr(i) = {xs[i], 50};
    // The hit is the first point whose x is strictly greater than the mouse's: 10 skips the point
    // at 10 and finds index 1, and 40 finds nothing. Without the nearness check the mouse's y does
    // not matter. With it, (17, 50) hits at 3 pixels and (19, 53) at about 3.2, while (16, 50) at
    // 4 and (19, 54) at about 4.1 miss.
    struct Case {
        int mouseX, mouseY, near, hit, index;
    } cases[] = {{5, 50, 0, 1, 0},  {10, 50, 0, 1, 1}, {19, 90, 0, 1, 1}, {39, 50, 0, 1, 3}, {40, 50, 0, 0, -1},
                 {90, 50, 0, 0, -1}, {17, 50, 1, 1, 1}, {16, 50, 1, 0, -1}, {19, 53, 1, 1, 1}, {19, 54, 1, 0, -1}};
    for (const Case& c : cases) {
        CKLXChartPoint m{c.mouseX, c.mouseY};
        EXPECT_EQ(c.hit, t.HitTest(&m, &index, c.near)) << c.mouseX << "," << c.mouseY << " near " << c.near;
        EXPECT_EQ(c.index, index) << c.mouseX << "," << c.mouseY << " near " << c.near;
    }
}

TEST(ChartDrawable, TwoValuesOfAnActiveTrack) {
    CKLXChart chart;
    chart.AddTrack("One", 0, 0, 1);
    chart.AddTrack("Two", 0, 0, 1);
    chart.AddValue("One", 1, 1, nullptr);
    EXPECT_EQ(nullptr, chart.GetFirstDrawableTrack()) << "a single value is not drawable";
    chart.AddValue("Two", 1, 1, nullptr);
    chart.AddValue("Two", 2, 1, nullptr);
    // The first track is passed over for having one value, not for its position; switching off the
    // second then leaves no candidate.
    EXPECT_EQ(chart.GetTrack(1), chart.GetFirstDrawableTrack());
    chart.GetTrack(1)->active = 0;
    EXPECT_EQ(nullptr, chart.GetFirstDrawableTrack());
}

TEST(ChartShapes, TriangleCorners) {
    // Upright triangles have their tip at x, y. The base lies below it for vertical 0 and above it
    // for vertical 1. Sideways ones take x, y as the upper left of their box instead. The result
    // is the last corner's x for upright triangles and the tip's y for sideways ones.
    struct Case {
        int x, y, horizontal, vertical, length, width, result;
        CKLXChartPoint corners[3];
    } cases[] = {
        {100, 50, 0, 0, 2, 3, 102, {{100, 50}, {98, 54}, {102, 54}}},
        {100, 50, 0, 1, 10, 8, 104, {{100, 50}, {96, 40}, {104, 40}}},
        {100, 50, 1, 0, 10, 8, 54, {{100, 50}, {110, 54}, {100, 58}}},
        {100, 50, -1, 0, 10, 8, 55, {{108, 50}, {100, 55}, {108, 60}}},
    };
    for (const Case& c : cases) {
        CKLXChartTriangle tri;
        EXPECT_EQ(c.result, tri.SetTriangle(c.x, c.y, c.horizontal, c.vertical, c.length, c.width));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.corners[i].x, tri.corners[i].x) << c.horizontal << "/" << c.vertical << " corner " << i;
            EXPECT_EQ(c.corners[i].y, tri.corners[i].y) << c.horizontal << "/" << c.vertical << " corner " << i;
        }
    }
}

TEST(ChartShapes, OwnedListsAndDistance) {
    CKLXChart chart;
    // The chart takes over the object passed in, so callers must not delete it. The result is its
    // index, and the second argument is stored as its layer.
    EXPECT_EQ(0, chart.AddTriangle(new CKLXChartTriangle, 2));
    EXPECT_EQ(2, chart.GetTriangle(0)->layer);
    EXPECT_EQ(nullptr, chart.GetTriangle(1));
    EXPECT_EQ(0, chart.AddLine(new CKLXChartLine));
    // Triangles and lines are separate lists; clearing one must leave the other alone.
    chart.RemoveTriangles();
    EXPECT_EQ(0, chart.GetTriangleCount());
    EXPECT_EQ(1, chart.GetLineCount());
    CKLXChartPoint a{0, 0}, b{3, 4};
    EXPECT_FLOAT_EQ(5, PointDistance(&a, &b));
    EXPECT_FLOAT_EQ(0, PointDistance(&a, nullptr));
}

// Labels are kept end to end in blocks: every text comes back as given, also across the blocks'
// ends, the empty one and one longer than a block.
TEST(ChartTracks, LabelsComeBackAsGivenAcrossBlocks) {
    CKLXChart chart;
    chart.AddTrack("Equity", 0, 0, 1);
    CKLXChartTrack* t = chart.GetTrack(0);
    // This is 3 MiB of text, chosen to exceed a whole block, and it arrives in the middle so that
    // ordinary labels have to continue correctly after it.
    const std::string longLabel(3 << 20, 'x');
    std::vector<std::string> given;
    for (int i = 0; i < 200000; ++i) {
        std::string label = i == 7 ? "" : i == 150000 ? longLabel : "01/02/2024 09:" + std::to_string(i);
        chart.AddValueToTrack(t, static_cast<float>(i), 1.0f, label.c_str());
        given.push_back(std::move(label));
    }
    ASSERT_EQ(200000, chart.GetLabelCount());
    for (int i = 0; i < 200000; ++i) {
        if (i == 7)
            EXPECT_EQ(nullptr, chart.GetLabel(i));
        else
            ASSERT_EQ(given[static_cast<size_t>(i)], chart.GetLabel(i)) << i;
    }
    // The two readers differ for an empty label: GetAtTxt returns the stored "", GetLabel turns it
    // into null. Null from GetAtTxt means that the index is out of range.
    EXPECT_STREQ("", chart.xLabels.GetAtTxt(7));
    EXPECT_EQ(nullptr, chart.xLabels.GetAtTxt(200000));
    // A second track labelled with the first one's labels, or with a part of one.
    chart.AddTrack("Middle", 0, 0, 1);
    // The texts passed in lie in the label store itself, so adding one must not move or overwrite
    // its source. GetAtTxt is needed here: GetLabel would give null for index 7, no label would be
    // added, and all later ones would shift by one.
    for (int i = 0; i < 200000; ++i)
        chart.AddValueToTrack(chart.GetTrack(1), static_cast<float>(i), 2.0f, chart.xLabels.GetAtTxt(i));
    // The prefix "01/02/2024 09:" has 14 characters, so this points into the middle of a stored
    // label and leaves "3".
    chart.AddValueToTrack(chart.GetTrack(1), 0, 2.0f, chart.GetLabel(3) + 14);
    ASSERT_EQ(400001, chart.GetLabelCount());
    for (int i = 0; i < 200000; ++i)
        ASSERT_STREQ(chart.xLabels.GetAtTxt(i), chart.xLabels.GetAtTxt(200000 + i)) << i;
    EXPECT_STREQ("3", chart.GetLabel(400000));
    chart.RemoveLabels();
    chart.AddValueToTrack(t, 1.0f, 1.0f, "again");
    EXPECT_STREQ("again", chart.GetLabel(0));
}

// Labels that follow from the data come from a source, which writes each text when it is asked
// for: they read as if given one by one, between labels given as texts, and stay readable while
// a few more are asked for (a tooltip reads two at once).
TEST(ChartTracks, LabelsOfASourceReadAsIfGivenOneByOne) {
    struct Numbers : CKLXLabelSource {
        int count;
        explicit Numbers(int n) : count(n) {}
        int GetCount() const override { return count; }
        void MakeLabel(int i, CTxt& out) const override {
            // Indices ending in 9 give an empty text, so empty labels are covered for sources as
            // well.
            if (i % 10 == 9) out = "";
            else out.Format("n%d", i);
        }
    };
    CKLXChart chart;
    chart.AddTrack("Equity", 0, 0, 1);
    CKLXChartTrack* t = chart.GetTrack(0);
    auto numbers = std::make_shared<Numbers>(100000);
    chart.AddValueToTrack(t, 0, 1, "first");
    // AddSource returns the index of the first label it contributes, here 1 after "first". For an
    // empty or null source it is the index the next label will get.
    EXPECT_EQ(1, chart.xLabels.AddSource(numbers));
    EXPECT_EQ(100001, chart.xLabels.AddSource(numbers)) << "the same source again, as a second track's labels";
    EXPECT_EQ(200001, chart.xLabels.AddSource(std::make_shared<Numbers>(0))) << "a source without labels adds none";
    EXPECT_EQ(200001, chart.xLabels.AddSource(nullptr));
    chart.AddValueToTrack(t, 1, 1, "last");
    // Label 5 is number 4 of the source, "n4". Its text was written only for this read, so the
    // list has to keep a copy of its own.
    chart.AddValueToTrack(t, 2, 1, chart.GetLabel(5));  // a made label given again is copied
    ASSERT_EQ(200003, chart.GetLabelCount());
    // The source's number is the index less the labels before it: 99999 - 1 = 99998, and 100001 -
    // 100001 = 0 starts the second run. Indices 10 and 100000 fall on numbers 9 and 99999, which
    // are empty and so read as null.
    const struct {
        int index;
        const char* label;  // null: none
    } cases[] = {{-1, nullptr}, {0, "first"}, {1, "n0"}, {2, "n1"}, {10, nullptr}, {99999, "n99998"}, {100000, nullptr},
                 {100001, "n0"}, {199999, "n99998"}, {200001, "last"}, {200002, "n4"}, {200003, nullptr}};
    for (const auto& c : cases) {
        if (c.label)
            EXPECT_STREQ(c.label, chart.GetLabel(c.index)) << c.index;
        else
            EXPECT_EQ(nullptr, chart.GetLabel(c.index)) << c.index;
    }
    EXPECT_STREQ("", chart.xLabels.GetAtTxt(10)) << "an empty label of a source";
    // Both pointers are fetched before either is compared; with a single shared buffer the second
    // read would overwrite the first text.
    const char* a = chart.GetLabel(3);
    const char* b = chart.GetLabel(4);
    EXPECT_STREQ("n2", a);
    EXPECT_STREQ("n3", b);
    chart.RemoveLabels();
    EXPECT_EQ(0, chart.GetLabelCount());
    // Clearing drops the sources too: index 1 would otherwise still read as "n0".
    EXPECT_EQ(nullptr, chart.GetLabel(1));
    chart.AddValueToTrack(t, 3, 1, "again");
    EXPECT_STREQ("again", chart.GetLabel(0));
}

