#pragma once
// The exports of the indicator library KLX_FUNC1, under plain names (KLX_FUNC1.def gives their
// ordinals). The 32-bit build uses the Windows standard calling convention (the callee removes the
// arguments). Every argument is 32 bits wide except the pointer-size ones of KLX_OnCreate and
// KLX_BSPCalc.
//
// Conventions of every export:
// - Dates arrive as YYYMMDD (years since 1900 x 10000 + month x 100 + day), times as HHMM.
// - A slot block is consecutive 8-byte slots; slot i is the 32-bit float in the first four bytes
//   at byte 8 x i; slots carrying integers are truncated toward zero.
// - Error texts are written into the caller's buffer cut to FN_ERROR_TEXT_MAX characters and a
//   zero: the caller's buffer must hold 256 bytes.
// - Memory the caller hands over is read and written guarded: a pointer that cannot be read or
//   written gives the export's result named below instead of a crash of the platform.
// - Calls may come from several platform threads at once: each component takes its own lock.
// - A symbol, or a study's name or prefix, longer than 255 characters (the most a file name holds)
//   is refused with the export's result for a missing one (KLX_RareAvg: EMPTY_VALUE) before a
//   path, a key or a log line is made of it.
#include <cstdint>

#include "backtest/ELPlatform.h"

#if defined(_WIN32) && defined(__i386__)
#define KLX_FN_CC __attribute__((stdcall))  // the callee removes the arguments
#else
#define KLX_FN_CC
#endif

// Characters of an error text written into a caller's buffer (a zero follows them).
constexpr int FN_ERROR_TEXT_MAX = 255;

extern "C" {

// Hooks a platform may call when it creates or destroys a study; exported as KLX_OnCreate and
// KLX_OnDestroy. They do nothing: always 0.
int KLX_FN_CC KLX_OnCreate(intptr_t ignored);

// Binds a study of buying and selling pressure to the platform's object: finds or creates the
// instance of the id "prefix/name/key1/key2" (ignoring case), binds the platform array "arrBSP"
// (one dimension, at least 10 elements: 2 average length, 3 volume length, 4 style) and the
// series UpTicks and DownTicks, and restarts the averages on a new pass over the bars. The
// bindings are made again when the platform hands another object (a re-created study).
// On success the instance's handle (1, 2, ...) is stored into element 9 of "arrBSP": the study
// passes it to KLX_BSPCalc.
// 0; -1 no instance; -2 no name (or not readable); -3 UpTicks missing; -4 DownTicks missing;
// -6 "arrBSP" missing; -7 its dimensions wrong; -8 its size below 10; -9 internal error (a failing
// or faulting platform call, a missing object). -1 and -3..-8 write "KLX_UT64 Error#..." into
// prefixAndError.
int KLX_FN_CC KLX_BSP(const char* name, int key1, int key2, char* prefixAndError, ELObject* el, int ignored);

// One bar of buying and selling pressure on the instance of handle: *result = relative volume x
// balance of up and down ticks; style 1..4 feeds the instance's averages.
// 0; -1 the handle names no instance (nothing computed); -2 result could not be written.
int KLX_FN_CC KLX_BSPCalc(intptr_t handle, float upTicks, float downTicks, int style, float* result);

// The adaptive weighted average of value for the study of the key (symbol ignoring case, len,
// wgtScope, respFac, barType, interval). A negative date, or the bar number of the last call,
// computes the bar again. A respFac of 100 or more adds the bar respFac / 100 times with the
// factor respFac % 100, at most 99 times: a respFac above kMaxRareAvgRespFac is refused.
// EMPTY_VALUE (1e9) on failure (also for a symbol longer than 255 characters); value itself
// without a symbol.
constexpr int kMaxRareAvgRespFac = 9999;
float KLX_FN_CC KLX_RareAvg(const char* symbol, int len, int wgtScope, float value, int date, int time,
                            int respFac, int trace, int barType, int interval, int barNumber);

// Places price in a ladder of moving averages of lengths fast .. slow (per symbol, bar type and
// interval): *score -100 .. 100 in steps of 25, *spread the band's width in basis points x factor.
// 0 inside the band (or a flat band); 1 below every average; 2 above every average; -1 date below
// 900000 or no averages; -2 no symbol; -3 score or spread could not be written.
int KLX_FN_CC KLX_TrendReversal(int ignored, const char* symbol, int date, int time, int barType, int interval,
                                float price, float factor, int fast, int slow, float* score, float* spread);

// Stores one point (date-time and five values, the first four divided by divisor) of the symbol;
// a new symbol clears the store and takes mode (sign: same day only; above 1000: basis points;
// % 1000: scope). The number of points held; -1 date below 900000; -2 no symbol; -3 divisor below
// 1; -4 a value could not be read; -5 memory ran out.
int KLX_FN_CC KLX_FindGemAdd(int ignored, const char* symbol, int date, int time, int divisor, int* value1,
                             int* value2, int* value3, int* value4, int* value5, int mode);

// Excursions after the point scope points before the bar of date and time: r1/r2 fall/rise
// against the reference low, r3/r4 rise/fall against the reference high. The scope; -1 date below
// 900000 or no reference point; -2 no symbol; -3 a result could not be written.
int KLX_FN_CC KLX_FindGemCalc(int ignored, const char* symbol, int date, int time, int ignored2, float* r1,
                              float* r2, float* r3, float* r4);

// Bar savers: append one row per call to "<host folder>/../CSV/<symbol>.csv" (or .txt), with a
// header on the first row after the symbol became current. The rows written for the symbol;
// -9 no symbol; -10 the file could not be written (the row is not counted); -11 a value could
// not be read; -12 divisor 0.
int KLX_FN_CC KLX_SaveDataToCsv(int ignored, const char* symbol, int date, int time, int divisor, int* open,
                                int* high, int* low, int* close, int* volume, int append);
// The same from a slot block (0 date, 1 time, 2..5 open, high, low, close, 6 and 11 volumes,
// 12 append, 13 time column, 14 symbol column, 15 layout); an internal error writes
// "Internal Error occured (State=%d)" into errText and returns the row count.
int KLX_FN_CC KLX_SaveDataToCsv2(const char* symbol, const void* slots, char* errText);
int KLX_FN_CC KLX_SaveDataToTxt(int ignored, const char* symbol, int date, int time, int divisor, int* open,
                                int* high, int* low, int* close, int* volume, int closeOnly);

// -1 until, more than seconds seconds after the first call, a call with value above 0 latches
// value for good.
int KLX_FN_CC KLX_IfRealtime(int value, int seconds);

// Scales the five integers by factor (rounded) unless factor is 1 or not above 0. 0; -1 when one
// of them could not be read or written (then none is changed).
int KLX_FN_CC KLX_F_PrcNorm(float factor, int* p1, int* p2, int* p3, int* p4, int* p5);

// One column of the prepared file "C:/Database/LoadCol/<fileName>" for the bar of the slot block
// (0 date, 1 time, 7 bar number, 11 column); the value goes into slot 12. The line index after
// the line read; -1 file not loaded (reason in errText); -3 no line at or after the bar; -4 no
// line at the index; -9 no file name or slot block not readable.
int KLX_FN_CC KLX_LoadCol(const char* fileName, void* slots, char* errText);

// The integer in the text file at path; -1 for a missing, unreadable or non-regular file.
int KLX_FN_CC KLX_ReadInt(const char* path);

// "*SYMBOL": the multiplier into "C:/Database/TOLV/Multi.ini" (0; -1 no usable key; -2 the file
// could not be written). Other symbols: the quote into "C:/Database/TOLV/Quotes/<symbol>.txt"
// (bytes written, -1 not written).
int KLX_FN_CC KLX_TOLV(const char* symbol, float value);

// Appends a line to "C:/Database/CTA/Data/<symbol>.txt" (started anew for count below 2): count;
// -9 no symbol.
int KLX_FN_CC KLX_CTA(const char* symbol, int count, int date, float a, float b);

// count < 0: overwrites "<symbol>_Last.lbd", count > 0: appends to "<symbol>_Bars.lbd" (anew for
// count 1) in "C:/Database/CLBC/Data". |count|; -9 no symbol.
int KLX_FN_CC KLX_DRLB(const char* symbol, int count, int date, int time, float a, float b);

// A note on the first MIDI output device (note 30..60, velocity 20..127, 5 ms); the instrument is
// chosen by the first call that finds a device. Always 0.
int KLX_FN_CC KLX_TickSound(int ignored, int note, int velocity, int program);

// Speech: command "Speak", "SpeakWait" or "Stop" (ignoring case). 0 done (or nothing to do); 1
// empty text; -1 engine not ready; -2 no command, or no speech engine on the machine; -3 no text,
// or the engine could not be created; -4 the engine refused the call.
int KLX_FN_CC KLX_Speak(const char* command, const char* text, int ignored);

}  // extern "C"
