#pragma once
// The decisions of the program's menu commands that need no window: the two chart-style cycles of
// the toolbar, the period letter of the date filler, the label a user's answer becomes, the file a
// view capture is written to, and how the Monte Carlo command's result is shown.
#include "Core/Txt.h"

class CPosSet;
class CKLXDateTime;

// Equity and drawdown style: m = [Vostrel] DDMode (default 2) - 1, below 0 it wraps to 2; m is
// stored. 0 equity chart; 1 drawdown in amount; 2 drawdown in percent. The set's switches follow.
// Returns m.
int StepDrawdownMode(CPosSet& set);

// Bollinger band and mid line: m = [Vostrel] ChartLineMode (default 4) - 1, below 0 it wraps to 3;
// m is stored. 0 both off, 1 band only, 2 mid line only, 3 both; written as [Vostrel] Bollinger and
// MidLine and into the set. Returns m.
int StepChartLineMode(CPosSet& set);

// The date list a group-type branch fills: 8 'Y', 9 'Q', 10 'M', 11 'W', 12 'D', any other '?'.
char FillDatesPeriodLetter(int groupType);

// The longest label a position keeps when the user edits it (the record holds 10 bytes).
constexpr int kEditedLabelMax = 9;

// The label the user's answer gives a position: false (label untouched) when the answer equals the
// old label ignoring case; else the answer without surrounding blanks, cut to kEditedLabelMax.
bool EditedPositionLabel(const char* oldLabel, const char* answer, CTxt& label);

// "<folder>/ZV_<yyyymmdd_hhmmss>.bmp" with backslashes. The folder is the one of the set's current
// file; an empty document (no current file) captures into the program folder, never the drive's root.
CTxt CaptureFilePath(const char* currentFile, const char* programFolder, const CKLXDateTime& now);

// True when the Monte Carlo command ran the entry backtest instead ([Vostrel] RunEntryBT holds a
// command that reads) and result says that run ended with trades (PosEntryBT::kFinished, the same
// number as an unknown command word): its "Processed ..." text is news, not an error.
bool EntryBacktestFinished(int result);
