/*
 * Makes one bar for each weekday between two dates and hands the lot to the bar manager to save.
 */
#include "DailyBarsSeed.h"

#include "Core/KLXDateTime.h"
#include "Core/Txt.h"
#include "bars/BarMgr.h"
#include "bars/BarType.h"

int SeedWideDailyBars(const std::string& folder, const std::string& symbol, const CKLXDateTime& first,
                      const CKLXDateTime& last, std::string& why) {
    CBarMgr bars;
    bars.SetFlag(CBarMgr::kFlagNoProgress, 1);
    bars.SetDataFolderPath(folder.c_str());
    bars.SetSymbol(symbol.c_str());
    bars.SetBarTypeValue(kBarDaily);
    bars.SetInterval(1);
    CKLXDateTime day = first;
    day.SetTime(16, 0, 0);
    // The loop header moves the date on, so a skipped weekend day still advances, while n++
    // numbers just the bars added, without gaps.
    for (int n = 1; day.Compare(&last, 3) <= 0; day.ShiftDate(1, 0)) {
        if (day.GetWeekDay(0) == 0 || day.GetWeekDay(0) == 6) continue;
        bars.AddBar(&day, 1.0f, 9999.0f, 1.0f, 9999.0f, 1000, n++, 0, 0);
    }
    CTxt msg;
    const int saved = bars.SaveBars(msg, 0);
    why = static_cast<const char*>(msg);
    return saved;
}
