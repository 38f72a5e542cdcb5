#pragma once
// The run recorder's process-wide state: the permutations of the current optimisation (one per
// distinct set of identifying strategy inputs) with their open run files, the permutation numbers
// handed out through Seq.txt, the state of the optimisation check, and DLLDone.txt at unload.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>  // std::shared_lock
#include <string>

#include "Core/KLXDateTime.h"
#include "Core/PtrArray.h"
#include "Core/RamFile.h"
#include "Core/ReadMostlyLock.h"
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

// A permutation belongs to the one platform thread that records its pass: that thread holds its lock
// from the table look-up (CBTDLLMgr::TakePerm) to the end of the bar (CBTDLLMgr::GivePerm), so its
// files and state need no further guard and other permutations never wait for them.
class CBTDLLPerm {
public:
    // Buffer of each run file of a permutation: bounded and small, since a 32-bit platform may
    // keep dozens of permutations open at once (the buffered file's smallest size).
    static constexpr int kFileBuffer = CRamFile::kMinWriteSize;

    CBTPosState state;
    int number = 0;                    // the permutation number (written under both locks)
    int barVolume = SYSTEM_MARKER;     // AllBarVol: the position volume of an all-bar run
    int firstFlag = 0;                 // 1 when this permutation writes the run's definition file
    int filesFailed = 0;               // the error of a pass whose run files could not be made
    CRamFile eventFile;                // vntr2
    CRamFile defFile;                  // vntr1
    // The identifying inputs, read by every thread's look-up: on cache lines of their own, apart
    // from what the recording thread writes at every bar.
    alignas(64) float inputs[BT_MAX_INPUTS] = {};
    CBTDLLMgr* mgr = nullptr;

    alignas(64) std::mutex lock;  // held by the thread that records this permutation's bar
    // References: one of the table while the permutation is in it, one of each thread holding or
    // waiting for it. The last one closes its files (when no release did) and deletes it.
    std::atomic<int> refs{1};
    std::atomic<bool> dropped{false};  // out of the table
    bool filesClosed = false;          // closed (and logged) once, by a release or the last reference

    // 1 when the first input bytes of the manager equal the stored ones.
    int IsSameImp(const float* values) const;
    // Open the file for writing after deleting an old one of that name (keep 1: append to it, the
    // empty file the recorder has just created for itself). 0; -1 when open already
    // ("Def already open (%s, %s)" / "Perm already open (%s, %s)"), or the buffered file's error.
    int OpenDef(const char* path, CTxt& msg, int keep = 0);
    int OpenPerm(const char* path, CTxt& msg, int keep = 0);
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
    std::atomic<int> verbosity{2};  // read by every recorder thread
    int tsFoundAtFirst = 0;  // 1 when the TradeStation main window was found at the first check
    void* tsMainWnd = nullptr;
    void* abortButton = nullptr;

    // --- permutations (owned); the table lock guards the array, the identifying input count, the
    // cache folder and the permutation numbers. Look-ups of recorder threads share it (on every
    // bar, so each thread counts itself apart); only a new permutation, a release and the writers of
    // the values above take it alone.
    mutable CReadMostlyLock tableLock;
    CTypedPtrArray<SPtrArray, CBTDLLPerm*> perms;
    int inputBytes = 0;  // leading input bytes that tell permutations apart (inputCount x 4)
    int inputCount = 0;
    std::atomic<bool> inputsKnown{false};  // set (under the table lock) once inputBytes is
    CTxt cacheFolder;  // the folder of Seq.txt

    // The next permutation number, unique across processes through Seq.txt; 1000 when the file
    // stays busy or cannot be used. The first form uses the cache folder, the second the folder given.
    int GetNextPermSeq();
    int GetNextPermSeqIn(const std::string& folder);
    void SetCacheFolder(const std::string& folder);
    // The newest permutation with these identifying inputs, else a new one (numbered 1, 2, ...
    // with the platform tag 'T' or 'N', left 0 for the recorder with 'M').
    CBTDLLPerm* FindMCPerm(const float* values);
    CBTDLLPerm* GetPerm(int index);
    int PermCount() const;
    // Closes the files of one permutation (all when null) and deletes it; one that a thread holds is
    // taken out of the table and deleted when that thread gives it back.
    void ReleasePerm(CBTDLLPerm* perm);

    // FindMCPerm for the thread that records the permutation: returns it locked for this thread
    // (waiting while another thread records the same inputs). Every TakePerm needs its GivePerm.
    CBTDLLPerm* TakePerm(const float* values);
    // Unlocks it; release closes its files and removes it (the pass is over).
    void GivePerm(CBTDLLPerm* perm, bool release);
    // Sets the number of a held permutation (other threads read numbers under the table lock).
    void SetPermNumber(CBTDLLPerm* perm, int number);

    // The process ends with the other threads stopped wherever they were: flushes the files of every
    // permutation that no thread held and writes DLLDone.txt as the destructor does, when the table
    // was free; waits for no lock and frees nothing (the manager is left to the system).
    void FlushAtProcessEnd();

private:
    CBTDLLPerm* FindLocked(const float* values);
    // The newest permutation with these inputs, null when none; log: the look-up's verbose lines.
    CBTDLLPerm* FindExisting(const float* values, bool log);
    CBTDLLPerm* CreateLocked(const float* values);
    void CloseFiles(CBTDLLPerm* perm);
    void Unref(CBTDLLPerm* perm);  // gives up one reference; the last closes and deletes
    void WriteDoneFile();          // DLLDone.txt, when the platform tag and the count ask for it
    std::mutex m_seqLock;  // threads of this process take Seq.txt one after the other
};

// The platform tag: which entry ran last ('T' TradeStation, 'M' MultiCharts, 'N' NinjaTrader).
char BtPlatformTag();
void BtSetPlatformTag(char tag);

// How long a process waits for Seq.txt held by another one before it falls back (milliseconds).
void BtSetSeqWaitMs(int milliseconds);
