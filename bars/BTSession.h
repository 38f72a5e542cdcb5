#pragma once
// CBTSession: the base of a strategy that trades on bar calculation managers, one per data stream.
// The platform's data arrives through OnBuildBarData, which records it to text files, feeds it as
// ticks to the managers (which build the bars), or adds finished bars of every stream and reports
// each to the main manager's bar event interface. OnProcessDataTracks is the per-bar step of the
// session's trade setups (bars/Setup.h), which it owns and ranks after every bar.
//
// A concrete strategy derives from it and arms setups; the engine itself calls only the members
// below. Managers own and delete their sessions through this base, so its destructor is virtual.
//
// BTSession.cpp: life cycle and releases; BTSessionFeed.cpp: platform data, ticks and recording;
// BTSessionSetups.cpp: the setup step, ranking and sibling termination.
#include <cstdint>

#include "Core/PtrArray.h"
#include "Core/RamFile.h"
#include "Core/Txt.h"
#include "bars/BarMgrData.h"

class CBCM;
class CBCMBar;
class CBGM;
class CBTRunCtx;
class CSetup;

class CBTSession {
public:
    // Results of OnBuildBarData besides the feed's own.
    static constexpr int kMissingEventIF = -2;
    static constexpr int kWeekendSkipped = 2;
    static constexpr int kBadPlatformData = -3;  // counts or blocks that do not fit the session
    static constexpr int kRecordFloats = 10;     // floats of one data stream's block
    static constexpr int kMaxSetupValues = 256;  // values RankSetups may hand back

    CBTSession();
    virtual ~CBTSession();
    CBTSession(const CBTSession&) = delete;
    CBTSession& operator=(const CBTSession&) = delete;

    // The per-bar step of the setups; the value count, -1 without a main manager.
    virtual int OnProcessDataTracks(float* values);
    // One platform call: values (value 0 also carries the intra-tick code 100 or 101) and records
    // in blocks of 10 floats per data stream (date YYYMMDD, time HHMM, open, high, low, close,
    // volume, bar number). See BTSessionFeed.cpp for the modes and results.
    virtual int OnBuildBarData(const char* name, const float* values, const float* records, int argument,
                               int valueCount, int recordCount, CTxt* error);

    // Feeds one tick to every manager whose symbol is name (ignoring case): the number of managers,
    // -1 without managers, or the first negative tick code.
    int NewTick(const char* name, const CBarMgrData* tick, CTxt* error);
    int RankSetups(float* values);  // the value count
    // Ends the open setups of setup's manager that started no earlier than setup; the count.
    int TerminateSiblings(const CBarMgrData* bar, CSetup* setup);

    // Clears the state of the finished run; full 1 also releases references, managers (tick mode),
    // bar values, setups and records. The run context calls it with 0.
    void ReleaseRun(int full);
    void ReleaseSetups();
    void ReleaseBCMs();
    void ClearValues();
    void ClearRefs();
    void ReleaseRecords();
    void ResetBarSlot();  // the tick record: flag 0, record emptied

    CBCM* GetBCM(int index) const { return m_managers.GetAt(index); }
    CSetup* GetSetup(int index) const { return m_setups.GetAt(index); }
    int GetSetupCount() const { return m_setups.GetSize(); }
    // Takes ownership of setup; its index.
    int AddSetup(CSetup* setup) { return m_setups.Add(setup); }

    // --- state of the engine
    int32_t m_rankedState = 0;     // state of the setup ranked first after the last ranking
    int32_t m_firstOpenSetup = 0;  // every setup below this index is closed
    int32_t m_tickMode = 0;        // 1: fed ticks; the managers then do not own the session
    int32_t m_skipWeekends = 0;    // 1: Saturday and Sunday ticks are skipped in tick mode
    int32_t m_tickFlag = 0;
    CBarMgrData m_tick;            // the latest tick
    int32_t m_stratNo = 0;         // shown in the full-release log line
    int32_t m_dataStreams = 1;     // streams fed in bar mode (manager of stream c at index c - 1)
    int32_t m_lastDate = 0;        // YYYYMMDD of the weekend test
    int32_t m_weekend = 0;
    int32_t m_tickLogInterval = 1000;  // a progress line every this many ticks
    int32_t m_intraTick = 0;           // 1 while the platform updates inside a bar
    CTypedPtrArray<SPtrArray, CBCM*> m_managers;  // not owned (the pool owns them)
    int32_t m_verbose = 0;         // 1: ReleaseSetups logs its line
    int32_t m_ticksProcessed = 0;
    int32_t m_valueCount = 0;      // the largest number of setup values handed back so far
    CBCMBar* m_currentBar = nullptr;
    int32_t m_stratBarNo1 = 0;     // a bar number of the strategy, shown by the run context's reset
    CBCM* m_mainMgr = nullptr;
    CBGM* m_pool = nullptr;
    CTypedPtrArray<SPtrArray, CSetup*> m_setups;  // owned
    CSetup* m_rankedSetup = nullptr;
    SPtrArray m_refs;                                   // not owned
    CBTRunCtx* m_runCtx = nullptr;
    CTypedPtrArray<SPtrArray, unsigned char*> m_records;  // owned blocks (new[])

    // --- settings the setups read
    int32_t m_entryExact = 0;        // 1: no fill at a better open
    int32_t m_entryShouldCross = 0;  // 1: a limit entry must be traded through
    int32_t m_exitShouldCross = 0;   // 1: a target must be traded through by half a tick
    int32_t m_exitsOnEntryBar = 0;   // 1: stops and targets count already on the entry bar
    int32_t m_trailOnClose = 0;      // 1: trailing follows the close
    int32_t m_minStopTicks = 0;      // minimum distance of a stop from the wanted entry, in ticks
    int32_t m_minTargetTicks = 0;    // the same for targets
    int32_t m_eventMode = 10;        // entry records while at most 10, exit records while at least 10
    int32_t m_noTermination = 0;     // 1: siblings are counted, never ended
    int32_t m_logCount = 0;          // log lines of all setups
    void (*m_marketEntry)(float open, CBTSession* session, CSetup* setup) = nullptr;

    // Members for the concrete strategy; the engine only destroys them.
    CTxt m_text1, m_text2, m_text3, m_text4, m_text5;
    CRamFile m_file;

    int RankingMode() const;    // the pool's setup ranking (1: by time)
    int PoolVerbose() const;    // the pool's verbose level, 0 without a pool
    int PoolDecimals() const;   // the pool's decimals, 2 without a pool

private:
    int RecordPlatformData(const char* name, const float* values, const float* records, int valueCount,
                           int recordCount);
    int FeedTick(const char* name, const float* records, CTxt* error);
    int FeedBars(const float* records, int recordCount, CTxt* error);
    void StepSetup(CSetup* setup, CBCMBar* stepBar, float* values);
};
