#pragma once
// The exports of the backtest library KLX_BT, under plain names (KLX_BT.def gives their ordinals).
// The 32-bit build uses the Windows standard calling convention (the callee removes the arguments)
// and has neither KLX_BTNT nor KLX_NT nor KLX_CSTest. No exception leaves an export: each one
// catches everything, logs the crash line and returns its error result.
#include "backtest/BtDefs.h"
#include "backtest/ELPlatform.h"

extern "C" {

// Per-bar entry of TradeStation strategies: reads the arrays arrKLXBTInp (the inputs) and
// arrKLXBTVal (27 values) from the platform object and records the bar (TradeStation 9.5 recorder).
// 0; -2 null symbol or more than 99 inputs; -3 null strategy; -2..-8 a platform member missing
// (also raised in the platform); -1 a fault was caught (also a fault in a call on the platform's
// objects: a wild object pointer, a broken function table); or the recorder's error result.
int KLX_EXPORT_CC KLX_BT(const char* symbol, const char* strategy, const char* inputNames, ELObject* el);

// Per-bar entry of MultiCharts strategies: the 27 values through pointers; the inputs from the
// platform array arrKLXBTInp. Records through KLX_BTEvtMC.
int KLX_EXPORT_CC KLX_BTMC(const char* symbol, const char* strategy, const char* inputNames, ELObject* el,
                           float* v0, float* v1, float* v2, float* v3, float* v4, float* v5, float* v6,
                           float* v7, float* v8, float* v9, float* v10, float* v11, float* v12, float* v13,
                           float* v14, float* v15, float* v16, float* v17, float* v18, float* v19, float* v20,
                           float* v21, float* v22, float* v23, float* v24, float* v25, float* v26);

// The recorders, called with a bar record (BTBarRecord) and nInputs inputs; a null strategy writes
// the closing record. 0; -2 a refused argument (also a symbol or strategy that no folder name can
// hold); -18 no permutation; -19 the run files cannot be made (the pass records nothing and no
// walk-forward manager is started); -1 a fault was caught; KLX_BTEvtTS: 100 minus the optimisation
// check's result when it rejects the bar.
int KLX_EXPORT_CC KLX_BTEvtTS(const char* symbol, const char* strategy, const char* inputNames, int runKind,
                              int nInputs, const float* inputs, const float* record);
int KLX_EXPORT_CC KLX_BTEvtMC(const char* symbol, const char* strategy, const char* inputNames, int runKind,
                              int nInputs, const float* inputs, const float* record);

// Exit price for the next kind 6 or 7 record or closing record of KLX_BTEvtTS. Always 0.
int KLX_EXPORT_CC KLX_BTSetExit(float exitPrice);

#if !(defined(_WIN32) && defined(__i386__))
// NinjaTrader permutation numbering: mode -1 the permutation's number, -2 its first flag.
int KLX_EXPORT_CC KLX_BTNT(const char* first, const char* second, const char* inputNames, int mode,
                           int nInputs, const float* ignored, const float* inputs);
// Round-trip tests of the value passing: out[0] = 20.01, out[1] = 22.2, errText = "ERROR: " + a
// line echoing received and vals. Always 0 (-1 when a pointer was missing).
int KLX_EXPORT_CC KLX_NT(const char* received, const char* data, const char* names, const float* vals,
                         float* out, char* errText);
int KLX_EXPORT_CC KLX_CSTest(const char* received, const char* unused, const float* vals, float* out,
                             char* errText);
#endif

}  // extern "C"

// Reports an error to the platform: logged, then registered with and raised by its run-time error
// object. Not exported.
void fnSendBTError(ELObject* el, int code, const char* text, const char* detail);
