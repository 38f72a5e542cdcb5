// A peer program whose windows the tests search, drive and read. Its command line is the record
// file, then one argument per window:
//   top=<class>|<title>[|hidden]     a top-level window of its own class
//   btn=<id>|<text>   chk=<id>|<text>   edit=<id>|<text>   static=<id>|<text>
//   list=<id>|a;b;c   combo=<id>|a;b;c                       list box and combo box items
//   lv=<id>|<col>;<col>|<cell>;<cell>|<cell>;<cell>...       a report list view, one row per field
//   closeon=<id>|<n>  the top window closes after the n-th command <id>
//   life=<ms>         ends after that time (default 60000)
// Controls belong to the last top window. Once every window exists the record gets "HWND <name>
// <hex>" lines (name TOP<n> or the control id) and "READY". Then every event is recorded:
// COMMAND <id> <notification> <from control 0/1>, LDOWN/LUP <id> <x> <y> <keys>, CHAR <id> <code>,
// KEYDOWN <id> <key>, FOCUS <id>, SETCHECK <id> <state>.
#include "FakeLog.h"
#include "FakeText.h"
#include <commctrl.h>
#include <shellapi.h>
#include <cstdlib>
#include <map>
#include <vector>

namespace {
// A closeon rule kept per top window: seen counts the commands carrying id, and the window goes
// once seen reaches after. With closeon=5|2 the first command 5 leaves seen at 1, the second makes
// it 2 and closes the window.
struct CloseRule {
    int id = 0;
    int after = 0;
    int seen = 0;
};
// Keyed by top window, so a later closeon for the same window replaces the earlier one together
// with its count.
std::map<HWND, CloseRule> g_closeRules;
// The window procedure each control had before ControlProc took its place. ControlProc looks its
// window up here for every message, so a control must be entered when it is subclassed.
std::map<HWND, WNDPROC> g_controlProcs;
// Top windows still alive. While they are being created it also supplies the TOP number and the
// offset that staggers their positions.
int g_topWindows = 0;

// Records the input and then lets the control's own procedure handle it, so a recorded click still
// presses the button and a recorded character still reaches the edit field.
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    int id = GetDlgCtrlID(window);
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            // The casts to short keep the sign of the coordinates: a low word of 0xFFFF is
            // recorded as -1, not 65535.
            FakeLog("%s %d %d %d %d", message == WM_LBUTTONDOWN ? "LDOWN" : "LUP", id,
                    static_cast<int>(static_cast<short>(LOWORD(lParam))),
                    static_cast<int>(static_cast<short>(HIWORD(lParam))), static_cast<int>(wParam));
            break;
        case WM_CHAR:
            FakeLog("CHAR %d %d", id, static_cast<int>(wParam));
            break;
        case WM_KEYDOWN:
            FakeLog("KEYDOWN %d %d", id, static_cast<int>(wParam));
            break;
        case WM_SETFOCUS:
            FakeLog("FOCUS %d", id);
            break;
        case BM_SETCHECK:
            FakeLog("SETCHECK %d %d", id, static_cast<int>(wParam));
            break;
    }
    return CallWindowProcA(g_controlProcs[window], window, message, wParam, lParam);
}

LRESULT CALLBACK TopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            int id = LOWORD(wParam);
            // lParam holds the control's handle when a control sends the command, so a command
            // posted without one is recorded with 0.
            FakeLog("COMMAND %d %d %d", id, static_cast<int>(HIWORD(wParam)), lParam != 0 ? 1 : 0);
            auto rule = g_closeRules.find(window);
            // The id is compared before seen is incremented, so other commands do not count. The
            // notification code is not looked at: any notification from that id counts.
            if (rule != g_closeRules.end() && rule->second.id == id &&
                ++rule->second.seen >= rule->second.after)
                DestroyWindow(window);
            return 0;
        }
        case WM_SETFOCUS:
            FakeLog("FOCUS top");
            return 0;
        case WM_DESTROY:
            // Hidden windows count too; the message loop ends only when the last top window has
            // been destroyed.
            if (--g_topWindows == 0) PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Places the control at y and moves y below it for the next one. The LVS_REPORT bit is 1, which
// LBS_NOTIFY, CBS_DROPDOWNLIST and BS_AUTOCHECKBOX contain as well, so these also get the height
// 120 and the step 130.
HWND AddControl(HWND parent, const char* cls, DWORD style, int id, const std::string& text, int& y) {
    HWND control = CreateWindowExA(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, y,
                                   300, style & LVS_REPORT ? 120 : 24, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleA(nullptr), nullptr);
    y += style & LVS_REPORT ? 130 : 30;
    if (control) {
        // Subclassed before the HWND line is written, so whoever reads the handle from the record
        // finds the control already recording.
        g_controlProcs[control] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));
        FakeLog("HWND %d %p", id, static_cast<void*>(control));
    }
    return control;
}

// Expects the fields as split from the argument: 7|Name;Qty|ES;2|NQ;3 gives the id in fields[0],
// two columns from fields[1], and ES;2 as row 0. The caller makes sure that fields[1] exists.
void FillListView(HWND list, const std::vector<std::string>& fields) {
    std::vector<std::string> columns = Split(fields[1], ';');
    for (size_t c = 0; c < columns.size(); ++c) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 80;
        column.pszText = const_cast<char*>(columns[c].c_str());
        SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    }
    for (size_t r = 2; r < fields.size(); ++r) {
        std::vector<std::string> cells = Split(fields[r], ';');
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(r - 2);
        item.pszText = const_cast<char*>(cells[0].c_str());
        // Inserting sets only the first cell; the others are set afterwards as subitems of the
        // row, whose index then goes in wParam.
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        for (size_t c = 1; c < cells.size(); ++c) {
            item.iSubItem = static_cast<int>(c);
            item.pszText = const_cast<char*>(cells[c].c_str());
            SendMessageA(list, LVM_SETITEMTEXTA, r - 2, reinterpret_cast<LPARAM>(&item));
        }
    }
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    int argc = 0;
    wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        char arg[4096] = "";
        WideCharToMultiByte(CP_ACP, 0, wargv[i], -1, arg, sizeof arg, nullptr, nullptr);
        args.push_back(arg);
    }
    LocalFree(wargv);
    if (args.size() < 2) return 2;
    FakeLogPath() = args[1];
    // Registers the list view class, which has to happen before an lv argument creates one.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);

    HWND top = nullptr;
    int y = 10, life = 60000;
    for (size_t i = 2; i < args.size(); ++i) {
        // Only the first equals sign separates, so btn=5|a=b makes a button with the text a=b.
        size_t eq = args[i].find('=');
        if (eq == std::string::npos) continue;
        std::string kind = args[i].substr(0, eq);
        std::vector<std::string> f = Split(args[i].substr(eq + 1), '|');
        if (kind == "life") {
            life = std::atoi(f[0].c_str());
        } else if (kind == "top") {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = TopProc;
            wc.hInstance = instance;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.lpszClassName = f[0].c_str();
            RegisterClassA(&wc);  // a second window of the class finds it registered
            bool hidden = f.size() > 2 && f[2] == "hidden";
            top = CreateWindowExA(0, f[0].c_str(), f.size() > 1 ? f[1].c_str() : "",
                                  WS_OVERLAPPEDWINDOW | (hidden ? 0 : WS_VISIBLE), 20 + 30 * g_topWindows,
                                  20 + 30 * g_topWindows, 400, 400, nullptr, nullptr, instance, nullptr);
            if (!top) {
                FakeLog("NOWINDOW %lu", static_cast<unsigned long>(GetLastError()));
                return 3;
            }
            // Logged before the count goes up, so the first window is TOP0.
            FakeLog("HWND TOP%d %p", g_topWindows, static_cast<void*>(top));
            ++g_topWindows;
            y = 10;
        } else if (top && f.size() >= 2) {
            // Reached only once a top window exists; a control argument placed before the first
            // top is ignored.
            int id = std::atoi(f[0].c_str());
            if (kind == "btn") AddControl(top, "Button", BS_PUSHBUTTON, id, f[1], y);
            if (kind == "chk") AddControl(top, "Button", BS_AUTOCHECKBOX, id, f[1], y);
            if (kind == "edit") AddControl(top, "Edit", WS_BORDER | ES_AUTOHSCROLL, id, f[1], y);
            if (kind == "static") AddControl(top, "Static", 0, id, f[1], y);
            if (kind == "closeon") g_closeRules[top] = CloseRule{id, std::atoi(f[1].c_str()), 0};
            if (kind == "list" || kind == "combo") {
                bool list = kind == "list";
                HWND box = AddControl(top, list ? "ListBox" : "ComboBox",
                                      list ? LBS_NOTIFY : CBS_DROPDOWNLIST, id, "", y);
                // Split returns at least one field, so list=4| adds a single empty item.
                for (const std::string& item : Split(f[1], ';'))
                    SendMessageA(box, list ? LB_ADDSTRING : CB_ADDSTRING, 0,
                                 reinterpret_cast<LPARAM>(item.c_str()));
            }
            // Takes all the fields, since the rows start at f[2].
            if (kind == "lv") FillListView(AddControl(top, WC_LISTVIEWA, LVS_REPORT, id, "", y), f);
        }
    }
    if (!top) return 4;
    // A timer without a window posts WM_TIMER with a null hwnd, which is how the loop tells it
    // from the controls' own timers.
    SetTimer(nullptr, 0, static_cast<UINT>(life), nullptr);
    FakeLog("READY %lu", static_cast<unsigned long>(GetCurrentProcessId()));
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == nullptr) break;  // lifetime over
        // Turns key presses into WM_CHAR, without which typed keys would give KEYDOWN lines but no
        // CHAR lines.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    FakeLog("END");
    return 0;
}
