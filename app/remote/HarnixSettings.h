#pragma once
// The settings of the TradeStation remote: section [Harnix] of the program's INI file. Numbers and
// switches are read with the typed reads (a missing key is written back with its default); texts
// are read without writing back. Each is read at the moment a step needs it, so a caller may write
// one just before calling.
class CTxt;

constexpr const char* kHarnixSection = "Harnix";

struct CHarnixIntKey {
    const char* name;
    int def;
};
struct CHarnixSwitchKey {
    const char* name;
    int def;  // 1 YES, 0 NO
};

namespace hxkey {
// Read once when the remote is built.
constexpr CHarnixIntKey kSeqVerbose{"SeqVerbose", 0};
constexpr CHarnixSwitchKey kBlockACD{"BlockACD", 1};
constexpr CHarnixIntKey kSeqSimulateDur{"SeqSimulateDur", 0};
constexpr CHarnixSwitchKey kUseSaveAs{"UseSaveAs", 0};
constexpr CHarnixIntKey kWaitForOpt{"WaitForOpt", 2};
constexpr CHarnixIntKey kWaitStartOpt{"WaitStartOpt", 4};
constexpr CHarnixSwitchKey kMultiScriptStopError{"MultiScriptStopError", 1};
constexpr CHarnixSwitchKey kShowMgr{"ShowMgr", 0};
// Dialog driving and waits.
constexpr CHarnixIntKey kFmtCmdWait{"FmtCmdWait", 500};      // ms after commands 17529, 17532, 17556
constexpr CHarnixIntKey kCloseWait{"CloseWait", 20};         // s, longest wait for a dialog to close
constexpr CHarnixIntKey kWaitResultsSave{"WaitResultsSave", 5};  // s after a report's Save
constexpr CHarnixSwitchKey kAllowMulti{"AllowMulti", 0};
constexpr CHarnixSwitchKey kNoColorCheck{"NoColorCheck", 0};
constexpr CHarnixSwitchKey kRemoveExtraData{"RemoveExtraData", 0};
constexpr CHarnixIntKey kChartWaitForLoadExtra{"ChartWaitForLoad", 6};    // s, after extra data removed
constexpr CHarnixIntKey kChartWaitForLoadConfirm{"ChartWaitForLoad", 10};  // s, cache wait (at least 10)
constexpr CHarnixIntKey kFmtNextWait{"FmtNextWait", 1000};
constexpr CHarnixSwitchKey kFmtTZExchange{"FmtTZExchange", 1};
constexpr CHarnixSwitchKey kFmtApplyRange{"FmtApplyRange", 1};
constexpr CHarnixSwitchKey kFmtSymEdt{"FmtSymEdt", 0};
constexpr CHarnixSwitchKey kFmtSimpleSym{"FmtSimpleSym", 1};
constexpr CHarnixIntKey kFmtOKWait{"FmtOKWait", 500};
constexpr CHarnixIntKey kFmtOKRetry{"FmtOKRetry", 0};
constexpr CHarnixIntKey kChartLoadConfirm{"ChartLoadConfirm", 3};
constexpr CHarnixSwitchKey kHarnixMinimize{"HarnixMinimize", 1};
constexpr CHarnixIntKey kChartMinColors{"ChartMinColors", 3};
constexpr CHarnixIntKey kFmtWaitLoadWaitSec{"FmtWaitLoadWaitSec", 1800};
constexpr CHarnixIntKey kWaitTSCmd{"WaitTSCmd", 1000};
constexpr CHarnixIntKey kWaitForWSOpen{"WaitForWSOpen", 2};
constexpr CHarnixIntKey kFmtDldWait{"FmtDldWait", 2000};
constexpr CHarnixSwitchKey kFullChartWindow{"FullChartWindow", 0};
constexpr CHarnixIntKey kBottomMargin{"BottomMargin", 45};
constexpr CHarnixSwitchKey kSaveChartImage{"SaveChartImage", 0};
// Texts (read without writing back).
constexpr const char* kSaveChartFile = "SaveChartFile";
constexpr const char* kTSHome = "TSHome";
constexpr const char* kTSCurr = "TSCurr";  // written only
constexpr const char* kChartOffsetY = "ChartOffsetY";
constexpr const char* kChartOffsetX = "ChartOffsetX";
}  // namespace hxkey

int HarnixInt(const CHarnixIntKey& key);
int HarnixSwitch(const CHarnixSwitchKey& key);  // 1 or 0
// The text of a key, empty when missing; returns its length.
int HarnixText(const char* key, CTxt& out);
