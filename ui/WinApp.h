#pragma once
// CWinApp: the application object of a program with windows. One exists per process (the first
// constructed; CWinApp::Get finds it). It keeps the main window, which owns the dialogs that name
// no owner, and runs the message loop, translating the keyboard accelerators for the main window.
//
//   class CMyApp : public CWinApp { bool InitInstance() override; };   // creates the main window
//   int WINAPI WinMain(...) { CMyApp app; return app.Run(); }
#include "Core/ScopedWin.h"
#include "ui/CmdTarget.h"

class CWnd;

// Registers the common control classes the program uses (tree and list views, bars, progress,
// tooltips); once per process, later calls answer the first result.
bool UiInitCommonControls();

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    static CWinApp* Get();  // the process's application object, null when none exists

    CWnd* GetMainWnd() const { return m_mainWnd; }
    HWND GetMainHwnd() const;
    void SetMainWnd(CWnd* window) { m_mainWnd = window; }

    // The accelerator table the message loop translates for the main window (replaces the
    // previous one); false when the table cannot be made.
    bool SetAccelerators(const ACCEL* keys, int count);

    // InitInstance; when it answers true the message loop; then ExitInstance, whose answer is the
    // program's exit code.
    int Run();
    // Dispatches messages until WM_QUIT; answers its exit code.
    int MessageLoop();

protected:
    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return m_exitCode; }
    // Before a message is dispatched: true when it was consumed (an accelerator).
    virtual bool PreTranslateMessage(MSG& msg);

    int m_exitCode = 0;  // of the message loop

private:
    CWnd* m_mainWnd = nullptr;
    CScopedAccelerators m_accelerators;
};
