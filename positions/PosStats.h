#pragma once
// CPosStats: the performance statistics of a list of closed positions, three times over: column 0
// for all positions, 1 for the longs (volume 0 or above), 2 for the shorts (volume below 0).
//
// Positions are added one at a time in the order in which the equity curve runs; the kept values
// (equity, extremes, drawdown, streaks, sums) follow every addition. Derive then computes the
// averages, ratios, medians, deviations and yearly values. The object lists the positions it was
// given and owns none of them.
//
// A division by a count, a period, a capital or an equity of 0 gives 0, so no value is ever
// infinite or not a number; the ratios that the system caps show 9.999 instead (Sharpe, MAR).
#include <cstdint>
#include <vector>

#include "Core/KLXDateTime.h"
#include "Core/PtrArray.h"
#include "positions/PosIndexList.h"

class CPosRec;
class CTxt;

// Value indexes of the value table; the keys of the statistics key table name most of them.
namespace PosVal {
enum : int {
    kEqu = 0,           // "$Equ" ending equity: net profit + starting equity of column 0 (kept)
    kPL = 1,            // "$PL" net profit (kept)
    kMinEqu = 2,        // "$MinEqu" lowest equity (kept)
    kMaxEqu = 3,        // "$MaxEqu" highest equity (kept)
    kEquStart = 4,      // "$EquStart" starting equity (set by Reset)
    kRetYr = 5,         // "$RetYr" return per year in percent
    kAvgTrdAmt = 6,     // "$AvgTrdAmt" average trade
    kAvgGainAmt = 7,    // "$AvgGainAmt" average winner
    kAvgLossAmt = 8,    // "$AvgLossAmt" average loser
    kMedTrdAmt = 9,     // "$MedTrdAmt" median result
    kMedGainAmt = 10,   // "$MedGainAmt" median winner
    kMedLossAmt = 11,   // "$MedLossAmt" median loser
    kMaxGainAmt = 12,   // "$MaxGainAmt" largest winner (kept)
    kMaxLossAmt = 13,   // "$MaxLossAmt" largest loser, the most negative result (kept)
    kPF = 14,           // "$PF" profit factor -(gross gain / gross loss)
    kSharpe = 15,       // "$Sharpe"
    kMAR = 16,          // "$MAR"
    kPFAvg = 17,        // "$PFAvg" -(average winner / average loser)
    kPFMed = 18,        // "$PFMed" -(median winner / median loser)
    kProb = 19,         // "$Prob" percent winners
    kCntTrd = 20,       // "$CntTrd" number of positions (derived)
    kCntGain = 21,      // "$CntGain" winners (kept)
    kCntLoss = 22,      // "$CntLoss" losers (kept)
    kGrossGain = 23,    // "$GrossGain" (kept)
    kGrossLoss = 24,    // "$GrossLoss" 0 or negative (kept)
    kMaxGainCnt = 25,   // "$MaxGainCnt" longest run of winners (kept)
    kMaxLossCnt = 26,   // "$MaxLossCnt" longest run of losers (kept)
    kMaxDDAmt = 27,     // "$MaxDDAmt" maximum drawdown, 0 or negative (kept)
    kMaxDDPer = 28,     // "$MaxDDPer" that drawdown in percent of its peak (kept)
    kMaxDUAmt = 29,     // "$MaxDUAmt" largest sum of a run of winners (kept)
    kMaxDUPer = 30,     // "$MaxDUPer" that drawup in percent of the column-0 equity then (kept)
    kTotFee = 31,       // "$TotFee" (kept)
    kTrdRngDay = 32,    // "$TrdRngDay" first entry to last exit in days
    kTrdRngYr = 33,     // "$TrdRngYr" the same in years
    kTrdDurTotal = 34,  // "$TrdDurTotal" summed durations in days (kept)
    kTrdDurPer = 35,    // "$TrdDurPer" percent of the period in the market
    kDurTrdAvg = 36,    // "$DurTrdAvg" hours
    kDurGainAvg = 37,   // "$DurGainAvg" hours
    kDurLossAvg = 38,   // "$DurLossAvg" hours
    kDurMax = 39,       // "$DurMax" hours (kept)
    kDurMin = 40,       // "$DurMin" hours (kept)
    kDevAmt = 41,       // "$DevAmt" sample deviation of the results
    kDevGainAmt = 42,   // "$DevGainAmt"
    kDevLossAmt = 43,   // "$DevLossAmt"
    kDevPer = 44,       // "$DevPer" deviation in percent of the starting equity
    kDevGainPer = 45,   // "$DevGainPer"
    kDevLossPer = 46,   // "$DevLossPer"
    kPLYr = 47,         // "$PLYr" net profit per year
    kVolatityAmt = 48,  // "$VolatityAmt" mean distance of the running profit from the straight line
    kVolatityPer = 49,  // "$VolatityPer" that distance in percent of the net profit
    kPeakTrd = 50,      // "$PeakTrd" mean positions between equity peaks (column 0, peak switch on)
    kPeakDays = 51,     // "$PeakDays" mean days between equity peaks (column 0, peak switch on)
    kRunGainSum = 52,   // working: sum of the current run of winners
    kRunGainCnt = 53,   // working: length of the current run of winners
    kRunLossCnt = 54,   // working: length of the current run of losers
    kGainDurSum = 55,   // working: winners' hours
    kLossDurSum = 56,   // working: losers' hours
    kPeakCount = 57,    // equity peaks counted (column 0, peak switch on)
    kPeakIndex = 58,    // list index of the position of the last new equity peak (column 0)
    kUnused = 59,
    kCount = 60
};
}  // namespace PosVal

// Date indexes of the date table.
namespace PosDate {
enum : int {
    kMaxDD = 0,       // the equity peak from which the maximum drawdown fell
    kMaxDU = 1,       // exit of the position that ended the maximum drawup
    kMaxEqu = 2,      // highest equity
    kMinEqu = 3,      // lowest equity
    kLastExit = 4,    // latest exit
    kFirstEntry = 5,  // earliest entry
    kMaxGain = 6,     // exit of the largest winner
    kMaxLoss = 7,     // exit of the largest loser
    kCount = 8
};
}  // namespace PosDate

// One row of the statistics key table. value >= 0: the row shows that value; else date >= 0: that
// date-time; else the row is a separator (its key is empty).
struct CPosStatKey {
    int value;
    int date;
    int decimals;
    int selectable;  // 1: offered as the compared statistic
    const char* unit;
    const char* key;
    const char* name;
};
constexpr int POS_STAT_KEY_ROWS = 67;
extern const CPosStatKey g_posStatKeys[POS_STAT_KEY_ROWS];
// Row of a key ("$PL", ...; case counts), -1 when none.
int FindPosStatKey(const char* key);

// What the statistics read of each position of a list, worked out once for all of them: the groups
// of a set read every position once per group type, and the duration (two calendar conversions)
// and the scattered records cost more than the statistics themselves. Valid for the list as it
// was when filled.
struct CPosStatsInputs {
    std::vector<float> hours;   // entry to exit in hours, as the statistics compute them
    std::vector<float> profit;  // the profit or loss
    std::vector<int8_t> side;   // 1 for a volume above 0, 2 below 0, 0 for 0; -1 for a missing entry
    void Fill(const SPtrArray& positions);
};

class CPosStats {
public:
    static constexpr int kColumns = 3;
    static constexpr int kPresize = 10000;  // first allocation of the position list

    // Reset with [Vostrel] StartingCapital (default 5000, no lower bound here); [Vostrel] BaseRate
    // (default 5) is read here too, once, for every later Derive. The list is presized.
    CPosStats();
    // The statistics of one operation whose settings the caller has read once: no settings are
    // read and nothing is reserved beyond what is added.
    CPosStats(float startingEquity, float baseRate);
    ~CPosStats();
    CPosStats(const CPosStats&) = delete;
    CPosStats& operator=(const CPosStats&) = delete;

    // Every value 0 and every date empty, then values 0 and 4 of each column = startingEquity; the
    // lists emptied (nothing deleted).
    void Reset(float startingEquity);
    // Appends p and updates the kept values of column 0 and of p's side. joinRoot 1 may rewrite p's
    // symbol to its futures root ("ESZ19" -> "@ES"); peakSwitch > 0 keeps the peak statistics.
    void Add(CPosRec* p, int joinRoot, int peakSwitch);
    // DeriveColumn for 0, 1, 2, then DeriveSpread for every column in mode 0, 1, 2 (one pass over
    // the list for all nine).
    // inputs: null, or filled for the list of indexes (ListIndexesInto), whose results are then
    // read from there; the values are the same to the bit.
    void Derive(const CPosStatsInputs* inputs = nullptr);
    void DeriveColumn(int column);
    // mode 0 every position of the column, 1 its winners, 2 its losers. Columns 1 and 2 take volumes
    // above and below 0 here, so a position of volume 0 counts in column 0 only.
    void DeriveSpread(int column, int mode);
    // The yearly base rate in percent that the Sharpe ratio subtracts.
    void SetBaseRate(float rate) { m_baseRate = rate; }
    float GetBaseRate() const { return m_baseRate; }
    // Fills the lists by result and by return percent (largest first); the position list keeps its order.
    void SortByResult();
    void RemoveAll();  // empties the three lists
    // Room in the position list for positions in all, so that adding them allocates once.
    void Reserve(int positions);
    // Takes p out of the three lists (the kept values are not recomputed); its former index, or -1.
    int RemovePos(const CPosRec* p);

    // --- members kept as indexes into another list (a set's statistics and groups: about a byte a
    // member, positions/PosIndexList.h)
    // From now on (until RemoveAll or Reset) the statistics list the entries of positions by their
    // indexes, room made for expected of them. Only for an empty object; positions must outlive it.
    void ListIndexesInto(const SPtrArray* positions, int expected);
    // Add of entry index of that list.
    // inputs: null, or filled for that list (the duration is taken from there).
    void AddIndex(int index, int joinRoot, int peakSwitch, const CPosStatsInputs* inputs = nullptr);
    // Whether the members are indexes into positions.
    bool ListsIndexesInto(const SPtrArray* positions) const { return m_indexed && m_indexed == positions; }
    // Gives back the room reserved and not used.
    void Compact() { m_index.Compact(); }
    // Whether the statistics list exactly the entries of positions, in their order.
    bool ListsInOrder(const SPtrArray& positions) const;
    // The list lost its entry index: the member goes (the kept values are not recomputed) and the
    // members behind it move down by one. The orders by result are emptied.
    void RemoveIndex(int index);
    // The list was put in another order: entry i is now entry newIndex[i].
    void RenumberIndexes(const int* newIndex, int count);

    int GetCount(int column) const;  // winners + losers of the column (kept; valid without Derive)
    int GetPosCount() const;
    CPosRec* GetPos(int i) const;  // null outside the list
    // Entry i of an order of SortByResult; null outside the list, and for every i while the order
    // is older than the list (positions added or removed since the sort).
    CPosRec* GetPosByResult(int i) const;
    CPosRec* GetPosByPercent(int i) const;
    // The list of pointers of statistics that keep their own list (empty while they list indexes).
    const CTypedPtrArray<SPtrArray, CPosRec*>& GetPositions() const { return m_positions; }
    double GetVal(int column, int index) const;    // EMPTY_VALUE outside 0..2 / 0..59
    CKLXDateTime* GetDate(int column, int index);  // null outside 0..2 / 0..7
    const CKLXDateTime* GetDate(int column, int index) const;
    // Empties the list, then appends a new copy of each of other's positions; the copies belong to
    // the caller. Returns the number copied.
    int CopyPositions(const CPosStats& other);
    // Index of the first position whose entry (byEntry 1) or exit time is at or after t, to the
    // second; 0 for a list of one; the last index when none is; -1 for an empty list.
    int FindPositionAtTime(const CKLXDateTime* t, int byEntry) const;

private:
    // hours: p's duration (PosHours).
    void Accumulate(const CPosRec* p, int e, int peakSwitch, float hours);
    void Spread(const bool wanted[kColumns][3], const CPosStatsInputs* inputs);
    template <class Visit>
    void ForEachResult(Visit visit, const CPosStatsInputs* inputs) const;
    void ClearIndexes();

    double m_values[kColumns][PosVal::kCount];
    CKLXDateTime m_dates[kColumns][PosDate::kCount];
    float m_baseRate = 5.0f;
    CTypedPtrArray<SPtrArray, CPosRec*> m_positions;  // in the order added
    CTypedPtrArray<SPtrArray, CPosRec*> m_byResult;
    CTypedPtrArray<SPtrArray, CPosRec*> m_byPercent;
    // Members as indexes into m_indexed, in the order added, while m_indexed is set.
    const SPtrArray* m_indexed = nullptr;
    CPosIndexList m_index;
};

// Orders of the lists by result, for SPtrArray::Sort / SortInto (arguments: slot addresses).
// Larger profit first, ties larger bar number first.
int ComparePosByResult(const void* a, const void* b);
// Larger return percent first (CPosRec::GetReturnPercent), ties larger bar number first.
int ComparePosByPercent(const void* a, const void* b);
