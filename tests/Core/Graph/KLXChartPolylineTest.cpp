/*
 * Checks that a line for a pixel chart can be thinned while it is being fed without changing what
 * it covers. Points go one by one through CKLXPolyline::Add, and Points() hands back the thinned
 * line: for a run of equal x the first, the lowest, the highest and the last point. Small tables
 * fix the exact result, and a long random walk compares the covered pixels of input and result
 * through Cover. The last test is about restarting, which leaves just the point the line has
 * reached.
 */
#include <gtest/gtest.h>
#include "Core/Graph/KLXChartPolyline.h"
#include "Core/Random.h"
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {
using Points = std::vector<std::pair<int, int>>;

Points Reduce(const Points& in) {
    CKLXPolyline line;
    for (const auto& p : in) line.Add({p.first, p.second});
    Points out;
    for (const CKLXChartPoint& p : line.Points()) out.emplace_back(p.x, p.y);
    return out;
}

// What a one-pixel line through the points covers: per column the rows of its vertical steps, and
// the steps from one column to another.
struct Cover {
    std::map<int, std::set<int>> rows;
    std::multiset<std::pair<std::pair<int, int>, std::pair<int, int>>> across;
    // The steps across are compared as sets, so a step taken twice counts as one: drawing it again
    // covers no new pixel.
    bool operator==(const Cover& o) const {
        return rows == o.rows &&
               std::set(across.begin(), across.end()) == std::set(o.across.begin(), o.across.end());
    }
};
Cover CoverOf(const Points& line) {
    Cover c;
    for (size_t i = 0; i < line.size(); ++i) {
        c.rows[line[i].first].insert(line[i].second);
        if (i == 0) continue;
        const auto& a = line[i - 1];
        const auto& b = line[i];
        // A vertical step fills the rows between its ends: from 9 to 2 in one column it covers
        // rows 2 to 9, so points between them can go without changing the cover.
        if (a.first == b.first)
            for (int y = std::min(a.second, b.second); y <= std::max(a.second, b.second); ++y)
                c.rows[a.first].insert(y);
        else
            c.across.insert({a, b});
    }
    return c;
}
}  // namespace

// Repeats within a column collapse, yet a line made of (3,3) twice keeps both points and so
// remains a line of no length instead of a lone point.
TEST(KLXChartPolyline, ColumnsComeDownToFirstLowHighLast) {
    struct Case {
        const char* what;
        Points in, out;
    } cases[] = {
        {"one point", {{5, 5}}, {{5, 5}}},
        {"one a column", {{1, 9}, {2, 8}, {3, 7}}, {{1, 9}, {2, 8}, {3, 7}}},
        {"a column's extremes in the order met",
         {{1, 5}, {1, 9}, {1, 2}, {1, 6}, {2, 6}},
         {{1, 5}, {1, 9}, {1, 2}, {1, 6}, {2, 6}}},
        {"lowest first", {{1, 5}, {1, 1}, {1, 3}, {1, 8}, {1, 4}}, {{1, 5}, {1, 1}, {1, 8}, {1, 4}}},
        {"the first and last are the extremes", {{1, 0}, {1, 3}, {1, 2}, {1, 9}}, {{1, 0}, {1, 9}}},
        {"repeated points", {{1, 4}, {1, 4}, {1, 4}, {2, 4}, {2, 4}}, {{1, 4}, {2, 4}}},
        {"a line that stays on one point", {{3, 3}, {3, 3}}, {{3, 3}, {3, 3}}},
        {"x going back starts a new column",
         {{1, 1}, {2, 2}, {1, 3}, {1, 0}},
         {{1, 1}, {2, 2}, {1, 3}, {1, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, Reduce(c.in)) << c.what;
}

TEST(KLXChartPolyline, AMillionValuesCoverTheSamePixelsWithAFewPointsAColumn) {
    KlxSeedRandom(51);
    Points walk;
    int y = 500;
    const int values = 1000000, columns = 1100;
    for (int i = 0; i < values; ++i) {
        y += KlxRandomBelow(7) - 3;
        // x goes up by one about every 909 values, from 70 to 1169, as 999999 * 1100 / 1000000 is
        // 1099.
        walk.emplace_back(70 + static_cast<int>(static_cast<long long>(i) * columns / values), y);
    }
    const Points reduced = Reduce(walk);
    EXPECT_LE(reduced.size(), 4u * columns);
    EXPECT_TRUE(CoverOf(walk) == CoverOf(reduced));
    EXPECT_EQ(walk.front(), reduced.front());
    EXPECT_EQ(walk.back(), reduced.back());
}

TEST(KLXChartPolyline, RestartKeepsWhereTheLineStands) {
    CKLXPolyline line;
    EXPECT_TRUE(line.IsEmpty());
    // Restarting a line without points must leave it empty, as there is no last point to keep.
    line.RestartAtLast();
    EXPECT_TRUE(line.Points().empty());
    for (int y : {3, 8, 1, 4}) line.Add({7, y});
    line.RestartAtLast();
    ASSERT_EQ(1u, line.Points().size());
    EXPECT_EQ(4, line.Points()[0].y);
    line.Add({8, 2});
    EXPECT_EQ(2u, line.Points().size());
    line.RestartAtLast();
    EXPECT_EQ(1u, line.Points().size()) << "only where the line stands";
    // The line now holds (8,2) alone, so the same point is taken again and not dropped as a
    // repeat.
    line.Add({8, 2});
    EXPECT_EQ(2u, line.Points().size()) << "a line of no length from there";
}
