#pragma once
// A fake of the TradeStation desktop application for the remote's tests: the window classes,
// titles, control ids and commands the remote relies on, in two processes (the platform itself and
// its chart process "orchart.exe"), with the platform folder, its download log and symbol cache.
//
// Command line: <command file> <record file> [main|chart|other] [main process id]
//   main   the platform (default); it starts fake_orchart.exe beside it as its chart process
//   chart  the chart process (the events log); ends with the main process
//   other  an unrelated program: only Save As boxes and report-like windows, no main window
// The command file is read at start and then polled for appended lines: a test drives the fake by
// appending commands. One command a line, "<word> <arguments>", arguments separated by '|':
//   title <text>            fixed main title (empty: back to the computed one)
//   prefix <text>           text before the desktop in the computed title ("TradeStation 9.5 - ")
//   desktop <name>          desktop name of the computed title
//   workspace <name>        opens a workspace and makes it the active one
//   activate <name>         makes an open workspace the active one
//   tsclasses on|off        the workspace list and the save prompt carry the 9.5 window classes
//   multidata on|off        the chart holds several data: its format command opens "Format Symbols"
//   chart <sym>|<interval>[|exchange=X][|sysmenu][|notmax]   chart frame of the active workspace
//   report <title>[|unowned][|nosaveas][|nowrite=N][|refuse][|edit=1148][|savedelay=ms][|writedelay=ms]
//   closereport <title beginning>
//   saveas <title>          a Save As box of its own (the unrelated program's)
//   box <title>|<text>[|<id>:<caption>...]   a dialog owned by the main window (error boxes)
//   cmderror <text>         the next command-line entry answers with "Command Line Error"
//   abort on|off            the Abort button of a running optimisation
//   disable base|main on|off
//   delay <event>|<ms>      saveas, activate, wslist, format: the platform answers that late
//   platform <folder name>  creates the platform folder in the program files (Logs, cache)
//   download <sym>  /  downloaded <sym>  /  cache <sym>|<ext>   download log and symbol cache
//   eventslog <event>|<time>   (chart process) the "TradeStation Events Log" window
//   quit
// Every line executed is recorded as "RUN <line>"; further records: "READY <role> <pid>",
// "HWND <name> <hex>", "COMMAND <id>", "TITLE <text>", "SETNAME <text>", "SAVE <path>|type=<i>|sheet=<0/1>",
// "SAVED <path> <bytes>", "NOTWRITTEN <path>", "ACTIVATE <name>", "CLOSE <title>", "CLICK <id>", ...
#include "../FakeText.h"
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace fakets {

enum class Role { kMain, kChart, kOther };

std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);
std::string Hex(HWND window);
void Record(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Runs action after ms milliseconds on the window thread.
void Later(int ms, std::function<void()> action);
int EventDelay(const std::string& event);  // the "delay" of an event, 0 when none
void SetEventDelay(const std::string& event, int ms);

// Dialogs built from an in-memory template: a window of class "#32770" (or cls), with the controls
// added afterwards. Commands and closing go to the handler.
struct FakeDialog {
    std::function<void(HWND dialog, int id, int code, HWND control)> onCommand;
    std::function<void(HWND dialog)> onClose;  // default: record and destroy
};
HWND CreateFakeDialog(HWND owner, const std::wstring& title, const std::wstring& cls, DWORD style, int width,
                      int height, FakeDialog handler);
// Paints the window's client area white, then lets draw add to it.
void PaintOnWhite(HWND window, const std::function<void(HDC dc, const RECT& client)>& draw);
HWND AddControl(HWND parent, const wchar_t* cls, const std::wstring& text, int id, DWORD style, int x, int y,
                int width, int height);
void RegisterDialogClass(const std::wstring& cls);  // a dialog class of another name

// The platform's own state (main process).
HWND MainWindow();
void CreateMainWindow();
void UpdateMainTitle();
void RunMainCommand(const std::string& word, const std::vector<std::string>& args);
void RunReportCommand(const std::string& word, const std::vector<std::string>& args);
void RunFolderCommand(const std::string& word, const std::vector<std::string>& args);
void RunChartProcessCommand(const std::string& word, const std::vector<std::string>& args);
void OpenFormatSymbol(HWND base);
bool MultiDataChart();
// After OK of Format Symbol: the chart error set by "formaterror" shown once; true when shown.
bool ShowFormatError();
std::string ChartSymbolOf(HWND base);
void SetChartSymbol(HWND base, const std::string& symbol, const std::string& interval);

}  // namespace fakets
