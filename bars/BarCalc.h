#pragma once
// CBarCalc: a data track of a bar calculation manager, an indicator object with a type, a price
// source, up to ten parameters, its calculation stacks and up to thirty outputs. CalcBar advances
// the stacks by one bar and fills the outputs (BarCalcCompute.cpp and the type files); the
// manager writes the outputs into consecutive value slots of the bar.
//
// For the bar in progress the manager computes a clone, so the track's own state stays that of
// the last completed bar, and remembers the clone's outputs per source value (CBarCalcVal) so that
// a repeated price within a bar is not computed again. The clone is a scratch object the track
// keeps, and the value records are reused from bar to bar: the tick path allocates nothing once
// it runs.
//
// A few types keep a date (YYYYMMDD) or a time (HHMMSS) as a 32-bit integer in an output; such
// outputs are moved as bit patterns (PutIntBits/GetIntBits), never through float arithmetic.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Core/CalcPack.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"

class CBCM;
class CBCMBar;
class CBarCalc;
class CBGMSettings;
class CKLXDateTime;

inline void PutIntBits(float* slot, int32_t v) { std::memcpy(slot, &v, sizeof v); }
inline int32_t GetIntBits(const float* slot) {
    int32_t v;
    std::memcpy(&v, slot, sizeof v);
    return v;
}

// The whole part of a parameter that a type reads as a count, span, time or slot; -1 (names no
// slot, counts nothing) when no int holds it: beyond the int range or NaN.
int ParamInt(float prm);

// Indicator types of CBarCalc (the numbers are stored by the supplier of a session).
enum BarCalcType : uint32_t {
    kCalcExt = 1,
    kCalcMovAvg = 2,
    kCalcExpAvg = 3,
    kCalcWgtAvg = 4,
    kCalcAngMa = 5,
    kCalcBoll = 6,
    kCalcBollZScore = 7,
    kCalcBollAngle = 8,
    kCalcBollAngle3 = 9,
    kCalcDMI = 10,
    kCalcBSDMI = 11,
    kCalcRSI = 12,
    kCalcRSI2 = 13,
    kCalcHakinAshiRange = 14,
    kCalcHakinAshiCnt = 15,
    kCalcHakinAshiCntOpp = 16,
    kCalcHakinAshiAcc = 17,
    kCalcGAPA = 18,
    kCalcGAPT = 19,
    kCalcAngleW = 20,
    kCalcAngleW2 = 21,
    kCalcAngleW3 = 22,
    kCalcATR = 23,
    kCalcATRRng = 24,
    kCalcPOCK = 25,
    kCalcBBonBB = 26,
    kCalcMACD = 27,
    kCalcMACD2 = 28,
    kCalcMACDT = 29,
    kCalcStoch = 30,
    kCalcZZHookP = 31,
    kCalcZZHookA = 32,
    kCalcZZ = 33,
    kCalcDC = 34,
    kCalcPivH = 35,
    kCalcPivL = 36,
    kCalcRegr = 37,
    kCalcDeTrend = 38,
    kCalcJurJMA = 39,
    kCalcJurRSX = 40,
    kCalcRareAvg = 41,
    kCalcRareRSI = 42,
    kCalcHLRng = 43,
    kCalcMom = 44,
    kCalcMADiff = 45,
    kCalcMATrend = 46,
    kCalcShowTime = 47,
    kCalcPerChg = 48,
    kCalcEBC = 49,
    kCalcMTX = 50,
    kCalcMMBox = 51,
    kCalcDblMMBox = 52,
    kCalcDblMMExp = 53,
    kCalcAngleExp = 54,
    kCalcOutCnt = 55,
    kCalcLastType = 55,
};

// Price sources of a bar.
enum BarSourceKind : int {
    kSourceOwn = -1,  // the track's own source kind
    kSourceClose = 1,
    kSourceHigh = 2,
    kSourceLow = 3,
    kSourceOpen = 4,
    kSourceSlot = 5,  // the value slot named by the track's source slot
    kSourceMedian = 6,
    kSourceTypical = 7,
    kSourceAverage = 8,
    kSourceMedianPlusClose = 9,
    kSourceOpenClose = 10,
};

// What a track reads of the bar in progress: the key its remembered outputs are found by, so that
// a price that repeats within the bar with another high, low, time or input slot is computed anew.
struct CBarCalcKey {
    static constexpr int kSlots = 4;
    float source = 0;
    float open = 0, high = 0, low = 0, close = 0;
    int64_t time = 0;          // the bar's YYYYMMDDHHMMSS for the types that read it, else 0
    float slots[kSlots] = {};  // the bar's value slots the type reads (range and count types)
    bool operator==(const CBarCalcKey& other) const;
};

// Remembered outputs of one key (source value and the bar's other inputs) within the bar in
// progress.
class CBarCalcVal {
public:
    static constexpr int kOutputs = 30;
    int SetAt(int i, float value);  // i, or -1 outside 0 .. 29
    float GetAt(int i) const;       // EMPTY_VALUE outside 0 .. 29
    // Outputs 0 .. the track's output count - 1 into the bar's slots from its first slot: 0, or -1
    // for a null bar.
    int CopyTo(CBCMBar* bar, const CBarCalc* track) const;
    void Clear();

    CBarCalcKey key;
    float outputs[kOutputs] = {};
};

class CBarCalc {
public:
    static constexpr int kParams = 10;
    static constexpr int kOutputs = 30;

    CBarCalc();
    ~CBarCalc();
    CBarCalc(const CBarCalc&) = delete;
    CBarCalc& operator=(const CBarCalc&) = delete;

    void Release();  // ReleasePacks, then ReleaseVals
    void ReleasePacks();
    void ReleaseVals();  // the records are kept for reuse: only the count goes to 0

    // Appends a stack of the given capacity (CalcPack::Init); returns it, or null when the
    // capacity is refused.
    CalcPack* AddPack(int capacity);
    CalcPack* GetPack(int i) const { return m_packs.GetAt(i); }
    int GetPackCount() const { return m_packs.GetSize(); }
    CBarCalcVal* GetVal(int i) const;
    int GetValCount() const { return m_valCount; }
    float GetOutput(int i) const;  // EMPTY_VALUE outside 0 .. 29
    // The bar's price of kind (kSourceOwn: this track's kind); EMPTY_VALUE for a null bar.
    float GetSource(const CBCMBar* bar, int kind) const;
    int GetName(CTxt* out) const;         // type name and suffix; the length
    const CBGMSettings* GetPool() const;  // the manager's settings; null without a manager
    void CopyValues(const CBarCalc* from);
    // A new clone computed on bar; the caller deletes it.
    CBarCalc* Clone(CBCMBar* bar, float source, int writeFlag);
    // The same into this track's scratch object, kept for the next clone; returns it.
    CBarCalc* CloneToScratch(CBCMBar* bar, float source, int writeFlag);
    // The per-bar computation: 1 computed already, 0 computed, -1 type outside 1 .. 55, other
    // negative codes per type. source (may be null) replaces the bar's source value; other is a
    // bar of another series (type 25).
    int CalcBar(CBCMBar* bar, const float* source, CBCMBar* other);
    // Sets the source value from the bar, reads the bar's key and returns the newest record of that
    // key, or null.
    CBarCalcVal* FindVal(const CBCMBar* bar);
    // Records the key read by the last FindVal with the computed object's outputs; returns the
    // record's index.
    int AddVal(const CBarCalc* computed, const CKLXDateTime* time);
    // Every input of the bar that this track's type reads, with the source value m_source.
    CBarCalcKey ReadKey(const CBCMBar* bar) const;
    int GetCells(const CBCMBar* bar, CTxt* out) const;  // the dump cells; returns the output count
    static int GetCalcTypeName(uint32_t type, CTxt* out);

    int32_t m_write = 1;  // 1: outputs also go into the manager's bar of the computed number
    uint32_t m_type = 0;  // BarCalcType; 0 or another number computes nothing
    int32_t m_sourceKind = kSourceClose;
    int32_t m_sourceSlot = -1;  // the slot of kSourceSlot
    int32_t m_firstSlot = -1;   // the bar's slot of output 0
    int32_t m_outputCount = 0;  // outputs written into the bar's slots (0 .. 30)
    int32_t m_lastBarNo = 0;    // the bar computed last
    CTxt m_suffix;
    CTypedPtrArray<SPtrArray, CalcPack*> m_packs;  // owned
    float m_prm[kParams] = {};
    float m_out[kOutputs] = {};  // published values and the running state of the types
    float m_source = 0;
    float m_lastOutput = 0;
    int32_t m_firstBar = 0;  // 1 while computing a bar numbered 1 or the first bar after a reset
    CBCM* m_mgr = nullptr;

    // The folder of the risk normalisation table "RiskNorm.txt" of the range boxes, a fixed folder
    // ("C:/Database/QVD") that tests move. The table is read once per folder and kept; setting the
    // folder drops the kept table.
    static void SetRiskNormFolder(const char* folder);

private:
    // The types' computations (one file per family); each returns 0 or its negative code.
    int ComputeType(CBCMBar* bar, CBCMBar* other);
    int CalcAverages(CBCMBar* bar);
    int CalcBollinger(CBCMBar* bar);
    int CalcDirectional(CBCMBar* bar);
    int CalcRsi(CBCMBar* bar);
    int CalcRareRsi(CBCMBar* bar);
    int CalcWeightedSlope(CBCMBar* bar);
    int CalcAtrBand(CBCMBar* bar);
    int CalcBandsAgainst(CBCMBar* bar, CBCMBar* other);
    int CalcBandsOfBands(CBCMBar* bar);
    int CalcMacd(CBCMBar* bar);
    int CalcStochastic(CBCMBar* bar);
    int CalcTrendOfAverage(CBCMBar* bar);
    int CalcPercentFromExtremes(CBCMBar* bar);
    // Pattern and range types (BarCalcPatterns.cpp, BarCalcRanges.cpp).
    int CalcHeikinAshi(CBCMBar* bar);
    int CalcOpeningGap(CBCMBar* bar);
    int CalcZigzag(CBCMBar* bar);
    int CalcChannel(CBCMBar* bar);
    int CalcSinglePivot(CBCMBar* bar);
    int CalcRangeBox(CBCMBar* bar);
    int CalcRangeSlope(CBCMBar* bar);
    int CalcCloseCount(CBCMBar* bar);
    float RiskFactor();  // prm1 of the range boxes, from the risk normalisation table when not above 0
    void TraceValues(const CBCMBar* bar);
    void Trace(int marker) const;

    CBCMBar* BarBack(CBCMBar* bar, int back) const;  // back 0 is bar itself
    float TrueRange(CBCMBar* bar) const;
    float MinMove() const;
    int BarCount() const;

    std::vector<std::unique_ptr<CBarCalcVal>> m_vals;  // the first m_valCount are in use
    int m_valCount = 0;
    CBarCalcKey m_key;  // read by the last FindVal
    std::unique_ptr<CBarCalc> m_scratch;   // the clone of the tick path
    std::unique_ptr<CalcPack> m_packCopy;  // type 25's look at its other band without changing it
};

// The value of the least-squares line through the values held in pack at the newest value, with
// n the count of the line's formula; EMPTY_VALUE when the line is undefined (n <= 1 or a zero
// denominator).
float RegressionValue(CalcPack* pack, float n);
