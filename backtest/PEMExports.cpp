// The exports of the position exit manager: the plain-value pair (bars fed by number, positions
// computed by number), the platform-bound pair (arrProcBar, arrPEM), and the load hooks. Their
// process-wide state is guarded by one lock: platforms call from several threads.
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/ProgressFeed.h"
#include "Core/SafePath.h"
#include "backtest/BtPaths.h"
#include "backtest/ELCalls.h"
#include "backtest/KLX_BT.h"
#include "backtest/PEMInstList.h"
#include "backtest/PosExitMgr.h"
#include "bars/BarMgrSet.h"
#include "bars/BarType.h"

namespace {

// Connects callers outside the library to the exit manager in two ways. With plain values,
// KLX_PEM_AddBar fills a bar list by id and KLX_PEM_Calc sets up or checks a position against it.
// With a platform object, KLX_PEM_ProcBar reads the bar and its settings from an array, runs the
// exits and stores a frame for each bar with an open position, which KLX_PEM_GetFrame looks up
// again by bar number. Each export first copies the caller's texts under a fault guard, then takes
// the lock, and turns exceptions into a negative result.
constexpr const char* kCategory = "PosExitMgr";
constexpr const char* kBuildDate = "Jan 30 2019";
constexpr const char* kBuildTime = "10:24:45";

// The two pairs share the lock but no data: the plain-value pair has one manager for all its bar
// lists, while instances holds a bar list, a manager and frames for each symbol, bar type and
// interval.
struct PemState {
    CBarMgrSet barLists;  // the plain-value exports' bar lists, by id
    CPosExitMgr mgr;      // the plain-value exports' manager
    CPEMInstList instances;
};

std::mutex g_lock;  // guards g_state and everything it holds
std::unique_ptr<PemState> g_state;

// The caller must hold g_lock. The state is made on first use, so an export also works when
// PemStateCreate has not run or the state was destroyed before.
PemState& State() {
    if (!g_state) g_state = std::make_unique<PemState>();
    return *g_state;
}

// Run-time errors found while the lock is held are raised after it is given back: the platform's
// Raise may never return (a platform that unwinds past us), and the next bar would wait for the
// lock for ever. The export that holds the lock collects them here (the first one counts: each
// step stops at its first error).
struct PendingRaise {
    ELObject* el = nullptr;
    int code = 0;
    // Copies, because the texts often come from a local CTxt that is gone by the time the error is
    // raised.
    std::string text, detail;
    // These keep a null text apart from an empty one, so the platform gets what the failing step
    // passed.
    bool hasText = false, hasDetail = false;
    bool set = false;
};
// One pointer per thread, set only while that thread runs inside UnderLockThenRaise; it points to
// a local there.
thread_local PendingRaise* t_pending = nullptr;

// Runs locked(state) under the lock, then raises the error it sent, if any.
template <class Locked>
int UnderLockThenRaise(Locked&& locked) {
    PendingRaise pending;
    int result = 0;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        // Cleared by a destructor, so that an exception from locked cannot leave the pointer aimed
        // at a dead local. It is declared after the lock and so ends before it.
        struct Collect {
            explicit Collect(PendingRaise* p) { t_pending = p; }
            ~Collect() { t_pending = nullptr; }
        } collect(&pending);
        result = locked(State());
    }
    // t_pending is null again here, so this call goes to the platform instead of being collected a
    // second time.
    if (pending.set) {
        fnSendRunTimeError(pending.el, pending.code, pending.hasText ? pending.text.c_str() : nullptr,
                           pending.hasDetail ? pending.detail.c_str() : nullptr);
    }
    return result;
}

// "C:/VNTRMgr/<name>.pem"; the name is masked as every name from data is.
std::string PemPath(const char* name) {
    std::string masked;
    MaskPathComponent(name, masked);
    return BtVntrRoot('C') + "/" + masked + ".pem";
}

// The amounts of the caller (tick size, amount per tick, commission) are in place while the file is
// read, as the file's money values are converted with them, and stay after it; the use-amount mode
// starts from the setting at every load, whatever an earlier file said.
int LoadWithCallerAmounts(CPosExitMgr& mgr, const char* defName, float tick, float perTick, float commission,
                          CTxt& error) {
    // Set before the load for the conversion and again after it, because the Tick=, TickAmount=
    // and Comm= lines of the file write to the same three members. The caller's amounts hold in
    // the end, also after a failed load.
    mgr.m_tickSize = tick;
    mgr.m_amountPerTick = perTick;
    mgr.m_commission = commission;
    const int loaded = mgr.LoadDefFile(PemPath(defName).c_str(), error);
    mgr.m_tickSize = tick;
    mgr.m_amountPerTick = perTick;
    mgr.m_commission = commission;
    return loaded;
}

// The new-run test of a bar list: a first bar, or a bar number lower than the last one, starts a
// new run; the last bar number follows the bars. true for a new run.
template <class StartLine>
bool StartsRun(CBarMgr* bars, const char* id, int bar, int smoothLen, StartLine&& startLine) {
    const int last = bars->GetLastBarNo();
    // The same bar number again still belongs to the run: after bar 120, bars 120 and 121
    // continue, while bar 1 starts a new run.
    if (last >= 0 && last <= bar) {
        bars->SetLastBarNo(bar);
        return false;
    }
    // With fewer than two bars there is nothing worth resetting, so only the start is reported;
    // startLine gets the old bar number for its log line.
    if (bars->GetSize() < 2) {
        startLine(last);
    } else if (bars->GetSmoothLen() == smoothLen) {
        bars->Reset(0);
    } else {
        LOGTRACE(kCategory, 1, "Full Release %d Bars, ID=%s (SmoothLen %d -> %d)", bars->GetSize(), id,
                 bars->GetSmoothLen(), smoothLen);
        // Another smoothing length makes the smoothed values of the old run useless, so the list
        // is released in full before the new length is set.
        bars->Reset(1);
        bars->SetSmoothLen(smoothLen);
    }
    bars->SetLastBarNo(bar);
    return true;
}

// Turns a date counted from 1900 and a time without seconds into a full date and time: 1190130 and
// 1515 become 20190130 and 151500.
CKLXDateTime PlatformDateTime(int yyymmdd, int hhmm) {
    CKLXDateTime dt;
    dt.SetDT(static_cast<uint32_t>(yyymmdd + 19000000), static_cast<uint32_t>(hhmm * 100));
    return dt;
}

// The caller's values, copied under the fault guard; false when one could not be read.
bool ReadInts(int* const* from, int* to, int n) {
    // A null pointer reads as 0 and is no fault; only memory that cannot be read makes the result
    // false.
    uint32_t fault = 0;
    return BtGuarded(
        [&] {
            for (int i = 0; i < n; ++i) to[i] = from[i] ? *from[i] : 0;
        },
        &fault);
}

// Adds one bar to the list named id and returns its index. A date that is too early or a missing
// list gives -1, a null id -2, and a failed smoothing its own negative code. The caller holds the
// lock and passes copies, never the caller's own pointers.
int AddBarLocked(PemState& s, int feed, const char* id, int date, int time, int bar, int divisor,
                 const int prices[4], int volume, int smoothLen) {
    // The sign of the date is a switch: a negative date adds the bar without smoothing. It has to
    // be read before abs removes it.
    const bool smooth = smoothLen > 0 && date >= 0;
    date = std::abs(date);
    // 900000 stands for the start of 1990 in this date form, so earlier dates are refused.
    if (date < 900000) return -1;
    if (!id) return -2;
    CBarMgr* bars = s.barLists.GetBarMgr(id, 0);
    if (!bars) return -1;
    const CKLXDateTime dt = PlatformDateTime(date, time);
    float p[4] = {0, 0, 0, 0};
    // Prices come as whole numbers with a common divisor: 12345 with divisor 100 is 123.45. With a
    // divisor of 0 or less all four prices stay 0.
    if (divisor > 0)
        for (int i = 0; i < 4; ++i) p[i] = static_cast<float>(prices[i]) / static_cast<float>(divisor);
    StartsRun(bars, id, bar, smoothLen, [&](int last) {
        LOGTRACE(kCategory, 1, "Starting Position Exit Manager (%s %s %s), ID=%s, Bar=%d -> %d", CPosExitMgr::kVersion,
                 kBuildDate, kBuildTime, id, last, bar);
    });
    const int index = bars->AddBar(&dt, p[0], p[1], p[2], p[3], static_cast<float>(volume), bar, 0, 1);
    // A negative feed asks for progress messages; one for every hundredth bar keeps the display
    // from slowing the feed.
    if (feed < 0 && index >= 0 && index % 100 == 0) {
        CTxt text;
        text.Format("Processing Data (Date=%d Time=%04d)", date + 19000000, time);
        TirvaloUpdate(text, index - 1, 100000);
    }
    // Only the close is smoothed. When this fails the bar itself has already been added, although
    // the caller gets an error code.
    if (smooth && index >= 0) {
        const int r = bars->AddSmoothValue(p[3], index, smoothLen);
        if (r < 0) return r;
    }
    return index;
}

// What a platform-bound export reads of the strategy object besides its array.
struct ELBar {
    float open = 0, high = 0, low = 0, close = 0, volume = 0;
    int barNo = 0;
    CKLXDateTime dt;
};

// The member checks shared by both platform-bound exports: 0, or the error code already raised.
int CheckMembers(ELObject* el, ComRef<ELDateSeries>& dates, ComRef<ELSeries>& up, ComRef<ELSeries>& down) {
    // Fills the three references for the caller and stops at the first missing member. The
    // positive code returned here is negated by both callers to form the export's result.
    ComRef<ELPlatform> platform;
    ELCheck(OnPlatform([&] { return el->GetDateSeries(EL_DATA_INDEX, dates.Out()); }), IID_ELObject);
    // The comma operator raises the error and then yields the code. Under the lock the raise is
    // only recorded, so execution does go on to the return.
    if (!dates.Get()) return fnSendRunTimeError(el, 2, "Date Missing", nullptr), 2;
    ELCheck(OnPlatform([&] { return el->GetUpTicks(EL_DATA_INDEX, up.Out()); }), IID_ELObject);
    if (!up.Get()) return fnSendRunTimeError(el, 3, "UpTicks missing", nullptr), 3;
    ELCheck(OnPlatform([&] { return el->GetDownTicks(EL_DATA_INDEX, down.Out()); }), IID_ELObject);
    if (!down.Get()) return fnSendRunTimeError(el, 4, "DownTicks missing", nullptr), 4;
    ELCheck(OnPlatform([&] { return el->GetPlatform(platform.Out()); }), IID_ELObject);
    if (!platform.Get()) return fnSendRunTimeError(el, 5, "Platform missing", nullptr), 5;
    int32_t number = 0;  // read as the platform gives it; not used
    ELCheck(OnPlatform([&] { return platform->GetNumber(&number); }), IID_ELPlatform);
    return 0;
}

// Counts from the first bar loaded, not from the first bar calculated: current bar 1 with 50 bars
// back is bar 50. Both platform-bound exports must use this one formula, because the frames stored
// by one are found by the other through this number.
int BarNumber(ELObject* el) {
    int32_t current = 0, maxBack = 0;
    ELCheck(OnPlatform([&] { return el->GetCurrentBar(EL_DATA_INDEX, &current); }), IID_ELObject);
    ELCheck(OnPlatform([&] { return el->GetMaxBarsBack(&maxBack); }), IID_ELObject);
    return current + maxBack - 1;
}

// Offset 0 is the current bar. The platform's doubles are narrowed to float, the precision in
// which bars and levels are kept.
ELBar ReadBar(ELObject* el, ELDateSeries* dates, ELSeries* up, ELSeries* down) {
    ELBar b;
    double o = 0, h = 0, l = 0, c = 0, u = 0, d = 0;
    ELCheck(OnPlatform([&] { return el->GetOpen(0, &o); }), IID_ELObject);
    ELCheck(OnPlatform([&] { return el->GetHigh(0, &h); }), IID_ELObject);
    ELCheck(OnPlatform([&] { return el->GetLow(0, &l); }), IID_ELObject);
    ELCheck(OnPlatform([&] { return el->GetClose(0, &c); }), IID_ELObject);
    ELCheck(OnPlatform([&] { return up->GetValue(0, &u); }), IID_ELSeries);
    ELCheck(OnPlatform([&] { return down->GetValue(0, &d); }), IID_ELSeries);
    b.open = static_cast<float>(o);
    b.high = static_cast<float>(h);
    b.low = static_cast<float>(l);
    b.close = static_cast<float>(c);
    // Volume is the sum of up and down ticks, the two series that CheckMembers has made sure of.
    b.volume = static_cast<float>(u + d);
    b.barNo = BarNumber(el);
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
    ELCheck(OnPlatform([&] { return dates->GetYear(0, &year); }), IID_ELDateSeries);
    ELCheck(OnPlatform([&] { return dates->GetMonth(0, &month); }), IID_ELDateSeries);
    ELCheck(OnPlatform([&] { return dates->GetDay(0, &day); }), IID_ELDateSeries);
    ELCheck(OnPlatform([&] { return dates->GetHour(0, &hour); }), IID_ELDateSeries);
    ELCheck(OnPlatform([&] { return dates->GetMinute(0, &minute); }), IID_ELDateSeries);
    // The year is kept in a byte as years since 1900.
    b.dt.year = static_cast<uint8_t>(year - 1900);
    b.dt.month = static_cast<uint8_t>(month);
    b.dt.day = static_cast<uint8_t>(day);
    b.dt.hour = static_cast<uint8_t>(hour);
    b.dt.minute = static_cast<uint8_t>(minute);
    b.dt.second = 0;
    return b;
}

// May be called only from inside a catch block, as it throws the current exception again to learn
// its type; with none active the program would end. It returns -1, which the exports pass on, so
// no exception crosses the C boundary.
int LogCaught(const char* what) {
    try {
        throw;
    } catch (const CBtComError& e) {
        LOGTRACE(kCategory, 1, "CRASH ERROR %s: platform status 0x%08X", what, static_cast<unsigned>(e.status));
    } catch (const CBtPlatformFault& f) {
        LOGTRACE(kCategory, 1, "CRASH ERROR %s: processor fault 0x%08X in a call of the platform's objects", what,
                 static_cast<unsigned>(f.code));
    } catch (...) {
        LOGTRACE(kCategory, 1, "CRASH ERROR %s: unknown exception", what);
    }
    // Written out at once, as the process may not live much longer after a fault.
    LOGTRACE("*FLUSH", 0, "Saving Logfile...");
    return -1;
}

// Handles one bar of a strategy: finds the instance, reloads the definitions on a new run, adds
// the bar, opens or continues the position, checks its exits and writes the result back to the
// array. Errors are recorded for raising after the lock and end the call at once, before anything
// is written to the array.
int ProcBarLocked(PemState& s, const char* defName, const char* symbol, ELObject* el) {
    ComRef<ELDateSeries> dates;
    ComRef<ELSeries> up, down;
    if (int code = CheckMembers(el, dates, up, down)) return -code;
    ComRef<ELArray> arr;
    *arr.Out() = ELLookUpArray(el, "arrProcBar");
    if (int code = ELCheckArray(el, arr.Get(), "arrProcBar", 50, fnSendRunTimeError)) return -code;
    const ELBar bar = ReadBar(el, dates.Get(), up.Get(), down.Get());
    float e[10];
    // Elements 0 and 1 are bar type and interval, 2 to 4 the tick size, amount per tick and
    // commission, 5 the volume, 6 the state, 8 the factor and 9 the entry price. Results go to 20
    // and above, so inputs are never overwritten.
    for (int i = 0; i < 10; ++i) e[i] = ELReadElement(arr.Get(), i);
    const int barType = static_cast<int>(e[0]), interval = static_cast<int>(e[1]);
    const int volume = static_cast<int>(e[5]), state = static_cast<int>(e[6]), factor = static_cast<int>(e[8]);

    CTxt id;
    // The id must be built exactly as in GetFrameLocked, or the indicator side would look into
    // another instance and find no frames.
    id.Format("%s/%d/%d", symbol ? symbol : "", barType, interval);
    const int inst = s.instances.FindOrAdd(id);
    CBarMgr* bars = s.instances.GetBarMgr(inst);
    CPosExitMgr* mgr = s.instances.GetExitMgr(inst);
    CJointMgrBL* frames = s.instances.GetJointList(inst);
    if (!bars) return fnSendRunTimeError(el, 1, "BarMgr Initialization Error", id), -1;
    if (!mgr) return fnSendRunTimeError(el, 1, "PEM Initialization Error", id), -1;
    if (!frames) return fnSendRunTimeError(el, 1, "BarList Initialization Error", id), -1;

    const bool newRun = StartsRun(bars, id, bar.barNo, 0, [&](int last) {
        bars->SetSymbol(symbol);
        bars->SetBarTypeValue(barType);
        bars->SetInterval(interval);
        CTxt typeText;
        GetBarTypeName(barType, interval, typeText, 0);
        LOGTRACE(kCategory, 1, "Starting Position Exit Manager(PEM) (Ver=%s %s %s) for %s %s ID=%s, Bar=%d -> %d",
                 CPosExitMgr::kVersion, kBuildDate, kBuildTime, symbol ? symbol : "",
                 static_cast<const char*>(typeText), static_cast<const char*>(id), last, bar.barNo);
    });
    // Set here as well as in the start line above, because that one runs only for a nearly empty
    // list and not after a reset.
    if (newRun) {
        bars->SetSymbol(symbol);
        bars->SetBarTypeValue(barType);
        bars->SetInterval(interval);
        // A recalculation starts from its own frames, never from the previous run's.
        frames->RemoveAll();
        mgr->SetBarMgr(bars);
        CTxt error;
        // The file is read again on every new run, so a change to it takes effect with the next
        // recalculation and not in the middle of a run.
        if (LoadWithCallerAmounts(*mgr, defName, e[2], e[3], e[4], error) < 0)
            return fnSendRunTimeError(el, 9, "PEM Load Error", error), -9;
        // A position left from the previous run refers to bars that are gone.
        mgr->CurrPos().Reset(1);
        LOGTRACE(kCategory, 1, "Loaded Def=%s(%d.%d), Move=%.4f, AmtPerTick=%.2f$, Comm=%.2f$", defName ? defName : "",
                 mgr->GetDefCount(), mgr->m_combinations, mgr->m_tickSize, mgr->m_amountPerTick, mgr->m_commission);
    }
    // The bar is added even when there is no position, so that the list has no holes when one is
    // opened later.
    const int index = bars->AddBar(&bar.dt, bar.open, bar.high, bar.low, bar.close, bar.volume, bar.barNo, 0, 1);
    const CBarMgrData* added = bars->GetBar(index);
    if (!added) return fnSendRunTimeError(el, 11, "Bar Add Error", nullptr), -11;

    // These stay 0 without a position and are written all the same, so the array never shows the
    // levels of an earlier bar.
    float stop = 0, target = 0, isPos = 0;
    if (volume != 0) {
        CPEMPos& pos = mgr->CurrPos();
        // State 0 marks the bar on which a position begins; other values continue the one in
        // place.
        if (state == 0) {
            mgr->ReadVerbosity();
            // A new position replaces the previous one, open or already closed by its exits.
            if (pos.IsOpen() || pos.IsClosed()) {
                if (mgr->m_verbose > 0) {
                    CTxt text;
                    pos.GetTxt(text);
                    LOGTRACE(kCategory, 1, "Reset old Pos [%4d/%4d] %s", index, bar.barNo, static_cast<const char*>(text));
                }
                pos.Reset(1);
            }
        }
        // True after the reset above, but also when the first bar seen already reports a running
        // position; that one is then set up from here.
        if (pos.m_volume == 0) {
            CTxt error;
            if (mgr->InitPos(index, factor * volume, e[9], error) < 0)
                return fnSendRunTimeError(el, 10, "InitPos Error", error), -10;
            // A strategy runs one combination only: number 0 selects the first value of every
            // list.
            mgr->SetVariation(0);
            mgr->ReadVerbosity();
            if (mgr->m_verbose > 0) {
                CTxt text;
                pos.GetTxt(text);
                LOGTRACE(kCategory, 1, "Init  new Pos [%4d/%4d] %s", index, bar.barNo, static_cast<const char*>(text));
            }
        }
        if (mgr->CheckExit(added) >= 0) {
            stop = pos.m_stop;
            target = pos.m_target;
            // On the bar that closes the position the levels are still returned, but isPos stays 0
            // and no frame is stored.
            if (pos.IsOpen()) {
                frames->AddFrame(&pos);
                isPos = 1;
            }
            if (mgr->m_verbose > 0) {
                CTxt when;
                bar.dt.GetTxt(when, 17);
                LOGTRACE(kCategory, 1, "Strat: Vol=%2d(%2d), Bar=%4d, Date=%s, Stop=%.4f, Tar=%.4f, bIsPos=%d", volume,
                         state, bar.barNo, static_cast<const char*>(when), stop, target, static_cast<int>(isPos));
            }
        }
    }
    ELWriteElement(arr.Get(), 20, stop);
    ELWriteElement(arr.Get(), 21, target);
    ELWriteElement(arr.Get(), 22, isPos);
    ELWriteElement(arr.Get(), 23, static_cast<float>(factor * volume));
    return 0;
}

// Looks up the levels that ProcBarLocked stored for the current bar. Returns 1 when there is a
// frame, 0 when there is none, or a negative error code.
int GetFrameLocked(PemState& s, const char* symbol, ELObject* el) {
    ComRef<ELDateSeries> dates;
    ComRef<ELSeries> up, down;
    if (int code = CheckMembers(el, dates, up, down)) return -code;
    ComRef<ELArray> arr;
    *arr.Out() = ELLookUpArray(el, "arrPEM");
    if (int code = ELCheckArray(el, arr.Get(), "arrPEM", 10, fnSendRunTimeError)) return -code;
    const int barNo = BarNumber(el);
    const int barType = static_cast<int>(ELReadElement(arr.Get(), 0));
    const int interval = static_cast<int>(ELReadElement(arr.Get(), 1));
    CTxt id;
    id.Format("%s/%d/%d", symbol ? symbol : "", barType, interval);
    // FindOrAdd creates the instance when the indicator is calculated before the strategy; its
    // frame list is then empty and the answer is simply no frame.
    CJointMgrBL* frames = s.instances.GetJointList(s.instances.FindOrAdd(id));
    if (!frames) return fnSendRunTimeError(el, 1, "BarList Initialization Error", id), -1;
    const CJointMgrBar* frame = frames->FindFrame(barNo);
    if (frame) {
        CTxt when;
        frame->m_dt.GetTxt(when, 17);
        LOGTRACE(kCategory, 1, "Indic: Date=%s, Stop=%.4f, Tar=%.4f, State=%d", static_cast<const char*>(when),
                 frame->m_stop, frame->m_target, 1);
    }
    // Without a frame zeros are written, so values of the previous bar do not remain; element 5
    // tells a missing frame from a real one.
    ELWriteElement(arr.Get(), 2, frame ? frame->m_stop : 0);
    ELWriteElement(arr.Get(), 3, frame ? frame->m_target : 0);
    ELWriteElement(arr.Get(), 4, frame ? frame->m_entryPrice : 0);
    ELWriteElement(arr.Get(), 5, frame ? 1.0f : 0.0f);
    return frame ? 1 : 0;
}

}  // namespace

void PemStateCreate() {
    std::lock_guard<std::mutex> hold(g_lock);
    // Does nothing when the state already exists, so it may be called again.
    State();
}

void PemStateDestroy(bool processEnding) {
    if (processEnding) {
        // The lock is not taken here either: a thread stopped while holding it would never give it
        // back, and the process could not end.
        g_state.release();  // a stopped thread may have been using it: left to the system
        return;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    g_state.reset();
}

// Works in two ways. While UnderLockThenRaise is collecting on this thread it stores the first
// error and returns; otherwise it logs and calls the platform, which may not come back, so it must
// not be called directly with the lock held.
void fnSendRunTimeError(ELObject* el, int code, const char* text, const char* detail) {
    if (PendingRaise* pending = t_pending) {  // raised once the lock is given back
        if (!pending->set) {
            pending->el = el;
            pending->code = code;
            pending->hasText = text != nullptr;
            pending->hasDetail = detail != nullptr;
            pending->text = text ? text : "";
            pending->detail = detail ? detail : "";
            pending->set = true;
        }
        return;
    }
    LOGTRACE(kCategory, 1, "fnSendRunTimeError: Error %d (%s, %s)", code, text ? text : "(null)",
             detail ? detail : "(null)");
    ELRaiseError(el, code, text, detail, ELErrorTexts{"Position Exit Manager Library", "KLX_F2.DLL Error#"});
}

// Returns the index of the bar, or a negative code. It makes no calls to a platform object, so a
// plain lock is enough and no error needs raising afterwards.
extern "C" int KLX_EXPORT_CC KLX_PEM_AddBar(int feed, const char* id, int date, int time, int bar, int divisor,
                                            int* open, int* high, int* low, int* close, int volume, int smoothLen) {
    try {
        int* const from[4] = {open, high, low, close};
        int prices[4] = {0, 0, 0, 0};
        // Read before the lock is taken, so a bad pointer is dealt with while no shared state is
        // in use.
        if (!ReadInts(from, prices, 4)) {
            LOGTRACE(kCategory, 1, "KLX_PEM_AddBar: the caller's prices cannot be read");
            return -1;
        }
        CBtText name;
        uint32_t fault = 0;
        // An unreadable and an overlong id give the same -2 as a null id, and no bar list is
        // created for them.
        if (!BtGuarded([&] { name.CopyFrom(id); }, &fault) || name.TooLong()) return -2;
        std::lock_guard<std::mutex> hold(g_lock);
        return AddBarLocked(State(), feed, name.Get(), date, time, bar, divisor, prices, volume, smoothLen);
    } catch (...) {
        return LogCaught("KLX_PEM_AddBar");
    }
}

// Mode 0 loads the definitions, sets up a new position and checks its bar; mode 1 only checks a
// further bar against the position in place, so a mode 0 call has to come first. Any other mode
// returns 0 and changes no position. Otherwise the result is that of CheckExit, or a negative
// code.
extern "C" int KLX_EXPORT_CC KLX_PEM_Calc(int, const char* defName, int date, int time, int bar, int mode,
                                          const float* posSlots, float* outSlots) {
    try {
        CBtText name;
        float slots[5] = {0, 0, 0, 0, 0};
        uint32_t fault = 0;
        if (!BtGuarded(
                [&] {
                    name.CopyFrom(defName);
                    if (posSlots)
                        for (int i = 0; i < 5; ++i) slots[i] = posSlots[2 * i];  // 8-byte slots
                },
                &fault))
            return -1;
        if (name.TooLong()) return -4;  // no path, no box of it
        // What the locked part finds out is kept in these locals, so that the message box and the
        // write to the caller's memory happen without the lock.
        CTxt message;
        int result = 0;
        float stop = 0, target = 0;
        bool write = false;
        {
            std::lock_guard<std::mutex> hold(g_lock);
            PemState& s = State();
            // The definition name is also the id of the bar list: bars must have been added with
            // KLX_PEM_AddBar under this same name.
            CBarMgr* bars = s.barLists.GetBarMgr(name.Get() ? name.Get() : "", 0);
            // The caller counts bars from 1, the list from 0.
            const int index = bar - 1;
            if (mode != 0 && mode != 1) return 0;
            if (!bars) return -3;
            CPosExitMgr& mgr = s.mgr;
            if (mode == 0) {
                // One manager serves all names, so it has to be pointed at this name's bars before
                // a position is set up.
                mgr.SetBarMgr(bars);
                CTxt error;
                if (LoadWithCallerAmounts(mgr, name.Get(), slots[0], slots[1], slots[2], error) < 0) {
                    message = error;
                    result = -1;
                } else {
                    const int volume = static_cast<int>(slots[3]);
                    LOGTRACE(kCategory, 1,
                             "Init new Pos: Def=%s(%d,%d), Date=%d, Time=%d, Vol=%d, EntryPrice=%.4f, %f/%f/%f",
                             name.Get() ? name.Get() : "", mgr.GetDefCount(), mgr.m_combinations, date, time, volume,
                             slots[4], mgr.m_tickSize, mgr.m_amountPerTick, mgr.m_commission);
                    if (mgr.InitPos(index, volume, slots[4], error) < 0) {
                        message = error;
                        result = -2;
                    } else {
                        mgr.SetVariation(0);
                    }
                }
            }
            // Reached in both modes: a new position is checked against its own entry bar at once.
            // After a failed load or set-up it is skipped and only the message is shown.
            if (result == 0) {
                const CBarMgrData* b = bars->GetBar(index);
                if (!b) return -3;
                result = mgr.CheckExit(b);
                // Leaves without a box and without touching the caller's slots.
                if (result < 0) return result;
                stop = mgr.CurrPos().m_stop;
                target = mgr.CurrPos().m_target;
                write = true;
                if (mgr.m_verbose > 0)
                    LOGTRACE(kCategory, 1, "Frame: Bar=%4d, Date=%d, Time=%d, Stop=%.4f, Tar=%.4f, Curr=%.4f", index, date,
                             time, stop, target, mgr.CurrPos().m_close);
            }
        }
        if (!message.IsEmpty()) {
            // Shown after the lock is given back: a box waits for its user.
            KlxMsgBox(nullptr, message, "PosExitMgr", KLX_MB_OK | KLX_MB_ICONERROR);
            return result;
        }
        // The results use the same 8-byte spacing, so the target is at index 2. A null pointer is
        // allowed and only drops the levels; the return value still tells the outcome.
        if (write && outSlots && !BtGuarded(
                                      [&] {
                                          outSlots[0] = stop;
                                          outSlots[2] = target;
                                      },
                                      &fault)) {
            LOGTRACE(kCategory, 1, "KLX_PEM_Calc: the caller's result slots cannot be written");
            return -1;
        }
        return result;
    } catch (...) {
        return LogCaught("KLX_PEM_Calc");
    }
}

extern "C" int KLX_EXPORT_CC KLX_PEM_ProcBar(const char* defName, const char* symbol, ELObject* el) {
    try {
        CBtText name, sym;
        uint32_t fault = 0;
        if (!BtGuarded(
                [&] {
                    name.CopyFrom(defName);
                    sym.CopyFrom(symbol);
                },
                &fault))
            return -1;
        if (!el || name.TooLong() || sym.TooLong()) return -1;
        // The lock is taken inside, and errors found by the locked part reach the platform only
        // after it is released.
        return UnderLockThenRaise([&](PemState& s) { return ProcBarLocked(s, name.Get(), sym.Get(), el); });
    } catch (...) {
        return LogCaught("KLX_PEM_ProcBar");
    }
}

// The first parameter is ignored; the symbol and the array elements alone choose the instance.
extern "C" int KLX_EXPORT_CC KLX_PEM_GetFrame(void*, const char* symbol, ELObject* el) {
    try {
        CBtText sym;
        uint32_t fault = 0;
        if (!BtGuarded([&] { sym.CopyFrom(symbol); }, &fault)) return -1;
        if (!el || sym.TooLong()) return -1;
        return UnderLockThenRaise([&](PemState& s) { return GetFrameLocked(s, sym.Get(), el); });
    } catch (...) {
        return LogCaught("KLX_PEM_GetFrame");
    }
}

// Nothing to prepare, as the state is made on first use.
extern "C" int KLX_EXPORT_CC KLX_OnCreate(void*) { return 0; }

extern "C" int KLX_EXPORT_CC KLX_OnDestroy(void*) {
    std::lock_guard<std::mutex> hold(g_lock);
    // Tests the pointer instead of calling State, which would create a state just to empty it.
    if (!g_state) return 0;
    g_state->mgr.ReleaseAll();
    // The manager lets go of its bar list before the lists are removed, so it never holds a
    // pointer to freed bars. The state object itself stays and can be used again by the next call.
    g_state->mgr.SetBarMgr(nullptr);
    g_state->barLists.RemoveAll();
    g_state->instances.ReleaseAll();
    return 0;
}
