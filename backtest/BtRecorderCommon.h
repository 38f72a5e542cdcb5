#pragma once
// What the three per-bar recorders share: taking the arguments of a call, the event rules that turn
// position changes into event records, the closing record, and the start of the walk-forward
// manager program.
#include <string>

#include "Core/KLXDateTime.h"
#include "Core/Txt.h"
#include "backtest/BTDLLMgr.h"
#include "backtest/BtDefs.h"
#include "backtest/BtRunFiles.h"

class CRamFile;

// Results of a recorder call besides 0.
constexpr int BT_ERR_ARGUMENT = -2;  // input count out of range, or a symbol that names no folder
constexpr int BT_ERR_NO_PERM = -18;  // no permutation could be had
constexpr int BT_ERR_FAULT = -1;     // a fault was caught (missing record or inputs, platform error)
// The run files cannot be made (a folder or file the system refuses, a name too long): nothing is
// recorded for the rest of the pass and the walk-forward manager is not started.
constexpr int BT_ERR_RUN_FILES = -19;

// A fault found in the caller's arguments or the platform's objects: ends the export through its
// catch-all handler, which logs the crash line.
struct CBtFault {
    const char* what;
};

// One recorder call with its arguments checked and copied.
struct CBTBarCall {
    const char* category = "";  // log category of the recorder ("BTMC", "BT95", "VNTR")
    CTxt symbol;                // cleaned
    CTxt strategy;              // folder name
    bool hasStrategy = false;   // a null strategy asks for the closing record
    std::string inputNames;     // as passed ("" for null)
    int runKind = 0;
    bool flagged = false;  // run kind 1 or 3
    bool kind3 = false;
    bool writeRecords = false;  // inputs given and input names not empty
    int nInputs = 0;
    float inputs[BT_MAX_INPUTS] = {};  // zero beyond nInputs
    float rec[BT_RECORD_SIZE] = {};
    CKLXDateTime bar;
    CTxt barType;
    int32_t checkWord = 0;

    int PosVolume() const { return BtToInt(rec[BT_POS_VOLUME]); }
    int BarNumber() const { return BtToInt(rec[BT_BAR_NUMBER]); }
    bool IsLastBar() const { return BtToInt(rec[BT_LAST_BAR]) == 1; }
};

// Checks and copies the arguments. 0, or BT_ERR_ARGUMENT after a log line; throws CBtFault for a
// missing record, or missing inputs when the count asks for some.
int BtPrepareCall(CBTBarCall& call, const char* category, const char* symbol, const char* strategy,
                  const char* inputNames, int runKind, int nInputs, const float* inputs, const float* record);

// How many of the inputs are context inputs: the names are split at '/' and trimmed; the first
// that starts with '*' and all after it are. 0 when none does.
int BtContextInputCount(const char* inputNames);

// The identifying inputs of the permutations, fixed by the first call of the process (while the
// manager's input bytes are 0). BT_ERR_ARGUMENT when the context inputs outnumber the inputs.
int BtInitIdentifyingInputs(CBTDLLMgr& mgr, const CBTBarCall& call, const char* category);

// Where the records of a call go: the event file, or nowhere when the call writes no records.
struct CBTEventOut {
    CRamFile* file = nullptr;
    bool write = false;
    int verbosity = 0;
    std::string category;
    int written = 0;  // records written by this call
    void Put(const CBTEventRec& rec, const CBTBarCall& call, int nInputs, const float* inputs);
};

// The event rules for one bar with a strategy; updates the state. barVolume: AllBarVol.
void BtApplyEventRules(CBTPosState& state, const CBTBarCall& call, int barVolume, CBTEventOut& out);
// The closing record (null strategy): kind 0, input field -1, n zero inputs.
void BtWriteClosingRecord(CBTPosState& state, const CBTBarCall& call, int n, CBTEventOut& out);

// The machine-wide values of the recorders (key "VNTRMgr").
int BtReadAllBarVol();  // SYSTEM_MARKER when missing or below 1
int BtReadRegInt(const char* name, const char* def);

// Starts the walk-forward manager when AUTOSTART is above 0:
// "@!<drive>:\VNTRMgr\VNTRMgr.exe <-X >-<option> "<path>"". The recorder does not wait.
struct CBTManagerStart {
    const char* category = "";
    char option = 'M';  // M MultiCharts, N TradeStation 9.5, W TradeStation
    std::string path;   // definition file, or event file for W
    bool flagged = false;
    int checkResult = 0;  // W only: the optimisation check's result
    const char* waitingText = "";
};
void BtStartManager(const CBTManagerStart& start);

// The library's build date and time, for the run log lines.
const char* BtBuildDate();
const char* BtBuildTime();

// A definition file name that no earlier run holds: the time stamp moves on by a second while a
// file of that name exists, so that two runs started within one second never share files.
// Returns the stamp used (stamp is the run start's).
std::string BtFreeStamp(const CKLXDateTime& start, const std::string& before, const std::string& after,
                        const char* const* extensions, int extensionCount);
