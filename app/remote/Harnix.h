#pragma once
// CHarnix: the remote control of the TradeStation desktop application. It finds the application's
// windows, sends and posts window messages to them, drives their dialogs, reads their titles, lists
// and selects workspaces, and saves new strategy performance reports through their Save As boxes.
//
// Every operation runs on the calling (interface) thread and blocks it with pauses of the desktop
// (CHarnixDesktop::Pause). Failures are integer results with a readable reason in the msg text.
// Windows are the low 16 bits of their handles, as void* (null = none); searches take them in
// ascending order of those bits and the first match wins. Searches for the application's dialogs,
// child windows and reports look only at windows of the application's processes (CHarnixLook).
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include <cstdint>

class CTxtArray;
class CHarnixDesktop;
class CHarnixLook;
class CPosRec;

// Results of SaveReport and AutoSaveReport.
constexpr int kSaveReportSaved = 0;
constexpr int kSaveReportNoSaveAs = 1;        // no Save As box appeared (a report without trades)
constexpr int kSaveReportNoReport = -1;       // no report window found
constexpr int kSaveReportAreaFull = -3;       // Report00001 .. Report09999 all exist
constexpr int kSaveReportNoNameField = -10;   // the Save As box has no file-name field
constexpr int kSaveReportNameRefused = -11;   // the field never held the path: nothing was saved
constexpr int kSaveReportNotWritten = -12;    // Save pressed, but no file (or an empty one) appeared

// Results of the workspace operations.
constexpr int kWorkspaceNoPlatform = -1;
constexpr int kWorkspaceNoList = -2;          // the "More Workspaces" box did not appear
constexpr int kWorkspaceNoListBox = -3;
constexpr int kWorkspaceNotOpen = -4;         // no open workspace of that name
constexpr int kWorkspaceNotPressed = -6;      // OK of the list could not be pressed

// Bar types of the chart intervals (one table for the whole remote).
constexpr int kBarTick = 0;
constexpr int kBarIntraday = 1;
constexpr int kBarDaily = 2;
constexpr int kBarWeekly = 3;
constexpr int kBarMonthly = 4;
constexpr int kBarKase = 9;
constexpr int kBarVolume = 13;
constexpr int kBarKagi = 15;
constexpr int kBarInvalid = 99;  // an interval name the remote cannot read

// Results of LoadChart (and CheckChartLoadErrors: 0, -9, -101, -102).
constexpr int kLoadChartNoPlatform = -1;
constexpr int kLoadChartNoFrame = -3;
constexpr int kLoadChartNoBase = -4;
constexpr int kLoadChartNoFormatDialog = -5;  // also a disabled base window or dialog
constexpr int kLoadChartNoSymbolPage = -6;
constexpr int kLoadChartNoSymbolField = -7;
constexpr int kLoadChartFieldFailed = -8;     // bar type, interval or date field, or OK
constexpr int kLoadChartErrorBox = -9;        // a chart error box of another text
constexpr int kLoadChartNoCharts = -21;
constexpr int kLoadChartTimedOut = -22;       // the chart never showed loaded within the wait limit
constexpr int kLoadChartTimeZones = -101;
constexpr int kLoadChartBadSymbol = -102;
constexpr int kLoadChartSeveral = -103;       // several charts, or the chart not maximised
constexpr int kLoadChartNotReady = -104;
constexpr int kLoadChartCancelDisabled = -105;
// WaitForDownloadToComplete past the wait limit.
constexpr int kDownloadTimedOut = -4;
// WaitForSymbolToLoad: the symbol's cache was still being written at the wait limit.
constexpr int kSymbolLoadTimedOut = -4;
// OpenWorkspace: the chart never showed loaded within the wait limit.
constexpr int kOpenWorkspaceTimedOut = -12;

constexpr const char* kHarnixNoPlatformText = "TradeStation not opened - Start TradeStation now and click OK";
constexpr const char* kHarnixManagerTitle = "Harnix Automation Manager (Harnix)";
constexpr const char* kHarnixReportTitle = "Strategy Performance Report";

class CHarnix : public SPtrArray {
public:
    // desktop null: the system's windows (HarnixSystemDesktop). Reads the construction-time
    // settings, so the INI file receives them.
    explicit CHarnix(CHarnixDesktop* desktop = nullptr);
    ~CHarnix() override;
    CHarnix(const CHarnix&) = delete;
    CHarnix& operator=(const CHarnix&) = delete;

    void SetDesktop(CHarnixDesktop* desktop);  // null: the system's windows again
    CHarnixDesktop& Desktop() const { return *m_desktop; }

    // --- finding windows
    // The first window of class "ORPLAT.EXE TRADESTATION" (any case); msg receives its title. None:
    // msg kHarnixNoPlatformText and null. The main-window member follows the answer.
    void* FindMainWindow(CTxt& msg);
    // A dialog whose parent is parent (any parent for null), whose class is "#32770" (no pattern)
    // or begins with classPattern (any case; the pattern "TS_IDD_CURRENT_WORKSPACES_DIALOG" skips
    // the class test), and whose title equals (exact 1) or begins with title (any case). Null
    // without the main window.
    void* FindDialog(const char* title, void* parent, const char* classPattern, int exact);
    // Class "#32770" or beginning with classPattern, title beginning with title, ancestor (when
    // given) among its parents.
    void* FindDialogUnder(const char* title, void* ancestor, const char* classPattern);
    // Empties list and appends, in ascending order, every window whose parent is parent (deep 0;
    // any window for null) or that descends from it (deep 1), whose class and title match the
    // patterns: '*' first means "contains the rest", else a class must be equal and a title must
    // begin with the pattern (any case); a matched title must not be empty. Without a class
    // pattern every window is taken and the title is not looked at. Returns the count.
    int FindChildWindows(void* parent, SPtrArray& list, const char* classPattern, const char* titlePattern,
                         int deep);
    // The n-th (from 1) window whose class equals cls (any case); null when none or no platform.
    void* FindWindowOfClass(const char* cls, int n);
    // The chart frames (classes "ORContainerMDIChildFrame:8655" and ":8455") whose title contains
    // "Chart Analysis", as integers; the count.
    int ListChartFrames(SIntArray& list, CTxt& msg);
    // The first chart frame with a title (skipSysMenu 1: one without a system menu); its title
    // into title; null when none.
    void* FindChartFrame(CTxt& title, int skipSysMenu);
    // "%08X|<symbol and interval>" of every chart frame (handle, the text after "Chart Analysis - "
    // up to the next '-'); the count, -1 without the platform.
    int ListChartTitles(CTxtArray& out, CTxt& msg);

    // --- driving dialogs
    // WM_COMMAND command (lParam 0) posted to target (the main window for null); a negative
    // command is sent as its absolute value. Then pauses pauseMs. 0, or -1 without a target.
    int PostCommand(int command, int pauseMs, void* target);
    // Closes every dialog that matches like FindDialog with a title beginning with title (the
    // pattern "TS_IDD_OPTIMIZATION_ADVANCED_OPTIONS" also skips the class test): WM_CLOSE, then
    // buttonId pressed (when above 0, PressDlgButton with repeat), then 500 ms. The count.
    int CloseDialogs(void* parent, const char* title, int buttonId = 0, const char* classPattern = nullptr,
                     int repeat = 5);
    // Presses the dialog's "OK" button (control 1). 0; -1 no control 1; -6 it is not an OK button.
    int PressOK(void* dialog, CTxt& msg);
    // Selects name in a list box: 1 already selected; 0 selected; -1/-2 not a list box; -3 not in
    // the list. byClick 1 clicks the item instead (0, -2 when the click did not select it, -1 not
    // in the list).
    int SelectListItem(void* listBox, const char* name, CTxt& msg, int byClick);
    // The non-empty "Static" texts of the dialog's children, trimmed, each followed by CR LF, into
    // out; the control id of its first "Button" child, 0 without one.
    int GetDialogTexts(void* dialog, CTxt& out);
    // The first window of class cls ("#32770" for null) whose title contains title: minimised, or
    // moved to [SYS] MainWindowPos and restored. 0, or -1 when not found.
    int MinimizeWindow(const char* title, const char* cls = nullptr);
    int RestoreWindow(const char* title, const char* cls = nullptr);
    // Up to seconds looks, 1 s apart, until the window is disabled or its title is empty (a
    // closed window gives both). The seconds waited.
    int WaitForClose(void* window, int seconds);

    // --- titles
    // The main window's title: desktop, workspace, symbol and interval (all emptied first). The
    // number filled (0..4); -1 no " - " (desktop gets "Desktop name is missing (%s)"); -2 no
    // workspace field (desktop gets "Workspace name is missing (%s)").
    static int SplitMainTitle(const char* title, CTxt& desktop, CTxt& workspace, CTxt& symbol, CTxt& interval);
    // A chart title: the first and second word after "Chart Analysis - "; the number filled, -1
    // without that marker.
    static int SplitChartTitle(const char* title, CTxt& symbol, CTxt& interval);
    // 2 "Daily", 3 "Weekly", 4 "Monthly", 0 "TickBar", 13 "ShareBar", 9 "KaseBar" (contained, any
    // case, in that order), else 1.
    static int BarTypeOfInterval(const char* text);

    // --- bar types and intervals
    // The bar type's name (value null: "Tick", "Intra-day", ... ; empty for an unknown code), or its
    // file-name form with value ("Intra%04d", "Tick%05d", "KASE%s" ...). The length of out; -1 with
    // "Invalid BarType %d (Int %d)" for a code without a file-name form.
    static int GetBarTypeName(int barType, const char* value, CTxt& out);
    // An interval name ("Intra/15", "(D", "T/~40", "KASE/2/T"): the bar type (kBarInvalid when not
    // readable) and its value text ("15", "Daily", ticks or shares per bar, "2/T").
    static int ParseIntervalName(const char* name, const char* symbol, CTxt& value);

    // --- chart loading
    // Makes the one maximised chart show symbol with the interval name and the date range
    // ("3 Days|20150116", see ParseChartDateRange) through its Format Symbol dialog, then waits
    // until the chart has drawn and the platform's download and cache say the data is there. 0 (or
    // the converter's result with [Harnix] SaveChartFile); kLoadChart... codes with msg.
    int LoadChart(CTxt& msg, const char* symbol, const char* interval, const char* dateRange);
    // 0 when no "Chart Analysis" error box is open; else it is answered and closed with the format
    // dialog: -101 time zones, -102 the symbol, -9 another text (msg holds the box's text).
    int CheckChartLoadErrors(CTxt& msg, void* formatDialog);
    // 2 the newest download request of the platform's log (archmsgs.log) is ours and succeeded, 1
    // it concerns another symbol, 0 nothing to wait for (version 91 on), -1 no platform folder,
    // -3 the log cannot be read, kDownloadTimedOut past [Harnix] FmtWaitLoadWaitSec.
    int WaitForDownloadToComplete(const char* symbol, CTxt& msg);
    // Waits until the symbol's cache file is older than seconds (or, missing, that long): the age
    // reached; -1 no symbol, -2 invalid bar type, -3 no platform folder, kSymbolLoadTimedOut.
    int WaitForSymbolToLoad(const char* symbol, int barType, CTxt& msg, int seconds);
    // Closes the active workspace through its Save Workspace prompt (save 1 saves it): the press's
    // result; 100 when none is open; -1 no prompt appeared.
    int CloseWorkspace(CTxt& msg, int save);
    int CloseAllWorkspaces(int save);  // the number that were open
    // Enters command into the platform's command line: 0; -1 no field; -2 the field is not in a
    // combo box; -5 "Command Line Error" (msg its text).
    int SendTSCmd(const char* command, CTxt& msg);
    void* FindCommandEdit(CTxt& msg);

    // --- chart capture
    // Captures window (its drawn area without the bottom margin, or the screen), counts its distinct
    // pixel values from the row offset (at most 1000) and keeps the picture as a bitmap file when
    // [Harnix] SaveChartImage or SaveChartFile ask for it. The count; -1 and -2 when it fails.
    int CaptureChart(void* window, CTxt& msg, const char* filePattern, int rowOffset);
    // The platform's window list with a first line formatted from format, as PS%04d.txt in the
    // log folder: 0, or -1 without the platform or when it cannot be written.
    int SavePS(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // --- workspaces
    // The names of the open workspaces into out; their count, or kWorkspace... codes.
    int ListWorkspaces(CTxtArray& out, CTxt& msg);
    // Makes the workspace name the active one; 0 when it is active afterwards.
    int SelectWorkspace(const char* name, CTxt& msg);
    // 0 as soon as the main title shows the workspace; -1 after 100 looks 500 ms apart.
    int WaitWorkspaceActive(const char* name, CTxt& msg);

    // --- platform folder
    // The platform's base folder ('/' form): [Harnix] TSHome when it exists, else the folder of
    // the program files whose name holds "Tradestation 8." or "Tradestation 9." (several: the one
    // whose Logs hold the newest file). 0; -2 none found; -3 needMainWindow 1 and no platform.
    int FindPlatformFolder(CTxt& msg, int rescan, int needMainWindow);
    // The version from the folder name (9.5 gives 95); -1 no folder, -2 no "TradeStation " in it.
    int GetPlatformVersion();
    const CTxt& GetPlatformFolder() const { return m_platformFolder; }

    // --- performance reports
    // The first report window ("Afx:" class, title containing title or "Strategy Performance
    // Report") of the platform that is not the one last seen: null when it has lastTitle's title.
    // A window taken sets lastTitle and the report-window member.
    void* FindNewReport(CTxt& lastTitle, CTxt& msg, const char* title);
    // Saves the report window found last through its Save As box: type 'M' MHT, 'X' XLS, 'C' CSV.
    // name null: the next free MhtSave/Report%05d file of the program folder. fileOut receives the
    // path (backslashes). kSaveReport... results.
    int SaveReport(CTxt& fileOut, CTxt& msg, const char* name, char type);
    // SaveReport up to 3 times while it fails; the last result.
    int AutoSaveReport(CTxt& fileOut, CTxt& msg, const char* name, char type);
    // Every platform dialog of class "#32770" with the controls 1136, 1152 or 1148, 1 and 2.
    int FindSaveAsDialogs(SPtrArray& list);
    // Cancels and closes leftover Save As boxes (saveAsOnly 1: only those, returning their count);
    // otherwise also closes the platform's other stray dialogs and reads its events log (0).
    int CloseStrayDialogs(int saveAsOnly);
    // 1 when the "TradeStation Events Log" window exists (msg describes its error event, and the
    // window is closed unless keepOpen), 0 when not.
    int CheckEventsLog(CTxt& msg, int keepOpen);

    void* GetMainWindow() const;
    void* GetReportWindow() const;
    // The position's symbol in the platform: its trade lists and its own workspace (from the
    // template PosView.tsw) under the view folder, opened, and loaded for the days around it.
    // 0, or -1 no platform, -2 position file unreadable, -3 trade list or workspace, -4 chart
    // load, -5 file copy, -6 the symbol's trade list; msg the reason or "Opened workspace ...".
    int ViewPos(const CPosRec& position, CTxt& msg, const char* positionFile);
    // Opens the workspace file ("!path": open only, no load confirmation) and waits until its chart
    // has loaded: 0; -1 .. -6, -11 (see the header of each step), kOpenWorkspaceTimedOut.
    int OpenWorkspace(const char* path, CTxt& msg, int selectFirst);
    // The position view's base folder ("C:/Database/ZV"): its View folder and the template.
    void SetViewBase(const char* folder) { m_viewBase = folder; }

    const CTxt& GetLastReportTitle() const { return m_lastReportTitle; }
    int GetVerbosity() const { return m_verbose; }

private:
    uint32_t MainIn(const CHarnixLook& look);  // the member, looked up in look when still 0
    uint32_t DialogIn(const CHarnixLook& look, const char* title, uint32_t parent, const char* classPattern,
                      int exact, bool anyClassPattern);
    int ChildWindowsIn(const CHarnixLook& look, uint32_t parent, SPtrArray& list, const char* classPattern,
                       const char* titlePattern, int deep);
    int ChartFramesIn(const CHarnixLook& look, SIntArray& list);
    int SaveAsDialogsIn(const CHarnixLook& look, SPtrArray& list);
    int ReadText(uint32_t window, CTxt& out, int max = 1000);
    void Pause(int milliseconds);
    int64_t PausedMs() const { return m_pausedMs; }
    // The load waits' ceiling in ms from [Harnix] FmtWaitLoadWaitSec; 0: no limit.
    int64_t LoadWaitLimitMs() const;
    int OpenFormatDialog(CTxt& msg, uint32_t mainWindow, uint32_t base, uint32_t& format, uint32_t& multi);
    int FillFormatDialog(CTxt& msg, uint32_t format, const char* symbol, int barType, const CTxt& value,
                         const char* dateRange);
    void RemoveExtraData(uint32_t multi);
    int ConfirmChartLoaded(CTxt& msg, uint32_t chart, const char* symbol);
    int ConfirmWorkspaceLoaded(CTxt& msg, int quiet, bool openOnly);
    int ChooseSavePath(CTxt& path, CTxt& msg, const char* name, char type);
    void ChooseFileType(const CHarnixLook& look, uint32_t dialog, char type);

    CHarnixDesktop* m_desktop;
    uint32_t m_main = 0;
    uint32_t m_report = 0;
    uint32_t m_lastChart = 0;
    CTxt m_platformName;
    CTxt m_lastReportTitle;
    CTxt m_platformFolder;
    CTxt m_processListFolder;
    CTxt m_viewBase = "C:/Database/ZV";
    int m_verbose = 0;
    int64_t m_pausedMs = 0;  // the sum of every pause so far: the remote's own clock for its waits
};
