#pragma once
// The window system as the TradeStation remote sees it: one enumeration of every window, and the
// messages the remote sends to other programs' windows. HarnixDesktop_win.cpp drives the real
// desktop; natively there are no windows (HarnixDesktop_posix.cpp); tests put an in-memory desktop
// in its place.
//
// Windows are addressed by the low 16 bits of their handles (0 = none), which the system accepts for
// the whole handle. Texts travel through the wide messages: the ANSI list and combo messages do not
// survive the trip to another process under every system.
#include "Core/WindowRecords.h"
#include <cstdint>
#include <vector>

class CTxt;
class CTxtArray;
struct CCapturedImage;

// Window messages and styles the remote uses, by the system's numbers.
namespace hxmsg {
constexpr unsigned kClose = 0x0010;
constexpr unsigned kGetText = 0x000D;
constexpr unsigned kSetText = 0x000C;
constexpr unsigned kCommand = 0x0111;
constexpr unsigned kChar = 0x0102;
constexpr unsigned kNextDlgCtl = 0x0028;
constexpr unsigned kLButtonDown = 0x0201;
constexpr unsigned kLButtonUp = 0x0202;
constexpr unsigned kBmSetCheck = 0x00F1;
constexpr unsigned kCbGetLbText = 0x0148;
constexpr unsigned kCbSetCurSel = 0x014E;
constexpr unsigned kCbGetCurSel = 0x0147;
constexpr unsigned kCbGetCount = 0x0146;
constexpr unsigned kCbShowDropDown = 0x014F;
constexpr unsigned kCbSelectString = 0x014D;
constexpr unsigned kCbFindStringExact = 0x0158;
constexpr unsigned kCbAddString = 0x0143;
constexpr unsigned kCbInsertString = 0x014A;
constexpr unsigned kLbGetText = 0x0189;
constexpr unsigned kLbSetCurSel = 0x0186;
constexpr unsigned kLbGetCurSel = 0x0188;
constexpr unsigned kLbGetCount = 0x018B;
constexpr unsigned kLbGetItemHeight = 0x01A1;
constexpr unsigned kCbnSelChange = 1;
constexpr unsigned kBmGetCheck = 0x00F0;  // notification code of a combo box's new selection
constexpr uintptr_t kMkLButton = 0x0001;
}  // namespace hxmsg

namespace hxstyle {
constexpr uint32_t kVisible = 0x10000000;
constexpr uint32_t kDisabled = 0x08000000;
constexpr uint32_t kMaximize = 0x01000000;
constexpr uint32_t kSysMenu = 0x00080000;
}  // namespace hxstyle

class CHarnixDesktop {
public:
    virtual ~CHarnixDesktop() = default;

    // Every window (top-level, children, message-only), one record per 16-bit handle value in
    // ascending order of that value, with styles, control id and rectangle.
    virtual void Collect(std::vector<CWindowRecord>& out) = 0;
    // Id of the first process whose program file name contains name (any case); 0 when none.
    virtual uint32_t FindProcess(const char* name) = 0;
    virtual bool Exists(uint32_t window) = 0;
    virtual uint32_t Style(uint32_t window) = 0;  // 0 for a window that is gone

    // A message whose arguments are numbers; sent with a time-out (0 when it runs out or the
    // window is gone).
    virtual intptr_t Send(uint32_t window, unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    virtual bool Post(uint32_t window, unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    // A message whose lParam is a text given to the window (WM_SETTEXT, CB_SELECTSTRING,
    // CB_FINDSTRINGEXACT, CB_ADDSTRING, CB_INSERTSTRING): the window's answer.
    virtual intptr_t SendText(uint32_t window, unsigned message, uintptr_t wParam, const char* text) = 0;
    // A message that answers a text (WM_GETTEXT, LB_GETTEXT, CB_GETLBTEXT with the item in wParam)
    // into out, at most max characters: its length, -1 when there is none.
    virtual int ReadText(uint32_t window, unsigned message, uintptr_t wParam, CTxt& out, int max) = 0;

    // Keyboard focus and mouse capture of another program's window (CtrlAction 2 and 4).
    virtual void Focus(uint32_t window) = 0;
    virtual void FocusAndCapture(uint32_t window) = 0;
    // ShowWindow with the system's show command; moves a window to x, y keeping its size and shows it.
    virtual void Show(uint32_t window, int showCommand) = 0;
    virtual void MoveTo(uint32_t window, int x, int y) = 0;
    // PressDlgButton of the foundation library.
    virtual int PressButton(uint32_t dialog, int id, const char* name, CTxt& error, int repeat) = 0;
    // CTxtArray::LoadFromLC_Mem on a list view of the process processId (0: the window's owner).
    virtual int ReadListView(uint32_t listView, uint32_t processId, CTxtArray& rows, CTxt& msg,
                             int columns) = 0;

    // Every wait of the remote.
    virtual void Pause(int milliseconds) = 0;

    // CtrlAction of the foundation library (click, check box, typed date) on another program's
    // control; its answer.
    virtual int Action(uint32_t window, int action, int a, int b);
    // topmost: the window goes above every other (and is shown); else to the top of the normal ones.
    virtual void Raise(uint32_t window, bool topmost);
    // The pixels of window (fullScreen: the screen's size from the window's corner), its size cut
    // by twice margin in each direction unless fullScreen (never below 0). 0; -1 no memory for
    // them; -2 no pixel format (no window system).
    virtual int Capture(uint32_t window, bool fullScreen, int margin, CCapturedImage& out);
};

constexpr int kShowMinimize = 6;  // SW_MINIMIZE
constexpr int kShowRestore = 9;   // SW_RESTORE

// The system's desktop (one per process).
CHarnixDesktop& HarnixSystemDesktop();
