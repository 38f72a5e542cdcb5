#include "backtest/BtRunFiles.h"

#include <atomic>
#include <cinttypes>
#include <climits>
#include <cmath>

#include "Core/DateTimeTrace.h"
#include "Core/RamFile.h"
#include "backtest/BtDefs.h"

namespace {
std::atomic<int> g_barDecimals{4};  // set by any recorder thread, read by the one writing bar lines
}

void BtWriteDefHeader(CRamFile& f, const CBTDefHeader& h) {
    CWFODefHeader w;
    w.inputNames = h.inputNames;
    w.nNames = h.nInputs;
    w.symbol = h.symbol;
    w.strategy = h.strategy;
    w.startDate = h.createDate;
    w.startTime = h.createTime;
    w.line6 = h.platformNumber;
    w.costs = h.value7;
    w.minMove = h.minMove;
    w.pointValue = h.pointValue;
    w.barType = h.barType;
    w.interval = h.interval;
    w.runName = h.runName;
    w.path = h.path;
    w.flags = h.flags;
    WFOWriteDefHeader(f, w);
}

int BtWriteBarLine(CRamFile& f, const CKLXDateTime& bar, const float* r) {
    return WFOWriteBarLine(f, bar, r[BT_OPEN], r[BT_HIGH], r[BT_LOW], r[BT_CLOSE], r[BT_VOLUME],
                           static_cast<uint32_t>(BtToInt(r[BT_BAR_NUMBER])), g_barDecimals.load());
}

int BtBarDecimals() { return g_barDecimals.load(); }
void BtResetBarDecimals() { g_barDecimals = 4; }

int BtApplyForexRule(float& pointValue, float minMove) {
    if (pointValue != 1.0f || !(minMove > 0.0f) || !(minMove <= 0.0001f)) return 0;
    const float before = pointValue;
    pointValue = 1.0f / minMove;
    g_barDecimals = 5;
    LOGTRACE("VNTRMgr", 0, "FOREX: PointValue %g -> %g (MinMove=%g), 5 decimals", before, pointValue,
             minMove);
    return 1;
}

int BtEncodeEvent(const CBTEventRec& r, int n, const float* inputs, unsigned char* out) {
    WFOEncodeEventHead(r, out);
    for (int i = 0; i < n; ++i) PutLEFloat(out + BT_EVENT_HEAD + 4 * i, inputs ? inputs[i] : 0.0f);
    return BT_EVENT_HEAD + 4 * n;
}

int32_t BtCheckWord(int32_t platformNumber, int32_t barTime) {
    return static_cast<int32_t>(static_cast<uint32_t>(platformNumber) * 2654435761u ^
                                static_cast<uint32_t>(barTime));
}

int64_t BtPlatformDate(int yyymmdd) { return int64_t{yyymmdd} + 19000000; }
int64_t BtPlatformTime(int hhmm) { return int64_t{hhmm} * 100; }

bool BtSetBarDateTime(CKLXDateTime& dt, int yyymmdd, int hhmm) {
    dt.Reset();
    const int64_t date = BtPlatformDate(yyymmdd), time = BtPlatformTime(hhmm);
    if (time < 0 || time > 240000) {
        KlxDateTimeTrace("DateTime", 0, "Invalid Time: %" PRId64, time);
    } else if (date < 0 || date > 99999999) {
        KlxDateTimeTrace("DateTime", 0, "Invalid Date: %" PRId64, date);
    } else if (dt.SetDT(static_cast<uint32_t>(date), static_cast<uint32_t>(time)) == 0) {
        return true;
    }
    dt.Reset();  // the bar keeps an empty date-time
    return false;
}

int32_t BtInputField(int nInputs, int barNumber) {
    const int64_t field = int64_t{nInputs} + 100 * int64_t{barNumber};
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(field)));
}

int BtToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483520.0f) return INT_MAX;  // the largest float below 2^31
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}
