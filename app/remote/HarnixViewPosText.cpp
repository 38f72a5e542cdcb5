// Trade-list lines and the date range of the position view.
#include "app/remote/HarnixViewPosText.h"
#include "Core/KLXDateTime.h"
#include "positions/PosRec.h"
#include <cinttypes>
#include <cstdio>

// Turns a position record into text and into a chart window. The two functions share no state: one
// formats a single comma-separated line, the other derives start, length and bar interval from the
// entry and exit times alone.
std::string TradeListLine(const CPosRec& position) {
    char line[256];
    // The precision SymbolLen() bounds how much of symbol is read, so it needs no terminator. %06d
    // keeps leading zeros: 93000 prints as 093000.
    std::snprintf(line, sizeof line, "%-*.*s,%9" PRId32 ",%08d,%06d,%10.4f,%08d,%06d,%10.4f,%9.2f,%9.2f%%,",
                  CPosRec::kSymbolSize, position.SymbolLen(), position.symbol, position.volume,
                  position.entry.GetDate(), position.entry.GetTime(), static_cast<double>(position.entryPrice),
                  position.exit.GetDate(), position.exit.GetTime(), static_cast<double>(position.exitPrice),
                  static_cast<double>(position.profit), static_cast<double>(position.GetPLPercent(nullptr)));
    return line;
}

CViewPosRange ViewPosRange(const CKLXDateTime& entry, const CKLXDateTime& exit, int preDays) {
    CKLXDateTime start(entry);
    // Minutes and seconds go first because the loop tests for exactly 160000 in whole-hour steps.
    // Entry Monday 10:30 becomes Sunday 10:00, then 42 steps back reach Friday 16:00.
    start.SetTime(static_cast<unsigned char>(start.GetTime() / 10000), 0, 0);
    start.ShiftDate(-1);
    // Back hour by hour to 16:00 of a weekday (at most a week of hours).
    for (int hours = 0; hours < 24 * 8; ++hours) {
        int weekDay = start.GetWeekDay(0);  // 0 Sunday
        if (weekDay >= 1 && weekDay <= 5 && start.GetTime() == 160000) break;
        start.ShiftTime(-3600);
    }
    CKLXDateTime end(exit);
    end.SetTime(16, 0, 0);
    CViewPosRange out;
    if (entry.GetDiffSecBig(&exit) >= 86400) {
        start.ShiftDate(-1);
        out.days = start.GetDiffSecBig(&end) / 86400.0;
        // Tested before preDays is added, so preDays cannot turn an intraday chart into a daily
        // one.
        if (out.days >= 5) {
            out.days += preDays;
            out.interval = "Daily";
        } else {
            out.interval = "Intra/15";
        }
    } else {
        out.days = start.GetDiffSecBig(&end) / 86400.0;
        out.interval = "Intra/1";
    }
    out.startYmd = start.GetDate();
    out.startHhmmss = start.GetTime();
    char range[64];
    std::snprintf(range, sizeof range, "%.0f Days|%d", out.days, exit.GetDate());
    out.range = range;
    return out;
}
