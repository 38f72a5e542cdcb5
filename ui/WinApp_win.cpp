#include "ui/WinApp.h"
#include "Core/Log.h"
#include "ui/Wnd.h"
#include <commctrl.h>
#include <ole2.h>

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
    if (g_app) return;
    g_app = this;
    // OLE once for the interface thread (the picture control loads pictures through it). Without
    // it the program still runs: pictures are not shown, and the log says why.
    HRESULT result = OleInitialize(nullptr);
    m_oleInitialized = SUCCEEDED(result);
    if (!m_oleInitialized) LOGTRACE("WinApp", 0, "OLE initialization failed (0x%08lx)", static_cast<unsigned long>(result));
}

CWinApp::~CWinApp() {
    if (g_app != this) return;
    if (m_oleInitialized) OleUninitialize();
    g_app = nullptr;
}

CWinApp* CWinApp::Get() { return g_app; }

HWND CWinApp::GetMainHwnd() const { return m_mainWnd ? m_mainWnd->GetHwnd() : nullptr; }

bool CWinApp::SetAccelerators(const ACCEL* keys, int count) {
    CScopedAccelerators table(CreateAcceleratorTableW(const_cast<ACCEL*>(keys), count));
    if (!table.IsValid()) return false;
    m_accelerators = std::move(table);
    return true;
}

int CWinApp::Run() {
    if (InitInstance()) m_exitCode = MessageLoop();
    return ExitInstance();
}

int CWinApp::MessageLoop() {
    MSG msg;
    for (;;) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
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
