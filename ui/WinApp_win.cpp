/*
 * Registers the application object and drives its message loop. Each message from the queue passes
 * PreTranslateMessage first and is dispatched only if that did not consume it.
 */
#include "ui/WinApp.h"
#include "ui/Wnd.h"
#include <commctrl.h>

namespace {
CWinApp* g_app = nullptr;  // set and read on the interface thread only
}  // namespace

bool UiInitCommonControls() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX controls = {};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    return done;
}

CWinApp::CWinApp() {
    if (!g_app) g_app = this;
}

CWinApp::~CWinApp() {
    // A second object never became g_app, so its end must leave the first one registered.
    if (g_app == this) g_app = nullptr;
}

CWinApp* CWinApp::Get() { return g_app; }

HWND CWinApp::GetMainHwnd() const { return m_mainWnd ? m_mainWnd->GetHwnd() : nullptr; }

bool CWinApp::SetAccelerators(const ACCEL* keys, int count) {
    // The new table is made before the old one is replaced, so a failure keeps the current
    // accelerators.
    CScopedAccelerators table(CreateAcceleratorTableW(const_cast<ACCEL*>(keys), count));
    if (!table.IsValid()) return false;
    m_accelerators = std::move(table);
    return true;
}

int CWinApp::Run() {
    // ExitInstance also runs when InitInstance answers false; the loop is then skipped and
    // m_exitCode keeps its value.
    if (InitInstance()) m_exitCode = MessageLoop();
    return ExitInstance();
}

int CWinApp::MessageLoop() {
    MSG msg;
    for (;;) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        // GetMessageW answers -1 on an error, so a plain non-zero test would dispatch an invalid
        // msg.
        if (got == -1) return -1;
        if (PreTranslateMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool CWinApp::PreTranslateMessage(MSG& msg) {
    HWND main = GetMainHwnd();
    if (!main || !m_accelerators.IsValid()) return false;
    // Keys typed into the main window or any of its children.
    if (msg.hwnd != main && !IsChild(main, msg.hwnd)) return false;
    return TranslateAcceleratorW(main, m_accelerators, &msg) != 0;
}
