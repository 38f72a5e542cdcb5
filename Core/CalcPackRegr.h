#pragma once
// CalcPackRegr: the least-squares polynomial y = c0 + c1 x + ... + cm x^m of order m (1 to 10,
// 2 at construction) through points (x, y), with an offset added to every evaluated point.
//
// Points go one by one into running sums (AddXY), or into two calculation stacks so that the fit
// always covers the newest points (AddXYStack, a moving regression). Recalc solves the normal
// equations; CalcPoint evaluates the solved polynomial.
//
// The sums, the normal equations and the solution are kept in double precision: power sums of
// x up to x^20 lose every digit in single precision once x reaches the thousands. Callers that fit
// over large x (bar positions) keep x small by counting it from the start of their window. A
// system without a unique solution (all points at one x, fewer distinct x than the order needs)
// is not solved: Recalc reports it and CalcPoint gives no value.
#include "Core/PtrArray.h"

class CalcPack;

// One point of a channel for CalcRange: the caller's records, freed by the regression.
struct CalcPackRegrRangePt {
    float x = 0;
    float lower = 0;  // EMPTY_VALUE: no lower value
    float upper = 0;  // EMPTY_VALUE: no upper value
};

class CalcPackRegr {
public:
    static constexpr int kMaxOrder = 10;
    // Results of Recalc.
    static constexpr int kNoPoint = -1;
    static constexpr int kNegativeOrder = -2;
    static constexpr int kSingular = -3;  // no unique solution: nothing solved

    CalcPackRegr();
    ~CalcPackRegr();
    CalcPackRegr(const CalcPackRegr&) = delete;  // owns stacks and range points: copy with Copy
    CalcPackRegr& operator=(const CalcPackRegr&) = delete;

    // Not solved; count, sums, matrix and coefficients 0; range points freed. Order, offset,
    // ranges and stacks stay.
    void Reset();
    // Takes order only when 1 <= order <= 10. It shapes the sums of the points added afterwards.
    void SetMaxOrder(int order);
    int GetMaxOrder() const { return m_order; }
    void SetOffset(float offset) { m_offset = offset; }
    float GetOffset() const { return m_offset; }

    int AddXY(float x, float y);  // adds to the sums; clears the solved state; 0
    int GetNumVal() const { return static_cast<int>(m_count); }
    // Builds and solves the normal equations: 0, kNoPoint, kNegativeOrder or kSingular.
    int Recalc();
    // out = offset; when solved with at least one point: out = offset + sum of ci x^i, and 1;
    // else 0.
    int CalcPoint(float x, float* out) const;
    int IsSolved() const { return m_solved; }
    double GetCoef(int i) const;  // coefficient ci, 0 outside 0 .. order

    // n > 0: X and Y stacks of n values (made when missing; a stack that cannot be set up is
    // dropped). n <= 0: no stacks.
    void SetScope(int n);
    int HasStacks() const { return (m_stackX && m_stackY) ? 1 : 0; }
    // Moving regression: adds the pair to the stacks, fits all values held except the skipOldest
    // oldest ones and evaluates the fit at x. out = EMPTY_VALUE first. 0 without stacks or when
    // a stack refuses the value or the fit fails; 1 with no point to fit (out stays EMPTY_VALUE);
    // else CalcPoint's result.
    int AddXYStack(float x, float y, float* out, int skipOldest);

    // The range points: the caller adds records made with new; the regression deletes them.
    CTypedPtrArray<SPtrArray, CalcPackRegrRangePt*>& GetRangePts() { return m_rangePts; }
    // Channel around a straight line (order 1 only, else -1): the largest distance of an upper
    // value above the line and the most negative distance of a lower value below it, over the
    // range points whose x evaluates. name is only a label. Returns the number that evaluated.
    int CalcRange(const char* name);
    float GetUpperRange() const { return m_upperRange; }
    float GetLowerRange() const { return m_lowerRange; }

    // Takes other's ranges, order, offset, sums, matrix, coefficients and solved state; this
    // object's range points and stacks are released first and the copy has none.
    void Copy(const CalcPackRegr* other);

private:
    void FreeRangePts();
    void FreeStacks();
    bool Solve();  // Gaussian elimination with partial pivoting; false when singular

    float m_upperRange = 0;
    float m_lowerRange = 0;
    CTypedPtrArray<SPtrArray, CalcPackRegrRangePt*> m_rangePts;
    CalcPack* m_stackX = nullptr;
    CalcPack* m_stackY = nullptr;
    int m_order = 2;
    float m_offset = 0;
    double m_count = 0;
    double m_powerSums[2 * kMaxOrder + 1] = {};  // [k] = sum of x^k, [0] unused (the count)
    double m_momentSums[kMaxOrder + 1] = {};     // [k] = sum of y x^k
    double m_matrix[kMaxOrder + 1][kMaxOrder + 2] = {};
    double m_coef[kMaxOrder + 1] = {};
    int m_solved = 0;
    float m_distinctX[kMaxOrder + 1] = {};  // the first distinct x added, as far as an order needs
    int m_distinctCount = 0;
};
