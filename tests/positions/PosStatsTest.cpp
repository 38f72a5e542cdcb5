// The statistics of a list of positions: a hand-checked fixture whose every value and date is
// computed here from the definitions, properties that tie the three columns together, and the
// edge cases of the derive step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "Core/KlxDefs.h"
#include "Core/Random.h"
#include "Core/Txt.h"
#include "PosTestSupport.h"
#include "positions/PosSet.h"
#include "positions/PosStats.h"

namespace {

using namespace PosVal;

// Checks CPosStats against two independent sources: values worked out by hand and Reference, which
// recomputes a list from the definitions. Most tests build records in a vector, pass their
// addresses through AddAll, call Derive and compare. Equity, drawdown and run values are ready
// after Add, averages, deviations and medians after Derive, and the result orders after
// SortByResult. The statistics hold pointers into the vector, so it must outlive them and must not
// grow in between. Starting capital and base rate come from the ini store unless a test passes
// them in.
class PosStatsTest : public PosTest {};

// ---------------------------------------------------------------------------------------------
// Reference statistics, straight from the definitions: whole arrays, prefix sums and sorts in
// double precision rather than the running updates of the code under test.

struct RefStats {
    // Columns are all positions, longs and shorts; the second index is that of PosVal. Everything
    // starts at 0, which is also the expected answer for a value that has nothing to measure.
    double v[3][60] = {};
    CKLXDateTime d[3][8];
};

// A volume of 0 counts as long for sums, counts, extremes and runs.
bool InKeptColumn(const CPosRec& p, int c) { return c == 0 || (c == 1 ? p.volume >= 0 : p.volume < 0); }
// For deviations, medians and volatility a volume of 0 belongs to the column of all positions and
// to neither side.
bool InSpreadColumn(const CPosRec& p, int c) { return c == 0 || (c == 1 ? p.volume > 0 : p.volume < 0); }
// The difference runs from the object to the argument, so an exit after the entry gives a positive
// number of hours.
double Hours(const CPosRec& p) { return p.entry.GetDiffSec(&p.exit) / 3600.0; }

double SampleDeviation(const std::vector<double>& x) {
    // The divisor is n - 1, so fewer than two values have no deviation and give 0. For 100 and -50
    // the mean is 25, the squares add up to 11250, and the root of 11250 / 1 is 106.066.
    if (x.size() < 2) return 0;
    const double mean = std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
    double sq = 0;
    for (double a : x) sq += (a - mean) * (a - mean);
    return std::sqrt(sq / static_cast<double>(x.size() - 1));
}

// Takes its list by value because it sorts it; the caller's order stays as it was. An even count
// gives the mean of the two middle values.
double MedianOf(std::vector<double> x) {
    if (x.empty()) return 0;
    std::sort(x.begin(), x.end());
    const size_t m = x.size() / 2;
    return x.size() % 2 ? x[m] : (x[m - 1] + x[m]) / 2;
}

// Expects the positions in the order in which they were added, as the equity curve and the runs
// depend on it. The capital s must not be 0, because several percentages divide by it.
RefStats Reference(const std::vector<CPosRec>& ps, double s, double baseRate = 5.0) {
    RefStats ref;
    const int n = static_cast<int>(ps.size());
    // Equity over all positions, whatever the column. The longs and shorts need it too: the
    // percentage of their best run is taken from this curve and not from their own.
    std::vector<double> equity0(ps.size());
    double running = s;
    for (int i = 0; i < n; ++i) equity0[i] = running += ps[i].profit;

    for (int c = 0; c < 3; ++c) {
        double* v = ref.v[c];
        CKLXDateTime* d = ref.d[c];
        // Set before the check for an empty column, so a side without positions still reports the
        // starting capital as its equity.
        v[kEqu] = v[kEquStart] = s;
        // Keeps indexes rather than records, so that a place in the column leads back to the full
        // list for equity0 and for the peak index.
        std::vector<int> kept;
        for (int i = 0; i < n; ++i)
            if (InKeptColumn(ps[i], c)) kept.push_back(i);

        if (!kept.empty()) {
            const CPosRec& first = ps[kept.front()];
            std::vector<double> equity;
            // The column's own curve: previous equity plus this profit, or s plus the profit for
            // its first position.
            for (int i : kept) equity.push_back(s + (equity.empty() ? 0 : equity.back() - s) + ps[i].profit);
            v[kPL] = equity.back() - s;
            v[kEqu] = equity.back();

            // Extremes of the equity curve, which starts at s on the first entry.
            const auto top = std::max_element(equity.begin(), equity.end());
            // The capital itself takes part as a candidate. If the curve never rises above s, the
            // maximum is s and is dated at the first entry. On equal highs max_element returns the
            // first, so the earliest date wins.
            v[kMaxEqu] = std::max(s, *top);
            d[PosDate::kMaxEqu] = *top > s ? ps[kept[top - equity.begin()]].exit : first.entry;
            const auto bottom = std::min_element(equity.begin(), equity.end());
            v[kMinEqu] = std::min(s, *bottom);
            // The same rule turned round: a curve that never falls below s has its minimum at the
            // first entry.
            d[PosDate::kMinEqu] = *bottom < s ? ps[kept[bottom - equity.begin()]].exit : first.entry;

            // Drawdown against the highest equity so far; the last new peak of all positions.
            double peak = s;
            CKLXDateTime peakDate = first.entry;
            for (size_t k = 0; k < kept.size(); ++k) {
                // Strictly greater, so reaching an old high again is not a new peak and does not
                // move the date.
                if (equity[k] > peak) {
                    peak = equity[k];
                    peakDate = ps[kept[k]].exit;
                    if (c == 0) v[kPeakIndex] = kept[k];
                }
                // The stored drawdown starts at 0 and gets more negative. The percentage belongs
                // to the deepest amount, even if a smaller fall from a lower peak was a larger
                // share. The date is that of the peak before the fall, not of the low.
                if (equity[k] - peak < v[kMaxDDAmt]) {
                    v[kMaxDDAmt] = equity[k] - peak;
                    v[kMaxDDPer] = v[kMaxDDAmt] * 100 / peak;
                    d[PosDate::kMaxDD] = peakDate;
                }
            }

            // Winners, losers and their runs.
            std::vector<double> gains, losses;
            for (size_t k = 0; k < kept.size(); ++k) {
                const CPosRec& p = ps[kept[k]];
                const double h = Hours(p);
                // The total is kept in days, while the longest, shortest and summed durations
                // beside it are in hours.
                v[kTrdDurTotal] += h / 24;
                v[kTotFee] += p.fee;
                v[kDurMax] = std::max(v[kDurMax], h);
                // The first position sets the minimum outright; compared with the initial 0, no
                // duration could ever be shorter.
                v[kDurMin] = k == 0 ? h : std::min(v[kDurMin], h);
                // A result of exactly 0 goes to the losers.
                if (p.profit > 0) {
                    gains.push_back(p.profit);
                    v[kGainDurSum] += h;
                    if (p.profit > v[kMaxGainAmt]) {
                        v[kMaxGainAmt] = p.profit;
                        d[PosDate::kMaxGain] = p.exit;
                    }
                } else {
                    losses.push_back(p.profit);
                    v[kLossDurSum] += h;
                    // Compared with an initial 0, so a zero result counts as a loser without ever
                    // giving the largest loss a date.
                    if (p.profit < v[kMaxLossAmt]) {
                        v[kMaxLossAmt] = p.profit;
                        d[PosDate::kMaxLoss] = p.exit;
                    }
                }
                // The earliest entry is searched for, not taken from the first position, because
                // the list need not be in date order. An empty date accepts whatever comes first.
                if (d[PosDate::kFirstEntry].IsEmpty() || d[PosDate::kFirstEntry].GetDT() > p.entry.GetDT())
                    d[PosDate::kFirstEntry] = p.entry;
                if (d[PosDate::kLastExit].GetDT() < p.exit.GetDT()) d[PosDate::kLastExit] = p.exit;
            }
            v[kCntGain] = static_cast<double>(gains.size());
            v[kCntLoss] = static_cast<double>(losses.size());
            v[kGrossGain] = std::accumulate(gains.begin(), gains.end(), 0.0);
            v[kGrossLoss] = std::accumulate(losses.begin(), losses.end(), 0.0);

            // Runs: cut the list into stretches of winners and of losers.
            for (size_t k = 0; k < kept.size();) {
                // The first position of a stretch decides its kind; the loop then moves end, which
                // is exclusive, up to the first position of the other kind.
                const bool win = ps[kept[k]].profit > 0;
                size_t end = k;
                double sum = 0;
                while (end < kept.size() && (ps[kept[end]].profit > 0) == win) sum += ps[kept[end++]].profit;
                const double length = static_cast<double>(end - k);
                if (win) {
                    v[kMaxGainCnt] = std::max(v[kMaxGainCnt], length);
                    // A later run with the same sum does not replace the first. In the fixture 90
                    // + 400 = 490 ends at an equity of 5620, which gives 490 x 100 / 5620 percent.
                    if (sum > v[kMaxDUAmt]) {
                        v[kMaxDUAmt] = sum;
                        v[kMaxDUPer] = sum * 100 / equity0[kept[end - 1]];
                        d[PosDate::kMaxDU] = ps[kept[end - 1]].exit;
                    }
                } else {
                    v[kMaxLossCnt] = std::max(v[kMaxLossCnt], length);
                }
                // The run at the end of the list might go on with the next position, so its length
                // is expected as a value of its own; a winning run also keeps its sum.
                if (end == kept.size()) {  // the run still open at the end
                    v[win ? kRunGainCnt : kRunLossCnt] = length;
                    if (win) v[kRunGainSum] = sum;
                }
                k = end;
            }
        }

        // The derive step.
        const double count = static_cast<double>(kept.size());
        v[kCntTrd] = count;
        if (count > 0) {
            v[kProb] = v[kCntGain] * 100 / count;
            v[kAvgTrdAmt] = v[kPL] / count;
            // The total is in days, the average in hours.
            v[kDurTrdAvg] = v[kTrdDurTotal] * 24 / count;
            // Asked of the last exit, the difference to the first entry comes out negative, hence
            // the factor -1.
            v[kTrdRngDay] = (d[PosDate::kLastExit].GetDiffSecBig(&d[PosDate::kFirstEntry]) * -1) / 86400.0;
            v[kTrdRngYr] = v[kTrdRngDay] / 365.25;
            // Entry and exit in the same second give a period of 0 days; the share is then 0
            // rather than a division by 0.
            v[kTrdDurPer] = v[kTrdRngDay] != 0 ? v[kTrdDurTotal] * 100 / v[kTrdRngDay] : 0;
        }
        if (v[kCntLoss] > 0) {
            v[kAvgLossAmt] = v[kGrossLoss] / v[kCntLoss];
            v[kDurLossAvg] = v[kLossDurSum] / v[kCntLoss];
        }
        if (v[kCntGain] > 0) {
            v[kAvgGainAmt] = v[kGrossGain] / v[kCntGain];
            v[kDurGainAvg] = v[kGainDurSum] / v[kCntGain];
        }
        // Gross loss is negative, so the minus makes the factor positive. Without a real loss the
        // factor stays 0.
        if (v[kGrossLoss] < 0) v[kPF] = -v[kGrossGain] / v[kGrossLoss];
        if (v[kAvgLossAmt] < 0) v[kPFAvg] = -v[kAvgGainAmt] / v[kAvgLossAmt];

        // List 0 takes all results, list 1 the winners and list 2 the losers including zeros. The
        // loop over m below relies on the deviation and median indexes following each other in
        // this same order.
        std::vector<double> byMode[3];
        double cum = 0, distance = 0;
        for (int i = 0; i < n; ++i) {
            if (!InSpreadColumn(ps[i], c)) continue;
            const double r = ps[i].profit;
            byMode[0].push_back(r);
            byMode[r > 0 ? 1 : 2].push_back(r);
            cum += r;
            // Distance between the running profit and a straight line that climbs to the column's
            // profit over the whole list. The line uses the index in the full list, so it also
            // advances over positions of the other side.
            distance += std::fabs((i + 1) * v[kPL] / n - cum);
        }
        for (int m = 0; m < 3; ++m) {
            v[kDevAmt + m] = SampleDeviation(byMode[m]);
            v[kDevPer + m] = v[kDevAmt + m] * 100 / s;
            v[kMedTrdAmt + m] = MedianOf(byMode[m]);
        }
        if (v[kMedLossAmt] < 0) v[kPFMed] = -v[kMedGainAmt] / v[kMedLossAmt];
        const double years = v[kTrdRngDay] / 365.25;
        v[kPLYr] = years != 0 ? v[kPL] / years : 0;
        if (!byMode[0].empty()) v[kVolatityAmt] = distance / n;
        // A column with no results or without a net profit has nothing sensible to divide by and
        // reports 100.
        v[kVolatityPer] = byMode[0].empty() || v[kPL] <= 0 ? 100 : v[kVolatityAmt] * 100 / v[kPL];
        v[kRetYr] = years != 0 ? (v[kEqu] - s) * 100 / s / years : 0;
        const double volatility = std::sqrt(12.0) * v[kDevAmt] * 100 / s;
        // With no deviation there is no divisor, and the ratio is fixed at 9.999. It is written as
        // a float to carry the same rounding as a float constant. MAR takes the same value when
        // there was no drawdown.
        v[kSharpe] = volatility > 0 ? (v[kRetYr] - baseRate) / volatility : 9.999f;
        v[kMAR] = v[kMaxDDPer] < 0 ? -v[kRetYr] / v[kMaxDDPer] : 9.999f;
    }
    return ref;
}

// Values may differ by rounding, since the two sides add in different ways, so Near compares them.
// Dates are picked from the records and never calculated, so they have to match exactly.
void ExpectMatchesReference(const CPosStats& st, const RefStats& ref) {
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 60; ++i)
            EXPECT_TRUE(Near(st.GetVal(c, i), ref.v[c][i])) << "column " << c << " value " << i;
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(st.GetDate(c, k)->GetDT(), ref.d[c][k].GetDT()) << "column " << c << " date " << k;
    }
}

// Winners, losers, a zero result, a position of volume 0, longs and shorts over two weeks.
std::vector<CPosRec> Fixture() {
    // The profit is given on its own and not worked out from the prices, which is why an unchanged
    // price, a result of 0 and a volume of 0 can be placed freely.
    const PosSpec specs[] = {
        {"AAPL", 20240304, 93000, 20240304, 150000, 100, 150.25f, 152.75f, 250, 2, 1, "A"},
        {"MSFT", 20240305, 100000, 20240306, 100000, -50, 410.5f, 412.9f, -120, 1.5f, 2, "B"},
        {"AAPL", 20240306, 94500, 20240306, 111500, 200, 151, 151, 0, 2, 3, "A"},
        {"IBM", 20240307, 130000, 20240308, 90000, -30, 190, 187, 90, 1, 4, "C"},
        {"AAPL", 20240308, 100000, 20240311, 153000, 100, 150, 154, 400, 2, 5, "A"},
        {"MSFT", 20240311, 93000, 20240311, 94500, 10, 405, 401.45f, -35.5f, 0.5f, 6, "B"},
        {"IBM", 20240312, 110000, 20240312, 160000, -20, 188, 191, -60, 1, 7, "C"},
        {"SPY", 20240313, 100000, 20240313, 120000, 0, 510, 511, 10, 0, 8, "D"},
        {"MSFT", 20240314, 93000, 20240315, 160000, 40, 400, 404.5f, 180, 1, 9, "B"},
    };
    std::vector<CPosRec> ps;
    for (const PosSpec& s : specs) ps.push_back(MakePos(s));
    return ps;
}

void AddAll(CPosStats& st, std::vector<CPosRec>& ps, int peakSwitch = 0) {
    // Passes the address of the vector's element, not of a copy; the result orders are later
    // compared with these addresses. The 0 switches the joining of futures symbols off, which
    // would otherwise rewrite the records.
    for (CPosRec& p : ps) st.Add(&p, 0, peakSwitch);
}

// ---------------------------------------------------------------------------------------------

TEST_F(PosStatsTest, NewObjectHoldsTheStartingCapital) {
    // CPosSet replaces a capital of 100 by 5000, but the statistics on their own take a small one
    // as it stands.
    IniWriteString("Vostrel", "StartingCapital", "2500");  // no lower bound in the statistics
    CPosStats st;
    EXPECT_EQ(st.GetVal(0, kEqu), 2500);
    EXPECT_EQ(st.GetVal(2, kEquStart), 2500);
    EXPECT_EQ(st.GetVal(0, kPL), 0);
    // A column or value out of range answers EMPTY_VALUE, and a date out of range a null pointer.
    // Column 2 with date 7 is the last valid pair.
    EXPECT_EQ(st.GetVal(3, 0), EMPTY_VALUE);
    EXPECT_EQ(st.GetVal(0, 60), EMPTY_VALUE);
    EXPECT_EQ(st.GetVal(-1, 0), EMPTY_VALUE);
    EXPECT_EQ(st.GetDate(0, 8), nullptr);
    EXPECT_EQ(st.GetDate(3, 0), nullptr);
    EXPECT_NE(st.GetDate(2, 7), nullptr);
    EXPECT_EQ(st.GetPos(0), nullptr);
    EXPECT_EQ(st.GetCount(0), 0);
}

TEST_F(PosStatsTest, StartingCapitalDefaultIsWrittenBack) {
    CPosStats st;
    EXPECT_EQ(st.GetVal(0, kEquStart), 5000);
    CTxt stored;
    // Creating the statistics was enough to put the default into the store, with four decimals.
    IniReadTxt("Vostrel", "StartingCapital", "", stored);
    EXPECT_STREQ(stored, "5000.0000");
}

TEST_F(PosStatsTest, TwoPositionsByHand) {
    std::vector<CPosRec> ps = {QuickPos(20240304, 100000, 2, 10, 100),
                               QuickPos(20240305, 100000, 2, 10, -50)};
    CPosStats st;
    AddAll(st, ps);
    // Read before Derive on purpose: equity, extremes, drawdown and runs are kept up to date by
    // Add. The equity goes 5000, 5100, 5050, so the drawdown is 50 x 100 / 5100 = 0.98039 percent
    // and the rise 100 x 100 / 5100 = 1.96078.
    EXPECT_EQ(st.GetVal(0, kEqu), 5050);
    EXPECT_EQ(st.GetVal(0, kMaxEqu), 5100);
    EXPECT_EQ(st.GetVal(0, kMinEqu), 5000);
    EXPECT_EQ(st.GetVal(0, kMaxDDAmt), -50);
    EXPECT_TRUE(Near(st.GetVal(0, kMaxDDPer), -0.98039));
    EXPECT_EQ(st.GetVal(0, kMaxDUAmt), 100);
    EXPECT_TRUE(Near(st.GetVal(0, kMaxDUPer), 1.96078));
    EXPECT_EQ(st.GetVal(0, kMaxGainCnt), 1);
    EXPECT_EQ(st.GetVal(0, kMaxLossCnt), 1);
    st.Derive();
    EXPECT_EQ(st.GetVal(0, kCntTrd), 2);
    EXPECT_EQ(st.GetVal(0, kProb), 50);
    // Gross gain 100 over gross loss 50. The two results lie 75 either side of their mean 25,
    // which is the median as well, and their deviation of 106.066 is 2.12132 percent of 5000.
    EXPECT_EQ(st.GetVal(0, kPF), 2);
    EXPECT_EQ(st.GetVal(0, kMedTrdAmt), 25);
    EXPECT_TRUE(Near(st.GetVal(0, kDevAmt), 106.066));
    EXPECT_TRUE(Near(st.GetVal(0, kDevPer), 2.12132));
    EXPECT_EQ(st.GetVal(2, kEqu), 5000);
    EXPECT_EQ(st.GetCount(2), 0);
}

TEST_F(PosStatsTest, FixtureMatchesTheDefinitions) {
    std::vector<CPosRec> ps = Fixture();
    CPosStats st;
    AddAll(st, ps);
    st.Derive();
    ExpectMatchesReference(st, Reference(ps, 5000));

    // A few values worked out on paper as a check of the reference itself.
    EXPECT_TRUE(Near(st.GetVal(0, kPL), 714.5));
    // Winners are 250, 90, 400, 10 and 180, together 930. Losers are -120, 0, -35.5 and -60,
    // together -215.5, which leaves 714.5.
    EXPECT_EQ(st.GetVal(0, kCntGain), 5);
    EXPECT_EQ(st.GetVal(0, kCntLoss), 4);
    EXPECT_TRUE(Near(st.GetVal(0, kMaxDDAmt), -120));
    // The deepest fall is the second position, from 5250 to 5130. The later slide from 5620 to
    // 5524.5 is only 95.5.
    EXPECT_TRUE(Near(st.GetVal(0, kMaxDDPer), -120 * 100.0 / 5250));
    EXPECT_TRUE(Near(st.GetVal(0, kMaxDUAmt), 490));
    EXPECT_TRUE(Near(st.GetVal(0, kMaxDUPer), 490 * 100.0 / 5620));
    EXPECT_TRUE(Near(st.GetVal(0, kTotFee), 11));
    // The hours held are 5.5, 24, 1.5, 20, 77.5, 0.25, 5, 2 and 30.5, which add up to 166.25.
    EXPECT_TRUE(Near(st.GetVal(0, kTrdDurTotal), 166.25 / 24));
    // From March 4 at 9:30 to March 15 at 16:00: eleven days and six and a half hours.
    EXPECT_TRUE(Near(st.GetVal(0, kTrdRngDay), 11 + 6.5 / 24));
    EXPECT_TRUE(Near(st.GetVal(0, kPF), 930 / 215.5));
    EXPECT_TRUE(Near(st.GetVal(0, kMedTrdAmt), 10));
    EXPECT_TRUE(Near(st.GetVal(0, kMedGainAmt), 180));
    // Sorted, the four losers are -120, -60, -35.5 and 0, and the middle two average -47.75. The
    // zero result shifts this median because it counts as a loser.
    EXPECT_TRUE(Near(st.GetVal(0, kMedLossAmt), -47.75));
    EXPECT_TRUE(Near(st.GetVal(0, kPFMed), 180 / 47.75));
    // Includes the 10 of the position with volume 0, which is kept with the longs.
    EXPECT_TRUE(Near(st.GetVal(1, kPL), 804.5));
    EXPECT_TRUE(Near(st.GetVal(2, kPL), -90));
    EXPECT_EQ(st.GetVal(2, kVolatityPer), 100);  // a net loss
    // The exit of the first position, where the peak of 5250 was reached, not the day of the low.
    EXPECT_EQ(st.GetDate(0, PosDate::kMaxDD)->GetDT(), 20240304150000);
    EXPECT_EQ(st.GetDate(0, PosDate::kMaxDU)->GetDT(), 20240311153000);
}

// Columns large enough that their medians are found by counting bits: an even and an odd number of
// positions, many distinct results, agree with the definitions (medians from a full sort).
TEST_F(PosStatsTest, LargeListsMatchTheDefinitions) {
    // The C++ standard fixes the sequence of this generator, so a seed gives the same list
    // everywhere.
    std::minstd_rand draw(6007);
    for (const int count : {6000, 6001}) {
        std::vector<CPosRec> ps;
        for (int i = 0; i < count; ++i) {
            // Volumes run from -2 to 2, so about a fifth of the list has volume 0. Results run
            // from -950 to 1050 in steps of 0.05.
            const int volume = static_cast<int>(draw() % 5) - 2;
            const float profit = static_cast<float>(static_cast<int>(draw() % 40001) - 19000) / 20;
            // Forty positions share a day, and the days start again after 28, so the list is not
            // in date order. The statistics must follow the order of adding all the same.
            ps.push_back(QuickPos(20200101 + (i / 40) % 28, 100000, 1 + static_cast<int>(draw() % 30), volume, profit, i));
        }
        CPosStats st;
        AddAll(st, ps);
        st.Derive();
        ExpectMatchesReference(st, Reference(ps, 5000));
    }
}

TEST_F(PosStatsTest, DeriveEqualsTheStepsOneByOne) {
    std::vector<CPosRec> ps = Fixture();
    CPosStats all, steps;
    AddAll(all, ps);
    AddAll(steps, ps);
    all.Derive();
    // All columns are derived before any spread, as the spread values build on the profit and the
    // period of their column. DeriveSpread takes the column first and then the mode: all, winners
    // or losers.
    for (int c = 0; c < 3; ++c) steps.DeriveColumn(c);
    for (int m = 0; m < 3; ++m)
        for (int c = 0; c < 3; ++c) steps.DeriveSpread(c, m);
    // Exact equality, since both ways must run the same arithmetic.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 60; ++i) EXPECT_EQ(all.GetVal(c, i), steps.GetVal(c, i)) << c << "/" << i;
}

// Random sets (a fixed seed): whatever the positions, the all-positions column is the union of the
// long and short columns for every value defined as a count, sum or extreme.
TEST_F(PosStatsTest, ColumnZeroCombinesLongsAndShorts) {
    KlxSeedRandom(4711);
    for (int round = 0; round < 20; ++round) {
        std::vector<CPosRec> ps;
        const int n = 1 + KlxRandomBelow(60);
        CKLXDateTime t;
        t.SetDT(20230102, 93000);
        for (int i = 0; i < n; ++i) {
            // Moves the entry forward by one minute up to 3000 minutes, so the entries of a round
            // always increase.
            t.ShiftTime(60 * (1 + KlxRandomBelow(3000)));
            // Volumes from -100 to 100 include 0. Profits are quarters between -250 and 250, which
            // a float holds exactly.
            CPosRec p = QuickPos(t.GetDate(), t.GetTime(), KlxRandomBelow(50), KlxRandomBelow(201) - 100,
                                 static_cast<float>(KlxRandomBelow(2001) - 1000) / 4, i);
            p.fee = static_cast<float>(KlxRandomBelow(10)) / 2;
            // About one position in ten gets a result of 0, to bring the loser rule for zeros into
            // play.
            if (KlxRandomBelow(10) == 0) p.profit = 0;
            ps.push_back(p);
        }
        CPosStats st;
        AddAll(st, ps);
        st.Derive();
        SCOPED_TRACE(round);
        for (int i : {kCntGain, kCntLoss, kCntTrd, kPL, kGrossGain, kGrossLoss, kTotFee, kTrdDurTotal,
                      kGainDurSum, kLossDurSum})
            EXPECT_TRUE(Near(st.GetVal(0, i), st.GetVal(1, i) + st.GetVal(2, i))) << "value " << i;
        EXPECT_EQ(st.GetCount(0), n);
        // No check for an empty side is needed here: its largest gain and largest loss are 0,
        // which cannot beat a real one.
        EXPECT_EQ(st.GetVal(0, kMaxGainAmt), std::max(st.GetVal(1, kMaxGainAmt), st.GetVal(2, kMaxGainAmt)));
        EXPECT_EQ(st.GetVal(0, kMaxLossAmt), std::min(st.GetVal(1, kMaxLossAmt), st.GetVal(2, kMaxLossAmt)));
        EXPECT_EQ(st.GetVal(0, kDurMax), std::max(st.GetVal(1, kDurMax), st.GetVal(2, kDurMax)));
        // The shortest duration does need that check, because an empty side holds 0 and would win
        // the comparison. The start value lies far above any duration drawn.
        double shortest = 1e300;
        for (int c : {1, 2})
            shortest = st.GetCount(c) > 0 ? std::min(shortest, st.GetVal(c, kDurMin)) : shortest;
        EXPECT_EQ(st.GetVal(0, kDurMin), shortest);
        for (int c : {1, 2}) {
            // A side without positions has empty dates, which would break the comparison of the
            // first entries.
            if (st.GetCount(c) == 0) continue;
            EXPECT_LE(st.GetDate(0, PosDate::kFirstEntry)->GetDT(),
                      st.GetDate(c, PosDate::kFirstEntry)->GetDT());
            EXPECT_GE(st.GetDate(0, PosDate::kLastExit)->GetDT(), st.GetDate(c, PosDate::kLastExit)->GetDT());
        }
        ExpectMatchesReference(st, Reference(ps, 5000));
    }
}

TEST_F(PosStatsTest, ZeroResultIsALoserAndEndsARun) {
    std::vector<CPosRec> ps = {QuickPos(20240304, 100000, 1, 1, 10), QuickPos(20240305, 100000, 1, 1, 0),
                               QuickPos(20240306, 100000, 1, 1, 10)};
    CPosStats st;
    AddAll(st, ps);
    EXPECT_EQ(st.GetVal(0, kCntLoss), 1);
    // The zero in the middle cuts the winners into two runs of one.
    EXPECT_EQ(st.GetVal(0, kMaxGainCnt), 1);
    // The loser is counted, but 0 does not lie below the starting value of 0, so the largest loss
    // stays 0 and its date empty.
    EXPECT_EQ(st.GetVal(0, kMaxLossAmt), 0);
    EXPECT_TRUE(st.GetDate(0, PosDate::kMaxLoss)->IsEmpty());
}

TEST_F(PosStatsTest, VolumeZeroCountsAsLongButNotInTheLongSpread) {
    std::vector<CPosRec> ps = {QuickPos(20240304, 100000, 1, 0, 50), QuickPos(20240305, 100000, 1, 10, 10)};
    CPosStats st;
    AddAll(st, ps);
    st.Derive();
    // Both positions count as long with a profit of 60, but the spread sees just the 10. One value
    // has no deviation and is its own median, while over all positions the median of 50 and 10 is
    // 30.
    EXPECT_EQ(st.GetCount(1), 2);
    EXPECT_EQ(st.GetVal(1, kPL), 60);
    EXPECT_EQ(st.GetVal(1, kDevAmt), 0);  // one long of volume above 0
    EXPECT_EQ(st.GetVal(1, kMedTrdAmt), 10);
    EXPECT_EQ(st.GetVal(0, kMedTrdAmt), 30);
}

TEST_F(PosStatsTest, CappedRatiosAndEmptyResults) {
    {
        std::vector<CPosRec> one = {QuickPos(20240304, 100000, 30, 10, 100)};
        CPosStats st;
        AddAll(st, one);
        st.Derive();
        EXPECT_EQ(st.GetVal(0, kDevAmt), 0);
        // Cast to float before the comparison, because 9.999 as a float and as a double are
        // different numbers.
        EXPECT_FLOAT_EQ(static_cast<float>(st.GetVal(0, kSharpe)), 9.999f);
        EXPECT_FLOAT_EQ(static_cast<float>(st.GetVal(0, kMAR)), 9.999f);  // no drawdown
    }
    {
        std::vector<CPosRec> losers = {
            QuickPos(20240304, 100000, 3, 5, -10), QuickPos(20240305, 100000, 5, 5, -30),
            QuickPos(20240306, 100000, 4, 5, -20), QuickPos(20240307, 100000, 6, 5, -40)};
        CPosStats st;
        AddAll(st, losers);
        st.Derive();
        EXPECT_EQ(st.GetVal(0, kVolatityPer), 100);   // net loss
        // Sorted, the losers are -40, -30, -20 and -10, so the median is the mean of -30 and -20.
        EXPECT_EQ(st.GetVal(0, kMedLossAmt), -25);    // mean of the two middle losers
        EXPECT_TRUE(Near(st.GetVal(0, kDurMin), 3));  // the shortest position, not 0
        EXPECT_EQ(st.GetVal(0, kAvgGainAmt), 0);      // no winners: averages stay 0
        EXPECT_EQ(st.GetVal(0, kPF), 0);
    }
}

// Divisions by an empty period, an empty column, a capital or peak of 0: no value may become
// infinite or not a number.
TEST_F(PosStatsTest, NoValueIsEverInfiniteOrNaN) {
    auto allFinite = [](const CPosStats& st) {
        // Returns the column and index of the first value that is not finite, so that a failure
        // names the place.
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 60; ++i)
                if (!std::isfinite(st.GetVal(c, i))) return ::testing::AssertionFailure() << c << "/" << i;
        return ::testing::AssertionSuccess();
    };
    {
        CPosStats st;  // nothing added
        st.Derive();
        EXPECT_TRUE(allFinite(st));
        EXPECT_EQ(st.GetVal(0, kRetYr), 0);
    }
    {
        // Entry and exit in the same second: a period of 0 days.
        std::vector<CPosRec> ps = {QuickPos(20240304, 100000, 0, 10, 25),
                                   QuickPos(20240304, 100000, 0, -10, -5)};
        CPosStats st;
        AddAll(st, ps);
        st.Derive();
        EXPECT_TRUE(allFinite(st));
        for (int c = 0; c < 3; ++c)
            for (int i : {kRetYr, kTrdDurPer, kPLYr}) EXPECT_EQ(st.GetVal(c, i), 0) << c << "/" << i;
    }
    {
        // Starting equity 0: percent of the capital and of a peak at 0.
        std::vector<CPosRec> ps = {
            QuickPos(20240304, 100000, 5, 10, -25), QuickPos(20240305, 100000, 5, 10, 40),
            QuickPos(20240306, 100000, 5, 10, -60), QuickPos(20240307, 100000, 5, 0, 0)};
        // The return percent divides by the entry value, so a price of 0 puts that division to the
        // test as well.
        ps[0].entryPrice = 0;  // a return percent on no entry value
        CPosStats st;
        // Sets the starting capital to 0 and must come before the positions are added. The first
        // result of -25 is then a fall from a peak of 0.
        st.Reset(0);
        AddAll(st, ps);
        st.Derive();
        // The order by percent read below exists only after this call.
        st.SortByResult();
        EXPECT_TRUE(allFinite(st));
        // Comparing a number with itself fails for NaN and for nothing else.
        EXPECT_EQ(st.GetPosByPercent(3)->GetReturnPercent(), st.GetPosByPercent(3)->GetReturnPercent());
    }
}

// A calculation stack holds at most a million values; the statistics must not lose their
// deviations and medians beyond that.
TEST_F(PosStatsTest, DeviationAndMedianBeyondAMillionPositions) {
    const int n = 1000001;
    // Sized in full at the start and filled in place, so the addresses handed to the statistics
    // stay valid.
    std::vector<CPosRec> ps(n);
    CKLXDateTime entry;
    entry.SetDT(20200101, 100000);
    for (int i = 0; i < n; ++i) {
        CPosRec& p = ps[i];
        p.entry = entry;
        p.exit = entry;
        p.exit.ShiftTime(3600);
        p.volume = 1;
        p.profit = i % 2 == 0 ? 2.0f : -1.0f;  // 500001 winners, 500000 losers
    }
    CPosStats st;
    AddAll(st, ps);
    st.Derive();
    std::vector<double> all(ps.size());
    for (int i = 0; i < n; ++i) all[i] = ps[i].profit;
    // All volumes are 1, so the long column must show the same deviation as the column of all
    // positions.
    EXPECT_TRUE(Near(st.GetVal(0, kDevAmt), SampleDeviation(all)));
    EXPECT_TRUE(Near(st.GetVal(1, kDevAmt), SampleDeviation(all)));
    // In sorted order the 500000 losers come first, and the middle one of 1000001 values is
    // therefore the first winner.
    EXPECT_EQ(st.GetVal(0, kMedTrdAmt), 2);
    EXPECT_EQ(st.GetVal(0, kMedGainAmt), 2);
    EXPECT_EQ(st.GetVal(0, kMedLossAmt), -1);
    // All winners are equal, so their deviation is exactly 0 and rounding over half a million
    // values must not leave a remainder.
    EXPECT_EQ(st.GetVal(0, kDevGainAmt), 0);
    // The running profit lies 1.5 above the line after each winner and on it after each loser.
    EXPECT_TRUE(Near(st.GetVal(0, kVolatityAmt), 0.75, 1e-6));
}

TEST_F(PosStatsTest, PeakStatistics) {
    // Positions of six hours on consecutive days: +10, +10, -5, +20 make peaks at 0, 1 and 3.
    std::vector<CPosRec> ps;
    const float results[] = {10, 10, -5, 20};
    for (int i = 0; i < 4; ++i) ps.push_back(QuickPos(20240304 + i, 100000, 6, 1, results[i]));
    CPosStats on, off;
    // The same list is fed to both objects, with the peak switch as the only difference.
    AddAll(on, ps, 1);
    AddAll(off, ps, 0);
    EXPECT_EQ(on.GetVal(0, kPeakCount), 3);
    // Steps from peak to peak in positions: 0 for the first, then 1, then 2 across the loser.
    EXPECT_TRUE(Near(on.GetVal(0, kPeakTrd), (0 + 1 + 2) / 3.0));
    // The same steps in days: a quarter day from the first entry to its exit six hours later, then
    // from exit to exit.
    EXPECT_TRUE(Near(on.GetVal(0, kPeakDays), (0.25 + 1 + 2) / 3.0));
    EXPECT_EQ(on.GetVal(0, kPeakIndex), 3);
    EXPECT_EQ(on.GetVal(1, kPeakCount), 0);  // column 0 only
    for (int i : {kPeakTrd, kPeakDays, kPeakCount}) EXPECT_EQ(off.GetVal(0, i), 0);
    // The index of the last peak is kept even with the switch off, unlike the three averages and
    // counts above.
    EXPECT_EQ(off.GetVal(0, kPeakIndex), 3);
}

TEST_F(PosStatsTest, ResultOrders) {
    std::vector<CPosRec> ps = {
        QuickPos(20240304, 100000, 1, 10, 50, 1), QuickPos(20240305, 100000, 1, 10, 80, 2),
        QuickPos(20240306, 100000, 1, 10, 50, 3), QuickPos(20240307, 100000, 1, 100, 60, 4)};
    CPosStats st;
    AddAll(st, ps);
    // Both orders are made here; Add alone does not provide them. The returns rest on an entry
    // price of 100: 50 x 100 / (10 x 100) = 5 percent, and 60 on a volume of 100 gives 0.6.
    st.SortByResult();
    // Returns: 5%, 8%, 5%, 0.6%.
    const int byResult[] = {1, 3, 2, 0};   // 80, 60, then the two 50s with the larger bar number first
    const int byPercent[] = {1, 2, 0, 3};  // 8%, the two 5%s with the larger bar number first, 0.6%
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(st.GetPosByResult(i), &ps[byResult[i]]) << i;
        EXPECT_EQ(st.GetPosByPercent(i), &ps[byPercent[i]]) << i;
        // The sorts work on lists of their own, so the order that the equity and runs depend on is
        // not disturbed.
        EXPECT_EQ(st.GetPos(i), &ps[i]);  // the position list keeps its order
    }
    EXPECT_EQ(st.GetPosByResult(4), nullptr);
    EXPECT_EQ(st.GetPosByResult(-1), nullptr);
}

// The orders are made by SortByResult; once the set's list has changed they answer nothing until
// sorted again, never a deleted record or a list that misses a position.
TEST_F(PosStatsTest, ResultOrdersOfAChangedSetAnswerOnlyItsPositions) {
    struct Case {
        const char* name;
        int deleted;  // index of the position deleted after the sort, -1 for none
        int added;    // positions added after the sort (and the delete)
    };
    // The cases differ in what happens to the count. A delete shortens the list, an add lengthens
    // it, and a delete followed by an add brings it back to its old length, so comparing lengths
    // alone would not reveal the change.
    const Case cases[] = {{"delete", 1, 0}, {"delete the last", 3, 0}, {"add", -1, 1}, {"delete then add", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPosSet set;
        for (int i = 0; i < 4; ++i) set.AddPos(new CPosRec(QuickPos(20240304 + i, 100000, 1, 10, 10.0f * (i + 1), i)));
        // The orders are made before the set changes, which is what makes them out of date
        // afterwards.
        set.GetStats().SortByResult();
        if (c.deleted >= 0) {
            ASSERT_EQ(set.DeletePos(set.GetPos(c.deleted)), c.deleted);
        }
        for (int i = 0; i < c.added; ++i) set.AddPos(new CPosRec(QuickPos(20240310 + i, 100000, 1, 10, 100.0f, 9)));
        const CPosStats& st = set.GetStats();
        // Compares addresses and never reads through the pointer, so the question can be asked
        // even about a record that has been deleted.
        auto isMember = [&set](const CPosRec* p) {
            for (int j = 0; j < set.GetPosCount(); ++j)
                if (set.GetPos(j) == p) return true;
            return false;
        };
        // Runs one step past both ends, to include the two nearest indexes out of range.
        for (int i = -1; i <= st.GetPosCount(); ++i) {
            for (const CPosRec* p : {st.GetPosByResult(i), st.GetPosByPercent(i)})
                EXPECT_TRUE(!p || isMember(p)) << i;
        }
        // Sorted again, the orders list every position of the set once.
        set.GetStats().SortByResult();
        std::vector<const CPosRec*> byResult, byPercent, members;
        for (int i = 0; i < st.GetPosCount(); ++i) {
            byResult.push_back(st.GetPosByResult(i));
            byPercent.push_back(st.GetPosByPercent(i));
            members.push_back(set.GetPos(i));
        }
        // Sorted by address, because only the membership counts here. Comparing whole lists then
        // finds a missing position as well as one listed twice.
        for (auto* list : {&byResult, &byPercent, &members}) std::sort(list->begin(), list->end());
        EXPECT_EQ(byResult, members);
        EXPECT_EQ(byPercent, members);
    }
}

TEST_F(PosStatsTest, ResultOrdersAgreeWithTheComparisonFunctions) {
    KlxSeedRandom(7);
    std::vector<CPosRec> ps;
    for (int i = 0; i < 3000; ++i) {
        // Volumes and entry prices both include 0, and results repeat often among 3000 positions,
        // so the order is tested on missing returns and on ties.
        CPosRec p = QuickPos(20240304, 100000, 1, KlxRandomBelow(41) - 20,
                             static_cast<float>(KlxRandomBelow(201) - 100), KlxRandomBelow(50));
        p.entryPrice = static_cast<float>(KlxRandomBelow(4));  // 0 among them: no return percent
        ps.push_back(p);
    }
    CPosStats st;
    AddAll(st, ps);
    st.SortByResult();
    for (int i = 1; i < st.GetPosCount(); ++i) {
        CPosRec* a = st.GetPosByResult(i - 1);
        CPosRec* b = st.GetPosByResult(i);
        // The comparison functions take pointers to the list's elements, in the manner of qsort,
        // hence the addresses of a and b.
        ASSERT_LE(ComparePosByResult(&a, &b), 0) << i;
        a = st.GetPosByPercent(i - 1);
        b = st.GetPosByPercent(i);
        ASSERT_LE(ComparePosByPercent(&a, &b), 0) << i;
    }
}

TEST_F(PosStatsTest, FindPositionAtTime) {
    std::vector<CPosRec> ps = {QuickPos(20240304, 100000, 2, 1, 1), QuickPos(20240305, 100000, 2, 1, 1),
                               QuickPos(20240306, 100000, 2, 1, 1)};
    CPosStats st;
    CKLXDateTime t;
    t.SetDT(20240305, 110000);
    // An empty list has no answer and gives -1.
    EXPECT_EQ(st.FindPositionAtTime(&t, 1), -1);
    st.Add(&ps[0], 0, 0);
    t.SetDT(20300101, 0);
    EXPECT_EQ(st.FindPositionAtTime(&t, 1), 0);  // one position: whatever the time
    st.Add(&ps[1], 0, 0);
    st.Add(&ps[2], 0, 0);
    // The search gives the first position whose entry, or exit when byEntry is 0, is at or after
    // the time, and the last position if there is none. An entry at 10:00:00 is still found at
    // that second; one second later the answer moves on to the next position.
    const struct {
        int date, time, byEntry, index;
    } cases[] = {{20240101, 0, 1, 0},      {20240305, 100000, 1, 1}, {20240305, 100001, 1, 2},
                 {20240305, 110000, 0, 1}, {20240305, 120001, 0, 2}, {20240401, 0, 0, 2}};
    for (const auto& c : cases) {
        t.SetDT(static_cast<uint32_t>(c.date), static_cast<uint32_t>(c.time));
        EXPECT_EQ(st.FindPositionAtTime(&t, c.byEntry), c.index) << c.date << " " << c.time;
    }
}

TEST_F(PosStatsTest, JoinRootRewritesFuturesContracts) {
    const struct {
        // A contract month letter with a two-digit year is cut off, as is everything from a hyphen
        // on, and the root comes back in capitals behind an "@". CLZ3, with one digit, stays as it
        // is. A long root is cut so that the joined symbol has at most nine characters.
        const char* symbol;
        const char* joined;
    } cases[] = {{"ESZ19", "@ES"},           {"@NQH20", "@NQ"},          {"ES-DEC", "@ES"}, {"esz19", "@ES"},
                 {"GCQ24=F", "@GC"},         {"EURUSD", "EURUSD"},       {"AAPL", "AAPL"},  {"CLZ3", "CLZ3"},
                 {"ABCDEFGZ19", "@ABCDEFG"}, {"ABCDEFGHI-", "@ABCDEFGH"}};
    for (const auto& c : cases) {
        CPosRec joined = QuickPos(20240304, 100000, 1, 1, 1, 0, c.symbol);
        // Copied before the first Add, because Add rewrites the symbol in the caller's record.
        CPosRec kept = joined;
        CPosStats st;
        st.Add(&joined, 1, 0);
        st.Add(&kept, 0, 0);
        // Built from the length and not read as a C string, so the check does not rely on a
        // terminating zero in the symbol field.
        EXPECT_EQ(std::string(joined.symbol, static_cast<size_t>(joined.SymbolLen())), c.joined) << c.symbol;
        EXPECT_EQ(std::string(kept.symbol, static_cast<size_t>(kept.SymbolLen())), c.symbol);
    }
}

TEST_F(PosStatsTest, CopyPositionsMakesOwnedCopies) {
    std::vector<CPosRec> ps = Fixture();
    CPosStats from, to;
    AddAll(from, ps);
    EXPECT_EQ(to.CopyPositions(from), static_cast<int>(ps.size()));
    for (int i = 0; i < to.GetPosCount(); ++i) {
        EXPECT_NE(to.GetPos(i), from.GetPos(i));
        EXPECT_EQ(std::memcmp(to.GetPos(i), from.GetPos(i), sizeof(CPosRec)), 0);
        // The copies belong to the caller of CopyPositions, so the test frees them itself.
        delete to.GetPos(i);
    }
    // The list still holds the addresses of the freed copies and has to be emptied before the
    // object is used again or goes away.
    to.RemoveAll();
}

// Every value and date of a fixed list of 5001 positions (winners, losers, results of 0, longs,
// shorts and volumes of 0 over some years), of the set's statistics and of every group's, pinned to
// the bit by a digest: any change of the arithmetic shows here. Each group's statistics also equal,
// bit for bit, those of a fresh object given the group's positions one by one.
uint64_t Digest(uint64_t h, const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    // FNV-1a: first the exclusive or, then the multiplication. The running value comes in as h and
    // goes out again, so calls can be chained over many objects.
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

uint64_t StatsDigest(uint64_t h, const CPosStats& st) {
    // The order of the walk, values before dates within each column, is part of the digest;
    // changing it would change the pinned numbers without any change in the statistics.
    for (int c = 0; c < CPosStats::kColumns; ++c) {
        for (int v = 0; v < PosVal::kCount; ++v) {
            const double x = st.GetVal(c, v);
            // Hashes the bytes of the double itself, so a difference in the last bit shows, and so
            // does 0 against -0.
            h = Digest(h, &x, sizeof x);
        }
        for (int d = 0; d < PosDate::kCount; ++d) {
            const int64_t t = st.GetDate(c, d)->GetDT();
            h = Digest(h, &t, sizeof t);
        }
    }
    return h;
}

TEST_F(PosStatsTest, StatisticsOfAFixedListArePinnedToTheBit) {
    std::minstd_rand draw(5001);  // a generator of the test's own, which nothing else draws from
    auto below = [&](int k) { return static_cast<int>(draw() % static_cast<unsigned>(k)); };
    const char* symbols[] = {"ES", "NQ", "AAPL", "IBM"};
    const char* labels[] = {"A", "B", ""};
    CPosSet set;
    CKLXDateTime entry;
    entry.SetDT(20190102, 93000);
    for (int i = 0; i < 5001; ++i) {
        // The step is at least ten minutes, so no two entries share a moment and the sort has one
        // possible result.
        entry.ShiftTime(600 + below(40000));
        const int volume = below(7) - 3;
        const float profit = static_cast<float>(below(4001) - 1900) / 4;
        // Date, time and duration are placeholders here; the entry and exit are set in the lines
        // below. The draws must keep their number and order, since one more or less would shift
        // the rest of the list and both digests.
        CPosRec p = QuickPos(20190102, 93000, 0, volume, profit, i, symbols[below(4)]);
        p.entry = entry;
        p.exit = entry;
        p.exit.ShiftTime(60 + below(200000));
        p.fee = static_cast<float>(below(300)) / 100;
        p.SetLabel(labels[below(3)]);
        set.AddPos(new CPosRec(p));
    }
    // Sorting, deriving and grouping in this sequence: the groups are built from a set already in
    // its final order.
    set.SortPos();
    set.GetStats().Derive();
    CTxt error;
    ASSERT_EQ(set.BuildGroups(error, 0), 0);

    uint64_t h = StatsDigest(1469598103934665603ull, set.GetStats());
    EXPECT_EQ(h, 0x5a4a11d9e4100701ull) << std::hex << h;
    // Makes sure that the loop below covers a large number of groups.
    ASSERT_GT(set.GetGroupCount(), 1000);
    for (int g = 0; g < set.GetGroupCount(); ++g) {
        const CPosStats& st = set.GetGroup(g)->stats;
        h = StatsDigest(h, st);
        // Takes the group's own capital and base rate, so that a difference can only come from the
        // positions and the arithmetic.
        CPosStats fresh(static_cast<float>(st.GetVal(0, kEquStart)), st.GetBaseRate());
        for (int i = 0; i < st.GetPosCount(); ++i) fresh.Add(st.GetPos(i), 0, 0);
        // An object that received no positions is compared as it was constructed, without the
        // derive step.
        if (st.GetPosCount() > 0) fresh.Derive();
        for (int c = 0; c < CPosStats::kColumns; ++c)
            for (int v = 0; v < PosVal::kCount; ++v) {
                const double x = st.GetVal(c, v), y = fresh.GetVal(c, v);
                // Compares bits, where a plain comparison would let 0 and -0 pass as equal.
                ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0) << "group " << g << " column " << c << " value " << v;
            }
    }
    // Continues the digest of the set's statistics through every group in turn, so the order of
    // the groups is pinned as well. A failure prints the new value in hex.
    EXPECT_EQ(h, 0xd71844461c448a71ull) << std::hex << h;
}

TEST_F(PosStatsTest, KeyTable) {
    // The answer is the row number in the table, or -1 for an unknown key. An empty key is not
    // found either, although the separator rows have one.
    EXPECT_EQ(FindPosStatKey("$PL"), 0);
    EXPECT_EQ(FindPosStatKey("$DevLossPer"), 66);
    EXPECT_EQ(FindPosStatKey("$Nothing"), -1);
    EXPECT_EQ(FindPosStatKey(""), -1);
    int separators = 0;
    for (const CPosStatKey& row : g_posStatKeys) {
        if (!row.key[0]) {
            ++separators;
            EXPECT_EQ(row.value, -1);
            EXPECT_EQ(row.date, -1);
            continue;
        }
        // The two ranges are joined by "not equal", which for truth values means that exactly one
        // holds: a row names a value or a date, never both and never neither.
        EXPECT_TRUE((row.value >= 0 && row.value < 52) != (row.date >= 0 && row.date < 8)) << row.key;
    }
    EXPECT_EQ(separators, 7);
}

}  // namespace

// Return per year, Sharpe and MAR of a set worked out on paper, with the base rate of the settings
// file as a user writes it: +100 and -50 on 5000 over exactly 365.25 days (one year). Return per year
// 50 x 100 / 5000 = 1 %; sample deviation 106.066, so vol = sqrt(12) x 106.066 x 100 / 5000 =
// 7.34847; Sharpe (1 - 0.5) / 7.34847 = 0.068041; the drawdown -50 from the peak 5100 is -0.980392 %,
// so MAR = 1 / 0.980392 = 1.02.
TEST_F(PosStatsTest, ReturnSharpeAndMarByHandWithTheBaseRateOfTheSettings) {
    // Written as a plain file, past the ini functions, to test the text as it would stand after
    // editing by hand.
    std::FILE* ini = std::fopen(KlxIniFileName().c_str(), "wb");
    ASSERT_NE(ini, nullptr);
    std::fputs("[Vostrel]\r\nBaseRate=0.5\r\n", ini);
    std::fclose(ini);
    // Drops what is held in memory for this file, so that the next read takes the new text. It has
    // to happen before the set is built, because the base rate is read from the settings.
    IniStoreForget(KlxIniFileName().c_str());

    CPosSet set;
    set.AddPos(new CPosRec(QuickPos(20230102, 0, 12, 10, 100)));
    // The 5166 hours are 215.25 days. The quarter day brings the period from the first entry to
    // exactly 365.25 days, so the yearly return equals the plain return.
    set.AddPos(new CPosRec(QuickPos(20230601, 0, 5166, 10, -50)));  // exit 2024-01-02 06:00
    set.SortPos();
    set.GetStats().Derive();
    const CPosStats& st = set.GetStats();
    // Checked first because the return per year, and through it both ratios, depends on this
    // period.
    EXPECT_TRUE(Near(st.GetVal(0, kTrdRngDay), 365.25)) << st.GetVal(0, kTrdRngDay);
    EXPECT_TRUE(Near(st.GetVal(0, kRetYr), 1.0)) << st.GetVal(0, kRetYr);
    EXPECT_TRUE(Near(st.GetVal(0, kMaxDDPer), -0.980392)) << st.GetVal(0, kMaxDDPer);
    EXPECT_TRUE(Near(st.GetVal(0, kSharpe), 0.068041)) << st.GetVal(0, kSharpe);
    EXPECT_TRUE(Near(st.GetVal(0, kMAR), 1.02)) << st.GetVal(0, kMAR);
}
