/*
 * Turns the values of a run into the contents of its files: text lines ended by CR LF for the
 * header and the bars, and a little-endian byte record for each event. The bar decimals are the
 * state shared here: BtApplyForexRule raises them to 5, BtWriteBarLine reads them for each line
 * and BtResetBarDecimals puts 4 back, so the rule must run before the first bar line that needs
 * five decimals. The other functions turn the platform's floats, dates and times into the integers
 * these layouts hold, with overflow settled before any narrowing.
 */
#include "backtest/BtRunFiles.h"

#include <atomic>
#include <cinttypes>
#include <climits>
#include <cmath>

#include "Core/DateTimeTrace.h"
#include "Core/FixedText.h"
#include "Core/RamFile.h"
#include "backtest/BtDefs.h"

namespace {
std::atomic<int> g_barDecimals{4};  // set by any recorder thread, read by the one writing bar lines
}

// The lines carry no labels, so a value is known only by its position; adding, dropping or moving
// one shifts all that follow.
void BtWriteDefHeader(CRamFile& f, const CBTDefHeader& h) {
    f.Format("%s\r\n", h.inputNames.c_str());
    f.Format("%d\r\n", h.nInputs);
    f.Format("%s\r\n", h.symbol.c_str());
    f.Format("%s\r\n", h.strategy.c_str());
    f.Format("%d,%d\r\n", h.createDate, h.createTime);
    f.Format("%d\r\n", h.platformNumber);
    f.Format("%.2f\r\n", h.value7);
    f.Format("%.5f\r\n", h.minMove);
    f.Format("%.2f\r\n", h.pointValue);
    f.Format("%s\r\n", BT_VERSION_TEXT);
    f.Format("%d\r\n", h.barType);
    f.Format("%d\r\n", h.interval);
    f.Format("%s\r\n", h.runName.c_str());
    f.Format("%s\r\n", h.path.c_str());
    f.Format("%s\r\n", h.flags.c_str());
    f.Format("\r\nBARDATA\r\n");
}

int BtWriteBarLine(CRamFile& f, const CKLXDateTime& bar, const float* r) {
    // Loaded once, so the four prices of a line share one precision even if another thread applies
    // the FOREX rule meanwhile.
    const int d = g_barDecimals.load();
    const int date = bar.IsEmpty() ? 0 : bar.GetDate(-2);
    const unsigned number = static_cast<unsigned>(BtToInt(r[BT_BAR_NUMBER]));
    // The line of every bar of a run: printed by hand, a print of it cost as much as the rest of
    // the recording. A value that is not printed by hand gives the whole line to Format.
    char line[200];
    int at = 0;
    bool byHand = true;
    // One field and the character after it; a field not printed by hand stops the rest.
    auto put = [&](int written, char after) {
        // After a refused field the later calls still format, but at no longer moves, so they only
        // overwrite scratch bytes that are never written out.
        if (!byHand || written < 0) {
            byHand = false;
            return;
        }
        at += written;
        line[at++] = after;
    };
    // Fields end by index 197, leaving 198 for the separator, or the final CR, and 199 for the
    // line feed.
    const int room = static_cast<int>(sizeof line) - 2;  // a field never takes the last two bytes
    put(FormatZeroPadded(line + at, room - at, date, 8), ',');
    put(FormatZeroPadded(line + at, room - at, bar.GetTime(), 6), ',');
    for (int k : {BT_OPEN, BT_HIGH, BT_LOW, BT_CLOSE})
        put(FormatFloatFixed(line + at, room - at, r[k], d, 11), ',');
    put(FormatFloatFixed(line + at, room - at, r[BT_VOLUME], 0, 9), ',');
    put(FormatUnsigned(line + at, room - at, number, 6), '\r');
    if (byHand) {
        line[at++] = '\n';
        return f.Write(line, at);
    }
    // Widths and order must match the fields printed by hand above: with 4 decimals, 1.2345 takes
    // 11 characters, padded on the left, on either path.
    return f.Format("%08d,%06d,%11.*f,%11.*f,%11.*f,%11.*f,%9.0f,%6u\r\n",
                    date, bar.GetTime(), d, r[BT_OPEN], d, r[BT_HIGH], d, r[BT_LOW], d, r[BT_CLOSE], r[BT_VOLUME],
                    number);
}

int BtBarDecimals() { return g_barDecimals.load(); }
void BtResetBarDecimals() { g_barDecimals = 4; }

// The negated comparisons also turn away a NaN minimum move. A move of 0.0001 makes the point
// value about 10000; a second call with that result finds it is no longer 1 and changes nothing.
int BtApplyForexRule(float& pointValue, float minMove) {
    if (pointValue != 1.0f || !(minMove > 0.0f) || !(minMove <= 0.0001f)) return 0;
    const float before = pointValue;
    pointValue = 1.0f / minMove;
    g_barDecimals = 5;
    LOGTRACE("VNTRMgr", 0, "FOREX: PointValue %g -> %g (MinMove=%g), 5 decimals", before, pointValue,
             minMove);
    return 1;
}

// Each field goes to a fixed offset by itself, so padding or reordering in the struct cannot alter
// the file. Three inputs give 52 + 12 = 64 bytes, which out must have room for.
int BtEncodeEvent(const CBTEventRec& r, int n, const float* inputs, unsigned char* out) {
    PutLE16(out, 0xFEFF);
    out[2] = r.dt.year;
    out[3] = r.dt.month;
    out[4] = r.dt.day;
    out[5] = r.dt.hour;
    out[6] = r.dt.minute;
    out[7] = r.dt.second;
    PutLEInt32(out + 8, r.volume);
    PutLEFloat(out + 12, r.entryPrice);
    PutLEFloat(out + 16, r.exitPrice);
    PutLEFloat(out + 20, r.value6);
    PutLEFloat(out + 24, r.kind);
    PutLEInt32(out + 28, 0);
    PutLEInt32(out + 32, r.checkWord);
    PutLEFloat(out + 36, r.value7);
    PutLEFloat(out + 40, r.high);
    PutLEFloat(out + 44, r.low);
    PutLEInt32(out + 48, r.inputField);
    for (int i = 0; i < n; ++i) PutLEFloat(out + BT_EVENT_HEAD + 4 * i, inputs ? inputs[i] : 0.0f);
    return BT_EVENT_HEAD + 4 * n;
}

int32_t BtCheckWord(int32_t platformNumber, int32_t barTime) {
    // Multiplied unsigned because signed overflow is undefined: number 1 with time 0 gives
    // 2654435761, stored as -1640531535.
    return static_cast<int32_t>(static_cast<uint32_t>(platformNumber) * 2654435761u ^
                                static_cast<uint32_t>(barTime));
}

// 1240315 becomes 20240315; in BtPlatformTime, 930 becomes 93000.
int64_t BtPlatformDate(int yyymmdd) { return int64_t{yyymmdd} + 19000000; }
int64_t BtPlatformTime(int hhmm) { return int64_t{hhmm} * 100; }

bool BtSetBarDateTime(CKLXDateTime& dt, int yyymmdd, int hhmm) {
    dt.Reset();
    const int64_t date = BtPlatformDate(yyymmdd), time = BtPlatformTime(hhmm);
    // Both ranges are checked before the casts below, where a negative or huge value would wrap
    // into another number. 240000 passes here and is left to SetDT to judge.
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
    // 5 inputs at bar 1234 give 123405, so the last two digits show the inputs while there are
    // fewer than 100. Bar 21474837 with no inputs gives 2147483700, which is kept as -2147483596.
    const int64_t field = int64_t{nInputs} + 100 * int64_t{barNumber};
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(field)));
}

int BtToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483520.0f) return INT_MAX;  // the largest float below 2^31
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}
