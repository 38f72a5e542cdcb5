#pragma once
// CBTRunCtx: what one backtest run needs to write its walk-forward files (bars/WalkForwardFiles.h):
// the strategy inputs, the strategy name and naming flags, the event records being filled, the open
// event file, and the bar calculation manager, session and pool of managers of the run.
//
// Use: StartRun(manager); fill m_inputs (and m_inputs2) with AddSpec; WriteWFODef opens the event
// file and writes the definition; WriteEvent / PutEvent append records during the run; the event
// file is closed by the caller (m_eventFile.Close) or by the destructor; Reset for the next run.
#include <cstdint>

#include "Core/KLXDateTime.h"
#include "Core/PtrArray.h"
#include "Core/RamFile.h"
#include "Core/Txt.h"
#include "bars/StratInputs.h"
#include "bars/WalkForwardFiles.h"

class CBCM;
class CBGM;
class CBTSession;
class CSetup;

class CBTRunCtx {
public:
    // WriteWFODef results besides 0.
    static constexpr int kDefFileFailed = -1;     // the definition file (or its path) failed
    static constexpr int kEventFileFailed = -2;   // the event file could not be opened
    static constexpr int kTooManyInputs = -3;     // more input values than an event record holds

    // Check words of the event records, recomputed by the walk-forward manager: setups add the event
    // bar's time HHMM to kCheckWordSetup; the desktop program's backtest writes kCheckWordBacktest.
    static constexpr int32_t kCheckWordSetup = 0x564E0000;
    static constexpr int32_t kCheckWordBacktest = 0x564E5442;

    CBTRunCtx();
    ~CBTRunCtx();
    CBTRunCtx(const CBTRunCtx&) = delete;
    CBTRunCtx& operator=(const CBTRunCtx&) = delete;

    void Reset();  // ResetStrat(1); manager, session, pool and pending setup become null
    // Releases the session's run, both input lists and the listed inputs; releases the pool's managers
    // unless in no-file mode; full 1 also deletes the owned manager.
    void ResetStrat(int full);
    int StartRun(CBCM* manager);  // run start = now; 0
    // Opens the definition and event files and writes the definition (withBars 1: the manager's
    // bars too, unless multi-symbol). 0; kDefFileFailed, kEventFileFailed or kTooManyInputs with msg.
    // No-file mode: 0 at once.
    int WriteWFODef(CTxt& msg, int withBars);
    // The path of the definition ('H') or event ('E') file, its folders created; the length of out
    // (0 with out empty for any other kind, without a manager, or without a symbol or strategy name).
    int GetWFODefPath(char kind, CTxt& out);
    int WriteEvent(const void* record, int length);  // CRamFile::Write's result
    // Puts the current input values and bar number x 100 + listed inputs into rec and appends it;
    // WriteEvent's result.
    int PutEvent(CBTEventRec& rec, int barNo);
    // The same filling without writing: the input values (at most 99) and the bar field; their count.
    int FillEventInputs(CBTEventRec& rec, int barNo) const;
    // Input values each record carries: the listed inputs, then the inputs of list 2.
    int GetEventInputCount() const;
    CStratInputs* GetInput2(int i) const { return m_inputs2.GetAt(i); }
    CStratInputs* GetListedInput(int i) const { return m_listed.GetAt(i); }
    int GetListedCount() const { return m_listed.GetSize(); }
    // Setups: the bar's time HHMM plus kCheckWordSetup.
    static int32_t SetupCheckWord(const CKLXDateTime& barTime);

    CBTEventRec m_entryRec;
    CBTEventRec m_exitRec;
    CSetup* m_pendingSetup = nullptr;  // its exit is written only while it is pending
    CRamFile m_eventFile;
    CTxt m_strategy;            // a folder of both paths and line 4
    int32_t m_noFiles = 0;      // 1: WriteWFODef writes nothing, ResetStrat keeps the pool's managers
    CTxt m_nameSuffix;          // appended to the file names before the extension
    int32_t m_timeStamped = 1;  // 1: the file names hold the run start
    int32_t m_multiSymbol = 0;  // 1: symbol folder MULTI, no bars in the definition
    CTxt m_defPath;
    CTxt m_eventPath;
    int32_t m_prefix = 0;  // 1: names begin with "P_"; first number of line 15
    CTypedPtrArray<SPtrArray, CStratInputs*> m_listed;  // of m_inputs, not owned
    CBCM* m_mgr = nullptr;
    CKLXDateTime m_runStart;
    CBTSession* m_session = nullptr;
    CBGM* m_pool = nullptr;
    CStratInputList m_inputs;
    CStratInputList m_inputs2;  // after '*' on line 1; their values follow the listed ones
    CBCM* m_ownedMgr = nullptr;  // deleted by the context; the definition's values come from it
    CStratInputs* m_alwaysListed = nullptr;  // of m_inputs: listed even with one value, never fixed

private:
    // Walks the input lists: the listed inputs, line 1, the number of names and the FIXED line.
    void ListInputs(CWFODefHeader& header);
    void WriteBars(CRamFile& file, CBCM& mgr);
};
