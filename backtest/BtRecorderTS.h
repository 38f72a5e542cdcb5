#pragma once
// KLX_BTEvtTS's recorder: one process-wide run with one definition file and one event file that
// holds all passes of an optimisation; a new run on a symbol or timeframe change, after a pause of
// more than 60 seconds, or after the last bar of a run of kind 3. Asks the optimisation check first.

// Results: 0; -2 a refused argument; 100 minus the check's result when the check rejects the bar.
// Throws CBtFault for missing pointers.
int BtRecordTS(const char* symbol, const char* strategy, const char* inputNames, int runKind, int nInputs,
               const float* inputs, const float* record);

// The exit price for the next kind 6 or 7 record or closing record (KLX_BTSetExit).
void BtSetPendingExitTS(float exitPrice);
