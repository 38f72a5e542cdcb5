// The derive step of the statistics: averages and ratios of each column, then the spread values
// (deviations, medians, volatility and the yearly values) of every column in three modes.
//
// The spread values are computed from plain arrays of the results, sized by the list, so they hold
// for any number of positions (a calculation stack would stop at a million values). Their
// arithmetic is that of the calculation stack: sums in double precision, the mean stored as a
// float, results as floats; the median is the middle value or the mean of the two middle values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// SampleDeviation of all results (the losers, then the winners), of the winners alone and of the
// losers alone, with every sum taken in the same order, so the same to the bit: the sum of the
// losers is the first part of the sum of all, and each pass carries two sums side by side, so that
// the parts are read four times instead of ten.
struct Deviations {
    float all = 0, wins = 0, losses = 0;
};

Deviations SampleDeviations(const SplitResults& r) {
    const size_t losers = r.losses.size(), winners = r.wins.size(), n = losers + winners;
    double sumLosses = 0;
    for (float x : r.losses) sumLosses += x;
    double sumAll = sumLosses, sumWins = 0;
    for (float x : r.wins) {
        sumAll += x;
        sumWins += x;
    }
    auto meanOf = [](double sum, size_t count) {
        return count > 0 ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
    };
    const float meanAll = meanOf(sumAll, n), meanWins = meanOf(sumWins, winners),
                meanLosses = meanOf(sumLosses, losers);
    double squaresAll = 0, squaresWins = 0, squaresLosses = 0;
    for (float x : r.losses) {
        const double d = static_cast<double>(x) - meanAll;
        squaresAll += d * d;
        const double e = static_cast<double>(x) - meanLosses;
        squaresLosses += e * e;
    }
    for (float x : r.wins) {
        const double d = static_cast<double>(x) - meanAll;
        squaresAll += d * d;
        const double e = static_cast<double>(x) - meanWins;
        squaresWins += e * e;
    }
    auto deviationOf = [](double squares, size_t count) {
        return count < 2 ? 0.0f : static_cast<float>(std::sqrt(squares / static_cast<double>(count - 1)));
    };
    return {deviationOf(squaresAll, n), deviationOf(squaresWins, winners), deviationOf(squaresLosses, losers)};
}

// A value that is not a number sorts last, so a selection keeps a strict order.
bool LessNaNLast(float a, float b) { return a < b || (b != b && a == a); }

// How the results of a column compare. Plain: no value that is not a number and no -0, so that
// values that compare equal are the same bits and the order of the bits is the order of the values.
struct ResultOrder {
    bool hasNaN = false;
    bool plain = true;
};

// The bits of a float as a number in the order of the values (for neither a NaN nor -0).
uint32_t OrderKey(float x) {
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u & 0x80000000u ? ~u : u | 0x80000000u;
}

float FromOrderKey(uint32_t key) {
    const uint32_t u = key & 0x80000000u ? key & 0x7FFFFFFFu : ~key;
    float x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// Below this many values a selection by comparisons costs no more than counting bits.
constexpr size_t kCountingFrom = 2048;

struct Middle {
    float value;  // the k-th smallest
    float below;  // the (k-1)-th smallest, when asked for (k > 0)
};

// The k-th smallest of plain values (and the one below it) from the bits of the values, without
// reordering them: the keys are counted by their top 11 bits, then the next 11, then the last 10,
// each round among the keys that share the bits found so far. A handful of passes over the values
// instead of the many unpredictable comparisons of a selection by comparisons.
Middle CountingSelect(const std::vector<float>& v, size_t k, bool wantBelow) {
    constexpr int kShift[3] = {21, 10, 0};
    constexpr uint32_t kMask[3] = {0x7FF, 0x7FF, 0x3FF};
    std::vector<uint32_t> candidates;
    uint32_t prefix = 0;
    size_t rank = k, less = 0;
    for (int round = 0; round < 3; ++round) {
        uint32_t count[2048] = {};
        const int shift = kShift[round];
        const uint32_t mask = kMask[round];
        if (round == 0) {
            for (const float x : v) ++count[OrderKey(x) >> shift];
        } else {
            for (const uint32_t key : candidates) ++count[(key >> shift) & mask];
        }
        uint32_t bucket = 0;
        size_t before = 0;
        while (before + count[bucket] <= rank) before += count[bucket++];
        rank -= before;
        less += before;
        prefix |= bucket << shift;
        if (round == 0) {
            candidates.reserve(count[bucket]);
            for (const float x : v) {
                const uint32_t key = OrderKey(x);
                if (key >> shift == bucket) candidates.push_back(key);
            }
        } else if (round == 1) {
            size_t kept = 0;
            for (const uint32_t key : candidates)
                if (((key >> shift) & mask) == bucket) candidates[kept++] = key;
            candidates.resize(kept);
        }
    }
    Middle m{FromOrderKey(prefix), FromOrderKey(prefix)};
    // The one below is the same value unless exactly k values lie below it: then it is their largest.
    if (wantBelow && less == k) {
        uint32_t largest = 0;
        for (const float x : v) {
            const uint32_t key = OrderKey(x);
            if (key < prefix && key > largest) largest = key;
        }
        m.below = FromOrderKey(largest);
    }
    return m;
}

// The k-th smallest value (0-based) and, when wantBelow (k > 0), the largest value below index k
// once the values are in order. A selection by comparisons reorders v.
Middle SelectAt(std::vector<float>& v, size_t k, bool wantBelow, const ResultOrder& order) {
    if (order.plain && v.size() >= kCountingFrom) return CountingSelect(v, k, wantBelow);
    const auto at = v.begin() + static_cast<std::ptrdiff_t>(k);
    if (order.hasNaN)
        std::nth_element(v.begin(), at, v.end(), LessNaNLast);
    else
        std::nth_element(v.begin(), at, v.end());
    Middle m{*at, *at};
    if (wantBelow)
        m.below = order.hasNaN ? *std::max_element(v.begin(), at, LessNaNLast) : *std::max_element(v.begin(), at);
    return m;
}

float MeanOfTwo(float a, float b) { return static_cast<float>((static_cast<double>(a) + b) / 2); }

// The middle value, or the mean of the two middle values; 0 when empty.
float Median(std::vector<float>& v, const ResultOrder& order) {
    if (v.empty()) return 0;
    const size_t u = v.size() / 2;
    const bool even = v.size() % 2 == 0;
    const Middle m = SelectAt(v, u, even, order);
    return even ? MeanOfTwo(m.below, m.value) : m.value;
}

// The median of all results of a column from its two parts.
float MedianOfAll(SplitResults& r, const ResultOrder& order) {
    if (order.hasNaN) {  // a loser that is not a number sorts after the winners: select on one copy
        std::vector<float> all(r.losses);
        all.insert(all.end(), r.wins.begin(), r.wins.end());
        return Median(all, order);
    }
    const size_t losers = r.losses.size();
    const size_t n = losers + r.wins.size();
    if (n == 0) return 0;
    const size_t u = n / 2;
    const bool even = n % 2 == 0;
    if (u < losers) {
        const Middle m = SelectAt(r.losses, u, even, order);
        return even ? MeanOfTwo(m.below, m.value) : m.value;
    }
    // The value below: an earlier winner, or the largest loser when upper is the smallest winner.
    const Middle m = SelectAt(r.wins, u - losers, even && u > losers, order);
    if (!even) return m.value;
    const float lower = u > losers ? m.below : *std::max_element(r.losses.begin(), r.losses.end());
    return MeanOfTwo(lower, m.value);
}

// a / b, or 0 when b is 0: the defined result of a division by an empty count or period.
double Ratio(double a, double b) { return b != 0 ? a / b : 0; }

}  // namespace

// visit(i, r, side) for every position of the list in order (missing entries passed over): its
// result r and its side (1 volume above 0, 2 below, 0 for 0), from inputs when they are given for
// the list of indexes, else from the records.
template <class Visit>
void CPosStats::ForEachResult(Visit visit, const CPosStatsInputs* inputs) const {
    auto sideOf = [](const CPosRec* p) { return p->volume > 0 ? 1 : (p->volume < 0 ? 2 : 0); };
    if (m_indexed && inputs) {
        const int n = m_index.GetSize();
        const int limit = std::min(m_indexed->GetSize(), static_cast<int>(inputs->side.size()));
        CPosIndexList::Reader reader(m_index);
        for (int i = 0; i < n; ++i) {
            const int k = reader.Next();
            if (k < 0 || k >= limit) continue;
            const int side = inputs->side[static_cast<size_t>(k)];
            if (side >= 0) visit(i, inputs->profit[static_cast<size_t>(k)], side);
        }
        return;
    }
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
            if (p) visit(i, p->profit, sideOf(p));
        }
        return;
    }
    const int n = m_positions.GetSize();
    for (int i = 0; i < n; ++i) {
        PrefetchPos(m_positions, i + POS_PREFETCH_AHEAD);
        const CPosRec* p = m_positions[i];
        if (p) visit(i, p->profit, sideOf(p));
    }
}

void CPosStats::Derive(const CPosStatsInputs* inputs) {
    for (int c = 0; c < kColumns; ++c) DeriveColumn(c);
    bool all[kColumns][3];
    for (auto& column : all)
        for (bool& mode : column) mode = true;
    Spread(all, inputs);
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
    Spread(wanted, nullptr);
}

// One pass over the list collects the results of every wanted column, split into winners and
// losers, and the running distance from the straight line to the net profit (mode 0); then each
// wanted combination is finished in mode order, so that mode 2 finds the median winner of mode 1.
void CPosStats::Spread(const bool wanted[kColumns][3], const CPosStatsInputs* inputs) {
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
    ResultOrder order;
    ForEachResult([&](int i, float r, int side) {
        order.hasNaN |= r != r;
        order.plain &= r == r && !(r == 0 && std::signbit(r));
        const int columns[2] = {0, side};  // volume 0: column 0 only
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
    }, inputs);

    bool needBase = false;
    for (int c = 0; c < kColumns; ++c) needBase |= wanted[c][0];
    const double baseRate = needBase ? m_baseRate : 0;
    const double s0 = m_values[0][kEquStart];

    // The deviations of all three modes of a column at once, where all three are wanted.
    Deviations deviations[kColumns];
    for (int c = 0; c < kColumns; ++c)
        if (wanted[c][0] && wanted[c][1] && wanted[c][2]) deviations[c] = SampleDeviations(results[c]);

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
            const bool allModes = wanted[c][0] && wanted[c][1] && wanted[c][2];
            const Deviations& d = deviations[c];
            const float deviation = allModes ? (m == 0 ? d.all : (m == 1 ? d.wins : d.losses))
                                  : m == 0   ? SampleDeviation(r.losses, r.wins)
                                             : SampleDeviation(m == 1 ? r.wins : r.losses);
            v[kDevAmt + m] = deviation;
            v[kDevPer + m] = Ratio(deviation * 100.0, s0);
            v[kMedTrdAmt + m] = m == 0 ? MedianOfAll(r, order) : Median(m == 1 ? r.wins : r.losses, order);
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
