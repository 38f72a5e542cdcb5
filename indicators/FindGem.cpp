/*
 * Keeps one symbol's price points in date-time order and measures how far the points after a
 * chosen one moved from its high and low. KLX_FindGemAdd restarts the store when the symbol
 * changes and inserts a point; KLX_FindGemCalc finds a bar's point, steps back scope points and
 * scans forward from there. Both hold the store's lock throughout, because its own methods take
 * none.
 */
#include "indicators/FindGem.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "indicators/CallerMemory.h"
#include "indicators/FnLibrary.h"
#include "indicators/KLX_FUNC1.h"
#include "indicators/PlatformDates.h"

// The array holds plain pointers and the store owns the points, so they are deleted before the
// pointers are dropped.
void CFindGemStore::Clear() {
    for (int i = 0; i < m_points.GetSize(); ++i) delete m_points[i];
    m_points.RemoveAll();
}

// Halves the half-open range lo to hi, which needs sorted points. An empty store gives 0 and a dt
// later than every point gives the count, so callers check the index before reading.
int CFindGemStore::LowerBound(const CKLXDateTime* dt) const {
    int lo = 0, hi = m_points.GetSize();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (m_points[mid]->dt.Compare(dt, 6) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int CFindGemStore::FindPoint(const CKLXDateTime* dt) const {
    const int at = LowerBound(dt);
    return at < m_points.GetSize() && m_points[at]->dt.Compare(dt, 6) == 0 ? at : -1;
}

int CFindGemStore::AddPoint(const CKLXDateTime* dt, float v1, float v2, float v3, float v4, float v5) {
    const int at = LowerBound(dt);
    if (at < m_points.GetSize() && m_points[at]->dt.Compare(dt, 6) == 0) return at;
    auto* point = new (std::nothrow) CFindGemPoint;
    if (!point) return -2;
    point->dt = *dt;
    for (float v : {v1, v2, v3, v4, v5}) point->values.Add(v);
    const int before = m_points.GetSize();
    m_points.InsertAt(at, point);
    // An unchanged size means the insert failed; the store does not own the point then, so it is
    // freed here.
    if (m_points.GetSize() == before) {
        delete point;
        return -2;
    }
    return -1;
}

int CFindGemStore::CalcExcursion(int start, float* r1, float* r2, float* r3, float* r4) const {
    *r1 = *r2 = *r3 = *r4 = 0;
    const CFindGemPoint* ref = GetPoint(start);
    if (!ref) return -1;
    const float a = ref->values.GetAt(2);  // value3, the reference low
    const float b = ref->values.GetAt(1);  // value2, the reference high
    const int refDate = ref->dt.GetDate();
    // With basisPoints set, a move from 100 to 102 becomes 2 * 10000 / 100 = 200; otherwise it
    // stays 2.
    auto scaled = [&](float d, float reference) { return basisPoints ? d * 10000 / reference : d; };
    // Adding in long long cannot overflow. Near the end of the store fewer than scope points are
    // scanned.
    const int end = std::min<long long>(static_cast<long long>(start) + scope, GetCount() - 1);
    for (int i = start + 1; i <= end; ++i) {
        const CFindGemPoint* q = GetPoint(i);
        if (!q) continue;
        if (sameDay == 1 && q->dt.GetDate() != refDate) break;
        const float q2 = q->values.GetAt(1);
        const float q3 = q->values.GetAt(2);
        // A reference of zero or less leaves its two results at 0, which also keeps zero out of
        // the division.
        if (a > 0) {
            const float up = scaled(q2 - a, a);
            if (up > 0 && up > *r2) *r2 = up;
            const float down = scaled(q3 - a, a);
            if (down < 0 && -down > *r1) *r1 = -down;
        }
        if (b > 0) {
            const float fall = scaled(b - q3, b);
            if (fall > 0 && fall > *r4) *r4 = fall;
            const float rise = scaled(b - q2, b);
            if (rise < 0 && -rise > *r3) *r3 = -rise;
        }
    }
    return scope;
}

int KLX_FN_CC KLX_FindGemAdd(int, const char* symbol, int date, int time, int divisor, int* value1, int* value2,
                             int* value3, int* value4, int* value5, int mode) {
    if (date < 900000) return -1;
    std::string sym;
    if (!FnReadName(symbol, sym)) return -2;
    if (divisor < 1) return -3;
    int v[5];
    int* const pointers[5] = {value1, value2, value3, value4, value5};
    for (int i = 0; i < 5; ++i)
        if (!FnReadInt(pointers[i], v[i])) return -4;
    CKLXDateTime dt;
    FnSetPlatformDT(dt, date, time);

    CFindGemStore& store = FnObjects().findGem;
    std::lock_guard<std::mutex> hold(store.Lock());
    // mode is read only when the symbol changes; later calls for the same symbol keep the
    // settings.
    if (store.symbol.IsEmpty() || StrCmpNoCase(store.symbol.GetData(), sym.c_str(), 1) != 0) {
        store.Clear();
        store.symbol = sym.c_str();
        store.sameDay = mode >= 0 ? 1 : 0;
        // Mode -1250 gives sameDay 0, basisPoints 1 and scope 250. Widening first lets the
        // smallest int have an absolute value.
        const long long m = std::llabs(static_cast<long long>(mode));
        store.basisPoints = m > 1000 ? 1 : 0;
        store.scope = static_cast<int>(m % 1000);
        if (store.scope < 2) store.scope = 2;
        LOGTRACE("MORVA_FUNC", 1, "LoadDB done, Sym=%.1000s, Date=%d (Mode=%d, I=%d, MaxPt=%d. Scope=%d, Version %s %s)",
                 sym.c_str(), static_cast<int>(FnYmd(date)), static_cast<int>(m % 1000), store.sameDay,
                 store.GetCount(), store.scope, FN_BUILD_DATE, FN_BUILD_TIME);
    }
    const float d = static_cast<float>(divisor);
    if (store.AddPoint(&dt, static_cast<float>(v[0]) / d, static_cast<float>(v[1]) / d,
                       static_cast<float>(v[2]) / d, static_cast<float>(v[3]) / d,
                       static_cast<float>(v[4])) == -2)
        return -5;
    const int count = store.GetCount();
    LOGTRACE("FindGem", 1, "Add Max=%4d Idx=%4d", count, count - 1);
    return count;
}

int KLX_FN_CC KLX_FindGemCalc(int, const char* symbol, int date, int time, int, float* r1, float* r2, float* r3,
                              float* r4) {
    float r[4] = {0, 0, 0, 0};
    int rc;
    std::string sym;
    if (date < 900000) {
        rc = -1;
    } else if (!FnReadName(symbol, sym)) {
        rc = -2;
    } else {
        CKLXDateTime dt;
        FnSetPlatformDT(dt, date, time);
        CFindGemStore& store = FnObjects().findGem;
        std::lock_guard<std::mutex> hold(store.Lock());
        const int index = store.FindPoint(&dt);
        // Index 120 with scope 100 starts at 20, so the scan covers 21 to 120 and ends on the bar
        // itself; index 99 has too few points before it.
        const int start = index < 0 ? -1 : index - store.scope;
        if (start < 0) {
            rc = -1;
        } else {
            rc = store.CalcExcursion(start, &r[0], &r[1], &r[2], &r[3]);
            LOGTRACE("FindGem", 1, "ret=%4d, Long=%10.4f+ %10.4f-, Short=%10.4f+ %10.4f-", rc, r[0], r[1], r[2],
                     r[3]);
        }
    }
    float* const out[4] = {r1, r2, r3, r4};
    bool written = true;
    // The write stands before && so that one failed pointer does not skip the others. Failed
    // calculations write zeros too.
    for (int i = 0; i < 4; ++i) written = FnWriteFloat(out[i], r[i]) && written;
    return written ? rc : -3;
}
