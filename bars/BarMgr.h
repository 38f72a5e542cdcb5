#pragma once
// CBarMgr: the price bars of one symbol at one bar type and interval, in bar-number order, with
// the questions the rest of the system asks of a bar series (count, bar at an index, first bar at
// or after a date-time, bar with a number), the smoothing series, the pivot, line and custom
// element lists of its users, and the bar files it is loaded from and saved to.
//
// BarMgr.cpp: construction, release, identity, adding, sorting, searching, summaries;
// BarMgrSmooth.cpp: smoothing; BarMgrLibrary.cpp: the members the backtest library uses;
// BarFiles.cpp: LoadSymbol, LoadFile, SaveBars, with the readers in BarFile*.cpp;
// BarMgrQuoteImport.cpp: the daily-quote CSV files.
//
// Integer results: 0 or a count or index on success, distinct negative codes on failure, the
// message in the caller's CTxt. No exception leaves a member.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/CalcPack.h"
#include "Core/KLXDateTime.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include "bars/BarMgrData.h"
#include "bars/BarType.h"

// A pivot of the bar calculation manager (byte-packed, 15 bytes).
#pragma pack(push, 1)
class CBarMgrPivot {
public:
    float value = 0;
    int32_t key = -1;      // bar key (index), -1 while new
    int8_t direction = 0;  // 1 up (a high), -1 down (a low)
    int32_t strength = 0;
    uint8_t flags[2] = {0, 0};
};
#pragma pack(pop)
static_assert(sizeof(CBarMgrPivot) == 15, "CBarMgrPivot is a 15-byte record");

// A line element of the manager's users: three words, zeroed before deletion.
class CBarMgrLine {
public:
    intptr_t words[3] = {0, 0, 0};
    void Clear() { words[0] = words[1] = words[2] = 0; }
};

// A custom element of the manager's users: four words, zeroed before deletion.
class CBarMgrCust {
public:
    intptr_t words[4] = {0, 0, 0, 0};
    void Clear() { words[0] = words[1] = words[2] = words[3] = 0; }
};

using CBarMgrDataList = CTypedPtrArray<SPtrArray, CBarMgrData*>;
using CBarMgrPivotList = CTypedPtrArray<SPtrArray, CBarMgrPivot*>;
using CBarMgrLineList = CTypedPtrArray<SPtrArray, CBarMgrLine*>;
using CBarMgrCustList = CTypedPtrArray<SPtrArray, CBarMgrCust*>;
using CKLXDateTimeList = CTypedPtrArray<SPtrArray, CKLXDateTime*>;

// The bar data folder: "%c:/VNTRMgr/_DATA_" with the drive letter of the walk-forward manager's
// machine-wide value DRIVE (default and written when missing: the drive of the program folder);
// "/VNTRMgr/_DATA_" where there are no drives. The folder is created when missing. Returns the
// length of out.
int GetBarDataFolder(CTxt& out);
// Tests and hosts without drives: a folder that replaces the bar data folder for every later
// manager (null or empty: back to the machine's).
void SetBarDataFolderOverride(const char* folder);

class CBarMgr {
public:
    // Flag word bits.
    static constexpr int kFlagNoProgress = 0x04;        // no progress output while loading and smoothing
    static constexpr int kFlagNumberByPosition = 0x10;  // walk-forward bars numbered by their position
    // The bar list and the smoothing values grow by doubling from this many slots, and loaders
    // reserve the number of bars they expect, so a load does not regrow them again and again.
    static constexpr int kMinReserve = 64;

    // Results of the file members (BarFiles.cpp).
    static constexpr int kErrOpen = -1;          // text or definition file not readable, save failed
    static constexpr int kErrNoBars = -1;        // SaveBars: nothing to save
    static constexpr int kErrNoTypeName = -2;    // LoadSymbol: the bar type has no name
    static constexpr int kErrNoSymbol = -3;      // SaveBars: empty symbol
    static constexpr int kErrNoBarDetails = -4;  // SaveBars: the bar type has no name
    static constexpr int kErrBadSymbol = -5;     // the symbol cannot be a folder or file name
    static constexpr int kErrBinaryOpen = -8;    // bmd file not openable
    static constexpr int kErrFileType = -10;     // unknown extension
    static constexpr int kErrMemory = -12;       // memory exhausted; the bars are released

    CBarMgr();
    ~CBarMgr();
    CBarMgr(const CBarMgr&) = delete;  // managers are owned by pointer and never copied
    CBarMgr& operator=(const CBarMgr&) = delete;

    // --- release
    // Clears pivots, lines, custom elements, the date-time list and the work arrays; full 1 also
    // the bars (list and attached block) and the smoothing values.
    void Reset(int full);
    void ReleaseBars();  // deletes the bars, frees an attached block
    void ReleaseSmoothing();
    void ReleaseLines();
    void ReleaseCust();
    void ReleasePivots();  // also zeroes the two pivot counters
    void ReleaseDateTimes();
    void SetFlag(int bits, int on);
    int GetFlags() const { return m_flags; }

    // --- bars
    // Appends a bar (open below low raised to low, close <= 0 set to high, except on line-break
    // managers), or with replace 1 overwrites the prices and date-time of the bar numbered barNo
    // (looked up at positions barNo - 1 and barNo - 2 only) when its date-time differs. sort 1 sorts
    // afterwards. Returns the index before sorting; -1 when memory is exhausted.
    int AddBar(const CKLXDateTime* dt, float open, float high, float low, float close, float volume,
               int barNo, int sort, int replace);
    void SortBars();  // bar number ascending, then date-time (CompareBars)
    // Null when i is not 0..GetSize() - 1. Reads the attached block when one is attached.
    CBarMgrData* GetBar(int i) const;
    int GetSize() const;
    // First bar at index >= max(start, 0) whose date-time is at or after dt: its index; -2 when
    // there are no bars or that bar is later than dt and is the very first bar; -4 when none.
    int FindBar(const CKLXDateTime* dt, int start) const;
    // Index of the bar numbered barNo: tried at barNo - 1 and barNo - 2, then with scanAll 1 from
    // the start. -2 no bars, -3 not at the two positions (scanAll 0), -4 not found.
    int FindBarNo(int barNo, int scanAll) const;

    // --- the lists of the manager's users (owned by the manager; Reset releases them)
    CBarMgrPivot* GetPivot(int i) const { return m_pivots.GetAt(i); }
    CBarMgrLine* GetLine(int i) const { return m_lines.GetAt(i); }
    CBarMgrCust* GetCust(int i) const { return m_custs.GetAt(i); }
    CBarMgrPivotList& Pivots() { return m_pivots; }
    CBarMgrLineList& Lines() { return m_lines; }
    CBarMgrCustList& Custs() { return m_custs; }
    CKLXDateTimeList& DateTimes() { return m_dateTimes; }
    // 1: releasing the custom elements only empties the list (someone else deletes them).
    void SetCustNotOwned(int notOwned) { m_custNotOwned = notOwned; }
    int m_pivotCounter[2] = {0, 0};  // counters of the pivot users, zeroed with the pivots

    // --- identity and bar type
    // The ID becomes text; null or empty: "BM_<symbol>_<bar-type name>".
    void SetID(const char* text);
    int IsID(const char* text) const;  // 1 when text equals the ID ignoring case
    const char* GetID() const { return m_id; }
    // By ParseBarType: 99 logs "LoadDataList: Unknown BarType '%s'" and returns -1; tick, minute and
    // momentum bars take the number after the word's letters as interval. 0 otherwise.
    int SetBarType(const char* word);
    int GetBarType() const { return m_barType; }
    void SetBarTypeValue(int type) { m_barType = type; }
    int GetInterval() const { return m_interval; }
    void SetInterval(int interval) { m_interval = interval; }
    const char* GetSymbol() const { return m_symbol; }
    void SetSymbol(const char* symbol) { m_symbol = symbol ? symbol : ""; }
    const char* GetDataFolder() const { return m_dataFolder; }
    // The folder under which the symbols' folders lie (the caller sets it before LoadSymbol).
    void SetDataFolderPath(const char* folder) { m_dataFolder = folder ? folder : ""; }
    const char* GetFileName() const { return m_fileName; }  // the file last loaded or saved
    const CKLXDateTime& GetLastBarTime() const { return m_lastBarTime; }
    const CKLXDateTime& GetFirstBarDT() const { return m_firstBar; }
    const CKLXDateTime& GetLastBarDT() const { return m_lastBar; }

    // --- settings kept for the manager's users (section BarMgr of the INI file)
    int GetPivotLeft() const { return m_pivotLeft; }
    int GetPivotRight() const { return m_pivotRight; }
    int GetShowBars() const { return m_showBars; }
    int GetSmoothLen() const { return m_smoothLen; }
    void SetSmoothLen(int length) { m_smoothLen = length; }
    int GetMaxTLAge() const { return m_maxTLAge; }
    int GetMaxPivAge1() const { return m_maxPivAge1; }
    int GetMaxPivAge2() const { return m_maxPivAge2; }

    // --- summaries and smoothing
    // "Sym=%s, %d Bars, FirstBar=%s, LastBar=%s, Fn=%s" (storing the first and last bar's
    // date-times) or "Sym=%s, %d Bars, Fn=%s" without bars. Returns GetSize().
    int GetRangeTxt(CTxt& out);
    // Appends the exponential average (factor 2 / (length + 1)) of every bar's close to the
    // smoothing values; an EMPTY_VALUE close is appended as it is and stays out of the average.
    // Returns the number of smoothing values.
    int CalcSmoothing(int length, CTxt& msg);
    SFltArray& Smoothing() { return m_smoothing; }
    CalcPack& SmoothingStack() { return m_smoothPack; }
    int GetSmoothLenUsed() const { return m_smoothLenUsed; }  // -1 until a length was applied
    void SetSmoothLenUsed(int length) { m_smoothLenUsed = length; }

    // --- bar files (BarFiles.cpp)
    // Loads <data folder>/<symbol>/<symbol>_<bar-type name>.bmd, or the first file of the symbol's
    // folder tree matching "<symbol>_<bar-type name>*.bmd". The bar count; -2 without a bar-type
    // name; -5 for a symbol that cannot be a folder name; else LoadFile's result.
    int LoadSymbol(const char* symbol, int type, int interval, CTxt& msg);
    // Loads a bmd, vntr1 or text (csv, lbd, txt) file; byLine 1 reads a text file line by line
    // without telling its layout. The bar count, or -1, -8, -10, -12 with msg.
    int LoadFile(const char* path, CTxt& msg, int byLine);
    // Writes the bars renumbered 1..n to the symbol's bar file (stamp 1: the dated copy
    // <symbol>_<bar-type name>_YYYYMMDD.bmd). The file is replaced only after a complete write.
    // The count with "Saved %d Bars to: %s"; -1 no bars or write failure, -3 no symbol, -4 no
    // bar-type name, -5 a symbol that cannot be a folder name.
    int SaveBars(CTxt& msg, int stamp);
    int SaveBars(CTxt& msg, int /*unused*/, int stamp) { return SaveBars(msg, stamp); }
    // The bar file path of the manager's symbol and bar type (dated copy with a date YYYYMMDD).
    // -2 without a bar-type name, -5 for an unusable symbol; msg tells why.
    int GetBarFilePath(CTxt& path, int stampDate, CTxt& msg) const;

    // --- daily-quote files (BarMgrQuoteImport.cpp)
    // Reads a CSV of the first (dates 2019-01-02) or the second (dates 2-Jan-19, two-digit years
    // below 70 in the 2000s) quote service: daily bars at 16:00 in date order (lines in either
    // order; a day given twice is one bar) numbered 1..n. Open, high, low, close and volume are
    // the columns the header names, or fields 2 to 6 without such a header; an open, high or low
    // of 0 or less (or "-") takes the close. A row without prices, cut short, with a field that is
    // no number or with prices that do not fit together gives no bar and is counted in msg
    // ("%d lines skipped (first line %d: why)"). The symbol, when empty, becomes the file's name.
    // deleteFile 1 deletes the file afterwards. Results: without save the bar count (0 for none);
    // with save 1 SaveBars' result, and -1 "No Data to save" when the file held no bar; -1 for an
    // unreadable file.
    int ImportYahooCSV(const char* path, CTxt& msg, int save, int deleteFile);
    int ImportGoogleCSV(const char* path, CTxt& msg, int save, int deleteFile);

    // --- the backtest library's members (BarMgrLibrary.cpp)
    // Makes path the data folder when it is an existing folder: 0; else -1, folder unchanged.
    int SetDataFolder(const char* path);
    // Index of the bar with exactly dt, starting at the cursor (the last-bar-number field) and
    // moving it past the hit; -2 no bars or dt before the first bar; -4 none.
    int FindBarFrom(const CKLXDateTime* dt);
    // Appends one value to the smoothing series (see BarMgrLibrary.cpp); 1 when the series is
    // complete already, -1 no bar at index, else the new index.
    int AddSmoothValue(float value, int index, int length);
    int GetLastBarNo() const { return m_lastBarNo; }
    void SetLastBarNo(int n) { m_lastBarNo = n; }
    float m_avgDayVolume = 0;  // daily volume factor of the backtest library
    float m_dayVolume = 0;

    // --- attached bar block: GetBar and GetSize read it instead of the list. The manager takes
    // the block (allocated with new[]) and frees it when it is detached or on a full reset.
    void AttachBarBlock(CBarMgrData* block, int count);
    int HasBarBlock() const { return m_block ? 1 : 0; }

private:
    friend class CBarFileLoader;

    // Appends a record as it stands (no corrections); its index, -1 when memory is exhausted.
    int AppendRecord(const CBarMgrData& bar);
    // n consecutive empty records for the bar list, null when memory is exhausted; GiveBackRecords
    // returns the last n of them unused.
    CBarMgrData* NewRecords(int n);
    // Room for n records, not constructed yet: each is written once, as it is added.
    CBarMgrData* TakeStorage(int n);
    void GiveBackRecords(int n) { m_arenaUsed -= n; }
    // Appends to the list the k records written one after another from first on (storage taken
    // with TakeStorage); false when memory is exhausted.
    bool AppendTaken(CBarMgrData* first, int k);
    // What AddBar corrects in a new bar: an open below the low is raised to it, a close of zero or
    // less becomes the high (line-break bars keep their prices as given).
    void CorrectPrices(CBarMgrData& bar) const {
        if (m_barType == kBarLineBreak) return;
        if (bar.open < bar.low) bar.open = bar.low;
        if (bar.close <= 0) bar.close = bar.high;
    }
    // Makes room in the list for n more bars; false when memory is exhausted.
    bool ReserveBars(int n);
    void ReadSettings();
    void ZeroWorkArrays();

    CTxt m_fileName;
    int m_maxTLAge = 50;
    int m_maxPivAge1 = 300;
    int m_maxPivAge2 = 60;
    CKLXDateTime m_lastBarTime;
    int m_barType = kBarUnset;
    int m_interval = 0;
    CTxt m_symbol;
    CTxt m_dataFolder;
    int m_work = 0;  // work values of the manager's users, zeroed by every Reset
    int m_workA[10] = {};
    int m_workB[10] = {};
    CKLXDateTimeList m_dateTimes;
    CKLXDateTime m_firstBar;
    CKLXDateTime m_lastBar;
    CTxt m_id;
    CBarMgrDataList m_bars;
    CBarMgrPivotList m_pivots;
    CBarMgrLineList m_lines;
    CBarMgrCustList m_custs;
    int m_flags = 0;
    int m_pivotLeft = 20;
    int m_pivotRight = 20;
    int m_showBars = 400;
    int m_smoothLen = 0;
    int m_smoothLenUsed = -1;
    std::unique_ptr<CBarMgrData[]> m_block;
    int m_blockCount = 0;
    SFltArray m_smoothing;
    CalcPack m_smoothPack;
    int m_custNotOwned = 0;
    int m_lastBarNo = -1;

    // Bar records are carved from blocks of this many, so a load of a million bars makes a few
    // hundred allocations instead of a million; the list holds pointers into them.
    static constexpr int kArenaBlock = 8192;
    std::vector<std::unique_ptr<unsigned char[]>> m_arena;  // raw storage of records (trivially destroyed)
    int m_arenaUsed = 0;  // records taken from the newest block
    int m_arenaSize = 0;  // records in the newest block
};
