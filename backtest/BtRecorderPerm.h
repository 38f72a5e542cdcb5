#pragma once
// The permutation recorders: KLX_BTEvtMC (MultiCharts) and the TradeStation 9.5 recorder behind
// KLX_BT. One permutation per distinct set of identifying inputs, an event file per permutation,
// one definition file written by the first permutation.
enum class BtPermRecorder { MultiCharts, TradeStation95 };

// Results: 0; -2 a refused argument; -18 no permutation. Throws CBtFault for missing pointers.
int BtRecordPerm(BtPermRecorder which, const char* symbol, const char* strategy, const char* inputNames,
                 int runKind, int nInputs, const float* inputs, const float* record);
