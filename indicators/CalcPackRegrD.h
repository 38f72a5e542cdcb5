#pragma once
// CalcPackRegrD: a least-squares polynomial y = C0 + C1 x + ... + Cm x^m of order m (1 .. 10) in
// double precision, from points added one by one into running power sums. Everything lives inside
// the object: it allocates nothing.
class CalcPackRegrD {
public:
    static constexpr int kMaxOrder = 10;

    void SetMaxOrder(int order);  // taken when 1 <= order <= 10, else the order stays
    int GetOrder() const { return m_order; }
    void SetOffset(float offset) { m_offset = offset; }
    void Reset();  // no points, not solved, coefficients 0

    void AddXY(float x, float y);
    int GetNumVal() const { return static_cast<int>(m_s[0]); }

    // Solves for the coefficients: 0; -1 without points; -2 for a negative order.
    int Recalc();
    void BuildMatrix();
    void GaussSolve();    // partial pivoting, then back substitution (a zero pivot keeps C[k])
    void FinalizeMatrix() {}
    // *out = offset + the polynomial at x: 1. 0 with *out = offset when not solved, or when fewer
    // than order + 1 points were added: fewer points do not fix a curve of that order.
    int CalcPoint(float x, float* out) const;
    double GetCoef(int k) const { return m_c[k]; }

private:
    int m_order = 1;
    float m_offset = 0;
    bool m_solved = false;
    double m_s[2 * kMaxOrder + 2] = {};  // power sums of x; m_s[0] is the number of points
    double m_t[kMaxOrder + 1] = {};      // sums of y x^k
    double m_m[kMaxOrder + 1][kMaxOrder + 2] = {};
    double m_c[kMaxOrder + 1] = {};
};
