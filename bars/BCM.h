#pragma once
// CBCM: the bar calculation manager. It holds the bar series of one symbol at one interval as the
// strategy engine sees it: bars built from ticks (CBarBuilder) or taken finished from the platform,
// the data tracks (CBarCalc) whose outputs fill the value slots of each bar, pivot records, and the
// strategy sessions that trade on it. After every bar completed from ticks it calls the bar event
// interface of the session's supplier.
//
// BCM.cpp: life cycle, bars and lookups, names, decimals, value slots; BarBuilder.cpp: the tick
// path; BCMPivots.cpp: pivot records; BCMDump.cpp: the debug dump.
//
// The pool (CBGM) carries the trace switches and decimals; a manager without a pool uses its own
// defaults (CBGMSettings), so every member works without one.
#include <cstdint>

#include "Core/KLXDateTime.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"
#include "bars/BCMBar.h"
#include "bars/BGM.h"
#include "bars/BarMgr.h"

class CBCM;
class CBarCalc;
class CBarEventIF;
class CBTSession;
class CSetup;

using CBCMBarList = CTypedPtrArray<SPtrArray, CBCMBar*>;

// The bar in progress of a manager, built from ticks.
class CBarBuilder {
public:
    explicit CBarBuilder(CBCM* owner);
    ~CBarBuilder();
    CBarBuilder(const CBarBuilder&) = delete;
    CBarBuilder& operator=(const CBarBuilder&) = delete;

    void Reset();  // deletes the tick records; slot -1, tick count 0, session template 1
    void DeleteTicks();
    // The tick step's bar decision; returns 1 when the bar in progress was completed (and a new
    // one started), 0 when the tick joins the bar in progress, -1 for a tick whose date and time
    // is not valid (nothing changed).
    int Place(const CBarMgrData& tick);
    void SaveTicks();  // the tick records into the tick dump, when the manager has tracks
    void RecordTick(const CBarMgrData& tick);

    // Key of the bar in progress: ticks so far for tick bars, the period key of GetBarPeriodEnd
    // for minute bars (64-bit: it holds YYMMDD x 10000), its date part for daily to monthly bars;
    // -1 before the first tick.
    int64_t m_slot = -1;
    int32_t m_tickCount = 0;
    CBCMBar m_bar;                  // the bar in progress; its slots hold the latest tick's outputs
    int32_t m_sessionFlag = 1;      // the latest tick's phase: 0 outside the trading session
    int32_t m_sessionTemplate = 1;  // the schedule of GetBarPeriodEnd
    CKLXDateTime m_lastTickTime;
    CBCMBarList m_ticks;  // tick records of the bar in progress (record ticks 1)
    CBCM* m_mgr;

private:
    void StartBar(const CBarMgrData& tick);
    void Update(const CBarMgrData& tick);
};

class CBCM {
public:
    static constexpr int kOptionCursor = 1;             // GetSize uses the cursor
    static constexpr int kOptionAlternatingPivots = 2;  // a pivot must beat the latest of its kind

    CBCM();
    ~CBCM();
    CBCM(const CBCM&) = delete;
    CBCM& operator=(const CBCM&) = delete;

    // --- life cycle
    void Release();
    void ReleaseBars();
    void ReleaseTracks();
    void ReleaseStrategies();

    // --- bars
    // The tick step: builds bars from the tick (date and time, prices, volume); returns the bar
    // completed by this tick, or null. A negative result of the event interface goes to *code with
    // the manager's message to *error, and null is returned. A null tick or one whose date and time
    // is not valid gives null, *code -1 and a message, and changes nothing.
    CBCMBar* AddTick(const CBarMgrData* tick, CTxt* error, int* code);
    // Adds the bar, or overwrites the bar of that number (as given, without corrections); sort 1
    // sorts the bars by number, then date and time. Returns the bar's index.
    int AddBar(const CKLXDateTime* dt, float open, float high, float low, float close, float volume,
               int barNo, int sort);
    // Appends a completed bar (open below low becomes low, a close of 0 or less the high).
    CBCMBar* AddBuiltBar(const CBarMgrData* data);
    int GetSize(int cursorMode);
    CBCMBar* GetBar(int index) const { return m_bars.GetAt(index); }
    // Index of the bar numbered barNo: -2 no bars, -5 barNo <= 0, -3 not at index barNo - 1 or
    // barNo - 2 and scan 0, -4 not found.
    int FindBarIdx(int barNo, int scan) const;
    // The bar numbered barNo - back (barNo <= 0: GetSize with the cursor option; back < 0: 0).
    CBCMBar* GetBarBack(int barNo, int back);
    CBarCalc* GetTrack(int index) const { return m_tracks.GetAt(index); }
    CBarMgrPivot* GetPivot(int index) const { return m_pivots.GetAt(index); }
    int AddTrack(CBarCalc* track);  // takes ownership, sets the track's manager; returns its index
    int GetTrackCount() const { return m_tracks.GetSize(); }
    CBTSession* GetStrategy(int index) const { return m_strategies.GetAt(index); }
    int GetPivotCount() const { return m_pivots.GetSize(); }

    // --- names
    const char* GetSymbol();
    // mode 1 long ("5Min"), 2 padded for file names ("005Min"), 3 short ("5M"); the length.
    int GetIntervalName(CTxt* out, int mode) const;
    const char* GetIntervalCode();
    // Stock mode from point value and minimum move, and the decimals of the settings; returns
    // the stock mode.
    int SetDecimals();

    // --- value slots
    int SetBarValues(int barNo, int firstSlot, int count, const float* values);
    int SetTrackValues(CBCMBar* bar, const CBarCalc* track);
    void ClearBarValues();
    void ResetTrackHistory();

    // --- pivots (BCMPivots.cpp)
    // 1 and *out the candidate's value when the bar at index is a pivot of direction (<= 0 low,
    // else high) against left and right neighbours; 0 when not, -1 candidate missing, -2 a left
    // neighbour missing. Strict: an equal neighbour on that side also fails it.
    int IsPivot(int index, int direction, int left, int right, float* out, int strictLeft,
                int strictRight) const;
    CBarMgrPivot* CheckPivot(int barIndex, int left, int right);
    // Stores a pivot of that bar index and direction: a bar may hold a low and a high. An
    // existing record of at least the new strength stays. Returns the record.
    CBarMgrPivot* SetPivot(int barIndex, float value, int direction, int strength);
    int FindPivot(int barIndex, int direction) const;  // index of the record, -1 when none
    CBarMgrPivot* FindLastPivot(int direction, int latestOnly) const;
    int MergePivots();
    int IsExtreme(int before, int after, int direction, float* out, int valueSlot, int back) const;

    // --- debug dump (BCMDump.cpp)
    int SaveBarData(int ticks, int columns);

    // The pool's settings, or the manager's own defaults without a pool.
    CBGMSettings& Settings() { return m_pool ? static_cast<CBGMSettings&>(*m_pool) : m_ownSettings; }
    const CBGMSettings& Settings() const {
        return m_pool ? static_cast<const CBGMSettings&>(*m_pool) : m_ownSettings;
    }
    void Trace(int marker) {
        if (m_pool) m_pool->Trace(marker);
    }

    // --- configuration and state, set by the manager's user
    int32_t m_lastBarNo = -1;    // last bar received through the session's bar feed
    int32_t m_cursor = 0;        // bar position of the cursor option
    int32_t m_dataNo = 1;        // number of this data stream within its session
    int32_t m_interval = 0;      // ticks (type 0) or minutes (type 1) per bar
    int32_t m_intervalType = 1;  // BarType: 0 tick, 1 minute, 2 daily, 3 weekly, 4 monthly, 10, 11
    float m_pointValue = 1.0f;   // money value of one point
    float m_minMove = 0.01f;     // smallest price step
    float m_costA = 0, m_costB = 0;
    int32_t m_verbose = 0;
    int32_t m_intrabarSetups = 0;
    int32_t m_recordTicks = 0;  // 1: every tick of the bar in progress is kept
    int32_t m_cacheValues = 1;  // 1: track outputs are remembered per source value within a bar
    int32_t m_intrabar = 0;     // 1 while the latest tick did not complete a bar
    int32_t m_options = 0;      // kOptionCursor, kOptionAlternatingPivots
    CSetup* m_lastSetup = nullptr;
    int32_t m_lastSetupNo = 0;  // its number, set with it (shown by the release line)
    CTxt m_message;             // the event interface's reason for a failure
    CTypedPtrArray<SPtrArray, CBTSession*> m_strategies;
    CTxt m_id;
    CTxt m_intervalCode;
    CTxt m_symbol;
    int32_t m_stockMode = 0;
    CKLXDateTime m_lastBarTime;
    CTxtArray m_valueNames;  // column heads of the dump
    CBarMgr m_barMgr;
    SPtrArray m_symbolEntries;  // entries of two texts (CTxt[2])
    CBCMBarList m_bars;
    CTypedPtrArray<SPtrArray, CBarCalc*> m_tracks;
    CTypedPtrArray<SPtrArray, CBarMgrPivot*> m_pivots;
    CBGM* m_pool = nullptr;
    CBarEventIF* m_events = nullptr;
    CBarBuilder m_builder;

private:
    CBGMSettings m_ownSettings;
    CTxt m_dumpFolder;  // [KLXTRD] Base, read at the first dump
};
