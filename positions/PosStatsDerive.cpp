// The derive step of the statistics: averages and ratios of each column, then the spread values
// (deviations, medians, volatility and the yearly values) of every column in three modes.
//
// The spread values are computed from plain arrays of the results, sized by the list, so they hold
// for any number of positions (a calculation stack would stop at a million values). Their
// arithmetic is that of the calculation stack: sums in double precision, the mean stored as a
// float, results as floats.
#include <algorithm>
#include <cmath>
#include <vector>

#include "positions/PosIni.h"
#include "positions/PosRec.h"
#include "positions/PosStats.h"

using namespace PosVal;

namespace {

constexpr double kYearsPerDay = 1.0 / 365.25;
constexpr float kCappedRatio = 9.999f;  // Sharpe and MAR when they have no divisor

// Sample standard deviation (divisor n - 1) around the float mean; 0 for fewer than 2 values.
float SampleDeviation(const std::vector<float>& v) {
    const size_t n = v.size();
    if (n < 2) return 0;
    double sum = 0;
    for (float x : v) sum += x;
    const float mean = static_cast<float>(sum / static_cast<double>(n));
    double squares = 0;
    for (float x : v) {
        const double d = static_cast<double>(x) - mean;
        squares += d * d;
    }
    return static_cast<float>(std::sqrt(squares / static_cast<double>(n - 1)));
}

// The middle value, or the mean of the two middle values; 0 when empty. Reorders v. A value that
// is not a number sorts last, so the selection stays a strict order.
float Median(std::vector<float>& v) {
    if (v.empty()) return 0;
    auto less = [](float a, float b) { return a < b || (b != b && a == a); };
    const auto upper = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), upper, v.end(), less);
    if (v.size() % 2) return *upper;
    const float lower = *std::max_element(v.begin(), upper, less);
    return static_cast<float>((static_cast<double>(lower) + *upper) / 2);
}

// a / b, or 0 when b is 0: the defined result of a division by an empty count or period.
double Ratio(double a, double b) { return b != 0 ? a / b : 0; }

}  // namespace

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

// One pass over the list collects the results of every wanted column and mode and the running
// distance from the straight line to the net profit (mode 0); then each combination is finished in
// mode order, so that mode 2 finds the median winner of mode 1.
void CPosStats::Spread(const bool wanted[kColumns][3]) {
    const int n = m_positions.GetSize();
    std::vector<float> results[kColumns][3];
    // The straight line and the running profit in double precision: over a million positions
    // single-precision sums would drift by whole units.
    float net[kColumns];
    double cum[kColumns] = {}, distance[kColumns] = {};
    int taken[kColumns][3] = {};
    for (int c = 0; c < kColumns; ++c) {
        net[c] = static_cast<float>(m_values[c][kPL]);
        const int count = c == 0 ? n : GetCount(c);
        const int sizes[3] = {count, static_cast<int>(m_values[c][kCntGain]),
                              static_cast<int>(m_values[c][kCntLoss])};
        for (int m = 0; m < 3; ++m)
            if (wanted[c][m]) results[c][m].reserve(static_cast<size_t>(std::min(sizes[m], n)));
    }

    const double count = n;
    for (int i = 0; i < n; ++i) {
        const CPosRec* p = m_positions[i];
        if (!p) continue;
        const float r = p->profit;
        const int mode = r > 0 ? 1 : 2;
        const int side = p->volume > 0 ? 1 : (p->volume < 0 ? 2 : 0);  // volume 0: column 0 only
        const int columns[2] = {0, side};
        for (int k = 0; k < (side == 0 ? 1 : 2); ++k) {
            const int c = columns[k];
            if (wanted[c][0]) {
                results[c][0].push_back(r);
                cum[c] += r;
                distance[c] += std::fabs((i + 1) * static_cast<double>(net[c]) / count - cum[c]);
                ++taken[c][0];
            }
            if (wanted[c][mode]) {
                results[c][mode].push_back(r);
                ++taken[c][mode];
            }
        }
    }

    bool needBase = false;
    for (int c = 0; c < kColumns; ++c) needBase |= wanted[c][0];
    const double baseRate = needBase ? IniGetFloat("Vostrel", "BaseRate", 5.0f) : 0;
    const double s0 = m_values[0][kEquStart];

    for (int m = 0; m < 3; ++m) {
        for (int c = 0; c < kColumns; ++c) {
            if (!wanted[c][m]) continue;
            double* v = m_values[c];
            const double years = v[kTrdRngDay] * kYearsPerDay;
            v[kPLYr] = Ratio(net[c], years);
            if (m == 0) {
                if (taken[c][0] > 0) v[kVolatityAmt] = distance[c] / count;
                v[kVolatityPer] = taken[c][0] == 0 || net[c] <= 0 ? 100 : v[kVolatityAmt] * 100 / net[c];
            }
            const float deviation = SampleDeviation(results[c][m]);
            v[kDevAmt + m] = deviation;
            v[kDevPer + m] = Ratio(deviation * 100.0, s0);
            v[kMedTrdAmt + m] = Median(results[c][m]);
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
