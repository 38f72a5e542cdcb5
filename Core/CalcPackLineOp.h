#pragma once
// CalcPackLineOp: follows one value series, one value per bar, and derives a result per bar from a
// '/'-separated keyword command: pivot highs and lows, runs of up and down moves, zero crossings,
// a regression forecast or a pattern check; linked to another line operation it reads that
// operation's pivots or runs. Beside the per-bar result it keeps a list of envelope points
// (CalcPackIdxPt) that the pivot operation fills and on which the envelope lines, cross-over tests
// and triangle lines are built (CalcPackLineOpEnvelope.cpp, CalcPackLineOpTriangles.cpp).
//
// The class belongs to the foundation library that indicator code uses: the caller configures it
// once with InitLineOp and feeds it bar by bar with AddEnvVal. Lengths given as negative numbers
// are time spans in seconds, turned into bars with ScopeToBars and the two scopes of InitLineOp
// (scope 1 is the bar interval in seconds).
//
// Log lines: category "LineOp", level 0, unless said otherwise.
#include <cstdint>

#include "Core/CalcPackRegr.h"
#include "Core/PatRec.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"

class CalcPack;

// One envelope point.
class CalcPackIdxPt {
public:
    static constexpr uint16_t kFix = 0x1;      // fixed point
    static constexpr uint16_t kPivMin = 0x10;  // pivot low
    static constexpr uint16_t kPivMax = 0x20;  // pivot high
    static constexpr uint16_t kGone = 0x40;    // marked for removal

    float value = 0;
    int32_t index = -1;  // bar index (position in the value list); -1 when unset
    uint16_t flags = 0;

    int IsGone() const { return (flags & kGone) ? 1 : 0; }
    void SetGone() { flags |= kGone; }
    // "I[%5d] Val=%10.4f, Flg=%s" with the names "Fix/", "PivMin/", "PivMax/", "Gone/" of the flags
    // set; returns the length.
    int GetTxtPackIdxPt(CTxt& out) const;
};

// Main operations.
enum LineOpType : int {
    kLineOpNone = 0,
    kLineOpPivot = 1,
    kLineOpAccu = 2,
    kLineOpLine = 3,
    kLineOpCross = 4,
    kLineOpZeroCross = 5,
    kLineOpRegression = 6,
    kLineOpPattern = 7,
};

class CalcPackLineOp {
public:
    // Keyword bits of the command.
    enum : uint32_t {
        kLine = 0x1,
        kCross = 0x2,
        kPivot = 0x4,
        kLastPivot = 0x8,
        kAccu = 0x10,
        kAvg = 0x20,
        kCnt = 0x40,
        kLast = 0x80,
        kTrigger = 0x100,
        kSync = 0x200,
        kDiff = 0x400,
        kZeroCross = 0x800,
        kAge = 0x1000,
        kPositive = 0x2000,
        kNegative = 0x4000,
        kAngle = 0x8000,
        kHigh = 0x10000,  // "+", Max or High
        kLow = 0x20000,   // "-", Min or Low
        kFixed = 0x40000,
        kIndex = 0x80000,
        kIncludeZero = 0x100000,
        kRegression = 0x200000,
        kPattern = 0x400000,
        kSkipEmpty = 0x800000,
        kEmpty0 = 0x1000000,
    };
    // Results of InitLineOp.
    static constexpr int kUnknownWord = -1;
    static constexpr int kNoMainOperation = -2;
    static constexpr int kPatternError = -10;
    // CheckCrossOver: no bar crosses.
    static constexpr int kNoCrossOver = -99;

    CalcPackLineOp();
    ~CalcPackLineOp();
    CalcPackLineOp(const CalcPackLineOp&) = delete;
    CalcPackLineOp& operator=(const CalcPackLineOp&) = delete;

    // --- set-up
    // Reads the command words (ignoring case) into the keyword bits, copies the five parameters
    // (null: all 0), builds the description and, for Pattern@file, reads the pattern file.
    // 0; kUnknownWord, kNoMainOperation or kPatternError with error set.
    int InitLineOp(const char* command, const float* params, const char* dataName, int scope1, int scope2,
                   const char* label, CTxt& error);

    // --- per bar
    // Appends v (without a link) and computes the result for the newest value: 1 with out set,
    // else 0. Pattern@ takes its points through GetPatRec().CalcPat instead: 0 at once.
    int AddEnvVal(float v, float* out);
    int CalcResult(float* out);

    // --- readers
    float GetEnvValDirect(int i) const { return m_values.GetAt(i); }    // EMPTY_VALUE outside
    float GetEnvVal2Direct(int i) const { return m_values2.GetAt(i); }  // EMPTY_VALUE outside
    int GetEmaVal(int i, float* out) const;                              // 1, or 0 outside
    int GetNumEnvVal() const { return m_values.GetSize(); }
    int GetNumEnvVal2() const { return m_values2.GetSize(); }
    int GetNumEnvPt() const { return m_points.GetSize(); }
    LineOpType GetLineOpType() const;  // from the keyword bits
    int IsSameClass(const CalcPackLineOp* other) const;

    // --- envelope points
    CalcPackIdxPt* AddEnvPt(int index, float value);
    CalcPackIdxPt* GetEnvPt(int i) const { return m_points.GetAt(i); }
    CalcPackIdxPt* GetLastEnvPt() const { return m_points.GetAt(m_points.GetSize() - 1); }
    int FindEnvPtIdx(const CalcPackIdxPt* p) const;  // position, or -1
    CalcPackIdxPt* FindEnvPtByIdx(int index) const;  // the newest point at that bar
    // The newest point other than except whose flags share a bit with mask / hold all of mask.
    CalcPackIdxPt* FindEnvPtByFlg(uint16_t mask, const CalcPackIdxPt* except) const;
    CalcPackIdxPt* FindEnvPtByFlgExact(uint16_t mask, const CalcPackIdxPt* except) const;
    void ReleaseEnvPt(int size, int grow);  // frees every point; size > 0 presizes the list
    void ReleaseEnvVal(int size, int grow);  // empties the value lists; the arguments are not used
    // Logs point i (verbosity >= 1): the last point when i is beyond the list, all when i < 0.
    void ShowEnvPt(int i) const;

    // --- envelopes and triangles (CalcPackLineOpEnvelope.cpp, CalcPackLineOpTriangles.cpp)
    int GetEnvVal(int bar, float* out) const;
    int GetEnvValContinued(int bar, float* out) const;
    int GetExtendedLine(int bar, float* out, int* outIndex) const;
    int GetExtendedLine(const CalcPackIdxPt* older, const CalcPackIdxPt* newer, int bar, float* out) const;
    int GetLastBegin(int bar) const;
    int GetShadowCnt(int bar) const;
    int GetTriVal(int i, float* out) const;
    void DeleteGone();
    int AddTriPt(int i, float v);
    int CheckCrossOver(int first, int last, float start, float slope) const;
    int AdjustCrossOver(CalcPackIdxPt* p);
    int FindEnvelope(int first, int last);
    int FindTriangles(int first, int last);
    int SetTriangleLine(int from, int to, float* out);

    // --- fields
    const char* GetDescription() const { return m_description; }
    const char* GetCommand() const { return m_command; }
    const char* GetDataName() const { return m_dataName; }
    uint32_t GetFlags() const { return m_flags; }
    float GetParam(int i) const { return (i >= 0 && i < 5) ? m_params[i] : 0; }  // P1 is 0
    void SetParam(int i, float v) {
        if (i >= 0 && i < 5) m_params[i] = v;
    }
    int GetVerbose() const { return m_verbose; }
    void SetVerbose(int verbose) { m_verbose = verbose; }
    int GetLength() const { return m_length; }
    int GetScope1() const { return m_scope1; }
    int GetScope2() const { return m_scope2; }
    // The run state of Accu (and of the pivot operation: right length, left and right angle).
    float GetDirection() const { return m_dir; }
    float GetCount() const { return m_cnt; }
    float GetAccu() const { return m_accu; }
    float GetPrevCount() const { return m_prevCnt; }
    float GetPrevAccu() const { return m_prevAccu; }
    float GetTurn() const { return m_turn; }
    float GetRunStart() const { return m_runStart; }
    float GetPrevRunStart() const { return m_prevRunStart; }
    float GetRunStartBefore() const { return m_runStartBefore; }
    // The operation whose results this one reads; not owned.
    void SetLink(CalcPackLineOp* link) { m_link = link; }
    CalcPackLineOp* GetLink() const { return m_link; }
    int GetLinkCalls() const { return m_linkCalls; }
    // A stack of the caller's, deleted with this object.
    void SetCalcPack(CalcPack* stack);
    CalcPack* GetCalcPack() const { return m_stack; }
    float GetEnvThreshold() const { return m_envThreshold; }
    void SetEnvThreshold(float percent) { m_envThreshold = percent; }
    int GetMinCrossOverLen() const { return m_minCrossOverLen; }
    void SetMinCrossOverLen(int bars) { m_minCrossOverLen = bars; }
    CalcPackRegr& GetRegr() { return m_regr; }
    CPatRec& GetPatRec() { return m_patRec; }
    // The lists that no operation of the class appends to: the caller fills them.
    SFltArray& GetEnvVal2List() { return m_values2; }
    SFltArray& GetEmaList() { return m_averages; }
    const SFltArray& GetTriList() const { return m_triangles; }

private:
    int ReadCommand(const char* command, CTxt& error);
    int CalcPivot(float* out);
    int PivotSides(int c, float mid, bool* high, bool* low) const;
    int PivotAngle(int c, float mid) const;
    int PivotSwing(CalcPackIdxPt* pt, const CalcPackIdxPt* lastPivot, float mid);
    void SetPivot(CalcPackIdxPt* p);
    void StartRun(float v, float dir);
    int CalcAccu(float* out);
    int CalcZeroCross(float* out);
    int CalcRegression(float* out);
    int CalcResultLink(float* out);
    int ReadLinkedPivots(float* out);
    int ReadLinkedRun(float* out);
    void LogPt(const CalcPackIdxPt* p) const;
    bool IsLowSide() const { return (m_flags & kLow) != 0; }
    bool IsHighSide() const { return (m_flags & kHigh) != 0 && (m_flags & kLow) == 0; }
    float PolylineOr(int bar, float fallback) const;
    int RangeError(const char* who, int first, int last) const;
    bool LinePoints(int bar, const CalcPackIdxPt** older, const CalcPackIdxPt** newer) const;
    bool BeyondLine(float value, float line) const;

    CTxt m_description;
    CTxt m_command;
    CTxt m_dataName;
    float m_params[5] = {};
    // Run state.
    float m_dir = 0;
    float m_cnt = 0;
    float m_accu = 0;
    float m_prevCnt = 0;
    float m_prevAccu = 0;
    float m_turn = 0;
    float m_runStart = 0;
    float m_prevRunStart = 0;
    float m_runStartBefore = 0;
    uint32_t m_flags = 0;
    CalcPack* m_stack = nullptr;
    CalcPackLineOp* m_link = nullptr;
    int m_linkCalls = -1;
    int m_linkPointCount = 0;
    LineOpType m_mainOp = kLineOpNone;
    int m_length = 0;
    int m_scope1 = 0;
    int m_scope2 = 0;
    SFltArray m_triangles;
    SFltArray m_values;
    SFltArray m_values2;
    SFltArray m_averages;
    float m_envThreshold = 0;
    int m_minCrossOverLen = 0;
    int m_verbose = 0;
    CalcPackRegr m_regr;
    CPatRec m_patRec;
    CTypedPtrArray<SPtrArray, CalcPackIdxPt*> m_points;
};
