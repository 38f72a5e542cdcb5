#pragma once
// CWFOBarStore: the strategy exception manager's own copy of the bars a strategy runs on, one
// file per symbol and bar type under the walk-forward manager's data folder, held in memory one
// file at a time. Its bar files share the extension bmd with the bar manager's but not the
// record: 26 bytes without a bar number.
//
// Record (little-endian, no padding): date-time 6 bytes (years since 1900, month, day, hour,
// minute, second 0), then open, high, low, close, volume as 32-bit floats. A file is the records
// sorted by date-time, without header.
#include <string>
#include <vector>

#include "Core/KLXDateTime.h"

class CTxt;

struct CWFOBarData {
    static constexpr int kRecordSize = 26;
    CKLXDateTime dt;
    float open = 0, high = 0, low = 0, close = 0, volume = 0;

    void ToBytes(unsigned char* out) const;
    void FromBytes(const unsigned char* in);
};

// "Tick%04d", "Intra%04d", "Daily", "Weekly", "Monthly", "KASE%03d" for types 0..4 and 9, else "".
std::string WFOBarTypeName(int barType, int interval);

class CWFOBarStore {
public:
    // Reads <drive>:/VNTRMgr/_DATA_/<symbol>/<bar-type name>.bmd (folders created): the number of
    // bars read; 0 with "Cannot open %s (%s)" when the file cannot be opened (the store is then
    // empty with that path). A whole trailing part of a record is ignored.
    int Load(const char* symbol, int barType, int interval, int verbose, CTxt& msg);
    // Replaces the five values of the bar with the same date-time, or adds the bar in date-time
    // order. The number of bars held.
    int AddBar(const CKLXDateTime& dt, float open, float high, float low, float close, float volume);
    // Replaces the file with the bars: their number; 0 with nothing to write or no path; -1 with
    // "Cannot open %s (%s)" when the file cannot be written (the old file stays as it was).
    int Save(CTxt& msg);
    // The index of the bar with that date-time: -2 no bars; -4 none.
    int FindBar(const CKLXDateTime& dt) const;

    void Clear();
    int GetSize() const { return static_cast<int>(m_bars.size()); }
    const CWFOBarData* GetBar(int i) const;
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
    std::vector<CWFOBarData> m_bars;  // sorted by date-time
};
