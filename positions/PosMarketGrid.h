#pragma once
// The market-time grid of the capital-in-market analysis: one slot every increment minutes during
// market hours on trading days, and in each slot the positions open then and the capital bound in
// them.
//
// A cursor moves from slot time to slot time: one step on; past the market end it rolls to the
// market start of the next day, and then on over Saturdays and Sundays (unless they trade); with a
// 24-hour market only the weekend is skipped. Slot times therefore rise strictly, and a slot is
// found by binary search.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/KLXDateTime.h"

class CPosRec;

// The longest slot: one day (a longer one would leave no slot in a day's grid).
constexpr int kMaxMarketIncrement = 1440;

struct CMarketGridSettings {
    int increment = 15;       // slot length in minutes, 1 .. kMaxMarketIncrement
    int marketStart = 83000;  // HHMMSS of the first slot of a day
    int marketEnd = 161500;   // HHMMSS of the last slot of a day
    bool satSun = false;      // Saturdays and Sundays are trading days
    bool allDay = false;      // the market runs from 00:00:00 to 23:59:59
};

struct CMarketSlot {
    CKLXDateTime start;
    float allCapital = 0;    // cost basis of every position listed
    float netCapital = 0;    // |long - short|
    float longCapital = 0;   // cost basis of the listed positions with a volume above 0
    float shortCapital = 0;  // cost basis of the listed positions with a volume of 0 or below
    std::vector<int> positions;  // 1-based position numbers, each at most once
};

class CMarketGrid {
public:
    explicit CMarketGrid(const CMarketGridSettings& settings);

    // The slots from first to last (both with their times of day set): the first at first, then one
    // per cursor move while not later than last. Room for them is made once.
    void Build(const CKLXDateTime& first, const CKLXDateTime& last);
    // Moves cursor to the next slot time; false when it cannot move on (end of the calendar).
    bool Advance(CKLXDateTime& cursor) const;
    // The first slot at or after t, searching from slot from on; -1 when none.
    int FindSlot(const CKLXDateTime& t, int from = 0) const;
    // Lists position number (1-based) and adds costBasis in every slot in which p is open: from its
    // entry (raised to the market start) to its exit (lowered to the market end), both aligned down
    // to the increment, and one cursor move beyond. A slot that several cursor times fall into (an
    // entry after the market end, a weekend) lists the position once. A position without a valid
    // entry and exit is not placed.
    void Place(const CPosRec& p, int number, float costBasis);
    // Long, short and net capital of every slot that lists positions; costBasis and isLong are
    // indexed by position number - 1.
    void Settle(const std::vector<float>& costBasis, const std::vector<char>& isLong);

    int GetSize() const { return static_cast<int>(m_slots.size()); }
    const CMarketSlot& GetSlot(int i) const { return m_slots[static_cast<std::size_t>(i)]; }
    int GetStepSeconds() const { return m_step; }

private:
    void AlignDown(CKLXDateTime& t) const;
    void SkipWeekend(CKLXDateTime& t) const;

    CMarketGridSettings m_settings;
    int m_step;  // seconds
    std::vector<CMarketSlot> m_slots;
    std::vector<int64_t> m_keys;  // YYYYMMDDHHMMSS of each slot, rising
};
