/*
 * Works out the next sequence number from raw bytes, which need no terminating zero.
 */
#include "backtest/SeqFile.h"

#include <climits>

int SeqNextFromBytes(const char* bytes, int n) {
    long long value = 0;
    bool digits = false;
    bool negative = false;
    int i = 0;
    while (i < n && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
    if (i < n && (bytes[i] == '-' || bytes[i] == '+')) negative = bytes[i++] == '-';
    for (; i < n && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        digits = true;
        // Once value reaches INT_MAX further digits are skipped, so it cannot overflow, and the
        // result stays at INT_MAX.
        if (value < INT_MAX) value = value * 10 + (bytes[i] - '0');
    }
    if (!digits) return 1;
    if (negative) value = -value;
    if (value >= INT_MAX) return INT_MAX;
    return static_cast<int>(value) + 1;
}
