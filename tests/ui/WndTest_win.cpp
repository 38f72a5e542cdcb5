// The window layer: binding objects to windows, message handlers, command tables, update handlers,
// subclassing, the application's message loop with accelerators, and dialogs with data exchange.
#include "DialogDriver.h"
#include "HostWindow.h"
#include "Core/Graph/DlgStyles.h"
#include "Core/Graph/DynDlgTemplate.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/WinApp.h"
#include <commctrl.h>
#include <cstring>
#include <stdexcept>

using namespace uitest;

namespace {
using WindowLayer = wintest::WindowTest;

// Records what reaches it; command 40013 throws.
class RecordingWnd : public HostWindow {
public:
    // Keeps the messages in the order they arrived. Creating the window may already record a size,
    // so a test that compares the whole list clears it first.
    std::vector<std::string> events;
    bool finalSeen = false;

    // Each entry holds a notification code, the first and last identifier, and the handler. The
    // first two share a range and differ only by code, so both must match for a handler to run.
    // The return value tells the window layer whether the command was handled.
    bool OnCommand(const CCommand& cmd) override {
        static const CCommandEntry<RecordingWnd> map[] = {
            {KLX_CN_COMMAND, 40001, 40010, &RecordingWnd::OnRange},
            {EN_KILLFOCUS, 40001, 40010, &RecordingWnd::OnKillFocus},
            {KLX_CN_COMMAND, 40013, 40013, &RecordingWnd::OnThrow},
        };
        return RouteCommand(*this, map, cmd);
    }
    bool OnUpdateCommand(CCmdUI& ui) override {
        static const CUpdateEntry<RecordingWnd> map[] = {{100, 100, &RecordingWnd::DisableIt},
                                                         {101, 101, &RecordingWnd::CheckIt}};
        return RouteUpdate(*this, map, ui);
    }
    bool OnNotify(const NMHDR& header, LRESULT& result) override {
        static const CNotifyEntry<RecordingWnd> map[] = {{static_cast<unsigned>(NM_CLICK), 1001, 1999,
                                                          &RecordingWnd::OnClickNotify}};
        return RouteNotify(*this, map, header, result);
    }
    bool OnSize(UINT, int cx, int cy) override {
        events.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
        return true;
    }

private:
    void OnRange(unsigned id) { events.push_back("command " + std::to_string(id)); }
    void OnKillFocus(unsigned id) { events.push_back("killfocus " + std::to_string(id)); }
    void OnThrow(unsigned) { throw std::runtime_error("handler failed"); }
    void DisableIt(CCmdUI& ui) { ui.Enable(false); }
    void CheckIt(CCmdUI& ui) { ui.SetCheck(1); }
    // What is stored in result becomes the return value of SendMessage for WM_NOTIFY, which the
    // test reads back as 77.
    void OnClickNotify(unsigned id, const NMHDR&, LRESULT& result) {
        events.push_back("click " + std::to_string(id));
        result = 77;
    }
    void OnFinalMessage() override { finalSeen = true; }
};
}  // namespace

TEST_F(WindowLayer, ObjectReceivesItsWindowsMessages) {
    RecordingWnd wnd;
    HWND window = wnd.GetHwnd();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(&wnd, CWnd::FromHandle(window));
    wnd.events.clear();

    // The high word of wParam is 0 for a menu item and 1 for an accelerator; both reach the
    // handler for KLX_CN_COMMAND. For controls it holds the notification code, and lParam the
    // control's window.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(40003, 0), 0);         // a menu item
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(40004, 1), 0);         // an accelerator
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(40005, EN_KILLFOCUS), reinterpret_cast<LPARAM>(window));
    // The identifier is within a range, but no entry has the code EN_CHANGE, so nothing is
    // recorded.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(40006, EN_CHANGE), reinterpret_cast<LPARAM>(window));
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(40011, 0), 0);         // outside every range
    NMHDR header = {window, 1500, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(77, SendMessageW(window, WM_NOTIFY, 1500, reinterpret_cast<LPARAM>(&header)));
    // WM_SIZE reports the client area. It equals the window's size here, so the host has no frame
    // to subtract.
    SetWindowPos(window, nullptr, 0, 0, 123, 45, SWP_NOMOVE | SWP_NOZORDER);
    std::vector<std::string> expected = {"command 40003", "command 40004", "killfocus 40005", "click 1500",
                                         "size 123x45"};
    EXPECT_EQ(expected, wnd.events);
}

TEST_F(WindowLayer, ExceptionInAHandlerStaysInTheWindowProcedure) {
    RecordingWnd wnd;
    wnd.events.clear();
    // The exception must not pass through the system code that called the window procedure. It
    // ends there and the message gives 0; the next command shows that the window still works.
    EXPECT_EQ(0, SendMessageW(wnd.GetHwnd(), WM_COMMAND, MAKEWPARAM(40013, 0), 0));
    SendMessageW(wnd.GetHwnd(), WM_COMMAND, MAKEWPARAM(40001, 0), 0);
    EXPECT_EQ(std::vector<std::string>{"command 40001"}, wnd.events);
}

TEST_F(WindowLayer, WindowEndsWithItsObjectAndTheObjectHearsTheEnd) {
    HWND window;
    {
        RecordingWnd wnd;
        window = wnd.GetHwnd();
        EXPECT_TRUE(IsWindow(window));
    }
    EXPECT_FALSE(IsWindow(window));

    // Destroyed explicitly this time, because finalSeen and the cleared handle can be read only
    // while the object still exists.
    RecordingWnd wnd;
    window = wnd.GetHwnd();
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_TRUE(wnd.finalSeen);
    EXPECT_EQ(nullptr, wnd.GetHwnd());
    // The handle must leave the map as well, as the system may later give the same value to
    // another window.
    EXPECT_EQ(nullptr, CWnd::FromHandle(window));
}

TEST_F(WindowLayer, UpdateHandlersEnableAndCheckMenuItems) {
    RecordingWnd wnd;
    CScopedMenu menu(CreatePopupMenu());
    // Not wrapped in a scoped object: once appended with MF_POPUP it is destroyed together with
    // its parent menu.
    HMENU sub = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 100, L"Disabled");
    AppendMenuW(menu, MF_STRING, 101, L"Checked");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Sub");
    AppendMenuW(menu, MF_STRING | MF_CHECKED, 102, L"Untouched");
    // The message that precedes the showing of a popup menu. Sent directly, it runs the update
    // handlers without opening the menu, which would wait for the user.
    SendMessageW(wnd.GetHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.Get()), 0);
    EXPECT_TRUE(GetMenuState(menu, 100, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, 100, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(menu, 101, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 101, MF_BYCOMMAND) & MF_GRAYED);
    // An exact comparison, as MF_ENABLED and MF_STRING are 0: neither greyed nor changed, only
    // checked.
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), GetMenuState(menu, 102, MF_BYCOMMAND));  // no handler: as it was
}

TEST_F(WindowLayer, SubclassedControlKeepsItsOwnBehaviour) {
    class Watcher : public CButton {
    public:
        int setTexts = 0;
        // Returning false passes the message on to the button's own procedure. Were it true,
        // WM_SETTEXT would be counted but the text would not change.
        bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT&) override {
            if (message == WM_SETTEXT) ++setTexts;
            return false;
        }
    };
    HostWindow host;
    HWND raw = CreateWindowExW(0, L"BUTTON", L"raw", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, host.GetHwnd(), nullptr,
                               nullptr, nullptr);
    // Remembered before subclassing, to compare after the inner block has destroyed the watcher.
    LONG_PTR own = GetWindowLongPtrW(raw, GWLP_WNDPROC);
    {
        Watcher watcher;
        ASSERT_TRUE(watcher.SubclassWindow(raw));
        EXPECT_FALSE(watcher.SubclassWindow(raw));  // one object per window
        SetWindowTextA(raw, "seen");
        EXPECT_EQ(1, watcher.setTexts);
        EXPECT_STREQ("seen", watcher.GetWindowTxt());
    }
    EXPECT_EQ(own, GetWindowLongPtrW(raw, GWLP_WNDPROC));  // given back when the object went
    EXPECT_TRUE(IsWindow(raw));                              // a window it did not create stays

    Watcher created;
    ASSERT_TRUE(created.Create("BUTTON", "made", WS_CHILD | WS_VISIBLE, RECT{0, 30, 50, 50}, host.GetHwnd(), 7));
    created.SetWindowTxt("again");
    // The caption "made" is passed along with the creation and is not a WM_SETTEXT, so only
    // "again" counts.
    EXPECT_EQ(1, created.setTexts);
    EXPECT_EQ(7, GetDlgCtrlID(created.GetHwnd()));
}

TEST_F(WindowLayer, MessageLoopTranslatesAcceleratorsForTheMainWindow) {
    class App : public CWinApp {
    public:
        bool init = true;
        bool InitInstance() override { return init; }
        // The added 100 shows that Run returns what ExitInstance gives, not the plain code of the
        // quit message.
        int ExitInstance() override { return m_exitCode + 100; }
    };
    App app;
    EXPECT_EQ(&app, CWinApp::Get());
    RecordingWnd main;
    app.SetMainWnd(&main);
    const ACCEL keys[] = {{FVIRTKEY, VK_F5, 40002}};
    ASSERT_TRUE(app.SetAccelerators(keys, 1));
    main.events.clear();
    // The messages wait in the queue until Run starts its loop. WM_QUIT is delivered only when no
    // posted message is left, so both keys are handled first. F5 becomes command 40002; F6 is in
    // no table and records nothing.
    PostMessageW(main.GetHwnd(), WM_KEYDOWN, VK_F5, 1);
    PostMessageW(main.GetHwnd(), WM_KEYDOWN, VK_F6, 1);
    PostQuitMessage(7);
    EXPECT_EQ(107, app.Run());
    EXPECT_EQ(std::vector<std::string>{"command 40002"}, main.events);

    // With InitInstance failing, m_exitCode still holds the 7 of the first run, and ExitInstance
    // is called all the same: 7 + 100.
    app.init = false;  // no loop: the exit code as it was
    EXPECT_EQ(107, app.Run());
}

TEST_F(WindowLayer, DialogExchangesDataAndIsOwnedByTheMainWindow) {
    class Settings : public CDialog {
    public:
        CTxt name;
        int check = 0;
        // One function for both directions: with save false the members fill the controls as the
        // dialog opens, with save true the controls are read back on OK. The && ends the exchange
        // at the first field that fails.
        bool DoDataExchange(bool save) override {
            return ExchangeText(save, 100, name) && ExchangeCheck(save, 101, check);
        }
    };
    CWinApp app;
    HostWindow main;
    // This makes the window the owner of the dialog, which is given no parent of its own below.
    app.SetMainWnd(&main);
    CDynDlgTemplate tmpl;
    tmpl.SetHeader(KLX_WS_POPUP | KLX_WS_CAPTION | KLX_WS_SYSMENU | KLX_DS_CENTER, 0, 0, 0, 160, 80);
    tmpl.SetTitle("Settings");
    tmpl.AddItem(10, 10, 100, 12, 100, KLX_WS_CHILD | KLX_WS_VISIBLE | KLX_WS_BORDER | KLX_WS_TABSTOP, "EDIT", "");
    tmpl.AddItem(10, 30, 100, 12, 101, KLX_WS_CHILD | KLX_WS_VISIBLE | KLX_WS_TABSTOP | BS_AUTOCHECKBOX, "Button",
                 "Check");
    // The default button, so the Return key posted by the driver ends the dialog with IDOK.
    tmpl.AddItem(10, 50, 40, 14, IDOK, KLX_WS_CHILD | KLX_WS_VISIBLE | BS_DEFPUSHBUTTON, "Button", "OK");
    Settings dlg;
    dlg.name = "start";
    HWND owner = nullptr;
    bool ownerDisabled = false;
    DialogDriver driver("Settings", [&](DialogDriver& d) {
        // Owner and disabled state can be read only while the dialog is open, so they are noted
        // here and checked after RunModal. Keeping the main window disabled is what makes the
        // dialog modal.
        owner = GetWindow(d.Dialog(), GW_OWNER);
        ownerDisabled = !IsWindowEnabled(main.GetHwnd());
        d.Click(101);
        // The click is posted; the box must be checked before Return reads the controls back.
        d.WaitUntil([&d] { return SendMessageW(d.Control(101), BM_GETCHECK, 0, 0) == BST_CHECKED; });
        d.Focus(100);
        d.Type("typed");
        d.WaitUntil([&d] { return d.Text(100) == "typed"; });
        d.Key(VK_RETURN);
    });
    EXPECT_EQ(IDOK, dlg.RunModal(tmpl));
    EXPECT_FALSE(tmpl.IsBuilt());  // the block is freed after the loop
    const DialogSeen& seen = driver.Seen();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ("start", seen.Find(100)->text);  // shown from the member when the dialog opened
    EXPECT_STREQ("typed", dlg.name);
    EXPECT_EQ(1, dlg.check);
    EXPECT_EQ(main.GetHwnd(), owner);
    EXPECT_TRUE(ownerDisabled);
    // Enabled again once the dialog has gone, or the main window would accept no more input.
    EXPECT_TRUE(IsWindowEnabled(main.GetHwnd()));
}

TEST_F(WindowLayer, DialogWithoutTemplateFails) {
    CDialog dlg;
    // With no template set there is nothing to open, and -1 sets this apart from button
    // identifiers such as IDOK.
    EXPECT_EQ(-1, dlg.DoModal());
}

namespace {
// Called for each font found, with the address of the test's flag in the last parameter. Returning
// 1 continues the enumeration; 0 would stop it.
int CALLBACK NoteFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM found) {
    if (std::string(font->lfFaceName) == "Marlett") *reinterpret_cast<bool*>(found) = true;
    return 1;
}
}  // namespace

// The caption buttons, scroll arrows and check marks of every window are glyphs of the symbol
// font "Marlett": without it the screenshots show letters ("0 2 r") where Windows shows buttons.
TEST(WindowFonts, CaptionButtonSymbolFontIsInstalled) {
    CScopedWindowDC screen(nullptr);
    LOGFONTA wanted = {};
    // DEFAULT_CHARSET lists the face in any character set. Marlett is a symbol font, and asking
    // for a text set could miss it.
    wanted.lfCharSet = DEFAULT_CHARSET;
    strcpy(wanted.lfFaceName, "Marlett");
    bool found = false;
    EnumFontFamiliesExA(screen, &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    EXPECT_TRUE(found) << "the font folder lacks marlett.ttf (scripts/deps, scripts/wine-env)";
}
