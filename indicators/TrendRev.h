#pragma once
// Trend reversal: per symbol (ignoring case), bar type and interval, a ladder of moving averages
// of the price from a fast to a slow length, and where the price lies within their band.
#include <mutex>

#include "Core/KLXDateTime.h"
#include "Core/Txt.h"
#include "backtest/RawPtrArray.h"

class CTrendRevEntry {
public:
    CTrendRevEntry(const char* symbol, int barType, int interval, int fast, int slow);
    ~CTrendRevEntry();
    CTrendRevEntry(const CTrendRevEntry&) = delete;
    CTrendRevEntry& operator=(const CTrendRevEntry&) = delete;

    // Lengths fast, fast + step, ... up to slow with step = (slow - fast) / steps, at least 1
    // (steps 0 or less counts as 10); none when slow < fast. 0.
    int BuildLadder();
    int GetLadderSize() const { return m_ladder.GetSize(); }
    int GetLength(int i) const;  // the length of ladder stack i
    // Adds price to every stack: 0 inside the band or a flat band, 1 below every average, 2 above
    // every average, -1 no average.
    int Score(float price, float factor, float* score, float* spread);

    CTxt symbol;
    int barType = 99;
    int interval = 0;
    CKLXDateTime last;  // date-time of the last call
    int fast = 10;
    int slow = 120;
    int steps = 11;
    int exponential = 0;  // the ladder holds simple moving averages

private:
    SRawPtrArray m_ladder;  // CalcPack*, fast first
};

class CTrendRevList {
public:
    CTrendRevList() = default;
    ~CTrendRevList() { DeleteAll(); }
    CTrendRevList(const CTrendRevList&) = delete;
    CTrendRevList& operator=(const CTrendRevList&) = delete;

    CTrendRevEntry* FindEntry(const char* symbol, int barType, int interval) const;
    CTrendRevEntry* AddSym(const char* symbol, int barType, int interval, int fast, int slow);
    void RemoveEntry(CTrendRevEntry* entry);
    void DeleteAll();
    int GetSize() const { return m_entries.GetSize(); }

    std::mutex& Lock() { return m_lock; }

private:
    SRawPtrArray m_entries;  // CTrendRevEntry*
    std::mutex m_lock;
};
