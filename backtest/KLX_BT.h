#pragma once
// The exports of the backtest library KLX_BT, under plain names (KLX_BT.exports gives their ordinals).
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

// --- the position exit manager (PEMExports.cpp)
// Adds one bar to the bar list of id (date YYYMMDD, negative: no smoothing; time HHMM; prices
// divided by divisor). The bar's index; -1 a date below 900000 in magnitude or unreadable
// values; -2 a null id or one longer than 255 characters; or the smoothing's negative result.
int KLX_EXPORT_CC KLX_PEM_AddBar(int feed, const char* id, int date, int time, int bar, int divisor, int* open,
                                 int* high, int* low, int* close, int volume, int smoothLen);
// Mode 0 starts a position at bar (1-based) with the exit definitions C:/VNTRMgr/<defName>.pem,
// mode 1 computes the levels of a bar. posSlots: tick size, amount per tick, commission, volume,
// entry price; outSlots: stop, target (floats 8 bytes apart). 0; 1 the position was closed before;
// -1 no definitions or a position never started; -2 the position cannot start; -3 no such bar;
// -4 a defName longer than 255 characters (no file is looked for, no box shown).
int KLX_EXPORT_CC KLX_PEM_Calc(int unused, const char* defName, int date, int time, int bar, int mode,
                               const float* posSlots, float* outSlots);
// The platform-bound pair: reads the strategy's array arrProcBar, manages the instance's position
// and writes stop, target and state back (0, or the negated error code raised in the platform);
// the indicator reads the stored frame of its bar through arrPEM (1 found, 0 none, or an error).
int KLX_EXPORT_CC KLX_PEM_ProcBar(const char* defName, const char* symbol, ELObject* el);
int KLX_EXPORT_CC KLX_PEM_GetFrame(void* unused, const char* symbol, ELObject* el);
// Keeps the strategy's bars in its own bar store (C:/VNTRMgr/_DATA_/<symbol>/<bar type>.bmd):
// command 101 loads the store and adds the bar, 102 adds it, 103 adds it and saves the store.
// 0; -2 a null symbol or one longer than 255 characters; -1 the platform object failed.
int KLX_EXPORT_CC KLX_StraExcChk(ELObject* el, int command, int barType, int interval, int notUsed,
                                 const char* symbol);
// --- bar exports and price functions (BarExports.cpp, PriceFunctions.cpp, VolDayFac.cpp, BTSync.cpp)
// Collect the chart's bars (date YYYMMDD, time HHMM, prices divided by divisor) and with lastBar 1
// save them as a dated bar file under [Export] BMBase, at most every 120 seconds. The number of
// bars held; -1 for a divisor of 0 or less (nothing stored). KLX_ExportBMReload starts afresh at a
// bar number of 1 or less; KLX_ExportBMUD takes up plus down volume; KLX_ExportIntraDay takes the
// volume by value and moves an intraday file to <base>/<symbol>/<symbol>_Intra%04d_E<date>.bmd
// (the symbol masked as in the saved file's name), -4 when that move fails; -3 a symbol longer than
// 255 characters (nothing stored).
int KLX_EXPORT_CC KLX_ExportBM(void* unused, const char* symbol, int date, int time, int barType, int interval,
                               int divisor, int* open, int* high, int* low, int* close, int* volume, int lastBar);
int KLX_EXPORT_CC KLX_ExportBMReload(void* unused, const char* symbol, int date, int time, int barType,
                                     int interval, int divisor, int* open, int* high, int* low, int* close,
                                     int* volume, int lastBar, int barNumber);
int KLX_EXPORT_CC KLX_ExportBMUD(void* unused, const char* symbol, int date, int time, int barType, int interval,
                                 int divisor, int* open, int* high, int* low, int* close, int* upVolume,
                                 int* downVolume, int lastBar);
int KLX_EXPORT_CC KLX_ExportIntraDay(void* unused, const char* symbol, int date, int time, int barType,
                                     int interval, int divisor, int* open, int* high, int* low, int* close,
                                     int volume, int lastBar);
// Rewrites the four prices as per-cent of ref (in units of 1/divisor). 0; -2 a date below 900000;
// -3 a divisor of 0 or less or a ref of 0 (prices unchanged); -1 unreadable prices; -4 a new price
// beyond the int range (prices unchanged).
int KLX_EXPORT_CC KLX_NormPrc(float ref, int date, int time, int divisor, int* open, int* high, int* low,
                              int* close);
// Appends the bar's range to C:/Database/ZV/V_<symbol>.csv: the range in per-cent x 100; -1 for a
// divisor of 0 or less, a middle price of 0, unreadable values or a symbol longer than 255 characters.
int KLX_EXPORT_CC KLX_BarVolatility(void* unused, const char* symbol, int date, int time, int barType,
                                    int minutes, int divisor, int* open, int* high, int* low, int* close);
// The volume of the day against the 50-day average daily volume: mode 2 the average, 3 the day's
// volume, else the day's volume in per-cent of the average; 0 until a new day was seen
// (and for a symbol longer than 255 characters).
float KLX_EXPORT_CC KLX_VolDayFac(int mode, const char* symbol, int date, int time, int unused, int interval,
                                  int divisor, int* open, int* high, int* low, int* close, float volume);
#if !(defined(_WIN32) && defined(__i386__))
// Passes the walk-forward manager's text of C:/VNTRMgr/BT_Sync.txt into its list view; waits one
// second. The number of calls; 0 for n of 0 or less or a handle of 0.
int KLX_EXPORT_CC KLX_BTSync(int n);
#endif

// Load and unload hooks: KLX_OnDestroy releases the exit-manager state early. Both return 0.
int KLX_EXPORT_CC KLX_OnCreate(void* unused);
int KLX_EXPORT_CC KLX_OnDestroy(void* unused);

}  // extern "C"

// Reports an error to the platform: logged, then registered with and raised by its run-time error
// object. Not exported.
void fnSendBTError(ELObject* el, int code, const char* text, const char* detail);

// Reports an exit-manager error to the platform: logged, then registered and raised. Not exported.
void fnSendRunTimeError(ELObject* el, int code, const char* text, const char* detail);

// The exit managers' process-wide state, built when the library loads, destroyed when it unloads.
void PemStateCreate();
void PemStateDestroy(bool processEnding = false);
void VolDayFacRelease(bool processEnding = false);
