// The three bar savers: KLX_SaveDataToCsv and KLX_SaveDataToCsv2 share the CSV saver's symbol
// and row count, KLX_SaveDataToTxt keeps its own.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <string>

#include "Core/KLXDateTime.h"
#include "Core/Log.h"
#include "Core/Txt.h"
#include "indicators/BarSavers.h"
#include "indicators/CallerMemory.h"
#include "indicators/FnLibrary.h"
#include "indicators/KLX_FUNC1.h"
#include "indicators/PlatformDates.h"

namespace {

// Results of a call refused before anything is saved: symbol missing or unreadable, a bar value
// unreadable, divisor zero.
constexpr int kNoSymbol = -9;
constexpr int kValueUnreadable = -11;
constexpr int kDivisorZero = -12;

std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    // vsnprintf returns the length the full text would have, so a result of 512 or more means the
    // text was cut to 511 characters. Symbols are joined to the rows outside this function and are
    // not cut by it.
    const int n = vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n) < sizeof buf ? n : sizeof buf - 1);
}

// The bar as the two integer savers receive it.
struct IntBar {
    int open, high, low, close, volume;
};

bool ReadBar(int* open, int* high, int* low, int* close, int* volume, IntBar& bar) {
    // Reading stops at the first pointer that fails and leaves the rest of bar unset, so callers
    // must not use it after false.
    return FnReadInt(open, bar.open) && FnReadInt(high, bar.high) && FnReadInt(low, bar.low) &&
           FnReadInt(close, bar.close) && FnReadInt(volume, bar.volume);
}

// Any failure but the class library's own: the text goes to the caller and the log; the row count
// is the result.
int ContainedError(CSaverState& state, int stage, char* errText) {
    const std::string text = Printf("Internal Error occured (State=%d)", stage);
    LOGTRACE("CSV2", 2, "%s", text.c_str());
    FnWriteErrorText(errText, text.c_str());
    // The lock is taken here, so the caller must not hold it: a std::mutex cannot be locked twice
    // by one thread.
    std::lock_guard<std::mutex> hold(state.lock);
    return state.rows;
}

// The division is done in single precision, and callers have refused a divisor of 0 before. A
// price of 451225 with divisor 100 gives 4512.25.
float Quotient(int value, int divisor) { return static_cast<float>(value) / static_cast<float>(divisor); }

}  // namespace

int KLX_FN_CC KLX_SaveDataToCsv(int, const char* symbol, int date, int time, int divisor, int* open, int* high,
                                int* low, int* close, int* volume, int append) {
    std::string sym;
    // The symbol, the bar and the divisor are checked before the row is built, so a refused call
    // writes nothing.
    if (!FnReadName(symbol, sym) || sym.empty()) return kNoSymbol;
    IntBar bar;
    if (!ReadBar(open, high, low, close, volume, bar)) return kValueUnreadable;
    if (divisor == 0) return kDivisorZero;
    // A negative time marks a bar without a time of day; the header and the row then both leave
    // out the Time column.
    const bool withTime = time >= 0;
    const std::string header =
        withTime ? "\"Symbol\",Date,Time,Open,High,Low,Close,Volume\r\n" : "\"Symbol\",Date,Open,High,Low,Close,Volume\r\n";
    // A date of 1240315 is written as 20240315 and a time of 930 as 093000; the zero padding keeps
    // the width fixed.
    std::string row = "\"" + sym + "\"," + Printf("%08" PRId64 ",", FnYmd(date));
    if (withTime) row += Printf("%06" PRId64 ",", FnHms(time));
    row += Printf("%.4f,%.4f,%.4f,%.4f,%.0f\r\n", Quotient(bar.open, divisor), Quotient(bar.high, divisor),
                  Quotient(bar.low, divisor), static_cast<double>(bar.close) / divisor, static_cast<double>(bar.volume));
    return FnSaveRow(FnObjects().csvSaver, sym, ".csv", append != 0, header, row, nullptr);
}

int KLX_FN_CC KLX_SaveDataToCsv2(const char* symbol, const void* slots, char* errText) {
    int stage = 0;
    CSaverState& state = FnObjects().csvSaver;
    bool internalError = false;
    try {
        std::string sym;
        if (!FnReadName(symbol, sym) || sym.empty()) return kNoSymbol;
        stage = 1;
        // Slots 0 and 1 hold date and time, 2 to 5 the prices, 6 and 11 the two volumes, and 12 to
        // 15 the switches for append, time column, symbol column and layout. Slots 7 to 10 are not
        // used.
        float s[16];
        // Unreadable slots take the same path as an internal error: the text goes out and the row
        // count comes back.
        if (!FnReadSlots(slots, 16, s)) return ContainedError(state, stage, errText);
        const bool append = s[12] > 0;
        const bool timeColumn = s[13] > 0;
        const bool symbolColumn = s[14] > 0;
        const int layout = FnSlotInt(s[15]);
        stage = 3;
        const int date = FnSlotInt(s[0]);
        const int time = FnSlotInt(s[1]);
        CKLXDateTime dt;
        FnSetPlatformDT(dt, date, time);
        stage = 5;
        // The header is built from the same switches as the row below, so a new column has to be
        // added in both places.
        std::string header = symbolColumn ? "\"Symbol\"" : "";
        if (!header.empty()) header += ",";
        header += "Date,";
        if (timeColumn) header += "Time,";
        header += layout == 2 ? "Open,High,Low,Close,Volume,\r\n" : "Open,High,Low,Close,VolUp,VolDn,\r\n";
        stage = 6;
        std::string dateText, timeText;
        // Layouts 0 and 2 take date and time from the date-time's own text, and layout 1 writes
        // plain digits. Any other layout leaves both texts empty but keeps their columns.
        if (layout == 0 || layout == 2) {
            CTxt both;
            dt.GetTxt(both, 25);
            const std::string text = both.GetData() ? both.GetData() : "";
            const size_t comma = text.find(',');
            // Without a comma the whole text becomes the date and the time stays empty, since
            // substr takes everything up to npos.
            dateText = text.substr(0, comma);
            timeText = comma == std::string::npos ? "" : text.substr(comma + 1);
        } else if (layout == 1) {
            dateText = Printf("%08" PRId64, FnYmd(date));
            timeText = Printf("%06" PRId64, FnHms(time));
        }
        std::string row = symbolColumn ? "\"" + sym + "\"," : "";
        row += dateText + ",";
        if (timeColumn) row += timeText + ",";
        // Layout 2 has one volume column, so both volumes are added: 300 and 200 are written as
        // 500. The other layouts write them side by side.
        if (layout == 2)
            row += Printf("%.*f,%.*f,%.*f,%.*f,%.0f\r\n", 2, s[2], 2, s[3], 2, s[4], 2, s[5], s[6] + s[11]);
        else
            row += Printf("%.*f,%.*f,%.*f,%.*f,%.0f,%.0f\r\n", 2, s[2], 2, s[3], 2, s[4], 2, s[5], s[6], s[11]);
        stage = 7;
        return FnSaveRow(state, sym, ".csv", append, header, row, &stage);
    } catch (const std::exception&) {  // the row count, no text
    } catch (...) {
        internalError = true;
    }
    // Only exceptions not derived from std::exception get here, and the report is made after the
    // handler has ended.
    if (internalError) return ContainedError(state, stage, errText);
    // The row count is shared with the other CSV saver, so it is read under the lock.
    std::lock_guard<std::mutex> hold(state.lock);
    return state.rows;
}

int KLX_FN_CC KLX_SaveDataToTxt(int, const char* symbol, int date, int time, int divisor, int* open, int* high,
                                int* low, int* close, int* volume, int closeOnly) {
    std::string sym;
    if (!FnReadName(symbol, sym) || sym.empty()) return kNoSymbol;
    IntBar bar;
    if (!ReadBar(open, high, low, close, volume, bar)) return kValueUnreadable;
    if (divisor == 0) return kDivisorZero;
    // As in the CSV saver, a negative time drops the Time column; closeOnly drops open, high and
    // low from both header and row.
    const bool withTime = time >= 0;
    std::string header;
    if (withTime)
        header = closeOnly ? "\"Date\",\"Time\",\"Close\",\"Volume\"\r\n"
                           : "\"Date\",\"Time\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\"\r\n";
    else
        header = closeOnly ? "\"Date\",\"Close\",\"Volume\"\r\n"
                           : "\"Date\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\"\r\n";
    CKLXDateTime dt;
    std::string first;
    if (withTime) {
        FnSetPlatformDT(dt, date, time);
        CTxt text;
        dt.GetTxt(text, 18);  // "M/D/YYYY,HH:MM:SS": the Date and Time columns
        // The comma inside this text separates the two columns, so none is added between date and
        // time.
        first = text.GetData() ? text.GetData() : "";
    } else {
        // Without a time the column holds the date alone, as its header says.
        FnSetPlatformDT(dt, date, 0);
        // The date-time was set with time 0, because a negative time would be refused. The date
        // 1240315 becomes 3/15/2024.
        first = Printf("%d/%d/%04d", dt.month, dt.day, dt.GetYear());
    }
    std::string row = first;
    if (closeOnly)
        row += Printf(",%.4f,%.0f\r\n", Quotient(bar.close, divisor), static_cast<float>(bar.volume));
    else
        row += Printf(",%.4f,%.4f,%.4f,%.4f,%.0f\r\n", Quotient(bar.open, divisor), Quotient(bar.high, divisor),
                      Quotient(bar.low, divisor), Quotient(bar.close, divisor), static_cast<float>(bar.volume));
    // Append is fixed to false here, while the CSV savers pass on the caller's choice.
    return FnSaveRow(FnObjects().txtSaver, sym, ".txt", false, header, row, nullptr);
}
