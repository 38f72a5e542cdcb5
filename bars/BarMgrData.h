#pragma once
// CBarMgrData: one price bar, and the 30-byte record of the binary bar files (extension bmd).
//
// File layout, little-endian, byte-packed, no padding:
//   offset 0  date-time, 6 bytes (years since 1900, month, day, hour, minute, second)
//   offset 6  bar number, int32
//   offset 10 open, 14 high, 18 low, 22 close, 26 volume, float32 each
// The record is also packed in memory (arrays of it are handed around as bar blocks), but files
// are always written and read through ToBytes and FromBytes, never by copying the struct.
// Its number and prices are unaligned: read and write them by value (float c = bar->close); never
// bind a reference or pointer to them (std::max(bar->high, x) would, and is undefined behaviour).
#include <cstddef>
#include <cstdint>

#include "Core/KLXDateTime.h"

class CTxt;

#pragma pack(push, 1)
class CBarMgrData {
public:
    static constexpr int kRecordSize = 30;

    CKLXDateTime dt;    // empty in a new record
    int32_t barNo = 0;  // 1..n after a save
    float open = 0;
    float high = 0;
    float low = 0;
    float close = 0;
    float volume = 0;

    void Reset() { *this = CBarMgrData(); }

    // One line describing the bar, prices with `decimals` decimals, volume without:
    //   mode 2 "Bar#%d, Date=%s, Open=%.*f, High=%.*f, Low=%.*f, Close=%.*f, Vol=%.0f"
    //   mode 3 "Bar#%d[%s]: O=%.*f, H=%.*f, L=%.*f, C=%.*f, Vol=%.0f"
    //   mode 4 "Bar[%s]: O=%.*f, H=%.*f, L=%.*f, C=%.*f"
    //   mode 5 "Bar[%s]: O=%.*f, H=%.*f, L=%.*f, C=%.*f, Vol=%.0f"
    //   mode 6 "Bar#%d[%s]: O=%.*f, H=%.*f, L=%.*f, C=%.*f"
    //   other  "[%d] %s: Open=%.*f, High=%.*f, Low=%.*f, Close=%.*f, Vol=%.0f"
    // The date is "MM/DD/YYYY hh:mm:ss" in mode 2, "MM/DD/YYYY hh:mm" otherwise. The 32-bit
    // backtest library knows modes 2 and 3 only (CBarMgr::SetVariant). Returns the length of out.
    int GetTxt(CTxt& out, int mode, int decimals) const;

    // The 30 bytes of the file record.
    void ToBytes(unsigned char* out) const;
    void FromBytes(const unsigned char* in);
};
#pragma pack(pop)

static_assert(sizeof(CKLXDateTime) == 6, "the bar's date-time takes six bytes");
static_assert(sizeof(CBarMgrData) == CBarMgrData::kRecordSize, "CBarMgrData is a 30-byte record");
static_assert(offsetof(CBarMgrData, barNo) == 6 && offsetof(CBarMgrData, open) == 10 &&
                  offsetof(CBarMgrData, high) == 14 && offsetof(CBarMgrData, low) == 18 &&
                  offsetof(CBarMgrData, close) == 22 && offsetof(CBarMgrData, volume) == 26,
              "CBarMgrData keeps the field offsets of the bar file");

// The six date-time fields compared in their order (year first): -1, 0 or 1. The same order as
// CKLXDateTime::Compare at full depth, without its "null means now".
inline int CompareBarTime(const CKLXDateTime& a, const CKLXDateTime& b) {
    const uint8_t x[6] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const uint8_t y[6] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int i = 0; i < 6; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

// Order of the bar list: bar number ascending, equal numbers by date-time to the second.
inline int CompareBars(const CBarMgrData* a, const CBarMgrData* b) {
    const int32_t x = a->barNo, y = b->barNo;
    if (x != y) return x < y ? -1 : 1;
    return CompareBarTime(a->dt, b->dt);
}
