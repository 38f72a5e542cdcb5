#pragma once
// The adaptive weighted average with regression correction, kept per study: the list of entries
// (one per symbol ignoring case, length, weight scope, response factor, bar type and interval),
// each with its series of bars and three running stacks.
#include <cstdint>
#include <mutex>

#include "Core/CalcPack.h"
#include "Core/Txt.h"
#include "backtest/RawPtrArray.h"

// One bar of a series.
struct CRareAvgBar {
    float raw;      // the value given
    float working;  // the value the regressions see: raw, or the response-corrected value
    float result;   // the average given for this bar
    int32_t date;   // YYYMMDD as the platform gave it
    int32_t time;   // HHMM
};
static_assert(sizeof(CRareAvgBar) == 20, "a bar is 20 bytes");

class CRareAvgEntry {
public:
    CRareAvgEntry(const char* symbol, int len, int wgtScope, int respFac, int barType, int interval);
    ~CRareAvgEntry();
    CRareAvgEntry(const CRareAvgEntry&) = delete;
    CRareAvgEntry& operator=(const CRareAvgEntry&) = delete;

    bool HasKey(const char* symbol, int len, int wgtScope, int respFac, int barType, int interval) const;

    // Appends a bar (the series restarts first when date is before the newest bar's or none was
    // added yet): 0, or -1 when memory runs out.
    int AddBar(int date, int time, float value);
    void Reset();       // no bars, the three stacks without storage, lastDate 0
    int DropNewest();   // removes the newest bar; the bar count left
    float GetValue(int offset) const;  // raw value of the bar newest + offset, 0 when none
    CRareAvgBar* GetBar(int index) const;
    CRareAvgBar* GetNewest() const { return GetBar(newest); }
    int GetBarCount() const { return m_bars.GetSize(); }

    // The fit of the given order over the working values of the len - offset + 1 bars ending at
    // endIndex, evaluated at that bar: 0, or -1 with *out = EMPTY_VALUE.
    int Estimate(int order, int offset, int endIndex, float* out);
    // The average for the newest bar: 0 with *out; -1 no bar; -2 window not filled for bar types
    // above 1; -1..-4 the first regression that failed (*out = EMPTY_VALUE).
    int Calc(int len, int wgtScope, int respFac, float* out);

    CTxt symbol;
    int lastDate = 0;     // newest bar's date (YYYMMDD)
    int newest = -1;      // index of the newest bar
    int len = 10;         // regression length
    int wgtScope = 6;     // length of the final weighted average
    int respFac = 0;      // response factor as given (before the split of factors of 100 and more)
    int interval = 0;
    int lastBarNumber = -1;
    int estOffset = 3;    // how many bars shorter the second regression window is
    int barType = 2;

private:
    SRawPtrArray m_bars;  // CRareAvgBar*
    CalcPack m_final;     // weighted average of the results over wgtScope
    CalcPack m_short;     // weighted average of the raw values over g bars
    CalcPack m_moves;     // moving average of the percent moves over 30 bars
};

class CRareAvgList {
public:
    CRareAvgList();
    ~CRareAvgList() { DeleteAll(); }
    CRareAvgList(const CRareAvgList&) = delete;
    CRareAvgList& operator=(const CRareAvgList&) = delete;

    // The entry of the key, else a new one; null when memory runs out.
    CRareAvgEntry* FindOrAdd(const char* symbol, int len, int wgtScope, int respFac, int barType, int interval);
    void DeleteAll();
    int GetSize() const { return m_entries.GetSize(); }
    CRareAvgEntry* GetAt(int i) const;  // null outside 0 .. size - 1

    std::mutex& Lock() { return m_lock; }

private:
    SRawPtrArray m_entries;  // CRareAvgEntry*
    std::mutex m_lock;
};
