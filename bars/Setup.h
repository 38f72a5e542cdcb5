#pragma once
// CSetup: one simulated trade of a strategy session on the bars of a bar calculation manager. The
// session arms it (Arm: direction, wanted entry price, stop and target distances, size, start
// time); then every bar goes through AddSetupBar, which enters the trade when the entry is reached
// and checks the stop, target and trailing stop of every exit frame (CSetupExit): the main frame of
// the whole position and extra frames of partial positions. When no frame stays open the setup is
// closed (Exit), valued in money, and its entry and exit records go to the run's event file.
//
// Prices are compared in hundredths of the manager's tick (minimum move), so that float noise
// never decides a fill.
//
// Setup.cpp: life cycle, bars, entry, stops and targets; SetupExit.cpp: the frames' exit checks,
// trailing and the close; SetupState.cpp: logs, bar state slots, ranking and the event records.
#include <cstdint>
#include <deque>

#include "Core/KLXDateTime.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"
#include "bars/BCMBar.h"

class CBCM;
class CBTRunCtx;
class CBTSession;
class CSetup;

// States of a setup; the closed state is 20, or 30 when the pool's closed-setup state is set.
enum SetupState : int32_t {
    kSetupInactive = 0,
    kSetupPending = 10,
    kSetupEntered = 11,
    kSetupClosed = 20,
    kSetupClosedAlt = 30,
};

// An exit frame: stop, target and trailing stop of the whole position or of a part of it.
class CSetupExit {
public:
    // CheckExit results besides 0 (nothing happened).
    static constexpr int kStopped = 1;
    static constexpr int kTargetReached = 2;
    static constexpr int kMarketExit = 3;
    static constexpr int kAlreadyExited = -1;
    static constexpr int kNoSize = -2;

    void Reset();  // every field zero
    // Exits the frame at price: the setup closes when no frame stays open (Exit's result), else a
    // partial exit is logged and 0 returned.
    int ExitFrame(float price, const char* reason, float* values);
    // Stop, target and market exit of the frame on bar, then the trailing stop. 0 nothing,
    // kStopped, kTargetReached, kMarketExit, kAlreadyExited or kNoSize.
    int CheckExit(const CBarMgrData* bar, CTxt& msg, float* values);
    // -1 no trailing, -2 exited, -3 setup closed; 0 or 1 the trailing level unchanged or changed
    // while the stop stays; 2 the stop moved to the level.
    int UpdateTrailing(const CBarMgrData* bar);
    int IsExited() const { return m_exitedSize > 0; }

    float m_stop = 0;          // price; 0 not set
    float m_target = 0;        // price; 0 not set; below 0: exit at the next checked bar's open
    float m_exitPrice = 0;
    float m_trailStop = 0;     // current trailing level; 0 not set
    int32_t m_trailTicks = 0;  // trailing distance in ticks; 0 or below: no trailing
    int32_t m_size = 0;
    int32_t m_exitedSize = 0;  // the size once the frame is exited
    int32_t m_frameId = 0;     // 0 the main frame, 1 .. n the extra frames
    int32_t m_exitBar = 0;
    CSetup* m_owner = nullptr;
};

class CSetup {
public:
    // Optional callback after a market entry (at the open of the bar).
    using MarketEntryFn = void (*)(float open, CBTSession* session, CSetup* setup);

    // Arm results besides the new state.
    static constexpr int kNoDirection = -1;
    static constexpr int kNotInactive = -2;

    CSetup(CBCM* mgr, CBTSession* session, int id);
    ~CSetup();
    CSetup(const CSetup&) = delete;
    CSetup& operator=(const CSetup&) = delete;

    // Arms an inactive setup: state 10 with the wanted price (0 or below: the next bar's open),
    // stop and target distances (0: none), size and stop entry flag; start time = start. A setup
    // must trade a side: direction 0 is refused (kNoDirection) and the setup stays inactive.
    int Arm(int direction, float wantedPrice, float stopDistance, float targetDistance, int size,
            int stopEntry, const CKLXDateTime& start);
    // Adds an extra frame of size (a part of the position) with its stop and target; its number.
    int AddFrame(int size, float stop, float target, int trailTicks);

    // The per-bar step: the index of the stored bar copy, 0 while inactive, -1 without a bar.
    int AddSetupBar(const CBCMBar* bar, float* values);
    int AddFeedBar(const CBarMgrData* bar, float* values);
    int Enter(float price);  // the new state, or 0
    // 0 set; -1 price 0 or below; -2 a long stop that does not rise, a short one that does not fall.
    int SetStop(float price, int force, const char* reason);
    int SetTarget(float price, const char* reason);  // 1; -1 for a price of 0
    int CheckExits(float* values);                   // 1 when not entered, else 0
    float GetTradeValue(float price);                // money value of the trade at price
    // Closes the setup at the main frame's exit price (or bar's close); with siblings 1 the result
    // is the session's TerminateSiblings count, else 0.
    int Exit(const CBarMgrData* bar, const char* reason, float* values, int siblings);
    // 0; 1 not the pending setup of ctx; 2 no exit price.
    int WriteRunEvent(CBTRunCtx* ctx);

    int AddLog(int bar, const char* text);       // index of the new line; -1 for an empty text
    int SetState(int state, const char* text);  // the new state, or 0 when not raised
    // The setup's state into the slots of its latest bar copy, and into values (room for the slot
    // count: up to 20 + custom values) when given; the slot count, -1 without a bar.
    int WriteBarState(float* values);
    int Compare(const CSetup* other) const;  // positive when this setup ranks first

    int IsLong() const { return m_direction > 0; }
    int IsEntered() const { return m_state > 9 && m_entryPrice > 0; }
    int IsActive() const { return m_state == kSetupPending || m_state == kSetupEntered; }
    int IsInactive() const { return m_state < kSetupPending; }
    int IsClosed() const { return m_exitTime.IsEmpty() == 0 || m_state >= kSetupClosed; }
    int BarsSinceEntry() const { return m_entryBar > 0 ? m_curBar - m_entryBar : -1; }
    int BarsSinceLastExit(int bar) const;
    int MinutesSinceStart(const CKLXDateTime* t) const;
    CSetupExit* GetFrame(int i);
    int GetFrameCount() const { return 1 + static_cast<int>(m_frames.size()); }
    int CountOpenFrames() const;
    CBCMBar* GetLastBar();
    CBCMBar* GetSetupBar(int index);
    CBCMBar* FindSetupBar(int barNo);
    int GetBarCount() const { return static_cast<int>(m_bars.size()); }
    int GetValues(CBCMBar* bar, float* values);
    int GetLogCount() const { return m_log.GetSize(); }
    const char* GetLog(int i) const { return m_log.GetAtTxt(i); }
    float Tick() const;  // the manager's minimum move (0.01 without a usable one)
    int Verbose() const;

    CTxt m_name;
    CTxt m_note;
    int32_t m_direction = 0;  // above 0 long, below 0 short
    int32_t m_id = 0;
    int32_t m_state = kSetupInactive;
    int32_t m_curBar = 0;
    int32_t m_entryBar = 0;
    int32_t m_exitBar = 0;
    CKLXDateTime m_startTime;
    CKLXDateTime m_exitTime;
    CKLXDateTime m_entryTime;
    float m_wantedPrice = 0;
    float m_stopDistance = 0;
    float m_targetDistance = 0;
    int32_t m_stopEntry = 0;  // 1 stop order, 0 limit order
    float m_entryPrice = 0;
    float m_exitPrice = 0;
    int32_t m_size = 0;
    float m_bestPrice = 0;
    float m_result = 0;
    float m_move = 0;
    int32_t m_decimals = 2;
    CSetupExit m_main;
    SFltArray m_custom;  // written into slots 20 onwards
    CBCM* m_mgr = nullptr;
    CBTSession* m_session = nullptr;

private:
    friend class CSetupExit;
    const char* Tag() const { return IsLong() ? "SetupL" : "SetupS"; }
    int64_t Units(float price) const;  // hundredths of a tick
    int EntryReached(const CBarMgrData& b, float* fill) const;
    int IntrabarEvents() const;
    void AdjustToMinDistance(float& price, int ticks, int below, const char* what, CTxt& note) const;

    CTxtArray m_log;
    std::deque<CBCMBar> m_bars;        // copies of the bars given, in place (no allocation per bar)
    std::deque<CSetupExit> m_frames;   // extra frames 1 .. n
};
