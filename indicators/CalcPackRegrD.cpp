/*
 * Fits a polynomial by least squares through the normal equations. AddXY gathers power sums,
 * Recalc lays them out as a matrix with the right-hand side in an extra column and solves it, and
 * CalcPoint evaluates the result. The sums survive a solve, so points can be added and Recalc run
 * again.
 */
#include "indicators/CalcPackRegrD.h"

#include <cmath>
#include <utility>

// Set the order before adding points: AddXY gathers only the powers the current order needs.
void CalcPackRegrD::SetMaxOrder(int order) {
    if (order >= 1 && order <= kMaxOrder) m_order = order;
}

void CalcPackRegrD::Reset() {
    const int order = m_order;
    const float offset = m_offset;
    *this = CalcPackRegrD();
    m_order = order;
    m_offset = offset;
}

void CalcPackRegrD::AddXY(float x, float y) {
    m_s[0] += 1;
    // The old coefficients no longer fit the points, so CalcPoint returns 0 until the next Recalc.
    m_solved = false;
    m_t[0] += y;
    double h = 1;
    for (int k = 1; k <= m_order; ++k) {
        h *= x;
        m_s[k] += h;
        m_t[k] += static_cast<double>(y) * h;
    }
    // Matrix entry i + j reaches 2m while the right-hand side stops at m: order 2 needs x up to
    // the 4th power, but y x^k only up to k = 2.
    for (int k = m_order + 1; k <= 2 * m_order; ++k) {
        h *= x;
        m_s[k] += h;
    }
}

int CalcPackRegrD::Recalc() {
    if (GetNumVal() < 1) return -1;
    if (m_order < 0) return -2;
    BuildMatrix();
    GaussSolve();
    FinalizeMatrix();
    return 0;
}

void CalcPackRegrD::BuildMatrix() {
    for (int i = 0; i <= m_order; ++i) {
        for (int j = 0; j <= m_order; ++j) m_m[i][j] = m_s[i + j];
        m_m[i][m_order + 1] = m_t[i];
    }
}

void CalcPackRegrD::GaussSolve() {
    const int last = m_order + 1;  // the right-hand column
    for (int i = 0; i <= m_order; ++i) {
        int pivot = i;
        for (int r = i + 1; r <= m_order; ++r)
            if (std::fabs(m_m[r][i]) > std::fabs(m_m[pivot][i])) pivot = r;
        // Columns left of i are already zero in both rows, so the swap starts at i.
        if (pivot != i)
            for (int j = i; j <= last; ++j) std::swap(m_m[i][j], m_m[pivot][j]);
        if (m_m[i][i] == 0) continue;  // the whole column below is zero: nothing to eliminate
        for (int r = i + 1; r <= m_order; ++r) {
            const double f = m_m[r][i] / m_m[i][i];
            m_m[r][i] = 0;
            for (int j = i + 1; j <= last; ++j) m_m[r][j] -= f * m_m[i][j];
        }
    }
    for (int k = m_order; k >= 0; --k) {
        double b = m_m[k][last];
        for (int j = k + 1; j <= m_order; ++j) b -= m_m[k][j] * m_c[j];
        if (m_m[k][k] != 0) m_c[k] = b / m_m[k][k];
    }
    m_solved = true;
}

int CalcPackRegrD::CalcPoint(float x, float* out) const {
    *out = m_offset;
    if (!m_solved || m_order < 1 || GetNumVal() < m_order + 1) return 0;
    double sum = m_offset;
    double power = 1;
    for (int k = 0; k <= m_order; ++k) {
        sum += m_c[k] * power;
        power *= x;
    }
    *out = static_cast<float>(sum);
    return 1;
}
