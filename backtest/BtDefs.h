#pragma once
// Sizes, positions and fixed texts shared by the backtest entries and the run recorders.
#include <cstdint>

#include "backtest/BtServices.h"

#if defined(_WIN32) && defined(__i386__)
#define KLX_EXPORT_CC __attribute__((stdcall))  // the callee removes the arguments
#else
#define KLX_EXPORT_CC
#endif

constexpr int BT_MAX_INPUTS = 99;  // strategy inputs a call may carry
constexpr int BT_RECORD_SIZE = 26;
constexpr int BT_EVENT_HEAD = 52;  // bytes of an event record before its inputs
constexpr const char* BT_VERSION_TEXT = "Version=3.1a";
constexpr bool BT_64BIT = sizeof(void*) == 8;  // the 32-bit build leaves out some log lines

// BTBarRecord: the 26 floats that the entries collect from the platform and the recorders take.
struct BTBarRecord {
    float v[BT_RECORD_SIZE];
};
static_assert(sizeof(BTBarRecord) == 4 * BT_RECORD_SIZE, "26 packed floats");

// Positions in the bar record.
enum BtRecordEntry : int {
    BT_POS_VOLUME = 0,  // position volume after this bar: + long, - short, 0 flat
    BT_SECOND_VOLUME = 1,
    BT_AVG_ENTRY = 2,
    BT_ENTRY_PRICE3 = 3,
    BT_EXIT_PRICE = 5,
    BT_VALUE6 = 6,
    BT_VALUE7 = 7,
    BT_MIN_MOVE = 8,
    BT_POINT_VALUE = 9,
    BT_LAST_BAR = 10,
    BT_BAR_NUMBER = 11,
    BT_BAR_TYPE = 12,
    BT_BAR_INTERVAL = 13,
    BT_DATE = 14,  // YYYMMDD
    BT_TIME = 15,  // HHMM
    BT_OPEN = 16,
    BT_HIGH = 17,
    BT_LOW = 18,
    BT_CLOSE = 19,
    BT_VOLUME = 20,
    BT_X1 = 21,
    BT_VALUE22 = 22,
    BT_SIGNED23 = 23,
    BT_PLATFORM_NUMBER = 24,
    BT_REVERSAL_EXIT = 25,
};
