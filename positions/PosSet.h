#pragma once
// CPosSet: the data of one document: the closed positions read from one file, their statistics,
// the groups the positions are sorted into, the lists the grouping needs, the texts of the list
// view, and the settings that steer analysis and display. The document holds one set for its whole
// life; comparison, merge, overlap detection and the converters build scratch sets.
//
// The set owns its positions and groups; a group's statistics only point at the set's positions
// (they keep them as compact indexes into the set's list, which the set keeps in step when it
// deletes or reorders positions). It never owns the chart, the current group or the price track.
//
// Every operation that changes the positions sorts them (SortPos, which also brings the statistics
// into that order), derives the statistics and rebuilds the groups before it returns.
//
// Members that belong to the view builder, the chart callbacks, the grouping and the dialogs are
// declared here; those not built yet answer POSSET_NOT_AVAILABLE with a message naming them.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Core/Graph/KLXChartDataInterface.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include "positions/PosStats.h"
#include "positions/ZVMHeader.h"
#include "Core/TxtArray.h"

class CPosRec;
class CKLXChart;
class CKLXChartTrack;
struct CPosViewBars;
struct PosEquityTracks;

// Result of a member whose part of the program is not in this build.
constexpr int POSSET_NOT_AVAILABLE = -90;

// Results of opening, loading and saving (Open, LoadZVM, ImportText, SaveZVM, SavePosCSV); the
// numbers are fixed, several members give one number its own meaning.
constexpr int POSSET_CANNOT_OPEN = -1;         // a file cannot be opened, read or created
constexpr int POSSET_FILE_DAMAGED = -2;        // LoadZVM: a position file short or damaged
constexpr int POSSET_FILE_EMPTY = -2;          // ImportText: a text file without lines
constexpr int POSSET_HEADER_NOT_WRITTEN = -2;  // SaveZVM: the header could not be written
constexpr int POSSET_IMPORT_FAILED = -3;       // Open: the text import failed (its message kept)
constexpr int POSSET_RECORD_NOT_WRITTEN = -3;  // SaveZVM: a position could not be written
constexpr int POSSET_NO_POSITIONS = -4;        // ImportText: no line of the file is a position
constexpr int POSSET_CANNOT_REPLACE = -4;      // SaveZVM: the old file could not be replaced
constexpr int POSSET_GROUPS_FAILED = -5;       // the groups could not be built
constexpr int POSSET_OUT_OF_MEMORY = -6;       // Open, LoadZVM, ImportText: memory ran out (set as it was)
constexpr int POSSET_ALREADY_OPEN = -9;        // Open with refuseOpen 1: the file is the one shown

// One group of positions (group types 1 to 13 of the grouping): its type, type name, value text
// and the statistics of its positions, which point at the set's positions and own nothing.
class CPosGroup {
public:
    // Statistics with [Vostrel] StartingCapital and BaseRate as they are read now.
    CPosGroup();
    // Statistics with the settings that the caller has read once for all its groups.
    CPosGroup(float startingEquity, float baseRate) : stats(startingEquity, baseRate) {}
    CPosGroup(const CPosGroup&) = delete;
    CPosGroup& operator=(const CPosGroup&) = delete;

    int type = 0;
    CTxt typeName;
    CTxt valueText;  // a side, symbol, label, time of day, weekday, duration, month, year or date
    CPosStats stats;

    CPosRec* GetPos(int i) const { return stats.GetPos(i); }  // null out of range
};

// The name of a group type (1..13) into out; the grouping defines them.
int GetGroupTypeName(int type, CTxt& out);

// Results of the merge.
namespace PosMerge {
enum : int {
    kEmptySet = -1,     // mode 1 with a set without positions
    kAborted = -2,      // the open-file dialog was cancelled
    kOwnFile = -3,      // the chosen file is the set's own
    kUserAborted = -3,  // AskMergeName: the form was cancelled
    kNoName = -4,       // no name for the merged file
    kGroups = -5,       // the groups could not be built
    kOpenFailed = -7,   // the other file could not be opened
    kSaveFailed = -8,   // the merged file could not be saved
};
}  // namespace PosMerge

// Results of the comparison.
namespace PosCompare {
enum : int {
    kReportOpened = 1,      // CompareFile: written and handed to its program
    kReportNotWritten = 2,  // CompareFile: the report could not be saved
    kFailed = -1,           // CompareFile: the other file could not be opened
    kOpenFailed = -2,       // CompareWithFile: the other file could not be opened
};
}  // namespace PosCompare

// Results of the overlap check.
namespace PosOverlap {
enum : int { kOpenFailed = -1, kGroups = -5 };
}  // namespace PosOverlap

// Results of the analysis export.
namespace PosExport {
enum : int {
    kMainFile = -1,   // the main file cannot be created or written, or is the set's own file
    kCompanion = -2,  // the companion file cannot be created
};
}  // namespace PosExport

// Results of the Monte Carlo table.
namespace PosMonteCarlo {
enum : int {
    kOpenFailed = -2,   // the table cannot be created, or would overwrite the set's own file
    kWriteFailed = -3,  // the table could not be written completely (the old one is kept)
};
}  // namespace PosMonteCarlo

// Results of the capital-in-market analysis (besides the line count, and the save's own failures).
namespace PosCapital {
enum : int {
    kDeclined = 0,      // the user answered No
    kInvalidDate = -2,  // the file header's first or last trade is not a valid date-time
    kBadSetting = -3,   // [SYS] MarketStart or MarketEnd is not a time of day
};
}  // namespace PosCapital

// Results of the entry backtest. It never answers 0 or above: its caller shows the message in a box
// (a result of 0 or above would be opened as a file), so the message tells success from failure.
namespace PosEntryBT {
enum : int {
    kFinished = -1,         // every permutation ran: "Processed %d Permutations for %s"
    kUnknownCommand = -1,   // the command word is not ITM: "Unknown Command '%s' in: %s"
    kRunFilesFailed = -2,   // the run's definition or event file could not be written
    kBadSteps = -3,         // a step count below 1, or too many permutations
    kNoTrades = -4,         // every permutation ran, but no trade was replayed (nothing to manage)
};
}  // namespace PosEntryBT

class CPosSet : public CKLXChartDataInterface {
public:
    // Position orders (SPtrArray::Sort callbacks, arguments: slot addresses), all ascending.
    static int ComparePosByBar(const void* a, const void* b);    // bar number
    static int ComparePosByEntry(const void* a, const void* b);  // entry to the second, then bar number
    static int ComparePosByExit(const void* a, const void* b);   // exit to the second, then bar number

    // Reads the settings, presizes the position list, reads [SYS] ZV_CR, [Vostrel] CompareSym and
    // [SYS] Peak.
    CPosSet();
    virtual ~CPosSet();
    CPosSet(const CPosSet&) = delete;
    CPosSet& operator=(const CPosSet&) = delete;

    // --- positions and groups
    // Appends p (the set takes it) and hands it to the statistics; an entry or exit price below 5
    // switches the set's prices to 5 decimals for good. Does not sort. Returns p's index.
    int AddPos(CPosRec* p);
    // Removes and deletes p; its former index, or -1 (nothing deleted) when the set does not hold it.
    // The statistics lose p at once and are brought up to date by the next SortPos.
    int DeletePos(CPosRec* p);
    // A new group of that type and value text with empty statistics, appended and returned.
    CPosGroup* AddGroup(int type, const char* valueText);
    int RemoveGroup(CPosGroup* g);  // 0, or -1 when the set does not hold g
    void ClearGroups();
    // Resets the statistics with the starting capital, then deletes every position.
    void ClearPositions();
    // Sorts the positions in the set's order (by bar number, else by exit, else by entry) and, when
    // the statistics did not list them in that order, adds them to the statistics again in it, so
    // that equity, drawdown and streaks run in the set's order. Derive comes next. Returns 0.
    int SortPos();

    // --- accessors (null or 0 outside the lists)
    int GetPosCount() const { return m_positions.GetSize(); }
    CPosRec* GetPos(int i) const { return m_positions.GetAt(i); }
    int GetGroupCount() const { return m_groups.GetSize(); }
    CPosGroup* GetGroup(int i) const { return m_groups.GetAt(i); }
    int GetDayDate(int i) const;
    int GetWeekDate(int i) const;
    int GetMonthDate(int i) const;
    int GetQuarterDate(int i) const;
    int GetYearDate(int i) const;
    const char* GetSymbolName(int i) const { return m_symbolNames.GetAtTxt(i); }
    const char* GetLabelName(int i) const { return m_labelNames.GetAtTxt(i); }
    CPosStats& GetStats() { return m_stats; }
    const CPosStats& GetStats() const { return m_stats; }
    const CTxtArray& GetGridHeader() const { return m_gridHeader; }
    const CTxtArray& GetGridRows() const { return m_gridRows; }
    int GetPriceDecimals() const { return m_priceDecimals; }
    int GetPeakOffset() const { return m_peakOffset; }
    const CTxt& GetChartFooter() const { return m_chartFooter; }
    int GetPosListCapacity() const { return m_positions.GetCapacity(); }

    // --- settings (read at construction and after the configuration dialog)
    void LoadSettings();
    // Empties the set for the next file: lists, groups, positions, statistics, grid and names; the
    // settings, the current file, the price decimals and the chart pointer stay.
    void Reset();
    void ClearGrid();
    void ClearDateLists();
    void ClearSymbolNames();
    void ClearLabelNames();

    // --- statistics texts
    // "name (unit)" (or the name alone) of the first key-table row showing valueIndex; the row, or -1
    // with out unchanged.
    int GetStatName(int valueIndex, CTxt& out) const;
    // The statistics grid of st into the grid header and rows. Returns 0.
    int ShowStatsGrid(const CPosStats* st);
    // Fills a combo box (a window handle) with the names of the selectable statistics, each item
    // carrying its value index, and selects the compare statistic. The number of items; -1 without
    // a combo box (natively there is none).
    int FillCompStatsCombo(void* comboWindow);

    // --- views (PosSetView*.cpp; positions/PosViewResults.h names the results)
    // Runs a view command ("PosAll", "PosAll/2", "PosAll/3", "PosAll/0/<yyyymmdd>/<title>",
    // "Grp/<n>", "GrpAll/<type>", "ShowPos/<n>"): the grid header and rows, or the chart's tracks
    // when a chart is attached; exportView 1 also writes what the list shows to a file. 0 done, or
    // a negative code with the message in error (may be null).
    int ShowView(const char* command, CTxt* error, int exportView);
    int RefreshView(CTxt* error);  // the last view command again, without export

    // --- chart data interface (drawing comes with the chart window)
    int BeginLayer(int layer) override;
    int EndLayer(int layer) override;
    int GetTipText(CKLXChartTrack* track, int index, float x, float y, CTxt* text) override;
    int OnChartEvent(CKLXChart* chart, int message, float x, float y, KlxChartMousePoint* point,
                     int extra) override;
    int DrawValue(CKLXChartTrack* track, int index, KlxColorRef* colour, float x, float y, int reserved1,
                  int reserved2, int* drawFlag, KlxDrawContext* dc) override;
    int OnResize(int reason) override;

    // --- the document's texts
    CTxt filePath;       // file opened or imported; base of every derived file name
    CTxt currentFile;    // the file the document shows ([Vostrel] CurrFile after a load)
    CTxt description;    // description field of the position file, else the file path
    CTxt defaultSymbol;  // symbol of a platform strategy export without one
    CTxt setName;        // name stored in the position file
    CTxt viewText;       // a text of the view builder
    CTxt lastViewCommand;

    // --- view and analysis state
    uint32_t flags = 0;                 // kFlagViewSwitch, kFlagEquityFromZero
    int compareSymbols = 0;             // [Vostrel] CompareSym: pair only positions of the same symbol
    int shownGroupType = 0;             // group type of the shown group, 0 for the views of all positions
    CPosGroup* currentGroup = nullptr;  // not owned
    CKLXChart* chart = nullptr;         // not owned; set by the tree view, cleared by LoadSettings
    int joinRoot = 0;                   // [Vostrel] JoinRoot
    int sortByExit = 0;                 // [Vostrel] EquSortEndDate
    int sortByBarNumber = 0;            // set by the document in the compact run mode
    int fillDateGaps = 0;               // [Vostrel] AutoFillDateGaps
    int timeOfDaySplit = 1;             // [Vostrel] TOD_LS
    int timeOfDayIncrement = 15;        // [Vostrel] TOD_Incr, minutes
    float startingCapital = 5000;       // [Vostrel] StartingCapital, at least 5000
    int priceScaleMode = 1;             // single-position chart: 0 points, 1 percent, 2 prices
    int shownPosIndex = -1;
    float pointValue = 1.0f;
    float tickSize = 0.01f;
    int popupMenuCreated = 0;
    int showTooltips = 1;                  // [ShowPos] ShowTT
    int showCandles = 1;                   // [ShowPos] ShowCand
    int showDates = 1;                     // [ShowPos] ShowDate
    CKLXChartTrack* priceTrack = nullptr;  // not owned; may be gone: see LivePriceTrack
    int singlePosChartShown = 0;           // a single-position chart was shown: gestures are on
    int percentPerTrade = 0;               // equity views add return percent x 100 per position

    // --- display settings (LoadSettings)
    int lineWidth = 2;           // [Vostrel] LineWidth
    CTxt bbColorDev;             // [CHART] BBColorDev, a colour name of the chart library
    CTxt bbColorAvg;             // [CHART] BBColorAvg
    CTxt longColor;              // fixed "Olive": long track of the group-type chart
    CTxt shortColor;             // fixed "Red": short track
    float bbStdDev = 2.0f;       // [CHART] BBStdDev, at least 0 (0 hides the bands)
    int bbAvgLen = 10;           // [CHART] BBAvgLen, percent of the positions, at least 5
    int bbWidth = 2;             // [CHART] BBWidth, at least 1
    CTxt equMedColor;            // [CHART] EquMedColor
    int equMedWidth = 3;         // [CHART] EquMedWidth
    int equityChart = 1;         // [Vostrel] EquityChart: equity (1) or drawdown view
    int drawdownPercent = 0;     // drawdown-percent switch of the views
    int distributionAmount = 0;  // distribution view switches
    int distributionPercent = 0;
    int bollinger = 0;           // [Vostrel] Bollinger
    int midLine = 1;             // [Vostrel] MidLine
    int drawDownHistogram = 1;   // [Vostrel] ShowDrawDownHistogram
    int maxDDAbs = 0;            // [Vostrel] MaxDDAbs
    int compareStat = 6;         // [Vostrel] CompStats: a value index of the statistics
    int dragStartIndex = -1;     // chart gesture start
    int colourFirstPending = 0;  // colouring state of the equity line
    float colourHighest = 0;
    float colourLowest = 0;

    static constexpr uint32_t kFlagViewSwitch = 1;
    static constexpr uint32_t kFlagEquityFromZero = 4;

    // ---- position files, opening, grouping and filter ----------------------------------------------
    // (PosSetFile.cpp, PosSetOpen.cpp, PosSetImport.cpp, PosGroups.cpp, PosGroupLists.cpp, PosFilter.cpp)
    CZVMHeader fileHeader;  // header of the last position file read, imported or saved

    // The header's first and last trade (what the capital analysis covers): the first entry and the
    // last exit of the derived statistics. Set by an import and by a save, as a read sets them.
    void SetHeaderTradePeriod();

    // Reads a position file (the path's extension becomes qonl; null: the current file). The file is
    // checked completely first: on any error the set is left as it was. The number of positions; -1
    // cannot open, -2 short or damaged, -5 groups. keepProgress 0 closes the progress window.
    int LoadZVM(const char* path, CTxt& error, int keepProgress, int verbose);
    // Reads a position file's records into the set as LoadZVM does (same checks, results and
    // messages, the set as it was on any error) and stops there: the positions stay in the file's
    // order, the statistics wait for SortPos (with [Vostrel] JoinRoot YES they already hold the
    // positions), nothing is derived, no group is built, and neither the current file nor
    // [Vostrel] CurrFile changes. For callers that only want the positions, or that
    // derive and group a set of their own from them anyway; SortPos, GetStats().Derive() and
    // BuildGroups then give LoadZVM's positions, statistics and groups.
    int ReadZVM(const char* path, CTxt& error, int keepProgress, int verbose);
    // Writes the set to its file path (pathAndMessage when the set has none) with the extension qonl,
    // through a temporary file that replaces the old file only when complete. 0 with "Saved %d
    // Positions to %s" in pathAndMessage; -1 cannot create, -2 header, -3 a record not written or a
    // position without valid entry and exit (nothing written), -4 cannot replace.
    int SaveZVM(CTxt& pathAndMessage, int keepProgress, int verbose);
    // The file SaveZVM writes: the file path with the extension qonl (empty without a file path).
    CTxt SavedFileName() const;
    // The position list (CSV) of the set. 0, or -1 with the message in error.
    int SavePosCSV(const char* path, CTxt& error);
    // Opens a file: csv and txt through ImportText, anything else as position file, then the load
    // options. 0 after a text import, the positions after a position file, -9 already open
    // (refuseOpen 1), -3 text import failed, or LoadZVM's failure.
    int Open(const char* path, CTxt& error, int refuseOpen);
    // Open for a set that lends its positions to another (merge, comparison, overlap check): the
    // same positions in the same order, results and messages, but a position file's statistics are
    // not derived, no group is built and [Vostrel] CurrFile is left alone (the current file is still
    // named). Text files, and any file with [Vostrel] JoinRoot, are opened completely by Open.
    int OpenPositions(const char* path, CTxt& error, int refuseOpen);
    // The number of positions; -1 unreadable, -2 empty, -5 groups. A broker statement (first line
    // holding "Symbol" in quotes) goes through the statement converter in the current folder and
    // the result of loading its position file is returned; when the converter fails the lines are
    // read as a plain list.
    int ImportText(const char* path, CTxt& error);
    // Broker trades on the clipboard: the number of positions loaded; -1 no trade; or the
    // converter's or the load's negative result with the message in error.
    int ImportIBClipboard(CTxt& error);
    // The same with the clipboard's text given.
    int ImportIBText(const char* text, CTxt& error);
    int ApplyLoadOptions();                  // [Vostrel] ConsolidatePositions, then AdjustPositions
    int ConsolidatePositions();              // the number of positions joined into others
    int AdjustPositions();                   // [Vostrel] ShiftPosTime and SizeFactor; the positions
    int IsSameFile(const char* path) const;  // same file name (no folder, no extension), any case
    int IsFileOpen(const char* path) const;  // same path without extension, and positions held
    // The groups of the thirteen types (the caller empties the groups first); 0, -1 symbol list,
    // -2 date lists, -3 label list. keepDateLists 1 keeps the date lists as they are.
    int BuildGroups(CTxt& error, int keepDateLists);
    // The set's statistics derived, then BuildGroups(error, 0); a large set derives on a thread of
    // its own while the groups are built (the two read the positions and write apart).
    int DeriveAndBuildGroups(CTxt& error);
    int BuildSymbolList(CTxt& error);
    int BuildLabelList(CTxt& error);
    int BuildDateLists(CTxt& error);
    // p's running count among the positions of its symbol and entry date; 0 when the set does not hold p.
    int GetDaySeq(const CPosRec* p) const;
    // Fills the gaps of the date list 'D', 'W', 'M', 'Q' or 'Y'; the dates added, -1 unknown type,
    // -2 fewer than two dates. regroup 1 builds the groups again.
    int FillDateGaps(char type, CTxt& message, int regroup);
    // Narrows the set to the positions that pass the filter (positions/PosFilter.h); their number,
    // or -1, -2, -4 (bad filter text, set unchanged), -5 groups.
    int Filter(const char* filter, CTxt& error);
    // The positions of the set's file that the filter or the overlap check took out of the set: a
    // write of the set to its file would lose them. 0 once the set was loaded or written again.
    int HiddenPositions() const { return m_hiddenPositions; }
    // The rows of the trade list or statement just opened that were refused although others became
    // positions, and the notice that tells the user so: their number, the first one's reason and
    // where all of them are listed. 0 and empty after an open that refused none.
    int RefusedRows() const { return m_refusedRows; }
    const CTxt& RefusedRowsNotice() const { return m_refusedNotice; }
    // ---- end of position files, opening, grouping and filter ---------------------------------------

    // ---- merge, comparison, overlap check and analysis export ---------------------------------------
    // (PosSetMerge.cpp, PosSetCompare.cpp, PosSetOverlap.cpp, PosSetAnalysisExport.cpp; dialogs, boxes
    // and the report launch through positions/PosSetPrompts.h)

    // Merges the positions of another file (path null: chosen in the open-file dialog). mode 1: into
    // a new position file named by the user, from which the set is reopened; mode 0: appended to the
    // set in memory. The number of positions, or a PosMerge code with the message in error.
    int Merge(CTxt& error, const char* path, void* parent, int mode);
    // Asks for the name of a new position file in the folder of the set's file: 0 with its path
    // (forward slashes, extension qonl), or PosMerge::kUserAborted with "User aborted merge".
    int AskMergeName(CTxt& path, CTxt& error);
    // Copies this set's positions into other (null: this set is the merged set), sorts the merged
    // set, saves it as newPath and reopens this set from that file. Open's result, or
    // PosMerge::kSaveFailed with the save's message (the set is then as it was).
    int SaveMerged(CPosSet* other, const char* newPath, CTxt& error);

    // Compares the set with another file, writes "<current file>-Cmp.CSV" and opens it. PosCompare
    // kReportOpened, kReportNotWritten or kFailed; failures are shown in a message box.
    int CompareFile(const char* path, int toleranceMinutes);
    // The report lines and the total match in percent; PosCompare::kOpenFailed with the message.
    float CompareWithFile(const char* path, CTxt& error, CTxtArray& lines, int toleranceMinutes);
    // Pairs every position with the nearest of other's entered within the tolerance; the report
    // lines; the total match in percent (0..100; 0 for a set without positions). Sorts other.
    float CompareSets(CPosSet& other, CTxtArray& lines, CTxt& error, int toleranceMinutes);
    // The position of this set that pairs with p: same side (volume 0 fits both), the same symbol
    // ignoring case when compareSymbols is 1, not taken (taken[i] not 0 for position i), entered at
    // most the tolerance in whole minutes away; the nearest, the first in set order on a tie. Null
    // when none.
    CPosRec* FindMatch(const CPosRec* p, int toleranceMinutes, const std::vector<char>& taken) const;

    // Keeps only the positions that overlap no position of the same symbol in another file (a
    // position whose entry or exit lies within the other's entry and exit) and writes the overlaps to
    // "<file path>-Overlap.CSV". The number kept, PosOverlap::kOpenFailed (set unchanged) or
    // PosOverlap::kGroups. After success error holds the report's path and reportPath (when given)
    // too; a report that could not be saved leaves reportPath empty and says so in error.
    int CheckOverlap(const char* path, CTxt& error, CTxt* reportPath = nullptr);

    // One table of the groups of every group type with their main statistics and a TOTAL row, as
    // HTML (html 1, with an empty companion "<name>_Trd.htm" the group links point into) or CSV.
    // path null: the file path with the extension htm or csv (never the file the set was read
    // from). 0 with the written path in errorAndResult, or a PosExport code with the message.
    int ExportAnalysis(CTxt& errorAndResult, const char* path, int html);
    // The table of one group type into out: HTML when a companion file is given (companionPath is
    // the target of the group links), else CSV. Returns 0.
    int ExportGroupTable(std::FILE* out, std::FILE* companion, const char* companionPath, int type);
    // ---- end of merge, comparison, overlap check and analysis export --------------------------------

    // ---- Monte Carlo, capital-in-market analysis and the entry backtest ----------------------------
    // (PosSetMonteCarlo.cpp, PosSetCapital.cpp, PosSetEntryBT.cpp; positions/PosMonteCarlo.h,
    // positions/PosMarketGrid.h)

    // [Vostrel] MonteCarloMax replays of the positions in random order, sorted by maximum drawdown,
    // into a CSV table "Confidence(%),DrawDown(%),RateOfReturn(%)". path null or empty: the file path
    // with the extension csv (never the file the set was read from). 0 with the table's path in msg,
    // or a PosMonteCarlo code with the message. With [Vostrel] RunEntryBT set: RunBT's result.
    // The integer argument is not used.
    int MonteCarlo(CTxt& msg, const char* path, int unused);
    // The grid of market-time slots ([SYS] MarketInc, MarketStart, MarketEnd, MarketSatSun,
    // Market24Hr) over the file header's trading period, the capital bound in each slot, written to
    // "<current file>-TrdHist.CSV" after the user agreed. The number of report lines with its path in
    // msg; PosCapital::kDeclined; a PosCapital failure; or the save's negative result.
    int CapitalAnalysis(CTxt& msg);
    // The entry backtest over the positions (command "ITM/inSpan/inSteps/outSpan/outSteps", spans in
    // percent): for every pair of an in and an out percentage each position is replayed on its
    // symbol's daily bars with a limit entry and a target, and every trade goes as an entry and an
    // exit event into a walk-forward run of the strategy "ITMEntry" (PosEntryBT.h,
    // PosSetEntryBT.cpp). The positions are not changed. A PosEntryBT code with the message in msg.
    int RunBT(const char* command, CTxt& msg);
    // ---- end of Monte Carlo, capital-in-market analysis and the entry backtest ---------------------

    // ---- view builder and chart callbacks (PosSetView*.cpp, PosSetChart*.cpp) ---------------------
    // The price track of the single-position chart while it is still one of the chart's tracks;
    // null once the chart removed it (the member itself is kept only as a gate and a hint).
    CKLXChartTrack* LivePriceTrack() const;
    // The popup menu entries of the price chart as the INI file reads now: (command, text), a
    // command of 0 is a separator.
    void GetPriceChartMenu(std::vector<std::pair<int, CTxt>>& items) const;
    // ---- end of view builder and chart callbacks -----------------------------------------------

private:
    struct ViewRun;
    int ShowPositions(ViewRun& run);
    int ShowGroup(ViewRun& run);
    int ShowGroupType(ViewRun& run);
    int ShowPosChart(ViewRun& run);
    void FinishChart(ViewRun& run);
    // Captions done: removes the chart's tracks and labels, adds the main track of an equity or
    // drawdown view and, in an equity view with [Vostrel] Bollinger, the Bollinger tracks.
    void BeginEquityTracks(ViewRun& run, const char* name, int bollingerLength, bool bollingerAllowed,
                           PosEquityTracks& tracks);
    void AddBollingerTracks(int length, PosEquityTracks& tracks);
    // One row of the position grid: position p shown as number i + 1 with running value e.
    void FormatPositionRow(const CPosRec& p, int i, double e, bool barColumn, CTxt& out) const;
    int ExportView(ViewRun& run);
    int ExportBinary(ViewRun& run);
    int ExportCSV(ViewRun& run);
    CPosViewBars& ViewBars();
    std::shared_ptr<CPosViewBars> m_viewBars;  // bars, shown position and menu of the price chart

    // What a load replaces, kept aside from the moment the load empties the set until the load has
    // succeeded, so that a failure part way (memory that runs out) gives the set back as it was
    // (PosSetParked.cpp).
    struct ParkedContent {
        bool active = false;
        std::vector<CPosRec*> positions;  // owned while parked
        CTxt filePath, currentFile, description, defaultSymbol, setName;
        unsigned char fileHeader[CZVMHeader::kSize] = {};
        float startingCapital = 0, pointValue = 0;
        int priceDecimals = 4;
        int hiddenPositions = 0;
        ParkedContent() = default;
        ParkedContent(const ParkedContent&) = delete;
        ParkedContent& operator=(const ParkedContent&) = delete;
        ~ParkedContent();  // deletes the positions still parked: the load that replaced them succeeded
    };
    // Empties the set as Reset does and keeps its positions and file texts in parked.
    void Park(ParkedContent& parked);
    // After a failed load: the positions and texts of parked back in the set, sorted, derived and
    // grouped as they were.
    void Unpark(ParkedContent& parked);
    // Runs load; when it throws (memory that runs out, or another failure of the run-time library),
    // the set is given back as it was and error says what happened. load's result, or
    // POSSET_OUT_OF_MEMORY. (A template: wrapping load in a std::function could itself need memory.)
    template <class Load>
    int RunRestoring(ParkedContent& parked, CTxt& error, const char* path, const Load& load) {
        try {
            return load();
        } catch (const std::bad_alloc&) {
            return Restore(parked, error, path, "out of memory");
        } catch (const std::length_error&) {
            return Restore(parked, error, path, "out of memory");
        } catch (const std::exception& e) {
            return Restore(parked, error, path, e.what());
        }
    }
    // Unpark after a failed load, with the message; POSSET_OUT_OF_MEMORY.
    int Restore(ParkedContent& parked, CTxt& error, const char* path, const char* reason);
    int LoadZVMParked(const char* path, CTxt& error, int keepProgress, int verbose, ParkedContent& parked);
    int ReadZVMParked(const char* path, CTxt& error, int keepProgress, int verbose, ParkedContent& parked);
    int ImportTextParked(const char* path, CTxt& error, ParkedContent& parked);
    // Open (positionsOnly false) or OpenPositions.
    int OpenFile(const char* path, CTxt& error, int refuseOpen, bool positionsOnly);
    // The load options; grouped false leaves the statistics underived and the set without groups.
    int ApplyLoadOptions(bool grouped);
    int JoinSplitPositions(bool grouped);
    int ShiftAndScalePositions(bool grouped);
    // Runs the statement converter on the broker CSV "IB_<stamp>.csv" of the current folder and
    // removes its work files: its result (negative: failed, with its message in error). When it
    // succeeded, "IB_<stamp>.qonl" is loaded and *loaded is the load's result.
    int ImportBrokerCsv(const char* stamp, CTxt& error, int* loaded);
    CPosGroup* AddGroup(int type, const char* valueText, float startingEquity, float baseRate);
    // Room for positions in all in the position list and, when counted, in the statistics, before a
    // loader adds them (the statistics of an empty set list the set's positions by index and need no
    // room of their own).
    void ReservePositions(int positions, bool counted = true);
    // Appends n positions (the set takes them; on std::bad_alloc none) without looking into them: the
    // caller fills them in and keeps m_priceDecimals, and the next SortPos adds the statistics.
    void ListPositions(CPosRec* const* positions, int n);

    static constexpr float kFiveDecimalsBelow = 5.0f;  // prices under 5 are shown with 5 decimals
    int m_priceDecimals = 4;                          // 5 once a price below 5 was added
    CTypedPtrArray<SPtrArray, CPosRec*> m_positions;  // owned
    CPosStats m_stats;
    CTypedPtrArray<SPtrArray, CPosGroup*> m_groups;  // owned
    SIntArray m_dailyDates;
    SIntArray m_weeklyDates;
    SIntArray m_quarterlyDates;
    SIntArray m_monthlyDates;
    SIntArray m_yearlyDates;
    CTxtArray m_gridHeader;
    CTxtArray m_gridRows;
    CTxtArray m_symbolNames;
    CTxtArray m_labelNames;
    CTxt m_chartFooter;  // [SYS] ZV_CR
    int m_peakOffset = 0;
    bool m_statsInStep = true;  // the statistics list the positions in the set's order
    int m_hiddenPositions = 0;  // HiddenPositions
    int m_refusedRows = 0;      // RefusedRows
    CTxt m_refusedNotice;       // RefusedRowsNotice
    // Notes count refused rows (what: "row(s)", "trade(s)") for RefusedRowsNotice.
    void NoteRefusedRows(int count, const char* what, const char* first, const char* listedIn);
};
