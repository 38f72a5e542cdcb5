// The daily volume factor: the volume of the current day against the average daily volume of the
// symbol's last 50 days, from the daily bar files of the sibling product's data folder.
#include <cinttypes>
#include <memory>
#include <mutex>
#include <string>

#include "Core/CalcPack.h"
#include "Core/Log.h"
#include "backtest/BtPaths.h"
#include "backtest/FaultGuard.h"
#include "backtest/KLX_BT.h"
#include "backtest/LibraryMembers.h"
#include "bars/BarMgrSet.h"

namespace {

constexpr int kAverageDays = 50;

// Guards g_lists and the bar managers in it; a whole call of KLX_VolDayFac from the lookup on runs
// under it.
std::mutex g_lock;
std::unique_ptr<CBarMgrSet> g_lists;  // per symbol "<symbol>_D" daily and "<symbol>_I" intraday

// The daily list is loaded once per symbol and process.
void StartDaily(CBarMgr* daily, CBarMgr* intraday, const char* symbol, int interval) {
    const int last = daily->GetLastBarNo();
    const std::string folder = BtDatabaseRoot() + "/Thornel/Data";
    daily->SetDataFolder(folder.c_str());
    daily->SetFlag(CBarMgr::kFlagNoProgress, 1);
    daily->SetSymbol(symbol);
    daily->SetBarTypeValue(2);
    CTxt msg;
    const int loaded = daily->LoadSymbol(symbol, 2, 1, msg);
    LOGTRACE("VolDayFac", 1, "(Last=%d) Loaded Daily Data for: %s (MaxBar=%d, Base=%s)", last, symbol, loaded,
             daily->GetDataFolder());
    // Marks the symbol as loaded: the caller starts the daily list only while this number is below
    // 0. It is set whatever LoadSymbol returned, so a symbol without daily data is not tried again
    // on each bar.
    daily->SetLastBarNo(1);
    std::string id = std::string(symbol) + "_D";
    daily->SetID(id.c_str());
    intraday->SetSymbol(symbol);
    intraday->SetBarTypeValue(1);
    intraday->SetInterval(interval);
}

// Sets the average for the day that bar opens and starts its volume sum at 0. The daily bar is
// looked up at 16:00 of the new date; when it is not found, as with a current day not yet in the
// daily file, the newest daily bar is used.
void NewDay(CBarMgr* daily, const char* symbol, const CBarMgrData& previous, const CBarMgrData& bar) {
    LOGTRACE("VolDayFac", 1, "NewDayStart: %s  %0" PRId64 " -> %0" PRId64, symbol, previous.dt.GetDT(), bar.dt.GetDT());
    CKLXDateTime close = bar.dt;
    close.SetTime(16, 0, 0);
    int index = daily->FindBar(&close, 0);
    LOGTRACE("VolDayFac", 1, "NewDayStart: %s - Searched for new Date: %0" PRId64 " Idx=%d (Max=%d)", symbol,
             close.GetDT(), index, daily->GetSize());
    if (index < 0) index = daily->GetSize() - 1;
    // With fewer than two usable daily bars the earlier average and day volume are left as they
    // are.
    if (index < 1) return;
    CalcPack average;
    average.Init(kAverageDays);
    // Index 200 offers bars 150 to 200. For a short history the start is negative, as -30 for
    // index 20, and the loop counts on GetBar giving null for those.
    for (int i = index - kAverageDays; i <= index; ++i)
        if (const CBarMgrData* d = daily->GetBar(i)) average.AddMa(d->volume);
    daily->m_avgDayVolume = average.GetResult();
    daily->m_dayVolume = 0;
    LOGTRACE("VolDayFac", 1, "NewDayStart: NewDay=%0" PRId64 ": AvgVol60=%.3f (%d Values)", bar.dt.GetDT(),
             daily->m_avgDayVolume, average.GetCount());
}

}  // namespace

// Each call adds one intraday bar and returns the day's volume so far as per cent of the average:
// 500000 against 2000000 gives 25. Mode 2 returns the average and mode 3 the day's volume instead.
// Failures return 0.
extern "C" float KLX_EXPORT_CC KLX_VolDayFac(int mode, const char* symbolArg, int date, int time, int, int interval,
                                             int divisor, int* open, int* high, int* low, int* close, float volume) {
    // Counts the steps passed, so that the log line of the catch block shows how far the call
    // came.
    int stage = 0;
    try {
        CBtText symbolText;
        int prices[4] = {0, 0, 0, 0};
        int* const pointers[4] = {open, high, low, close};
        uint32_t fault = 0;
        if (!BtGuarded(
                [&] {
                    symbolText.CopyFrom(symbolArg);
                    for (int i = 0; i < 4; ++i) prices[i] = pointers[i] ? *pointers[i] : 0;
                },
                &fault))
            return 0;
        if (symbolText.TooLong()) return 0;  // no bar file is named after it
        const std::string symbol = symbolText.Get() ? symbolText.Get() : "";
        std::lock_guard<std::mutex> hold(g_lock);
        if (!g_lists) g_lists = std::make_unique<CBarMgrSet>();
        stage = 1;
        CBarMgr* daily = g_lists->GetBarMgr((symbol + "_D").c_str(), 0);
        CBarMgr* intraday = g_lists->GetBarMgr((symbol + "_I").c_str(), 0);
        if (!daily || !intraday) return 0;
        stage = 2;
        if (daily->GetLastBarNo() < 0) StartDaily(daily, intraday, symbol.c_str(), interval);
        stage = 3;
        // Without a divisor the prices are 0; only the volume counts here.
        float p[4] = {0, 0, 0, 0};
        if (divisor > 0)
            for (int i = 0; i < 4; ++i) p[i] = static_cast<float>(prices[i]) / static_cast<float>(divisor);
        CKLXDateTime dt;
        dt.SetDT(static_cast<uint32_t>(date + 19000000), static_cast<uint32_t>(time * 100));
        intraday->AddBar(&dt, p[0], p[1], p[2], p[3], volume, intraday->GetSize() + 1, 0, 1);
        stage = 4;
        const int n = intraday->GetSize();
        // A new day shows only as a date change between the last two intraday bars, so the first
        // day of a run computes no average.
        if (n >= 2) {
            const CBarMgrData previous = *intraday->GetBar(n - 2);
            const CBarMgrData bar = *intraday->GetBar(n - 1);
            if (previous.dt.GetDate() != bar.dt.GetDate()) NewDay(daily, symbol.c_str(), previous, bar);
        }
        stage = 5;
        // Keeps the division from a zero average. It must follow NewDay, which clears the day
        // volume, so that the new day's first bar is counted in its own day.
        if (daily->m_avgDayVolume > 0) {
            daily->m_dayVolume += volume;
            if (mode == 2) return daily->m_avgDayVolume;
            if (mode == 3) return daily->m_dayVolume;
            return daily->m_dayVolume * 100 / daily->m_avgDayVolume;
        }
        return 0;
    } catch (...) {
        LOGTRACE("KLX_ExportBM", 1, "KLX_ExportBM BMState=%d", stage);
        LOGTRACE("*FLUSH", 0, "Saving Logfile...");
        LOGTRACE("KLX_ExportBM", 1, "KLX_ExportBM BMState=%d", stage);
        return 0;
    }
}

void VolDayFacRelease(bool processEnding) {
    // The lock is not taken here: a thread stopped while holding it would never give it back, and
    // the wait would not end.
    if (processEnding) {
        g_lists.release();  // a stopped thread may have been using them: left to the system
        return;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    // A later call builds a new set and loads the daily data again.
    g_lists.reset();
}
