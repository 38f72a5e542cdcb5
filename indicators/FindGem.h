#pragma once
// The excursion point store: the points (a date-time and five values) of one symbol at a time,
// ordered by date-time, and the largest moves after a reference point.
#include <mutex>

#include "Core/KLXDateTime.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"

struct CFindGemPoint {
    CKLXDateTime dt;
    SFltArray values;  // value1 .. value5
};

class CFindGemStore {
public:
    CFindGemStore() = default;
    ~CFindGemStore() { Clear(); }
    CFindGemStore(const CFindGemStore&) = delete;
    CFindGemStore& operator=(const CFindGemStore&) = delete;

    void Clear();
    CFindGemPoint* GetPoint(int index) const { return m_points.GetAt(index); }
    int GetCount() const { return m_points.GetSize(); }
    // Index of the point with that date-time (to the second), -1 when none.
    int FindPoint(const CKLXDateTime* dt) const;
    // The index of an existing point of that date-time (nothing changes), else -1 after the point
    // was put in its place by date-time: points that arrive out of order keep the store ordered,
    // so the search stays right. -2 when memory runs out.
    int AddPoint(const CKLXDateTime* dt, float v1, float v2, float v3, float v4, float v5);
    // Moves after the point at start over the next scope points: 0 scope; -1 no point at start.
    int CalcExcursion(int start, float* r1, float* r2, float* r3, float* r4) const;

    CTxt symbol;
    int sameDay = 1;      // 1: the scan stops at the first point of another date
    int basisPoints = 0;  // 1: moves in basis points of the reference value
    int scope = 100;

    std::mutex& Lock() { return m_lock; }

private:
    // Index of the first point not earlier than dt.
    int LowerBound(const CKLXDateTime* dt) const;

    CTypedPtrArray<SPtrArray, CFindGemPoint*> m_points;
    std::mutex m_lock;
};
