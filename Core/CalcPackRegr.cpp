// CalcPackRegr: running sums, the normal equations and their solution, the moving window and the
// channel range.
#include "Core/CalcPackRegr.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "Core/CalcPack.h"
#include "Core/KlxDefs.h"

namespace {

// A pivot of the equilibrated system at or below this leaves no digit of the solution. Equilibrated
// diagonals lie in [0.25, 1) and every entry within [-1, 1]; fits of order 10 over a dozen points
// still have pivots near 1e-14.
constexpr double kSingularPivot = 1e-15;

// 2^-ceil(e / 2) for s = f * 2^e: s times its square lies in [0.25, 1). A power of two, so the
// scaling itself adds no rounding.
double EquilibrationFactor(double s) {
    if (!(s > 0) || !std::isfinite(s)) return 1;
    int e = 0;
    std::frexp(s, &e);
    const int half = e >= 0 ? (e + 1) / 2 : -((-e) / 2);
    return std::ldexp(1.0, -half);
}

}  // namespace

CalcPackRegr::CalcPackRegr() { Reset(); }

CalcPackRegr::~CalcPackRegr() {
    FreeStacks();
    FreeRangePts();
}

void CalcPackRegr::FreeRangePts() {
    for (int i = 0; i < m_rangePts.GetSize(); ++i) delete m_rangePts[i];
    m_rangePts.RemoveAll();
}

void CalcPackRegr::FreeStacks() {
    delete m_stackX;
    delete m_stackY;
    m_stackX = m_stackY = nullptr;
}

void CalcPackRegr::Reset() {
    m_solved = 0;
    m_count = 0;
    std::memset(m_powerSums, 0, sizeof m_powerSums);
    std::memset(m_momentSums, 0, sizeof m_momentSums);
    std::memset(m_matrix, 0, sizeof m_matrix);
    std::memset(m_coef, 0, sizeof m_coef);
    m_distinctCount = 0;
    FreeRangePts();
}

void CalcPackRegr::SetMaxOrder(int order) {
    if (order >= 1 && order <= kMaxOrder) m_order = order;
}

int CalcPackRegr::AddXY(float x, float y) {
    m_solved = 0;
    m_count += 1;
    if (m_distinctCount <= kMaxOrder) {
        bool seen = false;
        for (int i = 0; i < m_distinctCount && !seen; ++i) seen = m_distinctX[i] == x;
        if (!seen) m_distinctX[m_distinctCount++] = x;
    }
    const double dx = x, dy = y;
    m_momentSums[0] += dy;
    double p = 1;
    for (int k = 1; k <= m_order; ++k) {
        p *= dx;
        m_powerSums[k] += p;
        m_momentSums[k] += dy * p;
    }
    for (int k = m_order + 1; k <= 2 * m_order; ++k) {
        p *= dx;
        m_powerSums[k] += p;
    }
    return 0;
}

double CalcPackRegr::GetCoef(int i) const { return (i >= 0 && i <= m_order) ? m_coef[i] : 0; }

int CalcPackRegr::Recalc() {
    if (GetNumVal() < 1) return kNoPoint;
    if (m_order < 0) return kNegativeOrder;
    const int m = m_order;
    // A polynomial of order m is fixed only by m + 1 distinct x. Told apart here, because rounding
    // in sums over many points at one x can look like a small real pivot.
    if (m_distinctCount <= m) {
        std::memset(m_coef, 0, sizeof m_coef);
        return kSingular;
    }
    for (int i = 0; i <= m; ++i) {
        for (int j = 0; j <= m; ++j) m_matrix[i][j] = (i + j == 0) ? m_count : m_powerSums[i + j];
        m_matrix[i][m + 1] = m_momentSums[i];
    }
    if (!Solve()) {
        std::memset(m_coef, 0, sizeof m_coef);
        return kSingular;
    }
    m_solved = 1;
    return 0;
}

bool CalcPackRegr::Solve() {
    const int m = m_order;
    // Row and column i scaled by a power of two near 1 / sqrt(diagonal i): the powers of x differ
    // by many orders of magnitude, and on the scaled system one pivot threshold tells a missing
    // solution from a small but real one. The coefficients are scaled back at the end.
    double scale[kMaxOrder + 1];
    for (int i = 0; i <= m; ++i) scale[i] = EquilibrationFactor(m_matrix[i][i]);
    for (int i = 0; i <= m; ++i) {
        for (int j = 0; j <= m; ++j) m_matrix[i][j] *= scale[i] * scale[j];
        m_matrix[i][m + 1] *= scale[i];
    }
    for (int j = 0; j <= m; ++j) {
        int e = j;
        for (int r = j + 1; r <= m; ++r)
            if (std::fabs(m_matrix[r][j]) > std::fabs(m_matrix[e][j])) e = r;
        if (e > j)
            for (int t = j; t <= m + 1; ++t) std::swap(m_matrix[j][t], m_matrix[e][t]);
        const double pivot = m_matrix[j][j];
        if (!std::isfinite(pivot) || std::fabs(pivot) <= kSingularPivot) return false;
        for (int l = j + 1; l <= m; ++l) {
            const double f = m_matrix[l][j] / pivot;
            m_matrix[l][j] = 0;
            for (int t = j + 1; t <= m + 1; ++t) m_matrix[l][t] -= m_matrix[j][t] * f;
        }
    }
    for (int k = m; k >= 0; --k) {
        double sum = m_matrix[k][m + 1];
        for (int t = k + 1; t <= m; ++t) sum -= m_coef[t] * m_matrix[k][t];
        m_coef[k] = sum / m_matrix[k][k];
    }
    for (int k = 0; k <= m; ++k) {
        m_coef[k] *= scale[k];
        if (!std::isfinite(m_coef[k])) return false;
    }
    return true;
}

int CalcPackRegr::CalcPoint(float x, float* out) const {
    *out = m_offset;
    if (!m_solved || m_order <= 0 || GetNumVal() < 1) return 0;
    double sum = 0, p = 1;
    for (int i = 0; i <= m_order; ++i) {
        sum += m_coef[i] * p;
        p *= x;
    }
    *out = static_cast<float>(m_offset + sum);
    return 1;
}

void CalcPackRegr::SetScope(int n) {
    if (n <= 0) {
        FreeStacks();
        return;
    }
    for (CalcPack** stack : {&m_stackX, &m_stackY}) {
        if (!*stack) *stack = new CalcPack;
        if (!(*stack)->Init(n)) {
            delete *stack;
            *stack = nullptr;
        }
    }
}

int CalcPackRegr::AddXYStack(float x, float y, float* out, int skipOldest) {
    *out = EMPTY_VALUE;
    if (!HasStacks()) return 0;
    if (!m_stackX->Add(x) || !m_stackY->Add(y)) return 0;
    Reset();
    for (int back = m_stackX->GetCount() - skipOldest - 1; back >= 0; --back) {
        float sx = 0, sy = 0;
        m_stackX->GetStackVal(&sx, static_cast<unsigned long>(back), 1);
        m_stackY->GetStackVal(&sy, static_cast<unsigned long>(back), 1);
        AddXY(sx, sy);
    }
    if (GetNumVal() < 1) return 1;
    if (Recalc() != 0) return 0;
    return CalcPoint(x, out);
}

int CalcPackRegr::CalcRange(const char* /*name*/) {
    if (m_order != 1) return -1;
    m_upperRange = m_lowerRange = 0;
    int evaluated = 0;
    for (int i = 0; i < m_rangePts.GetSize(); ++i) {
        const CalcPackRegrRangePt* pt = m_rangePts[i];
        float line = 0;
        if (!pt || !CalcPoint(pt->x, &line)) continue;
        ++evaluated;
        if (pt->lower != EMPTY_VALUE) {
            const float d = pt->lower - line;
            if (d < m_lowerRange) m_lowerRange = d;
        }
        if (pt->upper != EMPTY_VALUE) {
            const float d = pt->upper - line;
            if (d > m_upperRange) m_upperRange = d;
        }
    }
    return evaluated;
}

void CalcPackRegr::Copy(const CalcPackRegr* other) {
    FreeRangePts();
    FreeStacks();
    if (!other || other == this) return;
    m_upperRange = other->m_upperRange;
    m_lowerRange = other->m_lowerRange;
    m_order = other->m_order;
    m_offset = other->m_offset;
    m_count = other->m_count;
    m_distinctCount = other->m_distinctCount;
    std::memcpy(m_distinctX, other->m_distinctX, sizeof m_distinctX);
    std::memcpy(m_powerSums, other->m_powerSums, sizeof m_powerSums);
    std::memcpy(m_momentSums, other->m_momentSums, sizeof m_momentSums);
    std::memcpy(m_matrix, other->m_matrix, sizeof m_matrix);
    std::memcpy(m_coef, other->m_coef, sizeof m_coef);
    m_solved = other->m_solved;
}
