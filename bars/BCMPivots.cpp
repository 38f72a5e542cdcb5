// Pivot records of the bar calculation manager: highs and lows among their neighbour bars.
#include "bars/BCM.h"

namespace {
// Direction 0 reads the low here.
float PivotPrice(const CBCMBar* b, int direction) { return direction <= 0 ? b->bar.low : b->bar.high; }

// Records by bar index, a low before a high at the same bar.
int ComparePivots(const void* a, const void* b) {
    const CBarMgrPivot* x = *static_cast<CBarMgrPivot* const*>(a);
    const CBarMgrPivot* y = *static_cast<CBarMgrPivot* const*>(b);
    const int32_t kx = x->key, ky = y->key;
    if (kx != ky) return kx < ky ? -1 : 1;
    const int dx = x->direction, dy = y->direction;
    return dx == dy ? 0 : (dx < dy ? -1 : 1);
}
}  // namespace

int CBCM::IsPivot(int index, int direction, int left, int right, float* out, int strictLeft,
                  int strictRight) const {
    const CBCMBar* cand = GetBar(index);
    if (!cand) return -1;
    const float v = PivotPrice(cand, direction);
    for (int j = index - left; j <= index + right; ++j) {
        if (j == index) continue;
        const CBCMBar* nb = GetBar(j);
        // A missing right neighbour is skipped, so near the end of the series a bar can qualify
        // against fewer bars than asked for. A missing left neighbour ends the test.
        if (!nb) {
            if (j < index) return -2;
            continue;
        }
        const int strict = j < index ? strictLeft : strictRight;
        const float w = PivotPrice(nb, direction);
        if (direction <= 0 ? (w < v || (strict && w == v)) : (w > v || (strict && w == v))) return 0;
    }
    if (out) *out = v;
    return 1;
}

CBarMgrPivot* CBCM::CheckPivot(int barIndex, int left, int right) {
    // The bar judged lies right bars back, so that its right neighbours are already there: index
    // 20 with right 3 tests bar 17 against 18 to 20.
    const int index = barIndex - right;
    CBarMgrPivot* stored = nullptr;
    // The low is tried before the high. When both are stored, the high is the one returned.
    for (int direction : {-1, 1}) {
        float v = 0;
        // Strict on the left only, so the first of several equal bars wins: for lows 12, 10, 10,
        // 13 with one neighbour each side, the first 10 is a pivot and the second is not.
        if (IsPivot(index, direction, left, right, &v, 1, 0) != 1) continue;
        if (m_options & kOptionAlternatingPivots) {
            // A low newly stored in the first pass is already at the end of the list, so the high
            // of the same bar is judged against it and passes.
            const CBarMgrPivot* latest = GetPivot(m_pivots.GetSize() - 1);
            if (latest && latest->direction == direction) {
                const float last = latest->value;
                // After a low of 10.0, a low of 10.5 is skipped, while 10.0 or 9.8 is stored.
                if (direction < 0 ? v > last : v < last) continue;
            }
        }
        stored = SetPivot(index, v, direction, 2);
    }
    // FindLastPivot and MergePivots take the end of the list as the latest pivot, so the order by
    // bar index is restored after adding.
    if (stored) m_pivots.Sort(ComparePivots);
    return stored;
}

CBarMgrPivot* CBCM::SetPivot(int barIndex, float value, int direction, int strength) {
    const int found = FindPivot(barIndex, direction);
    if (found >= 0) {
        CBarMgrPivot* p = m_pivots[found];
        if (p->strength < strength) {
            p->value = value;
            p->strength = strength;
        }
        return p;
    }
    auto* p = new CBarMgrPivot;
    p->value = value;
    p->key = barIndex;
    // Direction 0 is stored as 1, in line with the search in FindPivot.
    p->direction = static_cast<int8_t>(direction < 0 ? -1 : 1);
    p->strength = strength;
    // Appended without sorting; CheckPivot sorts after its calls, and another caller has to see to
    // the order itself.
    m_pivots.Add(p);
    return p;
}

int CBCM::FindPivot(int barIndex, int direction) const {
    const int8_t d = static_cast<int8_t>(direction < 0 ? -1 : 1);
    for (int i = m_pivots.GetSize() - 1; i >= 0; --i) {
        const CBarMgrPivot* p = m_pivots[i];
        if (p->key == barIndex && p->direction == d) return i;
    }
    return -1;
}

CBarMgrPivot* CBCM::FindLastPivot(int direction, int latestOnly) const {
    const int8_t d = static_cast<int8_t>(direction < 0 ? -1 : 1);
    for (int i = m_pivots.GetSize() - 1; i >= 0; --i) {
        CBarMgrPivot* p = m_pivots[i];
        if (p->direction == d) return p;
        // With latestOnly 1 only the last record is looked at: if it has the other direction, the
        // answer is null.
        if (latestOnly == 1) return nullptr;
    }
    return nullptr;
}

int CBCM::MergePivots() {
    const int n = m_pivots.GetSize();
    if (n == 0) return -1;
    if (n == 1) return -2;
    // Of two latest pivots with the same direction the older is deleted, whichever has the better
    // value. One call removes at most one record.
    if (m_pivots[n - 1]->direction != m_pivots[n - 2]->direction) return 0;
    delete m_pivots[n - 2];
    m_pivots.RemoveAt(n - 2);
    return 1;
}

int CBCM::IsExtreme(int before, int after, int direction, float* out, int valueSlot, int back) const {
    const int n = m_bars.GetSize();
    // n < before + after + 1, written so that spans near the int range do not overflow.
    if (before < 0 || after < 0 || n - 1 - after < before) return 0;
    if (back < 0) back = 0;
    // With 100 bars, after 2 and back 0 the candidate is index 97, compared with 98 and 99 on its
    // right; back 5 moves it to 92.
    const int cand = n - 1 - after - back;
    const CBCMBar* c = GetBar(cand);
    if (!c) return 0;
    auto valueOf = [&](const CBCMBar* b) {
        // valueSlot counts from 1, and 0 or less selects the price. A slot never written takes
        // part in the comparison as EMPTY_VALUE.
        if (valueSlot >= 1) return b->GetValue(valueSlot - 1);
        return direction < 1 ? b->bar.low : b->bar.high;
    };
    const float v = valueOf(c);
    // An equal value does not beat the candidate. For direction 0 nothing does, so the result
    // depends only on the bars being there.
    auto beats = [&](const CBCMBar* b) {
        const float w = valueOf(b);
        if (direction >= 1) return w > v;
        if (direction < 0) return w < v;
        return false;
    };
    for (int j = cand + 1; j <= cand + after; ++j) {
        const CBCMBar* b = GetBar(j);
        if (b && beats(b)) return 0;
    }
    for (int j = cand - 1; j >= cand - before; --j) {
        const CBCMBar* b = GetBar(j);
        if (!b) return 0;
        if (beats(b)) return 0;
    }
    if (out) *out = v;
    return 1;
}
