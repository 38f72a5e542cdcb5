#pragma once
// CPosExitMgr: the position exit manager. It watches one open position on one bar list and decides,
// bar by bar, where its protective stop and its profit target stand and whether the position has
// been closed, by the exit definitions of an exit-definition file. Prices are those of the bar
// list; distances are whole ticks of the tick size; money values use the amount per tick and the
// commission. A manager is used by one caller at a time (its owner locks).
//
// PEMDefFile.cpp: loading the file; PosExitMgr.cpp: positions and the bar check;
// PEMPos.cpp: the position; PEMDefCheck.cpp: the rules of each kind.
#include <cstdint>

#include "Core/KLXDateTime.h"
#include "Core/Txt.h"
#include "backtest/PEMDef.h"

class CBarMgr;
class CBarMgrData;

// The managed position.
class CPEMPos {
public:
    CPEMPos() { Reset(2); }
    // Always clears age, stop, target, results, excursions, exit and bar values; level above 0
    // also volume, entry price and entry bar number; above 1 also the owner.
    void Reset(int level);
    int IsOpen() const { return !m_exitDef && m_volume != 0; }
    int IsClosed() const { return m_exitDef != nullptr; }
    // Closes at price (the current close when 0 or less), at bar (the current one when below 0)
    // and dt (the current one when null). 0 when already closed or when the owner forbids exits.
    int Close(CPEMDef* def, float price, int bar, const CKLXDateTime* dt);
    // Takes close, high, low, number and date-time of the bar; moves excursions and age.
    void UpdateBar(const CBarMgrData* bar);
    // "2L, Entry=... (date, Bar0001), Exit=..." for the log. The length.
    int GetTxt(CTxt& out) const;
    bool IsLong() const { return m_volume >= 0; }
    // A distance in price or ticks divided by the volume: only long positions of more than one
    // contract divide, short positions never do.
    float PerVolume(float distance) const { return m_volume > 1 ? distance / static_cast<float>(m_volume) : distance; }

    float m_entryPrice = 0;
    int32_t m_entryBar = 0;
    CKLXDateTime m_entryDT;
    int32_t m_volume = 0;  // negative: short
    float m_close = 0, m_high = 0, m_low = 0;  // of the last bar seen
    float m_distFav = 0, m_distAdv = 0;        // whole ticks, last bar
    float m_stop = 0, m_target = 0;            // best levels after the last bar, 0 none
    int32_t m_currBar = -1;
    CKLXDateTime m_currDT;
    float m_exitPrice = 0;
    int32_t m_exitBar = -1;
    CKLXDateTime m_exitDT;
    CPEMDef* m_exitDef = nullptr;  // the definition that closed the position
    float m_resultTicks = 0, m_resultMoney = 0;
    float m_maxFav = 0;  // 0 or more, whole ticks
    float m_maxAdv = 0;  // 0 or less
    int32_t m_age = 0;   // bars since entry
    CPosExitMgr* m_owner = nullptr;
};

class CPosExitMgr {
public:
    static constexpr const char* kVersion = "1.2l";
    static constexpr int kNoExitFlag = 0x1;
    // A range of the file may give at most this many values to one list, and all lists together at
    // most this many combinations: a bigger file is refused with an error line.
    static constexpr int kMaxListValues = 100000;
    static constexpr int64_t kMaxCombinations = 0x7FFFFFFF;

    // Results of InitPos.
    static constexpr int kErrNoBars = -1;
    static constexpr int kErrNoDefs = -2;
    static constexpr int kErrNoBar = -3;
    static constexpr int kErrEntryRange = -4;
    static constexpr int kErrNoVolume = -5;
    static constexpr int kErrNoTick = -6;

    CPosExitMgr();  // reads [WFO] RRScope, PEMUseAmt, PEMVerbose, MininumExitPosCount
    ~CPosExitMgr();
    CPosExitMgr(const CPosExitMgr&) = delete;
    CPosExitMgr& operator=(const CPosExitMgr&) = delete;

    // --- definitions (PEMDefFile.cpp)
    // Loads the file: the number of combinations (1 or more); -1 the file cannot be read (the
    // reader's message in error); -2 a bad line (its message in error). On failure no definition is
    // left; settings read before the bad line stay.
    int LoadDefFile(const char* path, CTxt& error);
    CPEMDef* FindDef(const char* keyword) const;
    void ReleaseDefs();
    void ReleaseAll();

    // --- positions (PosExitMgr.cpp)
    CPEMDef* GetDef(int i) const { return m_defs.GetAt(i); }
    int GetDefCount() const { return m_defs.GetSize(); }
    // Starts the current position at the bar of barIndex: 0, or kErr... with the message in error
    // (the previous position is then left as it was).
    int InitPos(int barIndex, int volume, float entryPrice, CTxt& error);
    // Selects the values of the combination in every definition and sets their first levels.
    void SetVariation(int combination, CPEMPos* pos = nullptr);
    // Processes one bar: 1 the position was closed before; -1 it was never started; 0 done.
    int CheckExit(const CBarMgrData* bar, CPEMPos* pos = nullptr);
    // The position's best stop and target over the active definitions.
    void UpdateLevels(CPEMPos* pos);

    void SetBarMgr(CBarMgr* bars) { m_bars = bars; }
    CBarMgr* GetBarMgr() const { return m_bars; }
    CPEMPos& CurrPos() { return m_pos; }
    int ExitsForbidden() const { return (m_flags & kNoExitFlag) != 0; }
    void ReadVerbosity();  // [WFO] PEMVerbose

    float m_amountPerTick = 0;
    float m_commission = 0;
    int m_rrScope = 100;
    int m_combinations = 0;
    int m_useAmount = 1;
    int m_useAmountStart = 1;  // [WFO] PEMUseAmt: the mode every load starts from
    uint16_t m_flags = 0;
    int m_verbose = 0;
    char m_marker[16] = {};
    CTxt m_defPath;
    float m_tickSize = 0;

private:
    // One definition line's values into def: 0, or -2 with the message in error.
    int ReadDefValues(CPEMDef* def, const PemKeyword& row, const char* line, int lineNo, const char* path,
                      CTxt& error);
    int ReadList(CPEMDef* def, int list, const char* text, const char* line, int lineNo, const char* path,
                 CTxt& error);

    CBarMgr* m_bars = nullptr;  // not owned
    CPEMPos m_pos;
    CPEMDefList m_defs;
};

