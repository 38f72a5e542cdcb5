#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/CalcPackLineOp.h"
#include "Core/KlxDefs.h"
#include "Core/LogRecorder.h"

namespace {

struct Pt {
    int index;
    float value;
    uint16_t flags;
    bool operator==(const Pt& o) const { return index == o.index && value == o.value && flags == o.flags; }
};

std::ostream& operator<<(std::ostream& os, const Pt& p) {
    return os << "(" << p.index << ", " << p.value << ", " << p.flags << ")";
}

std::vector<Pt> Points(const CalcPackLineOp& op) {
    std::vector<Pt> pts;
    for (int i = 0; i < op.GetNumEnvPt(); ++i) pts.push_back({op.GetEnvPt(i)->index, op.GetEnvPt(i)->value, op.GetEnvPt(i)->flags});
    return pts;
}

void Line(CalcPackLineOp& op, const char* command, const std::vector<float>& values) {
    CTxt error;
    ASSERT_EQ(op.InitLineOp(command, nullptr, "Close", 0, 0, nullptr, error), 0);
    for (float v : values) op.AddEnvVal(v, nullptr);
}

constexpr uint16_t F = CalcPackIdxPt::kFix;

// --------------------------------------------------------------------------- polyline

TEST(CalcPackLineOpEnvelope, PolylineValues) {
    CalcPackLineOp op;
    float out = 0;
    EXPECT_EQ(op.GetEnvVal(0, &out), 0);
    EXPECT_EQ(op.GetEnvValContinued(0, &out), 0);
    op.AddEnvPt(10, 1.0f);
    EXPECT_EQ(op.GetEnvValContinued(25, &out), 0);  // one point is no line
    EXPECT_EQ(op.GetEnvVal(10, &out), 1);
    EXPECT_EQ(out, 1.0f);
    op.AddEnvPt(20, 2.0f);
    struct Case {
        int bar;
        int found;
        float value;
    };
    const Case cases[] = {{15, 1, 1.5f}, {10, 1, 1.0f}, {19, 1, 1.9f}, {20, 1, 2.0f}, {21, 0, 0}, {9, 0, 0}};
    for (const Case& c : cases) {
        out = 0;
        EXPECT_EQ(op.GetEnvVal(c.bar, &out), c.found) << c.bar;
        if (c.found) {
            EXPECT_FLOAT_EQ(out, c.value) << c.bar;
        }
    }
    EXPECT_EQ(op.GetEnvValContinued(25, &out), 1);
    EXPECT_EQ(out, 2.5f);
    EXPECT_EQ(op.GetEnvValContinued(15, &out), 1);
    EXPECT_EQ(out, 1.5f);
    op.AddEnvPt(20, 4.0f);  // a last point at the bar before it: flat
    EXPECT_EQ(op.GetEnvValContinued(30, &out), 1);
    EXPECT_EQ(out, 4.0f);
    EXPECT_EQ(op.GetEnvVal(20, &out), 1);
    EXPECT_EQ(out, 4.0f);  // no segment holds 20: the last point's own value
}

TEST(CalcPackLineOpEnvelope, ExtendedLines) {
    CalcPackLineOp op;
    float out = 0;
    int newer = 99;
    EXPECT_EQ(op.GetExtendedLine(5, &out, &newer), 0);
    EXPECT_EQ(newer, -1);
    CalcPackIdxPt* a = op.AddEnvPt(0, 10);
    CalcPackIdxPt* b = op.AddEnvPt(4, 12);
    op.AddEnvPt(6, 20);
    EXPECT_EQ(op.GetExtendedLine(a, b, 10, &out), 1);
    EXPECT_EQ(out, 15);
    EXPECT_EQ(op.GetExtendedLine(nullptr, b, 10, &out), 0);
    EXPECT_EQ(op.GetExtendedLine(a, nullptr, 10, &out), 0);
    // From the newest: c is at the bar itself, so b and a make the line.
    EXPECT_EQ(op.GetExtendedLine(6, &out, &newer), 1);
    EXPECT_EQ(newer, 4);
    EXPECT_EQ(out, 13);
    EXPECT_EQ(op.GetExtendedLine(8, &out, &newer), 1);  // c and b
    EXPECT_EQ(newer, 6);
    EXPECT_EQ(out, 28);
    b->SetGone();  // Gone points do not count
    EXPECT_EQ(op.GetExtendedLine(8, &out, &newer), 1);
    EXPECT_FLOAT_EQ(out, 20 + 10.0f / 6 * 2);
    EXPECT_EQ(op.GetExtendedLine(6, &out, nullptr), 0);  // only a is left besides the point at the bar
    // Two points at one bar make no line (and no division by zero).
    CalcPackLineOp same;
    same.AddEnvPt(3, 1);
    same.AddEnvPt(3, 2);
    EXPECT_EQ(same.GetExtendedLine(5, &out, &newer), 0);
    EXPECT_EQ(newer, 3);
}

TEST(CalcPackLineOpEnvelope, SegmentBeginsAndShadows) {
    CalcPackLineOp op;
    EXPECT_EQ(op.GetLastBegin(0), -1);
    EXPECT_EQ(op.GetShadowCnt(5), 0);
    op.AddEnvPt(7, 1);
    EXPECT_EQ(op.GetLastBegin(7), -1);  // one point holds no segment
    EXPECT_EQ(op.GetShadowCnt(7), 0);   // a single point at the bar itself
    EXPECT_EQ(op.GetShadowCnt(12), 5);
    op.ReleaseEnvPt(0, 0);
    op.AddEnvPt(0, 0);
    op.AddEnvPt(5, 5);
    op.AddEnvPt(10, 0);
    const int begins[][2] = {{0, 0}, {3, 0}, {5, 5}, {9, 5}, {10, 5}, {11, -1}, {-1, -1}};
    for (const auto& c : begins) EXPECT_EQ(op.GetLastBegin(c[0]), c[1]) << c[0];
    EXPECT_EQ(op.GetShadowCnt(14), 4);
    EXPECT_EQ(op.GetShadowCnt(10), 5);  // the last point lies at the bar: counted from the one before
}

TEST(CalcPackLineOpEnvelope, TriangleValues) {
    CalcPackLineOp op;
    float out = 0;
    EXPECT_EQ(op.GetTriVal(0, &out), 0);
    EXPECT_EQ(op.AddTriPt(5, 1.5f), 0);  // beyond the end: appended, the position returned
    EXPECT_EQ(op.AddTriPt(1, 2.5f), 1);
    EXPECT_EQ(op.AddTriPt(0, 3.5f), 0);  // overwritten
    EXPECT_EQ(op.AddTriPt(2, EMPTY_VALUE), 2);
    EXPECT_EQ(op.AddTriPt(-1, 9), -1);  // no bar before the first
    EXPECT_EQ(op.GetTriList().GetSize(), 3);
    EXPECT_EQ(op.GetTriVal(0, &out), 1);
    EXPECT_EQ(out, 3.5f);
    EXPECT_EQ(op.GetTriVal(2, &out), 0);  // empty
    EXPECT_EQ(op.GetTriVal(3, &out), 0);
    EXPECT_EQ(op.GetTriVal(-1, &out), 0);
}

TEST(CalcPackLineOpEnvelope, DeleteGone) {
    CalcPackLineOp op;
    for (int i = 0; i < 5; ++i) op.AddEnvPt(i, static_cast<float>(i));
    op.GetEnvPt(0)->SetGone();
    op.GetEnvPt(2)->SetGone();
    op.GetEnvPt(4)->SetGone();
    op.DeleteGone();
    EXPECT_EQ(Points(op), (std::vector<Pt>{{1, 1, 0}, {3, 3, 0}}));
}

// --------------------------------------------------------------------------- cross-over and hull

TEST(CalcPackLineOpEnvelope, CrossOverRangeErrors) {
    LogRecorder log;
    CalcPackLineOp empty;
    Line(empty, "Line/Low", {});
    EXPECT_EQ(empty.CheckCrossOver(0, 0, 0, 0), -2);
    EXPECT_EQ(empty.FindEnvelope(0, 0), -2);
    EXPECT_EQ(empty.FindTriangles(0, 0), -2);
    CalcPackLineOp op;
    Line(op, "Line/Low", {1, 2, 3, 4, 5});
    struct Case {
        int first, last, code;
        const char* text;
    };
    const Case cases[] = {
        {-1, 2, -3, "iIdxMin invalid: -1"},         {5, 5, -4, "iIdxMin invalid: 5 (Max 4)"},
        {0, -2, -5, "iIdxMax invalid: -2"},         {0, 5, -6, "iIdxMax invalid: 5 (Max 4)"},
        {3, 1, -7, "Invalid Range Min=3, Max=1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(op.CheckCrossOver(c.first, c.last, 0, 0), c.code) << c.text;
        EXPECT_EQ(op.FindEnvelope(c.first, c.last), c.code) << c.text;
    }
    std::vector<std::string> expected = {"CalcPack|0|CheckCrosOver: No Data", "CalcPack|0|FindEnvelope: No Data",
                                         "CalcPack|0|FindEnvelope: No Data"};
    for (const Case& c : cases) {
        expected.push_back(std::string("CalcPack|0|CheckCrosOver: ") + c.text);
        expected.push_back(std::string("CalcPack|0|FindEnvelope: ") + c.text);
    }
    EXPECT_EQ(log.Get(), expected);
    EXPECT_EQ(op.GetNumEnvPt(), 0);  // nothing added on an error
}

// The polyline (0,10) (4,10) (8,14) against lines from bar 0.
TEST(CalcPackLineOpEnvelope, CrossOverOfTheLine) {
    struct Case {
        const char* command;
        float start, slope;
        int bar;
    };
    const Case cases[] = {
        {"Line/Low", 10, 0.5f, 1},  {"Line/Low", 10, 0, -99},   {"Line/Low", 9, 0.5f, 3},
        {"Line/High", 10, 0, 5},    {"Line/High", 11, 0, 6},    {"Line/High", 10, 0.5f, -99},
        {"Line/Low/High", 10, 0.5f, 1},  // Low wins
        {"Line", 10, 0.5f, -99},    // neither side: no crossing
    };
    for (const Case& c : cases) {
        CalcPackLineOp op;
        Line(op, c.command, std::vector<float>(9, 0));
        op.AddEnvPt(0, 10);
        op.AddEnvPt(4, 10);
        op.AddEnvPt(8, 14);
        EXPECT_EQ(op.CheckCrossOver(0, 8, c.start, c.slope), c.bar) << c.command << " " << c.start << " " << c.slope;
    }
}

// Points (0,10) (2,12) (4,11) (6,14): from (6,14) back, (4,11) lies below the line from (2,12),
// (2,12) above the line from (0,10).
TEST(CalcPackLineOpEnvelope, HullPruning) {
    struct Case {
        const char* command;
        uint16_t fixAt2;
        std::vector<Pt> left;
    };
    const Case cases[] = {
        {"Line/Low", 0, {{0, 10, F}, {4, 11, 0}, {6, 14, 0}}},
        {"Line/High", 0, {{0, 10, F}, {2, 12, 0}, {6, 14, 0}}},
        {"Line/Low", F, {{0, 10, F}, {2, 12, F}, {4, 11, 0}, {6, 14, 0}}},  // the walk stops at a fixed point
    };
    for (const Case& c : cases) {
        CalcPackLineOp op;
        Line(op, c.command, {});
        op.AddEnvPt(0, 10)->flags = F;
        op.AddEnvPt(2, 12)->flags = c.fixAt2;
        op.AddEnvPt(4, 11);
        CalcPackIdxPt* last = op.AddEnvPt(6, 14);
        EXPECT_EQ(op.AdjustCrossOver(last), 0);
        op.DeleteGone();
        EXPECT_EQ(Points(op), c.left) << c.command;
    }
    CalcPackLineOp all;  // without a point: from every point on
    Line(all, "Line/High", {});
    all.AddEnvPt(0, 10);
    all.AddEnvPt(2, 12);
    all.AddEnvPt(4, 11);
    all.AddEnvPt(6, 14);
    all.AddEnvPt(8, 13);
    all.AdjustCrossOver(nullptr);
    all.DeleteGone();
    EXPECT_EQ(Points(all), (std::vector<Pt>{{0, 10, 0}, {2, 12, 0}, {6, 14, 0}, {8, 13, 0}}));
}

// --------------------------------------------------------------------------- envelope

// bar     0   1   2   3   4   5   6   7
// value  10   9  11   8  12  13  11  14
// Worked through the envelope rules by hand (threshold 50 %, so no break):
//  lower: slopes from the anchor turn up at bars 1 and 3 (turning points keep the value of the
//  open point, 10 and 11), the line from (3,11) with slope 1 crosses the polyline at bar 4, the
//  slope turns up again at 6, and the hull drops (4,12) below the line from (3,11) to (6,13).
//  upper: the polyline lies above the first line at bar 1, the slope turns down at 3, 5 and 6,
//  and the hull drops (2,9), (4,8) and (1,10) on the way.
const std::vector<float> kSeries = {10, 9, 11, 8, 12, 13, 11, 14};

TEST(CalcPackLineOpEnvelope, LowerAndUpperEnvelope) {
    struct Case {
        const char* command;
        std::vector<Pt> points;
    };
    const Case cases[] = {
        {"Line/Low", {{0, 10, F}, {1, 10, 0}, {3, 11, 0}, {6, 13, 0}, {7, 14, 0}}},
        {"Line/High", {{0, 10, F}, {5, 13, 0}, {7, 11, 0}}},
    };
    for (const Case& c : cases) {
        CalcPackLineOp op;
        Line(op, c.command, kSeries);
        op.SetEnvThreshold(50);
        EXPECT_EQ(op.FindEnvelope(0, 7), 0);
        EXPECT_EQ(Points(op), c.points) << c.command;
    }
}

// With a threshold of 0 % every bar once a line exists is a break: at bar 3 the line through
// (0,10) and (1,10) gives 10 at the turning bar 2; from there each bar starts afresh, fixed.
TEST(CalcPackLineOpEnvelope, BreaksFixThePoints) {
    CalcPackLineOp op;
    Line(op, "Line/Low", kSeries);
    EXPECT_EQ(op.FindEnvelope(0, 7), 0);
    const std::vector<Pt> points = Points(op);
    ASSERT_GE(points.size(), 5u);
    EXPECT_EQ(std::vector<Pt>(points.begin(), points.begin() + 5),
              (std::vector<Pt>{{0, 10, F}, {1, 10, 0}, {2, 10, F}, {3, 8, F}, {3, 8, F}}));
    for (size_t i = 2; i < points.size(); ++i) EXPECT_EQ(points[i].flags, F) << i;
    for (size_t i = 3; i < points.size(); ++i) EXPECT_EQ(points[i].value, kSeries[points[i].index]) << i;
}

TEST(CalcPackLineOpEnvelope, SingleBarAndContinuation) {
    CalcPackLineOp op;
    Line(op, "Line/Low", kSeries);
    EXPECT_EQ(op.FindEnvelope(2, 2), 0);  // no envelope yet: it starts at the series value
    EXPECT_EQ(Points(op), (std::vector<Pt>{{2, 11, F}, {2, 11, 0}}));
    op.ReleaseEnvPt(0, 0);
    op.AddEnvPt(0, 5);
    op.AddEnvPt(4, 9);
    EXPECT_EQ(op.FindEnvelope(2, 2), 0);  // an envelope holds the bar: it starts on it
    EXPECT_EQ(Points(op), (std::vector<Pt>{{0, 5, 0}, {4, 9, 0}, {2, 7, F}, {2, 7, 0}}));
}

// --------------------------------------------------------------------------- triangles

TEST(CalcPackLineOpEnvelope, TriangleLine) {
    CalcPackLineOp op;
    float out = 0;
    EXPECT_EQ(op.SetTriangleLine(0, 2, &out), 1);  // fewer than two points
    op.AddEnvPt(0, 10);
    op.AddEnvPt(2, 11);
    op.AddEnvPt(7, 16);  // the widest gap, slope 1, through (7,16)
    op.AddEnvPt(8, 15);
    op.AddEnvPt(13, 0);  // as wide, but later
    EXPECT_EQ(op.SetTriangleLine(0, 3, &out), 0);
    EXPECT_EQ(out, 12);
    const SFltArray& tri = op.GetTriList();
    ASSERT_EQ(tri.GetSize(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tri.GetAt(i), 9.0f + i);
    CalcPackLineOp same;
    same.AddEnvPt(4, 1);
    same.AddEnvPt(4, 2);
    EXPECT_EQ(same.SetTriangleLine(0, 1, &out), -2);  // no gap
    EXPECT_EQ(same.GetTriList().GetSize(), 0);
}

// A flat series: the lower envelope is flat, every angle 0 and usable. From bar 10 on a
// triangle runs from bar 9, drawn along the envelope, one bar ahead of the series.
TEST(CalcPackLineOpEnvelope, TrianglesOverAFlatSeries) {
    CalcPackLineOp op;
    Line(op, "Line/Low", std::vector<float>(13, 100));
    op.SetEnvThreshold(5);
    EXPECT_EQ(op.FindTriangles(0, 12), 0);
    const SFltArray& tri = op.GetTriList();
    ASSERT_EQ(tri.GetSize(), 14);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(tri.GetAt(i), EMPTY_VALUE) << i;
    for (int i = 9; i < 14; ++i) EXPECT_EQ(tri.GetAt(i), 100) << i;
}

// The same with a drop to 90 at bar 12, below the triangle value 100 drawn for it.
TEST(CalcPackLineOpEnvelope, CrossOverEndsTheTriangle) {
    std::vector<float> values(12, 100);
    values.push_back(90);
    struct Case {
        int minLength;
        const char* line;
    };
    const Case cases[] = {
        {3, "Triangle|0|[  12] Crossover found - resetting (Len=3, Tri=100.0000)"},
        {4, "Triangle|0|[  12] Crossover too short (3 min 4)"},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        CalcPackLineOp op;
        Line(op, "Line/Low/Verbose", values);
        op.SetEnvThreshold(5);
        op.SetMinCrossOverLen(c.minLength);
        EXPECT_EQ(op.FindTriangles(0, 12), 0);
        EXPECT_TRUE(log.Contains("Triangle|0|[  12] Crossover detected (Tri=100.0000)"));
        EXPECT_TRUE(log.Contains(c.line)) << c.minLength;
        EXPECT_TRUE(log.Contains("Triangle|0|[  10] Start triangle at [9] 100.0000"));
        EXPECT_TRUE(log.Contains("Triangle|0|[  11] Add Tripoint 100.0000"));
    }
    LogRecorder log;
    CalcPackLineOp op;
    Line(op, "Line/Low", values);
    op.SetEnvThreshold(5);
    op.SetMinCrossOverLen(3);
    EXPECT_EQ(op.FindTriangles(0, 12), 0);
    const SFltArray& tri = op.GetTriList();
    ASSERT_EQ(tri.GetSize(), 13);  // reset at 12: nothing drawn ahead
    EXPECT_EQ(tri.GetAt(12), 100);
    for (const std::string& line : log.Get()) EXPECT_NE(line.rfind("Triangle|", 0), 0u) << line;  // quiet
}

}  // namespace
