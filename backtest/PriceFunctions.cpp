// Price functions: prices as per-cent of a reference price, and each bar's range appended to the
// symbol's volatility file. The volatility file shares the bar exports' symbol state.
#include <cstdio>
#include <mutex>
#include <string>

#include "Core/FileUtil.h"
#include "Core/Log.h"
#include "backtest/BarExportState.h"
#include "backtest/BtPaths.h"
#include "backtest/FaultGuard.h"
#include "backtest/KLX_BT.h"
#include "backtest/LibraryMembers.h"

namespace {

// The pointers are followed inside the guard, so a fault ends as a false return. A null pointer
// also gives false, but its slot is set to 0 and the loop goes on to the remaining prices.
bool ReadPrices(int* const* from, int* to, int n) {
    uint32_t fault = 0;
    bool present = true;
    const bool read = BtGuarded(
        [&] {
            for (int i = 0; i < n; ++i) {
                present = present && from[i];
                to[i] = from[i] ? *from[i] : 0;
            }
        },
        &fault);
    return read && present;
}

}  // namespace

// Rewrites the four prices in place as per cent of ref, in the same integer scale. With divisor
// 100, ref 50 and an open of 5100 the value is 51, the per-cent price 102 and the stored integer
// 10200. A null pointer or a fault gives -1.
extern "C" int KLX_EXPORT_CC KLX_NormPrc(float ref, int date, int time, int divisor, int* open, int* high, int* low,
                                         int* close) {
    // Dates count their years from 1900: 1240105 plus 19000000 is 20240105. The limit 900000
    // therefore turns away years before 1990.
    if (date < 900000) return -2;
    // Nothing to divide by: the prices stay as they are.
    if (divisor <= 0 || ref == 0) return -3;
    int* const pointers[4] = {open, high, low, close};
    int prices[4];
    if (!ReadPrices(pointers, prices, 4)) return -1;
    float value[4], percent[4];
    int result[4];
    for (int i = 0; i < 4; ++i) {
        value[i] = static_cast<float>(prices[i]) / static_cast<float>(divisor);
        percent[i] = value[i] / ref * 100;
        // A per-cent price beyond the int range has no integer form: the prices stay as they are.
        if (!RoundScaledFits(static_cast<float>(divisor) * percent[i], 1)) return -4;
        result[i] = RoundScaled(static_cast<float>(divisor) * percent[i], 1);
    }
    uint32_t fault = 0;
    // Nothing is stored until all four results have passed the range test, so a return of -4
    // cannot leave some prices converted and others not.
    if (!BtGuarded(
            [&] {
                for (int i = 0; i < 4; ++i) *pointers[i] = result[i];
            },
            &fault))
        return -1;
    LOGTRACE("NormPrc", 1,
             "%08d %06d: %12.2f(%8d,%12.2f),%12.2f(%8d,%12.2f),%12.2f(%8d,%12.2f),%12.2f(%8d,%12.2f) (Ref=%12.2f)",
             date + 19000000, time * 100, value[0], result[0], percent[0], value[1], result[1], percent[1], value[2],
             result[2], percent[2], value[3], result[3], percent[3], ref);
    return 0;
}

// The range is taken as per cent of the middle price. A high of 10200 and a low of 9800 with
// divisor 100 give 102 and 98, middle 100 and range 4; the line then carries 104.00 and 4.00, and
// the return is 400.
extern "C" int KLX_EXPORT_CC KLX_BarVolatility(void*, const char* symbolArg, int date, int time, int,
                                               int minutes, int divisor, int*, int* high, int* low, int*) {
    try {
        CBtText symbolText;
        uint32_t fault = 0;
        if (!BtGuarded([&] { symbolText.CopyFrom(symbolArg); }, &fault) || symbolText.TooLong()) return -1;
        const std::string symbol = symbolText.Get() ? symbolText.Get() : "";
        int* const pointers[2] = {high, low};
        int prices[2];
        if (!ReadPrices(pointers, prices, 2)) return -1;
        // No divisor or no middle price: no range can be computed.
        if (divisor <= 0) return -1;
        const float h = static_cast<float>(prices[0]) / static_cast<float>(divisor);
        const float l = static_cast<float>(prices[1]) / static_cast<float>(divisor);
        const float middle = (h + l) * 0.5f;
        if (middle == 0) return -1;
        const float range = (h - l) * 100 / middle;

        CTxt folder;
        if (BtCleanSymbol(symbol.c_str(), folder) < 0) return -1;
        const std::string path = BtDatabaseRoot() + "/ZV/V_" + static_cast<const char*>(folder) + ".csv";
        CKLXDateTime end, start;
        end.SetDT(static_cast<uint32_t>(date + 19000000), static_cast<uint32_t>(time * 100));
        // The copy must come before the shifts, as both ends are measured from the bar's closing
        // time. Time 935 with 5 minutes gives 09:30:00 to 09:34:59.
        start = end;
        end.ShiftTime(-1);
        start.ShiftTime(-minutes * 60);
        char line[512];
        snprintf(line, sizeof line, "%s,%08d,%06d,%08d,%06d,%d,%.2f,%.2f,%6.2f,0.00,%.2f,\r\n", symbol.c_str(),
                 start.GetDate(), start.GetTime(), end.GetDate(), end.GetTime(), 1, 100.00, 100 + range, range,
                 middle);
        // The lock covers the symbol test, the count and the file work together, so no other call
        // can delete the file between them.
        std::lock_guard<std::mutex> hold(BarExportLock());
        CBarExportState& s = BarExportState();
        if (CompareNoCase(symbol.c_str(), s.volatilitySymbol.c_str()) != 0) {
            s.volatilitySymbol = symbol;
            s.volatilityCalls = 0;
        }
        // The first call in a run of one symbol removes the old file and later calls append. Calls
        // for A, then B, then A again start A's file afresh.
        if (++s.volatilityCalls == 1) FileDelete(path.c_str(), 1);
        MakeDirs(path.c_str(), 1);
        if (FILE* f = fopen(path.c_str(), "ab")) {
            fputs(line, f);
            fclose(f);
        }
        // Hundredths of a per cent, cut towards zero: 4.257 returns 425. A file that could not be
        // opened does not change the result.
        return static_cast<int>(range * 100);
    } catch (...) {
        LOGTRACE("KLX_ExportBM", 1, "CRASH ERROR KLX_BarVolatility");
        LOGTRACE("*FLUSH", 0, "Saving Logfile...");
        return -1;
    }
}
