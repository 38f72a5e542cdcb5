#pragma once
// The two run files that the walk-forward manager (VNTRMgr) reads, written by every run writer in
// the same layout: the desktop program's run context (bars/BTRunCtx.h) and KLX_BT's recorders.
//
// Definition file (vntr1), lines ending with CR LF: 1 input names, 2 their count, 3 symbol,
// 4 strategy, 5 "YYYYMMDD,HHMMSS" of the run start, 6 a number (the run context writes 1, KLX_BT
// the platform's), 7 costs "%.2f", 8 minimum move "%.5f", 9 point value "%.2f", 10 "Version=3.1a",
// 11 bar type, 12 interval, 13 run name, 14 path without extension, 15 the writer's flags line,
// 16 (only when given) the FIXED line, then an empty line, "BARDATA" and one line per bar.
//
// Event file (vntr2): records of 52 + 4 n bytes, n input values, little-endian, no header:
//   0 marker 0xFEFF (u16) | 2 date-time (6 bytes) | 8 volume (i32, negative short) | 12 entry price
//   | 16 exit price | 20 profit | 24 event code | 28 second result | 32 check word (i32) | 36 cost
//   | 40 high | 44 low | 48 bar number x 100 + inputs (i32) | 52 one 32-bit value per input
// (prices and the other unnamed widths are float32).
#include <cstdint>
#include <string>

#include "Core/KLXDateTime.h"

class CRamFile;

constexpr int WFO_EVENT_HEAD = 52;   // bytes of an event record before its input values
constexpr int WFO_MAX_INPUTS = 99;   // input values one record can carry
constexpr int WFO_EVENT_MAX = WFO_EVENT_HEAD + 4 * WFO_MAX_INPUTS;
constexpr uint16_t WFO_EVENT_MARKER = 0xFEFF;
constexpr const char* WFO_VERSION_TEXT = "Version=3.1a";

// One trade event record as it lies in the event file (448 bytes with room for 99 inputs). Its
// fields are unaligned: read and write them by value, never through a reference or pointer.
#pragma pack(push, 1)
struct CBTEventRec {
    uint16_t marker = WFO_EVENT_MARKER;
    CKLXDateTime dt;
    int32_t volume = 0;  // position size; negative for a short position
    float entryPrice = 0;
    float exitPrice = 0;
    float profit = 0;
    float kind = 0;  // event code: 1 entry, 2 exit (backtest), 10/11 exit of a long/short setup
    float result2 = 0;
    int32_t checkWord = 0;
    float cost = 0;
    float high = 0;
    float low = 0;
    int32_t barField = 0;                  // bar number x 100 + number of listed inputs
    uint32_t inputs[WFO_MAX_INPUTS] = {};  // float bits
};
#pragma pack(pop)
static_assert(sizeof(CBTEventRec) == WFO_EVENT_MAX, "an event record takes 448 bytes");

// The record's first 52 bytes into out.
void WFOEncodeEventHead(const CBTEventRec& rec, unsigned char* out);
// The record with its first n input values (n kept to 0 .. 99) into out; returns 52 + 4 n.
int WFOEncodeEvent(const CBTEventRec& rec, int n, unsigned char* out);

// The header of a definition file: what differs between the writers is given here.
struct CWFODefHeader {
    std::string inputNames;  // 1, as formed by the writer ("Len/Mult/", "A/*B/")
    int nNames = 0;          // 2
    std::string symbol;      // 3
    std::string strategy;    // 4
    int startDate = 0;       // 5, YYYYMMDD
    int startTime = 0;       //    HHMMSS
    int line6 = 1;           // 6
    float costs = 0;         // 7
    float minMove = 0;       // 8
    float pointValue = 0;    // 9
    int barType = 0;         // 11
    int interval = 0;        // 12
    std::string runName;     // 13
    std::string path;        // 14
    std::string flags;       // 15, in the writer's form ("0,,4", "1,1,2", "0,,1,1,")
    std::string fixedLine;   // 16, written only when not empty
};

// Lines 1 to 16, the empty line and "BARDATA".
void WFOWriteDefHeader(CRamFile& file, const CWFODefHeader& header);
// One bar line "%08d,%06d,%11.*f,%11.*f,%11.*f,%11.*f,%9.0f,%6u" (an empty date-time gives date 0);
// decimals 4, or 5 where a writer's FOREX rule says so. Returns the file's Write result.
int WFOWriteBarLine(CRamFile& file, const CKLXDateTime& dt, float open, float high, float low, float close,
                    float volume, uint32_t barNo, int decimals);

// "<drive>:/VNTRMgr", or the folder set for tests in its place.
std::string WFORoot(char drive);
// Tests keep the whole tree in a folder of their own; null returns to "<drive>:/VNTRMgr".
void WFOSetRootForTests(const char* folder);
// The drive of the run folders: the first character of the machine-wide value DRIVE of VNTRMgr,
// created with the drive of the program's path (C when it has none).
char WFORunDrive();
