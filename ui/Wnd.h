#pragma once
// The window layer: a thin C++ layer over plain Win32 that every window of the program stands on.
//
// - CWnd (this file): one C++ object per window. Windows of classes registered here
//   (CWnd::RegisterWndClass) reach their object from WM_NCCREATE on; windows of the system's classes
//   (buttons, tree views, ...) are subclassed right after creation, or later with SubclassWindow;
//   Attach only names a window (no messages). Every message goes through OnMessage and then to the
//   virtual OnXxx handlers below, each answering whether it handled the message; the rest goes to
//   the window's own procedure (DefWindowProc for our classes). No exception leaves a window
//   procedure: it is logged under "Window" and the message gets its default processing.
// - Commands: WM_COMMAND becomes a CCommand for OnCommand, WM_NOTIFY goes to OnNotify and
//   WM_INITMENUPOPUP asks OnUpdateCommand for every item of the menu; classes route them through
//   tables (ui/CmdTarget.h).
// - CDialog (ui/Dialog.h): modal dialogs from in-memory templates (Core/Graph/DynDlgTemplate.h)
//   with OnInitDialog, OnOK, OnCancel and data exchange helpers.
// - CWinApp (ui/WinApp.h): the application object, its main window, the message loop with the
//   accelerators, and the common controls.
// - Controls: CButton, CComboBox (ui/Controls.h), CTreeCtrl with CTreeItemRef, CFrameCtrl.
// - GDI and handles are owned by the scoped wrappers of Core/ScopedWin.h; CMemoryBitmap
//   (ui/MemoryBitmap.h) is an off-screen bitmap to draw into and read pixels from.
//
// Windows texts are ANSI (char) at this layer's interfaces; windows themselves are Unicode.
// Everything here runs on the interface thread.
#include "Core/Txt.h"
#include "Core/WinPrelude.h"
#include "ui/CmdTarget.h"

// The module holding the window layer: the instance its window classes and dialogs belong to.
HINSTANCE UiModuleInstance();

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    // A window this object created is destroyed; a subclassed one gets its own procedure back.
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Registers a window class whose windows dispatch to their objects (once per process; later
    // calls with the same name succeed at once).
    static bool RegisterWndClass(const wchar_t* className, UINT classStyle = CS_DBLCLKS,
                              HBRUSH background = nullptr, HCURSOR cursor = nullptr);
    // Creates the window (PreCreateWindow may change the creation values first). rect is in the
    // parent's client coordinates (screen coordinates for a top-level window); idOrMenu is the
    // control identifier of a child or the menu of a top-level window.
    bool CreateEx(DWORD exStyle, const wchar_t* className, const char* title, DWORD style, const RECT& rect,
                  HWND parent, UINT_PTR idOrMenu);
    virtual bool Create(const char* className, const char* title, DWORD style, const RECT& rect, HWND parent,
                        UINT id);
    // Puts this object in front of an existing window's procedure (PreSubclassWindow first).
    bool SubclassWindow(HWND window);
    HWND UnsubclassWindow();
    // Names an existing window without taking its messages (the window stays its owner's).
    void Attach(HWND window);
    HWND Detach();
    bool DestroyWindow();

    HWND GetHwnd() const { return m_hWnd; }
    bool IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    static CWnd* FromHandle(HWND window);  // the object of a window that dispatches to one, or null

    LRESULT SendMsg(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    CTxt GetWindowTxt() const;
    static CTxt TextOf(HWND window);  // a window's text through the ANSI code page (empty: none)
    void SetWindowTxt(const char* text);
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMsg(WM_GETFONT)); }
    void SetFont(HFONT font, bool redraw = true) {
        SendMsg(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? 1 : 0);
    }
    RECT GetClientRect() const;
    RECT GetWindowRect() const;

protected:
    virtual bool PreCreateWindow(CREATESTRUCTW& cs) {
        (void)cs;
        return true;
    }
    virtual void PreSubclassWindow() {}

    // Every message first; true when handled, with the answer in result.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Message handlers: true when handled (else the default processing runs).
    virtual int OnCreate(CREATESTRUCTW& cs);  // -1 fails the creation; 0 by default
    virtual void OnDestroy() {}
    virtual bool OnPaint() { return false; }
    virtual bool OnEraseBkgnd(HDC dc) {
        (void)dc;
        return false;
    }
    virtual bool OnSize(UINT type, int cx, int cy) {
        (void)type, (void)cx, (void)cy;
        return false;
    }
    virtual bool OnTimer(UINT_PTR id) {
        (void)id;
        return false;
    }
    // Button and move messages of the mouse, in client coordinates; keys as in the message.
    virtual bool OnMouse(UINT message, int x, int y, WPARAM keys) {
        (void)message, (void)x, (void)y, (void)keys;
        return false;
    }
    virtual bool OnContextMenu(HWND window, int screenX, int screenY) {
        (void)window, (void)screenX, (void)screenY;
        return false;
    }
    virtual bool OnNotify(const NMHDR& header, LRESULT& result) {
        (void)header, (void)result;
        return false;
    }
    // A notification this window sent to its parent, handed back to it first (custom draw of a
    // control that paints itself); true when handled, with the answer in result.
    virtual bool OnReflectedNotify(const NMHDR& header, LRESULT& result) {
        (void)header, (void)result;
        return false;
    }
    // After WM_NCDESTROY: the window is gone and the object no longer names it.
    virtual void OnFinalMessage() {}

    // The processing the message would get without this object: the subclassed window's own
    // procedure, or DefWindowProc (in a dialog: nothing, the dialog manager does it afterwards).
    virtual LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Routes one message through the handlers; true when handled. Dialogs route from their own
    // procedure.
    bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Connects the object and the window: the window's messages reach this object from now on.
    void Bind(HWND window);
    // Disconnects them at the end of the window (or of this object).
    void Unbind();

    HWND m_hWnd = nullptr;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Route(UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC m_originalProc = nullptr;  // of a subclassed window
    bool m_created = false;            // created by this object: destroyed with it
    bool m_bound = false;              // messages reach this object
};
