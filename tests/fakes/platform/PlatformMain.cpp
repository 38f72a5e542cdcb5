// The fake platform's start, its command file and the helpers its windows share.
#include "FakePlatform.h"
#include "../FakeLog.h"
#include <commctrl.h>
#include <shellapi.h>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace fakets {
namespace {
// A message-only window that owns all the timers. Later needs it, so it is created before any
// command runs.
HWND g_pump = nullptr;
// Raised before each use, so the first delayed action gets 101 and none can collide with the poll
// timer's id 1.
UINT_PTR g_nextTimer = 100;
// Delayed actions waiting for their timer, by timer id. An entry is removed when its timer fires,
// just before it runs.
std::map<UINT_PTR, std::function<void()>> g_later;
std::map<std::string, int> g_delays;
// Handlers by dialog window: entered after the dialog is created, erased when its WM_NCDESTROY
// arrives.
std::map<HWND, FakeDialog> g_dialogs;
std::string g_commandFile;
// The byte position after the last complete line read; it never moves past a line still being
// written.
std::streamoff g_commandOffset = 0;
Role g_role = Role::kMain;
HANDLE g_mainProcess = nullptr;  // chart process: the platform it belongs to
PROCESS_INFORMATION g_chartProcess = {};
const UINT_PTR kPollTimer = 1;

// Commands and the processes that run them.
struct CommandRoute {
    const char* word;
    bool main, chart, other;
    void (*run)(const std::string&, const std::vector<std::string>&);
};
// The platform and its chart process read the same command file, so the flags decide which of them
// acts on a word. The first entry that matches is used.
const CommandRoute kRoutes[] = {
    {"title", true, false, false, RunMainCommand},      {"prefix", true, false, false, RunMainCommand},
    {"desktop", true, false, false, RunMainCommand},    {"workspace", true, false, false, RunMainCommand},
    {"activate", true, false, false, RunMainCommand},   {"tsclasses", true, false, false, RunMainCommand},
    {"multidata", true, false, false, RunMainCommand},  {"colours", true, false, false, RunMainCommand},
    {"formaterror", true, false, false, RunMainCommand},
    {"chart", true, false, false, RunMainCommand},      {"box", true, false, false, RunMainCommand},
    {"cmderror", true, false, false, RunMainCommand},   {"abort", true, false, false, RunMainCommand},
    {"disable", true, false, false, RunMainCommand},    {"report", true, false, true, RunReportCommand},
    {"closereport", true, false, true, RunReportCommand}, {"saveas", false, false, true, RunReportCommand},
    {"platform", true, false, false, RunFolderCommand}, {"download", true, false, false, RunFolderCommand},
    {"downloaded", true, false, false, RunFolderCommand}, {"cache", true, false, false, RunFolderCommand},
    {"eventslog", false, true, false, RunChartProcessCommand},
};

// Runs one line: "chart MSFT|Daily" becomes the word "chart" and the arguments "MSFT" and "Daily".
// Trailing blanks and carriage returns are cut, and empty lines and lines starting with # are
// passed over without a record.
void RunLine(const std::string& raw) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') return;
    size_t blank = line.find(' ');
    std::string word = line.substr(0, blank);
    std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    // Handled before the routes because it applies in every role: each process that reads it ends
    // its own message loop.
    if (word == "quit") {
        Record("RUN %s", line.c_str());
        PostQuitMessage(0);
        return;
    }
    // Every process keeps its own delays, so all of them take the value. Only the platform records
    // the line, which keeps the shared record free of a duplicate from the chart process.
    if (word == "delay") {
        std::vector<std::string> a = Split(rest, '|');
        if (a.size() >= 2) SetEventDelay(a[0], std::atoi(a[1].c_str()));
        if (g_role == Role::kMain) Record("RUN %s", line.c_str());
        return;
    }
    for (const CommandRoute& route : kRoutes) {
        if (word != route.word) continue;
        bool mine = (g_role == Role::kMain && route.main) || (g_role == Role::kChart && route.chart) ||
                    (g_role == Role::kOther && route.other);
        // Silent on purpose of the routing: the word is known, but it belongs to a process in
        // another role.
        if (!mine) return;
        route.run(word, Split(rest, '|'));
        // Written after the command has run, so the records the command makes itself come before
        // its RUN line. Actions put off by a delay can still follow it.
        Record("RUN %s", line.c_str());
        return;
    }
    if (g_role == Role::kMain) Record("UNKNOWN %s", line.c_str());
}

// New complete lines of the command file.
void PollCommands() {
    // Binary mode keeps the offset a plain byte count, with no translation of line ends. The file
    // is opened afresh at each poll to see what was appended.
    std::ifstream in(g_commandFile, std::ios::binary);
    if (!in) return;
    in.seekg(g_commandOffset);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A last line without its line end is left for the next poll. With "title A\nact" the offset
    // moves on by 8 bytes and "act" is read again once it is complete.
    size_t end = text.rfind('\n');
    if (end == std::string::npos) return;
    g_commandOffset += static_cast<std::streamoff>(end + 1);
    std::stringstream lines(text.substr(0, end + 1));
    std::string line;
    while (std::getline(lines, line)) RunLine(line);
}

LRESULT CALLBACK PumpProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        if (wParam == kPollTimer) {
            // A zero timeout only asks whether the platform has ended. The handle is null in the
            // other roles, so they skip the test.
            if (g_mainProcess && WaitForSingleObject(g_mainProcess, 0) == WAIT_OBJECT_0) PostQuitMessage(0);
            PollCommands();
            return 0;
        }
        // A Windows timer repeats until it is killed; this makes each delayed action run once.
        KillTimer(window, wParam);
        auto it = g_later.find(wParam);
        if (it != g_later.end()) {
            // The action is taken out of the map before it runs, so it can call Later itself
            // without its own entry still being there.
            std::function<void()> action = std::move(it->second);
            g_later.erase(it);
            action();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Shared by all fake dialogs. Messages sent during creation find no entry, because
// CreateFakeDialog stores the handler only afterwards; that is why each use checks the iterator.
INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = g_dialogs.find(dialog);
    switch (message) {
        case WM_COMMAND:
            if (it != g_dialogs.end() && it->second.onCommand) {
                FakeDialog handler = it->second;  // the handler may destroy the dialog
                handler.onCommand(dialog, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            }
            return TRUE;
        case WM_CLOSE: {
            wchar_t title[256] = L"";
            GetWindowTextW(dialog, title, 256);
            if (it != g_dialogs.end() && it->second.onClose) {
                // A copy for the same reason as above: DestroyWindow sends WM_NCDESTROY back into
                // this procedure, which erases the entry while the handler is still running.
                FakeDialog handler = it->second;
                handler.onClose(dialog);
            } else {
                Record("CLOSE %s", Narrow(title).c_str());
                DestroyWindow(dialog);
            }
            return TRUE;
        }
        case WM_NCDESTROY:
            // This runs nested inside DestroyWindow, so the outer call must not use its iterator
            // after the handler returns.
            g_dialogs.erase(dialog);
            return FALSE;
    }
    return FALSE;
}

// Passes on the same command and record files, plus this process's id so that the chart process
// can watch for its end. Both paths are quoted because they may contain blanks.
void StartChartProcess(const std::string& recordFile) {
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
    std::wstring command = L"\"" + folder + L"fake_orchart.exe\" \"" + Wide(g_commandFile) + L"\" \"" +
                           Wide(recordFile) + L"\" chart " + std::to_wstring(GetCurrentProcessId());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // CreateProcessW may write into its command line, so it gets a writable, null-terminated copy.
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(0);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &g_chartProcess)) {
        // An all-zero structure tells the shutdown code in WinMain that there is no process to
        // wait for. The platform carries on without one.
        g_chartProcess = {};
        Record("NOCHART %lu", static_cast<unsigned long>(GetLastError()));
    }
}
}  // namespace

// The length asked for includes the terminating null: "abc" gives n = 4 and a string of 3. The
// second call writes that null onto the string's own terminator. An empty text gives n = 1 and a
// failure 0, and both yield an empty string.
std::wstring Wide(const std::string& text) {
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 1 ? n - 1 : 0), L'\0');
    if (n > 1) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &out[0], n);
    return out;
}

// The reverse of Wide, with the same count of the null. Characters the ANSI code page lacks are
// replaced, so such a text does not survive the round trip.
std::string Narrow(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 1 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

std::string Hex(HWND window) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<void*>(window));
    return text;
}

void Record(const char* fmt, ...) {
    // Longer records are cut to 4095 characters.
    char line[4096];
    va_list args;
    va_start(args, fmt);
    vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    // Passed as an argument and not as the format, so percent signs in a recorded text are not
    // interpreted a second time.
    FakeLog("%s", line);
}

// Without a delay the action runs before this function returns, inside the caller's message
// handler. With one it runs from the message loop, so it must hold copies of what it needs and not
// references to locals.
void Later(int ms, std::function<void()> action) {
    if (ms <= 0) {
        action();
        return;
    }
    UINT_PTR id = ++g_nextTimer;
    g_later[id] = std::move(action);
    SetTimer(g_pump, id, static_cast<UINT>(ms), nullptr);
}

int EventDelay(const std::string& event) {
    auto it = g_delays.find(event);
    return it == g_delays.end() ? 0 : it->second;
}

void SetEventDelay(const std::string& event, int ms) { g_delays[event] = ms; }

void RegisterDialogClass(const std::wstring& cls) {
    WNDCLASSW wc = {};
    // The class is registered on first use; later calls find it and return.
    if (GetClassInfoW(GetModuleHandleW(nullptr), cls.c_str(), &wc)) return;
    wc.lpfnWndProc = DefDlgProcW;
    // DefDlgProcW keeps its dialog data in these extra window bytes, so a class using it must
    // reserve them.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = cls.c_str();
    RegisterClassW(&wc);
}

// Creates a modeless dialog and returns at once. Width and height are in dialog units, unlike
// AddControl's pixels. The controls are added by the caller, since the template lists none.
HWND CreateFakeDialog(HWND owner, const std::wstring& title, const std::wstring& cls, DWORD style, int width,
                      int height, FakeDialog handler) {
    // DLGTEMPLATE, no menu, the class (by name or the default), the title, the font; no items.
    std::vector<WORD> t;
    // The template is a run of 16-bit words; a 32-bit value goes in low word first.
    auto put32 = [&t](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto putText = [&t](const std::wstring& s) {
        for (wchar_t c : s) t.push_back(static_cast<WORD>(c));
        t.push_back(0);
    };
    // DS_SETFONT announces that a point size and a face name follow the title; without it they
    // would not be read.
    put32(style | DS_SETFONT);
    put32(0);
    t.push_back(0);  // no items
    t.push_back(10);
    t.push_back(10);
    t.push_back(static_cast<WORD>(width));
    t.push_back(static_cast<WORD>(height));
    t.push_back(0);  // menu
    if (cls.empty() || cls == L"#32770") {
        // A single zero word selects the system's standard dialog class.
        t.push_back(0);
    } else {
        // The class has to exist before the dialog is created from it.
        RegisterDialogClass(cls);
        putText(cls);
    }
    putText(title);
    t.push_back(8);
    putText(L"MS Shell Dlg");
    if (t.size() % 2) t.push_back(0);
    // The template is only needed during this call, so the local vector may go afterwards.
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(t.data()),
                                             owner, DialogProc, 0);
    if (dialog) g_dialogs[dialog] = std::move(handler);
    return dialog;
}

// For use while handling WM_PAINT: BeginPaint and EndPaint mark the area as painted, without which
// Windows would keep sending the message.
void PaintOnWhite(HWND window, const std::function<void(HDC dc, const RECT& client)>& draw) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc, client);
    EndPaint(window, &ps);
}

HWND AddControl(HWND parent, const wchar_t* cls, const std::wstring& text, int id, DWORD style, int x, int y,
                int width, int height) {
    // For a child window the menu parameter carries the control id, hence the cast.
    return CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, width, height,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           nullptr);
}

}  // namespace fakets

using namespace fakets;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    int argc = 0;
    // The command line is split in its wide form and each argument then converted to the ANSI code
    // page, which the rest of the program uses.
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(Narrow(argv[i]));
    LocalFree(argv);
    if (args.size() < 3) return 2;
    g_commandFile = args[1];
    // Set ahead of the first Record call, so that every record goes to the file named on the
    // command line.
    FakeLogPath() = args[2];
    if (args.size() > 3 && args[3] == "chart") g_role = Role::kChart;
    if (args.size() > 3 && args[3] == "other") g_role = Role::kOther;
    if (g_role == Role::kChart && args.size() > 4)
        g_mainProcess = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::strtoul(args[4].c_str(), nullptr, 10)));

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    // The list view class must be registered before a dialog adds such a control.
    InitCommonControlsEx(&controls);
    WNDCLASSW pump = {};
    pump.lpfnWndProc = PumpProc;
    pump.hInstance = instance;
    pump.lpszClassName = L"FakePlatformPump";
    RegisterClassW(&pump);
    g_pump = CreateWindowExW(0, L"FakePlatformPump", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);

    if (g_role == Role::kMain) {
        // The main window comes before the first poll because commands draw on it and set its
        // title.
        CreateMainWindow();
        StartChartProcess(args[2]);
    }
    // Commands already in the file run before READY is recorded, so a starting set-up is in place
    // when that record appears, apart from delayed actions.
    PollCommands();
    SetTimer(g_pump, kPollTimer, 50, nullptr);
    const char* roleName = g_role == Role::kMain ? "main" : g_role == Role::kChart ? "chart" : "other";
    Record("READY %s %lu", roleName, static_cast<unsigned long>(GetCurrentProcessId()));

    MSG msg;
    // The loop ends on WM_QUIT, for which GetMessageW returns 0, and also on an error, for which
    // it returns -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (g_chartProcess.hProcess) {
        // The chart process ends with the platform; wait for it briefly, then end it.
        if (WaitForSingleObject(g_chartProcess.hProcess, 2000) == WAIT_TIMEOUT)
            TerminateProcess(g_chartProcess.hProcess, 0);
        CloseHandle(g_chartProcess.hThread);
        CloseHandle(g_chartProcess.hProcess);
    }
    Record("END %s", roleName);
    return 0;
}
