#pragma once
// The recorders' side of the run files that the walk-forward manager reads: their header values,
// bar decimals and event records, written through the one writer of the layouts
// (bars/WalkForwardFiles.h).
#include <cstdint>
#include <string>

#include "Core/KLXDateTime.h"
#include "bars/WalkForwardFiles.h"

class CRamFile;

struct CBTDefHeader {
    std::string inputNames;  // 1, as passed
    int nInputs = 0;         // 2
    std::string symbol;      // 3, cleaned
    std::string strategy;    // 4, the strategy folder name
    int createDate = 0;      // 5, YYYYMMDD
    int createTime = 0;      //    HHMMSS
    int platformNumber = 0;  // 6, record entry 24
    float value7 = 0;        // 7, record entry 7
    float minMove = 0;       // 8
    float pointValue = 0;    // 9, after the FOREX rule
    int barType = 0;         // 11
    int interval = 0;        // 12
    std::string runName;     // 13
    std::string path;        // 14
    std::string flags;       // 15, as the recorder forms it
};

// Writes lines 1 to 15, the empty line and "BARDATA", each ended by CR LF.
void BtWriteDefHeader(CRamFile& file, const CBTDefHeader& header);

// One bar line: date, time, open, high, low, close (with the bar decimals), volume, bar number.
int BtWriteBarLine(CRamFile& file, const CKLXDateTime& bar, const float* record);

// Decimals of the bar prices: 4, and 5 for the rest of the process once the FOREX rule applied.
int BtBarDecimals();
void BtResetBarDecimals();
// Point value exactly 1 and 0 < minimum move <= 0.0001: the point value becomes 1 / minimum move
// and the bar decimals 5 (logged under "VNTRMgr"). Returns 1 when the rule applied.
int BtApplyForexRule(float& pointValue, float minMove);

// The recorders fill CBTEventRec's head: profit is record entry 6, cost entry 7, and barField the
// inputs + 100 x bar number (-1 in the closing record); second result stays 0.

// Encodes the record and n inputs (null: zeros) into out (52 + 4 n bytes); returns the length.
int BtEncodeEvent(const CBTEventRec& rec, int n, const float* inputs, unsigned char* out);

// The check word of a record, which the walk-forward manager recomputes: the platform-supplied
// number times 2654435761 (mod 2^32), exclusive-or the bar time HHMMSS.
int32_t BtCheckWord(int32_t platformNumber, int32_t barTimeHHMMSS);

// A float of the record as an integer: truncated towards zero, 0 for NaN, clamped to the int range.
int BtToInt(float v);

// The platform's date YYYMMDD as YYYYMMDD and its time HHMM as HHMMSS, in 64 bits: extreme values
// leave the int range (and are then no date or time).
int64_t BtPlatformDate(int yyymmdd);
int64_t BtPlatformTime(int hhmm);
// Sets dt from the platform's date and time; false (dt empty, the value logged) when they form no
// date-time.
bool BtSetBarDateTime(CKLXDateTime& dt, int yyymmdd, int hhmm);
// The input field of an event record: inputs + 100 x bar number, computed in 64 bits and kept to the
// field's 32 bits as a 32-bit platform computes it (a bar number above 21,474,835 wraps).
int32_t BtInputField(int nInputs, int barNumber);
