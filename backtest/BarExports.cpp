// The bar exports: a chart's bars collected in a process-wide bar list of their symbol, saved on the
// last bar as a dated bar file under the base folder [Export] BMBase (and, for intraday bars, moved
// to a name with the interval and the last date). One lock guards the shared state: platforms call
// from several threads.
#include <cinttypes>
#include <mutex>
#include <string>

#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "backtest/BarExportState.h"
#include "backtest/BtBeep.h"
#include "backtest/BtPaths.h"
#include "backtest/FaultGuard.h"
#include "backtest/KLX_BT.h"
#include "backtest/LibraryMembers.h"

namespace {

// All kinds share one path. Reload can start the symbol anew and IntraDay moves its saved file,
// while BM and UD differ only in the volume pointers they pass.
enum class ExportKind { BM, Reload, UD, IntraDay };

constexpr int kSaveAgeSec = 120;
constexpr int kNameTooLong = -3;  // a symbol no file name can hold: nothing stored
constexpr int kMoveFailed = -4;   // the saved intraday file could not be given its dated name
constexpr const char* kDefaultBase = "C:/Database/KLX_SIM/Data";

// One call's values, copied from the caller.
struct ExportCall {
    ExportKind kind = ExportKind::BM;
    std::string symbol;
    int date = 0, time = 0, barType = 0, interval = 0, divisor = 0;
    int prices[4] = {0, 0, 0, 0};
    float volume = 0;
    int lastBar = 0;
    int barNumber = 0;
};

// What is to be shown once the lock is given back.
struct SaveNotice {
    bool show = false;
    bool beep = false;
    CTxt message;
};

// 0, or kMoveFailed.
int SaveStep(CSymbolExport& s, const ExportCall& c, SaveNotice& notice, int& stage) {
    CKLXDateTime now;
    now.SetNow();
    bool forced = false;
    // The first save step of a symbol starts the timer and counts as due at once, since its age
    // would otherwise be 0 and nothing would be written for 120 seconds.
    if (s.saveTimer.IsEmpty()) {
        s.saveTimer = now;
        forced = true;
    }
    const int age = s.saveTimer.GetDiffSec(&now);
    const bool due = age >= kSaveAgeSec || forced;
    stage = 71;
    // After a restart there is no earlier save bar to compare with, so the newest bar is noted and
    // the age alone decides. Otherwise an unchanged bar time ends the step before the age is
    // looked at.
    if (s.lastSaveBar.IsEmpty()) {
        s.lastSaveBar = s.newest;
    } else if (CompareBarTime(s.newest, s.lastSaveBar) == 0) {
        LOGTRACE("ExportBM", 1,
                 "Skipped lastbar save - same time - tick chart? - Save=%d, LastSave=%0" PRId64 ", Bar=%0" PRId64, 0,
                 s.lastSaveBar.GetDT(), s.newest.GetDT());
        return 0;
    }
    if (!due) return 0;
    stage = 72;
    s.saveTimer = now;
    s.lastSaveBar = s.newest;
    if (c.barType != 0) s.bars.SortBars();
    CTxt base;
    IniReadTxt("Export", "BMBase", kDefaultBase, base);
    // Writing the folder back puts the key into the ini file even when the default was used.
    IniWriteString("Export", "BMBase", base);
    s.bars.SetDataFolder(base);
    CTxt saved;
    const int count = s.bars.SaveBars(saved, 0, 1);
    CTxt message;
    message.Format("%s (Added %d, Age=%d)", static_cast<const char*>(saved), s.added, age);
    LOGTRACE("ExportBM", 1, "%s", static_cast<const char*>(message));
    stage = 73;
    // The move needs saved bars and bar type 1. Folder ES, interval 5 and a last bar dated
    // 20240315 give ES/ES_Intra0005_E20240315.bmd under the base folder. This branch returns
    // before the notice is filled, so an intraday save neither beeps nor shows a box.
    if (c.kind == ExportKind::IntraDay) {
        const CBarMgrData* last = s.bars.GetBar(s.bars.GetSize() - 1);
        if (count > 0 && last && c.barType == 1) {
            CTxt folder;
            // A symbol that gives no folder name leaves the file where SaveBars put it, and the
            // call still counts as done.
            if (BtCleanSymbol(c.symbol.c_str(), folder) < 0) return 0;
            CTxt target;
            target.Format("%s/%s/%s_Intra%04d_E%08d.%s", static_cast<const char*>(base),
                          static_cast<const char*>(folder), static_cast<const char*>(folder), c.interval,
                          last->dt.GetDate(), "bmd");
            const std::string source = s.bars.GetFileName();
            const int moved = MoveFileCopy(source.c_str(), target);
            LOGTRACE("ExportBM", 1, "Move: %s -> %s (%d)", source.c_str(), static_cast<const char*>(target), moved);
            if (moved < 0) return kMoveFailed;
        }
        return 0;
    }
    // The text includes the added count and the age, so a notice is held back only when those
    // repeat too.
    if (CompareNoCase(message, s.lastMsg) != 0) {
        s.lastMsg = message;
        notice.show = IniGetBool("BarExport", "ShowMsg", 0) != 0;
        notice.beep = true;
        notice.message = message;
    }
    return 0;
}

int ExportLocked(CBarExportState& state, const ExportCall& c, SaveNotice& notice, int& stage) {
    stage = 1;
    CSymbolExport& s = state.Symbol(c.symbol);
    // The restart precedes the divisor check, so a first bar with a bad divisor still empties the
    // symbol's list.
    if (c.kind == ExportKind::Reload && c.barNumber <= 1) {
        LOGTRACE(nullptr, 1, "Reset on Bar#1 Sym %s (Prev %d Bars)", c.symbol.c_str(), s.bars.GetSize());
        s.Restart();
    }
    stage = 3;
    // A divisor of 0 or less gives no price: the bar is refused rather than stored as infinity.
    if (c.divisor <= 0) return -1;
    float p[4];
    // Prices arrive as scaled integers: 432550 with divisor 100 becomes 4325.5.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<float>(c.prices[i]) / static_cast<float>(c.divisor);
    stage = 4;
    // Bar type and interval are taken from the first accepted call. Later values do not rename the
    // list until Restart() sets the count back to 0.
    if (++s.calls == 1) s.Name(c.symbol, c.barType, c.interval);
    CKLXDateTime dt;
    // The date counts years from 1900 and the time has no seconds: 1240315 and 930 become 20240315
    // and 93000.
    dt.SetDT(static_cast<uint32_t>(c.date + 19000000), static_cast<uint32_t>(c.time * 100));
    stage = 6;
    // Only a bar later than the newest is appended, which keeps the added count and the newest
    // time in step with the list.
    if (s.newest.IsEmpty() || CompareBarTime(s.newest, dt) < 0) {
        s.bars.AddBar(&dt, p[0], p[1], p[2], p[3], c.volume, s.bars.GetSize() + 1, 0, 1);
        ++s.added;
        s.newest = dt;
    } else {
        const int at = s.bars.FindBarFrom(&dt);
        // An equal or earlier time overwrites the bar found, so repeated calls for a running bar
        // do not lengthen the list. When GetBar gives null, the values are dropped and the call
        // goes on.
        if (CBarMgrData* bar = s.bars.GetBar(at)) {
            bar->open = p[0];
            bar->high = p[1];
            bar->low = p[2];
            bar->close = p[3];
            bar->volume = c.volume;
        }
    }
    stage = 7;
    // A failed move replaces the bar count as the result, although the bar itself stays in the
    // list.
    if (c.lastBar == 1 && SaveStep(s, c, notice, stage) == kMoveFailed) return kMoveFailed;
    stage = 8;
    return s.bars.GetSize();
}

int Export(ExportCall& c, const char* symbol, int* const prices[4], int* volumePtrs[2], int volume) {
    int stage = 0;
    SaveNotice notice;
    int result = 0;
    uint32_t fault = 0;
    // All reading through the caller's pointers happens in this guard and before the lock is
    // taken. A null price counts as 0. Volume pointers that are given are added up, so 300 up and
    // 200 down store 500; without the first pointer the plain volume argument is the starting
    // value.
    const bool read = BtGuarded(
        [&] {
            c.symbol = symbol ? symbol : "";
            for (int i = 0; i < 4; ++i) c.prices[i] = prices[i] ? *prices[i] : 0;
            c.volume = static_cast<float>(volume);
            if (volumePtrs[0]) c.volume = static_cast<float>(*volumePtrs[0]);
            if (volumePtrs[1]) c.volume += static_cast<float>(*volumePtrs[1]);
        },
        &fault);
    // Refused before Symbol() is reached, so an overlong name makes no record and evicts no other
    // symbol.
    if (read && c.symbol.size() > CBtText::kMaxName) return kNameTooLong;
    {
        std::lock_guard<std::mutex> hold(BarExportLock());
        CBarExportState& s = BarExportState();
        try {
            // The symbol itself may be what could not be read, so the answer is the bar count of
            // the latest symbol looked up.
            if (!read) {
                LOGTRACE("KLX_ExportBM", 1, "KLX_ExportBM: the caller's values cannot be read (fault 0x%08X)",
                         static_cast<unsigned>(fault));
                return s.LatestBarCount();
            }
            result = ExportLocked(s, c, notice, stage);
        } catch (...) {
            LOGTRACE("KLX_ExportBM", 1, "KLX_ExportBM BMState=%d", stage);
            LOGTRACE("*FLUSH", 0, "Saving Logfile...");
            LOGTRACE("KLX_ExportBM", 1, "KLX_ExportBM BMState=%d", stage);
            return s.LatestBarCount();
        }
    }
    // The box waits for the user. It opens after the lock's scope has closed, so exports of other
    // charts can go on meanwhile.
    if (notice.show) KlxMsgBox(nullptr, notice.message, "Bar Data Export", KLX_MB_OK | KLX_MB_TOPMOST | KLX_MB_ICONINFORMATION);
    if (notice.beep) BtBeep(440, 1);
    return result;
}

ExportCall Call(ExportKind kind, int date, int time, int barType, int interval, int divisor, int lastBar,
                int barNumber) {
    ExportCall c;
    c.kind = kind;
    c.date = date;
    c.time = time;
    c.barType = barType;
    c.interval = interval;
    c.divisor = divisor;
    c.lastBar = lastBar;
    c.barNumber = barNumber;
    return c;
}

}  // namespace

extern "C" int KLX_EXPORT_CC KLX_ExportBM(void*, const char* symbol, int date, int time, int barType, int interval,
                                          int divisor, int* open, int* high, int* low, int* close, int* volume,
                                          int lastBar) {
    ExportCall c = Call(ExportKind::BM, date, time, barType, interval, divisor, lastBar, 0);
    int* const prices[4] = {open, high, low, close};
    int* volumes[2] = {volume, nullptr};
    return Export(c, symbol, prices, volumes, 0);
}

extern "C" int KLX_EXPORT_CC KLX_ExportBMReload(void*, const char* symbol, int date, int time, int barType,
                                                int interval, int divisor, int* open, int* high, int* low,
                                                int* close, int* volume, int lastBar, int barNumber) {
    // Only this entry passes a bar number: 1 or less restarts the symbol before the bar is added.
    ExportCall c = Call(ExportKind::Reload, date, time, barType, interval, divisor, lastBar, barNumber);
    int* const prices[4] = {open, high, low, close};
    int* volumes[2] = {volume, nullptr};
    return Export(c, symbol, prices, volumes, 0);
}

extern "C" int KLX_EXPORT_CC KLX_ExportBMUD(void*, const char* symbol, int date, int time, int barType, int interval,
                                            int divisor, int* open, int* high, int* low, int* close, int* upVolume,
                                            int* downVolume, int lastBar) {
    ExportCall c = Call(ExportKind::UD, date, time, barType, interval, divisor, lastBar, 0);
    int* const prices[4] = {open, high, low, close};
    int* volumes[2] = {upVolume, downVolume};
    return Export(c, symbol, prices, volumes, 0);
}

extern "C" int KLX_EXPORT_CC KLX_ExportIntraDay(void*, const char* symbol, int date, int time, int barType,
                                                int interval, int divisor, int* open, int* high, int* low,
                                                int* close, int volume, int lastBar) {
    ExportCall c = Call(ExportKind::IntraDay, date, time, barType, interval, divisor, lastBar, 0);
    int* const prices[4] = {open, high, low, close};
    // With both pointers null, the volume passed by value is the one stored.
    int* volumes[2] = {nullptr, nullptr};
    return Export(c, symbol, prices, volumes, volume);
}
