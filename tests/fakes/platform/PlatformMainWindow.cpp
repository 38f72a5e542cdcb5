// The fake platform's main window: its title, workspaces, chart frames, command line, Abort button,
// the workspace dialogs and the boxes the scripts ask for.
#include "FakePlatform.h"
#include <algorithm>
#include <cstdlib>
#include <map>

namespace fakets {
namespace {
// One chart and its two windows: the frame is a child of the main window and the base fills the
// frame. The workspace is held by name, so it stays valid when indexes in the workspace list
// shift.
struct Chart {
    std::string symbol, interval, exchange, workspace;
    bool sysMenu = false, maximised = true;
    HWND frame = nullptr, base = nullptr;
};

HWND g_main = nullptr, g_commandBar = nullptr, g_commandCombo = nullptr, g_abort = nullptr;
// Not cleared when the dialog closes, so its users test it with IsWindow.
HWND g_workspaceList = nullptr;
std::vector<std::string> g_workspaces;
// Index into g_workspaces, or -1 when none is active. It is checked before each use as an index.
int g_active = -1;
std::vector<Chart> g_charts;
std::string g_fixedTitle, g_prefix = "TradeStation 9.5 - ", g_desktop = "Desktop";
bool g_titleFixed = false, g_tsClasses = false, g_multiData = false;
std::string g_commandError;
int g_barColours = 3;           // "colours n": the bar chart's number of colours
std::string g_formatError;      // "formaterror <text>": OK of Format Symbol shows that chart error
void AddChart(const std::vector<std::string>& a);
// The combo box's original window procedure, to which CommandComboProc hands what it does not
// treat itself.
WNDPROC g_comboProc = nullptr;

const wchar_t* const kMainClass = L"ORPLAT.EXE TRADESTATION";
const wchar_t* const kFrameClass = L"ORContainerMDIChildFrame:8655";
const wchar_t* const kBaseClass = L"ORInPlaceFrame";
const int kBarHeight = 34;
const DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;

bool Yes(const std::vector<std::string>& a, size_t i) { return a.size() > i && (a[i] == "on" || a[i] == "1"); }

// For example "Chart Analysis - MSFT Daily [NASDAQ]". Both the frame's caption and the main title
// use it.
std::string ChartTitle(const Chart& c) {
    return "Chart Analysis - " + c.symbol + " " + c.interval + " [" + c.exchange + "]";
}

void LayoutCharts() {
    // WM_SIZE arrives while the main window is still being created, before its handle is stored.
    if (!g_main) return;
    RECT client;
    GetClientRect(g_main, &client);
    for (const Chart& c : g_charts) {
        // Charts of other workspaces are hidden, not destroyed. All frames get the same area below
        // the command bar, so charts of one workspace lie on top of each other.
        bool shown = g_active >= 0 && c.workspace == g_workspaces[static_cast<size_t>(g_active)];
        MoveWindow(c.frame, 0, kBarHeight, client.right, client.bottom - kBarHeight, TRUE);
        ShowWindow(c.frame, shown ? SW_SHOW : SW_HIDE);
    }
}

// An unknown name is recorded and changes nothing. Otherwise the index moves first, as both the
// layout and the title are worked out from it.
void Activate(const std::string& name) {
    auto it = std::find(g_workspaces.begin(), g_workspaces.end(), name);
    if (it == g_workspaces.end()) {
        Record("NOWORKSPACE %s", name.c_str());
        return;
    }
    g_active = static_cast<int>(it - g_workspaces.begin());
    Record("ACTIVATE %s", name.c_str());
    LayoutCharts();
    UpdateMainTitle();
}

// The save flag is only recorded; no file is written.
void CloseActiveWorkspace(bool save) {
    if (g_active < 0) return;
    // A copy, because the name is still compared with the charts' workspaces below and its list
    // entry is then erased.
    std::string name = g_workspaces[static_cast<size_t>(g_active)];
    Record("CLOSEWS %s save=%d", name.c_str(), save ? 1 : 0);
    for (auto it = g_charts.begin(); it != g_charts.end();) {
        if (it->workspace == name) {
            DestroyWindow(it->frame);
            // Erasing from a vector invalidates the iterator, so the loop goes on from the one
            // returned.
            it = g_charts.erase(it);
        } else {
            ++it;
        }
    }
    g_workspaces.erase(g_workspaces.begin() + g_active);
    // The last workspace in the list becomes active: closing A among A, B and C leaves B and C,
    // with index 1, which is C. Closing the only one gives -1.
    g_active = g_workspaces.empty() ? -1 : static_cast<int>(g_workspaces.size()) - 1;
    LayoutCharts();
    UpdateMainTitle();
}

void OpenWorkspaceList() {
    // A second request while the list is open creates no second dialog and is recorded as busy.
    if (g_workspaceList && IsWindow(g_workspaceList)) {
        Record("WSLIST busy");
        return;
    }
    FakeDialog handler;
    handler.onCommand = [](HWND dialog, int id, int, HWND) {
        if (id == 1) {
            LRESULT sel = SendDlgItemMessageW(dialog, 17169, LB_GETCURSEL, 0, 0);
            // The list box is filled in the order of g_workspaces, so the selected row is also the
            // index there. The bounds test covers a list that has shrunk while the dialog was
            // open, and -1 for no selection.
            std::string name = sel >= 0 && static_cast<size_t>(sel) < g_workspaces.size()
                                   ? g_workspaces[static_cast<size_t>(sel)] : std::string();
            Record("WSOK %s", name.c_str());
            DestroyWindow(dialog);
            // The dialog is already gone when the delay starts, so for that time the title still
            // shows the old workspace. The name is captured by copy because the handler has
            // returned by then.
            if (!name.empty()) Later(EventDelay("activate"), [name] { Activate(name); });
        } else if (id == 2) {
            Record("WSCANCEL");
            DestroyWindow(dialog);
        }
    };
    g_workspaceList = CreateFakeDialog(g_main, L"More Workspaces",
                                       g_tsClasses ? L"TS_IDD_CURRENT_WORKSPACES_DIALOG" : L"#32770", kBoxStyle,
                                       200, 150, handler);
    HWND list = AddControl(g_workspaceList, L"ListBox", L"", 17169, WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 10, 10, 280,
                           150);
    for (const std::string& w : g_workspaces) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(w).c_str()));
    // The active workspace is preselected, so OK without a choice activates it again.
    if (g_active >= 0) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(g_active), 0);
    AddControl(g_workspaceList, L"Button", L"OK", 1, BS_DEFPUSHBUTTON, 20, 170, 80, 26);
    AddControl(g_workspaceList, L"Button", L"Cancel", 2, BS_PUSHBUTTON, 120, 170, 80, 26);
    Record("HWND WSLIST %s", Hex(g_workspaceList).c_str());
}

void OpenSavePrompt() {
    if (g_active < 0) {
        Record("NOWORKSPACE");
        return;
    }
    FakeDialog handler;
    handler.onCommand = [](HWND dialog, int id, int, HWND) {
        // Only Yes, No and Cancel count; anything else leaves the prompt open.
        if (id != 17212 && id != 17213 && id != 2) return;
        DestroyWindow(dialog);
        // Yes and No both close the workspace and differ only in the flag recorded. Cancel leaves
        // it open.
        if (id != 2) CloseActiveWorkspace(id == 17212);
    };
    HWND prompt = CreateFakeDialog(g_main, L"Save Workspace", g_tsClasses ? L"TS_IDD_PROMPT_SAVE" : L"#32770",
                                   kBoxStyle, 200, 80, handler);
    AddControl(prompt, L"Static", Wide("Save changes to " + g_workspaces[static_cast<size_t>(g_active)] + "?"),
               65535, 0, 10, 10, 280, 20);
    AddControl(prompt, L"Button", L"&Yes", 17212, BS_DEFPUSHBUTTON, 10, 50, 80, 26);
    AddControl(prompt, L"Button", L"&No", 17213, BS_PUSHBUTTON, 100, 50, 80, 26);
    AddControl(prompt, L"Button", L"Cancel", 2, BS_PUSHBUTTON, 190, 50, 80, 26);
    Record("HWND SAVEWS %s", Hex(prompt).c_str());
}

// Nothing is read from disk: the path typed only supplies the workspace's name.
void OpenWorkspaceFile() {
    FakeDialog handler;
    handler.onCommand = [](HWND dialog, int id, int, HWND) {
        if (id == 1) {
            wchar_t path[1024] = L"";
            GetDlgItemTextW(dialog, 1152, path, 1024);
            std::string file = Narrow(path);
            Record("OPENWS %s", file.c_str());
            DestroyWindow(dialog);
            // "C:\work\MSFT.tsw" gives "MSFT". Without a folder, find_last_of returns npos and
            // adding 1 makes it 0, so the whole text is kept; a name without a dot is kept whole
            // as well.
            std::string name = file.substr(file.find_last_of("\\/") + 1);
            name = name.substr(0, name.rfind('.'));
            // A workspace that is already open is not listed twice. A new one is listed at once,
            // even if its activation is delayed.
            if (std::find(g_workspaces.begin(), g_workspaces.end(), name) == g_workspaces.end())
                g_workspaces.push_back(name);
            Later(EventDelay("activate"), [name] {
                Activate(name);
                // A workspace file opened shows a chart of the symbol it is named after.
                bool hasChart = false;
                // Reopening a workspace that has a chart must not add another.
                for (const Chart& c : g_charts) hasChart = hasChart || c.workspace == name;
                // AddChart puts the chart into the active workspace, so Activate has to come
                // first.
                if (!hasChart) AddChart({name, "Daily"});
            });
        } else if (id == 2) {
            DestroyWindow(dialog);
        }
    };
    HWND open = CreateFakeDialog(g_main, L"Open Workspace", L"#32770", kBoxStyle, 220, 80, handler);
    AddControl(open, L"Edit", L"", 1152, WS_BORDER | ES_AUTOHSCROLL, 10, 10, 300, 24);
    AddControl(open, L"Button", L"&Open", 1, BS_DEFPUSHBUTTON, 10, 50, 80, 26);
    AddControl(open, L"Button", L"Cancel", 2, BS_PUSHBUTTON, 100, 50, 80, 26);
    Record("HWND OPENWS %s", Hex(open).c_str());
}

// A box owned by the main window: a text and buttons ("<id>:<caption>", default OK).
HWND ShowBox(const std::string& title, const std::string& text, int textId, std::vector<std::string> buttons) {
    // A box always gets at least one button, as any button is what records the answer and closes
    // it.
    if (buttons.empty()) buttons.push_back("1:OK");
    FakeDialog handler;
    handler.onCommand = [title](HWND dialog, int id, int, HWND) {
        Record("BOXBUTTON %s %d", title.c_str(), id);
        DestroyWindow(dialog);
    };
    HWND box = CreateFakeDialog(g_main, Wide(title), L"#32770", kBoxStyle, 220, 90, handler);
    AddControl(box, L"Static", Wide(text), textId, 0, 10, 10, 300, 40);
    int x = 10;
    for (const std::string& b : buttons) {
        // "6:Yes" gives id 6 and the caption "Yes". Without a colon the whole text is the caption
        // and also goes through atoi, so "Help" gets id 0.
        size_t colon = b.find(':');
        int id = std::atoi(b.substr(0, colon).c_str());
        std::string caption = colon == std::string::npos ? b : b.substr(colon + 1);
        AddControl(box, L"Button", Wide(caption), id, BS_PUSHBUTTON, x, 60, 90, 26);
        // Buttons are 90 pixels wide, which leaves a gap of 10.
        x += 100;
    }
    Record("HWND BOX %s", Hex(box).c_str());
    return box;
}

// Stands in front of the combo box's own procedure. It acts on a carriage return sent to the combo
// itself, taking the combo's text as the command entered.
LRESULT CALLBACK CommandComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR && wParam == 13) {
        wchar_t text[1024] = L"";
        GetWindowTextW(combo, text, 1024);
        Record("TSCMD %s", Narrow(text).c_str());
        if (!g_commandError.empty()) {
            // Copied and cleared before the box is shown, so one "cmderror" spoils one entry only.
            std::string error = g_commandError;
            g_commandError.clear();
            ShowBox("Command Line Error", error, 3509, {});
        }
        // The return character is swallowed here and does not reach the combo box.
        return 0;
    }
    return CallWindowProcW(g_comboProc, combo, message, wParam, lParam);
}

LRESULT CALLBACK BaseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            Record("COMMAND %d base", static_cast<int>(LOWORD(wParam)));
            // The window is captured so that the format dialog knows its chart, even when it opens
            // after a delay.
            if (LOWORD(wParam) == 17556) Later(EventDelay("format"), [window] { OpenFormatSymbol(window); });
            return 0;
        case WM_PAINT:
            // A small bar chart: several colours, as a drawn chart has.
            PaintOnWhite(window, [](HDC dc, const RECT& r) {
                const COLORREF colours[] = {RGB(0, 128, 0), RGB(200, 0, 0), RGB(0, 0, 200), RGB(200, 200, 0),
                                            RGB(0, 200, 200), RGB(200, 0, 200), RGB(90, 90, 90), RGB(255, 128, 0)};
                // The "colours" command keeps this between 0 and 8, the size of the table above.
                // At 0 the loop does not run, which leaves a blank white chart.
                const int n = g_barColours;
                for (int i = 0; i < 30 && n > 0; ++i) {
                    HBRUSH brush = CreateSolidBrush(colours[i % n]);
                    // Bars are 15 wide at steps of 25, and their height is 20 plus i * 37 % 200.
                    // For i = 6 that is 222 % 200 = 22, so a bar 42 high. The picture is the same
                    // at every paint.
                    RECT bar = {20 + i * 25, r.bottom - 40 - (i * 37 % 200), 35 + i * 25, r.bottom - 20};
                    FillRect(dc, &bar, brush);
                    // Brushes are a limited system resource and a new one is made for each bar, so
                    // each is released here.
                    DeleteObject(brush);
                }
            });
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        // The base is looked up and not taken from the chart list, because sizes already arrive
        // while the frame has no base and no list entry.
        HWND base = FindWindowExW(window, nullptr, kBaseClass, nullptr);
        if (base) MoveWindow(base, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            int id = LOWORD(wParam);
            // A notification carries its control's window in lParam; menu commands and posted
            // commands have zero there. Only the latter can open dialogs.
            if (lParam != 0) {
                Record("CLICK %d", id);
                return 0;
            }
            Record("COMMAND %d", id);
            // With no delay set, the dialog is created inside this handler, before the sender of
            // the message gets its answer.
            if (id == 17529) Later(EventDelay("wslist"), OpenWorkspaceList);
            if (id == 17530) Later(EventDelay("wslist"), OpenWorkspaceFile);
            if (id == 17532) Later(EventDelay("wslist"), OpenSavePrompt);
            return 0;
        }
        case WM_SIZE:
            // The first WM_SIZE comes before the command bar exists.
            if (g_commandBar) MoveWindow(g_commandBar, 0, 0, LOWORD(lParam), kBarHeight, TRUE);
            LayoutCharts();
            return 0;
        case WM_DESTROY:
            // Closing the main window ends the message loop, and WinMain then also ends the chart
            // process.
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterWindowClass(const wchar_t* name, WNDPROC proc, int brush) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Windows takes a system colour as a class brush only in the form index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(brush + 1));
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

void AddChart(const std::vector<std::string>& a) {
    // A chart needs a workspace to belong to, so the command is refused with a record when none is
    // active.
    if (g_active < 0 || a.empty()) {
        Record("NOCHART no workspace");
        return;
    }
    Chart c;
    c.symbol = a[0];
    // "chart MSFT" alone gives a Daily chart on NASDAQ.
    c.interval = a.size() > 1 ? a[1] : "Daily";
    c.exchange = "NASDAQ";
    c.workspace = g_workspaces[static_cast<size_t>(g_active)];
    // Options start at the third argument and may come in any order; unknown ones are ignored.
    for (size_t i = 2; i < a.size(); ++i) {
        // The prefix is 9 characters long, so "exchange=NYSE" leaves "NYSE".
        if (a[i].compare(0, 9, "exchange=") == 0) c.exchange = a[i].substr(9);
        if (a[i] == "sysmenu") c.sysMenu = true;
        if (a[i] == "notmax") c.maximised = false;
    }
    DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_BORDER | (c.maximised ? WS_MAXIMIZE : 0) |
                  (c.sysMenu ? WS_CAPTION | WS_SYSMENU : 0);
    c.frame = CreateWindowExW(0, kFrameClass, Wide(ChartTitle(c)).c_str(), style, 0, kBarHeight, 600, 400, g_main,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    c.base = CreateWindowExW(0, kBaseClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, c.frame, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    // The number is the chart's index in the list before it is added, so the first chart is CHART0
    // and BASE0. Closing a workspace shortens the list, after which numbers can occur again.
    Record("HWND CHART%d %s", static_cast<int>(g_charts.size()), Hex(c.frame).c_str());
    Record("HWND BASE%d %s", static_cast<int>(g_charts.size()), Hex(c.base).c_str());
    // Added once both handles are known; the layout shows the frame, which is created without
    // WS_VISIBLE, and the title then finds the chart.
    g_charts.push_back(c);
    LayoutCharts();
    UpdateMainTitle();
}
}  // namespace

HWND MainWindow() { return g_main; }

// The classes are registered first because the windows are created by class name. Charts come
// later and rely on the frame and base classes registered here.
void CreateMainWindow() {
    RegisterWindowClass(kMainClass, MainProc, COLOR_APPWORKSPACE);
    RegisterWindowClass(kFrameClass, FrameProc, COLOR_WINDOW);
    RegisterWindowClass(kBaseClass, BaseProc, COLOR_WINDOW);
    g_main = CreateWindowExW(0, kMainClass, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1000, 700,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The command line: an edit (id 1001) inside a combo box inside a dialog bar.
    FakeDialog bar;
    // The empty handler means that notifications from the command bar's controls are dropped.
    g_commandBar = CreateFakeDialog(g_main, L"", L"#32770", WS_CHILD | WS_VISIBLE, 500, 20, bar);
    g_commandCombo = AddControl(g_commandBar, L"ComboBox", L"", 5000, CBS_DROPDOWN | WS_VSCROLL, 10, 4, 300, 200);
    // The call returns the procedure it replaces, which is kept for CallWindowProcW.
    g_comboProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(g_commandCombo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CommandComboProc)));
    RECT client;
    GetClientRect(g_main, &client);
    // The bar missed the size message sent during creation, so it is placed once by hand.
    MoveWindow(g_commandBar, 0, 0, client.right, kBarHeight, TRUE);
    UpdateMainTitle();
    Record("HWND MAIN %s", Hex(g_main).c_str());
}

// Builds, for example, "TradeStation 9.5 - Desktop - WS1 - [Chart Analysis - MSFT Daily
// [NASDAQ]]". Without a workspace it stops after the desktop, and without a maximised chart it
// ends in " - ". A fixed title replaces all of this.
void UpdateMainTitle() {
    std::string title = g_fixedTitle;
    if (!g_titleFixed) {
        title = g_prefix + g_desktop;
        if (g_active >= 0) {
            const std::string& ws = g_workspaces[static_cast<size_t>(g_active)];
            title += " - ";
            title += ws;
            title += " - ";
            for (const Chart& c : g_charts)
                if (c.workspace == ws && c.maximised) {
                    title += '[';
                    title += ChartTitle(c);
                    title += ']';
                    // Only the first maximised chart of the workspace is named.
                    break;
                }
        }
    }
    SetWindowTextW(g_main, Wide(title).c_str());
    // Recorded on every call, also when the text is the same as before.
    Record("TITLE %s", title.c_str());
}

void RunMainCommand(const std::string& word, const std::vector<std::string>& a) {
    std::string first = a.empty() ? std::string() : a[0];
    if (word == "title") {
        g_fixedTitle = first;
        // A separate flag, since an empty text means going back to the computed title.
        g_titleFixed = !first.empty();
        UpdateMainTitle();
    } else if (word == "prefix") {
        g_prefix = first;
        UpdateMainTitle();
    } else if (word == "desktop") {
        g_desktop = first;
        UpdateMainTitle();
    } else if (word == "workspace") {
        // Naming an open workspace again only activates it.
        if (std::find(g_workspaces.begin(), g_workspaces.end(), first) == g_workspaces.end())
            g_workspaces.push_back(first);
        Activate(first);
    } else if (word == "activate") {
        Activate(first);
    } else if (word == "tsclasses") {
        g_tsClasses = Yes(a, 0);
    } else if (word == "multidata") {
        g_multiData = Yes(a, 0);
    } else if (word == "chart") {
        AddChart(a);
    } else if (word == "box") {
        ShowBox(first, a.size() > 1 ? a[1] : std::string(), 65535,
                a.size() > 2 ? std::vector<std::string>(a.begin() + 2, a.end()) : std::vector<std::string>());
    } else if (word == "colours") {
        // atoi gives 0 for text that is no number, so "colours abc" blanks the chart; "colours 12"
        // is held at 8.
        g_barColours = std::max(0, std::min(8, std::atoi(first.c_str())));
        // The colours are read while painting, so the charts have to be repainted to show the
        // change.
        for (const Chart& c : g_charts) InvalidateRect(c.base, nullptr, TRUE);
    } else if (word == "formaterror") {
        g_formatError = first;
    } else if (word == "cmderror") {
        g_commandError = first.empty() ? "Invalid command" : first;
    } else if (word == "abort") {
        // A repeated "on" keeps the existing button and writes no new record.
        if (Yes(a, 0) && !g_abort) {
            g_abort = AddControl(g_commandBar, L"Button", L"Abort", 1200, BS_PUSHBUTTON, 400, 4, 80, 26);
            Record("HWND ABORT %s", Hex(g_abort).c_str());
        } else if (!Yes(a, 0) && g_abort) {
            DestroyWindow(g_abort);
            // Cleared so that the next "on" creates a new button with a new handle.
            g_abort = nullptr;
        }
    } else if (word == "disable") {
        // The second argument says whether to disable: "disable main|on" disables the window, and
        // "off" or no argument enables it again.
        bool off = Yes(a, 1);
        if (first == "main") EnableWindow(g_main, off ? FALSE : TRUE);
        if (first == "base")
            for (const Chart& c : g_charts) EnableWindow(c.base, off ? FALSE : TRUE);
    }
}

bool MultiDataChart() { return g_multiData; }

// The answer tells the format dialog whether to stay open. Clearing the text makes the error
// appear for one OK only.
bool ShowFormatError() {
    if (g_formatError.empty()) return false;
    ShowBox("Chart Analysis", g_formatError, 65535, {});
    g_formatError.clear();
    return true;
}

std::string ChartSymbolOf(HWND base) {
    for (const Chart& c : g_charts)
        if (c.base == base) return c.symbol;
    // A base window that belongs to no chart, for instance after its workspace was closed, gives
    // an empty symbol.
    return std::string();
}

// An empty interval keeps the present one, and the exchange is never changed. If no chart has this
// base window, only the main title is set again.
void SetChartSymbol(HWND base, const std::string& symbol, const std::string& interval) {
    for (Chart& c : g_charts)
        if (c.base == base) {
            c.symbol = symbol;
            if (!interval.empty()) c.interval = interval;
            SetWindowTextW(c.frame, Wide(ChartTitle(c)).c_str());
        }
    UpdateMainTitle();
}

}  // namespace fakets
