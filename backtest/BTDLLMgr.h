#pragma once
// The run recorder's process-wide state: the permutations of the current optimisation (one per
// distinct set of identifying strategy inputs) with their open run files, the permutation numbers
// handed out through Seq.txt, the state of the optimisation check, and DLLDone.txt at unload.
#include <cstdint>

#include "Core/KLXDateTime.h"
#include "Core/PtrArray.h"
#include "Core/RamFile.h"
#include "Core/Txt.h"
#include "backtest/BtDefs.h"

class CBTDLLMgr;

// The position state that the event rules keep between bars (per permutation, or for the one
// process-wide run of the TradeStation recorder).
struct CBTPosState {
    int lastPosVolume = 0;  // P: record entry 0 of the last event bar
    int lastSecondVol = 0;  // entry 1 of the previous bar
    int lastSigned23 = 0;   // C: entry 23 of the previous bar
    int x1Flag = 0;         // F: entry 21 of the previous bar, or 1 when set by the rules
    int eventCount = 0;
    float pendingExit = 0;  // exit price for the next kind 6/7 or closing record, 0 when none
    CKLXDateTime prevBar;
    void ResetPosition() {
        lastPosVolume = lastSecondVol = lastSigned23 = x1Flag = 0;
        pendingExit = 0;
    }
};

class CBTDLLPerm {
public:
    // Buffer of each run file of a permutation: bounded and small, since a 32-bit platform may
    // keep dozens of permutations open at once (the buffered file's smallest size).
    static constexpr int kFileBuffer = CRamFile::kMinWriteSize;

    CBTPosState state;
    int number = 0;                    // the permutation number
    int barVolume = SYSTEM_MARKER;     // AllBarVol: the position volume of an all-bar run
    int firstFlag = 0;                 // 1 when this permutation writes the run's definition file
    int filesFailed = 0;               // the error of a pass whose run files could not be made
    CRamFile eventFile;                // vntr2
    CRamFile defFile;                  // vntr1
    float inputs[BT_MAX_INPUTS] = {};  // the identifying inputs
    CBTDLLMgr* mgr = nullptr;

    // 1 when the first input bytes of the manager equal the stored ones.
    int IsSameImp(const float* values) const;
    // Open the file for writing after deleting an old one of that name. 0; -1 when open already
    // ("Def already open (%s, %s)" / "Perm already open (%s, %s)"), or the buffered file's error.
    int OpenDef(const char* path, CTxt& msg);
    int OpenPerm(const char* path, CTxt& msg);
    // Appends "/%06d" with number / 1000 + 1 (the group folder); returns that group number.
    int AddPermFolder(CTxt& path) const;
};

class CBTDLLMgr {
public:
    CBTDLLMgr();
    ~CBTDLLMgr();  // DLLDone.txt when the platform tag is 'T' or 'N' and more than one permutation ran
    CBTDLLMgr(const CBTDLLMgr&) = delete;
    CBTDLLMgr& operator=(const CBTDLLMgr&) = delete;

    // --- optimisation check state
    CKLXDateTime optLastCheck;  // empty: the next check is a first check
    int optResult = -3;
    int optAbortDate = -1;  // YYYMMDD, -1 when none
    int optCheck = -1;      // the OptCheck value
    int verbosity = 2;
    int tsFoundAtFirst = 0;  // 1 when the TradeStation main window was found at the first check
    void* tsMainWnd = nullptr;
    void* abortButton = nullptr;

    // --- permutations (owned)
    CTypedPtrArray<SPtrArray, CBTDLLPerm*> perms;
    int inputBytes = 0;  // leading input bytes that tell permutations apart (inputCount x 4)
    int inputCount = 0;
    CTxt cacheFolder;  // the folder of Seq.txt

    // The next permutation number, unique across processes through Seq.txt; 1000 when the file
    // stays busy or cannot be used.
    int GetNextPermSeq();
    // The newest permutation with these identifying inputs, else a new one (numbered 1, 2, ...
    // with the platform tag 'T' or 'N', left 0 for the recorder with 'M').
    CBTDLLPerm* FindMCPerm(const float* values);
    CBTDLLPerm* GetPerm(int index);
    // Closes the files of one permutation (all when null) and deletes it.
    void ReleasePerm(CBTDLLPerm* perm);
};

// The platform tag: which entry ran last ('T' TradeStation, 'M' MultiCharts, 'N' NinjaTrader).
char BtPlatformTag();
void BtSetPlatformTag(char tag);

// How long a process waits for Seq.txt held by another one before it falls back (milliseconds).
void BtSetSeqWaitMs(int milliseconds);
