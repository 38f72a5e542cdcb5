// The derive step of the statistics: averages and ratios of each column, then the spread values
// (deviations, medians, volatility and the yearly values) of every column in three modes.
//
// The spread values are computed from plain arrays of the results, sized by the list, so they hold
// for any number of positions (a calculation stack would stop at a million values). Their
// arithmetic is that of the calculation stack: sums in double precision, the mean stored as a
// float, results as floats; the median is the middle value or the mean of the two middle values.
#include <algorithm>
#include <cmath>
#include <vector>

#include "positions/PosArrays.h"
#include "positions/PosRec.h"
#include "positions/PosStats.h"

using namespace PosVal;

namespace {

constexpr double kYearsPerDay = 1.0 / 365.25;
constexpr float kCappedRatio = 9.999f;  // Sharpe and MAR when they have no divisor

// The results of one column, split into winners and losers. Every winner is above 0 and every
// loser at or below it, so all results in ascending order are the losers in order, then the
// winners in order: the statistics of the whole column come from the two parts without a third
// copy.
struct SplitResults {
    std::vector<float> wins;
    std::vector<float> losses;
};

// Sample standard deviation (divisor n - 1) of the values of both parts around their float mean;
// 0 for fewer than 2 values.
float SampleDeviation(const std::vector<float>& a, const std::vector<float>& b = {}) {
    const size_t n = a.size() + b.size();
    if (n < 2) return 0;
    double sum = 0;
    for (float x : a) sum += x;
    for (float x : b) sum += x;
    const float mean = static_cast<float>(sum / static_cast<double>(n));
    double squares = 0;
    for (const std::vector<float>* part : {&a, &b}) {
        for (float x : *part) {
            const double d = static_cast<double>(x) - mean;
            squares += d * d;
        }
    }
    return static_cast<float>(std::sqrt(squares / static_cast<double>(n - 1)));
}

// A value that is not a number sorts last, so a selection keeps a strict order.
bool LessNaNLast(float a, float b) { return a < b || (b != b && a == a); }

// The k-th smallest value (0-based); reorders v around it.
float SelectAt(std::vector<float>& v, size_t k, bool hasNaN) {
    const auto at = v.begin() + static_cast<std::ptrdiff_t>(k);
    if (hasNaN)
        std::nth_element(v.begin(), at, v.end(), LessNaNLast);
    else
        std::nth_element(v.begin(), at, v.end());
    return *at;
}

// After SelectAt(v, k): the largest value before index k.
float MaxBefore(const std::vector<float>& v, size_t k, bool hasNaN) {
    const auto end = v.begin() + static_cast<std::ptrdiff_t>(k);
    return hasNaN ? *std::max_element(v.begin(), end, LessNaNLast) : *std::max_element(v.begin(), end);
}

float MeanOfTwo(float a, float b) { return static_cast<float>((static_cast<double>(a) + b) / 2); }

// The middle value, or the mean of the two middle values; 0 when empty.
float Median(std::vector<float>& v, bool hasNaN) {
    if (v.empty()) return 0;
    const size_t u = v.size() / 2;
    const float upper = SelectAt(v, u, hasNaN);
    return v.size() % 2 ? upper : MeanOfTwo(MaxBefore(v, u, hasNaN), upper);
}

// The median of all results of a column from its two parts.
float MedianOfAll(SplitResults& r, bool hasNaN) {
    if (hasNaN) {  // a loser that is not a number sorts after the winners: select on one copy
        std::vector<float> all(r.losses);
        all.insert(all.end(), r.wins.begin(), r.wins.end());
        return Median(all, true);
    }
    const size_t losers = r.losses.size();
    const size_t n = losers + r.wins.size();
    if (n == 0) return 0;
    const size_t u = n / 2;
    if (u < losers) {
        const float upper = SelectAt(r.losses, u, false);
        return n % 2 ? upper : MeanOfTwo(MaxBefore(r.losses, u, false), upper);
    }
    const float upper = SelectAt(r.wins, u - losers, false);
    if (n % 2) return upper;
    // The value below: an earlier winner, or the largest loser when upper is the smallest winner.
    const float lower = u > losers ? MaxBefore(r.wins, u - losers, false)
                                   : *std::max_element(r.losses.begin(), r.losses.end());
    return MeanOfTwo(lower, upper);
}

// a / b, or 0 when b is 0: the defined result of a division by an empty count or period.
double Ratio(double a, double b) { return b != 0 ? a / b : 0; }

}  // namespace

// visit(i, p) for every position of the list in order (missing entries passed over).
template <class Visit>
void CPosStats::ForEachPos(Visit visit) const {
    if (m_indexed) {
        const int n = m_index.GetSize();
        const int limit = m_indexed->GetSize();
        // A second reader runs ahead of the first to ask for the records early.
        CPosIndexList::Reader reader(m_index), ahead(m_index);
        const int lead = n < POS_PREFETCH_AHEAD ? n : POS_PREFETCH_AHEAD;
        for (int i = 0; i < lead; ++i) ahead.Next();
        for (int i = 0; i < n; ++i) {
            if (i + lead < n) {
                const int next = ahead.Next();
                if (next >= 0 && next < limit) __builtin_prefetch(m_indexed->GetAt(next));
            }
            const int k = reader.Next();
            const CPosRec* p = k >= 0 && k < limit ? static_cast<const CPosRec*>(m_indexed->GetAt(k)) : nullptr;
            if (p) visit(i, p);
        }
        return;
    }
    const int n = m_positions.GetSize();
    for (int i = 0; i < n; ++i) {
        PrefetchPos(m_positions, i + POS_PREFETCH_AHEAD);
        const CPosRec* p = m_positions[i];
        if (p) visit(i, p);
    }
}

void CPosStats::Derive() {
    for (int c = 0; c < kColumns; ++c) DeriveColumn(c);
    bool all[kColumns][3];
    for (auto& column : all)
        for (bool& mode : column) mode = true;
    Spread(all);
}

void CPosStats::DeriveColumn(int column) {
    if (column < 0 || column >= kColumns) return;
    double* v = m_values[column];
    const int n = GetCount(column);
    v[kCntTrd] = n;
    if (n > 0) {
        v[kProb] = v[kCntGain] * 100 / n;
        v[kAvgTrdAmt] = (v[kGrossLoss] + v[kGrossGain]) / n;
        v[kDurTrdAvg] = v[kTrdDurTotal] * 24 / n;
        v[kTrdRngDay] =
            m_dates[column][PosDate::kFirstEntry].GetDiffDays(&m_dates[column][PosDate::kLastExit]);
        v[kTrdRngYr] = v[kTrdRngDay] * kYearsPerDay;
        v[kTrdDurPer] = Ratio(v[kTrdDurTotal] * 100, v[kTrdRngDay]);
    }
    if (v[kCntLoss] > 0) {
        v[kAvgLossAmt] = v[kGrossLoss] / v[kCntLoss];
        v[kDurLossAvg] = v[kLossDurSum] / v[kCntLoss];
    }
    if (v[kCntGain] > 0) {
        v[kAvgGainAmt] = v[kGrossGain] / v[kCntGain];
        v[kDurGainAvg] = v[kGainDurSum] / v[kCntGain];
    }
    if (v[kGrossLoss] < 0) v[kPF] = -(v[kGrossGain] / v[kGrossLoss]);
    if (v[kAvgLossAmt] < 0) v[kPFAvg] = -(v[kAvgGainAmt] / v[kAvgLossAmt]);
}

void CPosStats::DeriveSpread(int column, int mode) {
    if (column < 0 || column >= kColumns || mode < 0 || mode > 2) return;
    bool wanted[kColumns][3] = {};
    wanted[column][mode] = true;
    Spread(wanted);
}

// One pass over the list collects the results of every wanted column, split into winners and
// losers, and the running distance from the straight line to the net profit (mode 0); then each
// wanted combination is finished in mode order, so that mode 2 finds the median winner of mode 1.
void CPosStats::Spread(const bool wanted[kColumns][3]) {
    const int n = GetPosCount();
    SplitResults results[kColumns];
    bool needed[kColumns];
    // The straight line and the running profit in double precision: over a million positions
    // single-precision sums would drift by whole units.
    float net[kColumns];
    double cum[kColumns] = {}, distance[kColumns] = {};
    int taken[kColumns] = {};
    for (int c = 0; c < kColumns; ++c) {
        net[c] = static_cast<float>(m_values[c][kPL]);
        needed[c] = wanted[c][0] || wanted[c][1] || wanted[c][2];
        if (!needed[c]) continue;
        results[c].wins.reserve(static_cast<size_t>(std::min(static_cast<int>(m_values[c][kCntGain]), n)));
        results[c].losses.reserve(static_cast<size_t>(std::min(static_cast<int>(m_values[c][kCntLoss]), n)));
    }

    const double count = n;
    bool hasNaN = false;
    ForEachPos([&](int i, const CPosRec* p) {
        const float r = p->profit;
        hasNaN |= r != r;
        const int side = p->volume > 0 ? 1 : (p->volume < 0 ? 2 : 0);  // volume 0: column 0 only
        const int columns[2] = {0, side};
        for (int k = 0; k < (side == 0 ? 1 : 2); ++k) {
            const int c = columns[k];
            if (!needed[c]) continue;
            (r > 0 ? results[c].wins : results[c].losses).push_back(r);
            if (wanted[c][0]) {
                cum[c] += r;
                distance[c] += std::fabs((i + 1) * static_cast<double>(net[c]) / count - cum[c]);
                ++taken[c];
            }
        }
    });

    bool needBase = false;
    for (int c = 0; c < kColumns; ++c) needBase |= wanted[c][0];
    const double baseRate = needBase ? m_baseRate : 0;
    const double s0 = m_values[0][kEquStart];

    for (int m = 0; m < 3; ++m) {
        for (int c = 0; c < kColumns; ++c) {
            if (!wanted[c][m]) continue;
            double* v = m_values[c];
            SplitResults& r = results[c];
            const double years = v[kTrdRngDay] * kYearsPerDay;
            v[kPLYr] = Ratio(net[c], years);
            if (m == 0) {
                if (taken[c] > 0) v[kVolatityAmt] = distance[c] / count;
                v[kVolatityPer] = taken[c] == 0 || net[c] <= 0 ? 100 : v[kVolatityAmt] * 100 / net[c];
            }
            const float deviation =
                m == 0 ? SampleDeviation(r.losses, r.wins) : SampleDeviation(m == 1 ? r.wins : r.losses);
            v[kDevAmt + m] = deviation;
            v[kDevPer + m] = Ratio(deviation * 100.0, s0);
            v[kMedTrdAmt + m] = m == 0 ? MedianOfAll(r, hasNaN) : Median(m == 1 ? r.wins : r.losses, hasNaN);
            if (m == 2 && v[kMedLossAmt] < 0) v[kPFMed] = -(v[kMedGainAmt] / v[kMedLossAmt]);
            if (m == 0) {
                v[kRetYr] = Ratio(Ratio((v[kEqu] - s0) * 100, s0), years);
                const double volatility = Ratio(std::sqrt(12.0) * deviation * 100, s0);
                v[kSharpe] = volatility > 0 ? (v[kRetYr] - baseRate) / volatility : kCappedRatio;
                v[kMAR] = v[kMaxDDPer] < 0 ? -(v[kRetYr] / v[kMaxDDPer]) : kCappedRatio;
            }
        }
    }
}
