#pragma once
// Finding and driving other programs' windows, and looking at processes and the clipboard.
//
// Windows are addressed by the low 16 bits of their handles, which the system accepts for the
// whole handle. Searches take the windows in ascending order of those 16 bits (child windows
// included), so the first match is the one with the lowest value. Natively there are no windows:
// the searches find nothing and the actions reach no control.
#include <cstdint>

class CTxt;
class CTxtArray;

// The nth (from 1) window whose class equals className (any case) and, when title is given and
// mode <= 3, whose title with every '&' removed: 1 begins with title, 2 equals it, 0 and 3
// contain it (any case); mode 0 also needs the window to be visible. The 16-bit handle, or null.
void* FindWndByClass(const char* className, const char* title, unsigned mode, int nth);

// An action on the control addressed by the low 16 bits of window:
// 1 click at client point (a, b) (each 1 when not above 0); 2 keyboard focus; 3 mouse capture;
// 4 focus and capture; 5 type the date a (YYYYMMDD) as month, day, year with b ms after each part
// (1000 when b <= 0); 7 check (a > 0) or clear the check box, answering the control's reply;
// 8 type date a and time b (HHMMSS). 0, -1 for a handle whose low 16 bits are 0, -2 for an
// invalid date or time.
int CtrlAction(void* window, int action, int a, int b);

// Presses the button id of dialog (a negative id posts instead of sending) up to 2 x repeat times
// (once for repeat <= 0), 500 ms apart, stopping when the button is gone. name, when given, must be
// part of the button's title. The answer of the last command message; -5 no control with that id,
// -10 not a button of that title, with error set.
int PressDlgButton(void* dialog, int id, const char* name, CTxt& error, int repeat);

// Lists the windows, grouped by thread, into out (emptied first): flags 1 no parent column,
// 2 window details, 4 window procedure column. filter: "!C..:class:title", "!P.pid", "!W.hwnd"
// (hexadecimal), another text is part of a title; null or empty lists every process.
// Returns the number of lines in out.
int DumpWindowList(CTxtArray& out, int flags, const char* filter);

// Id of the first process whose program file name contains name (any case); 0 when none.
uint32_t FindProcessId(const char* name);
// mode 1: the working set of this process in megabytes; other modes 0; -3 when it cannot be read.
float GetProcessMemMB(int mode);
// The clipboard's text into out (emptied first): its length; -1 clipboard not available, -2 no
// text on it, -3 text not readable.
int GetClipboardTxt(void* owner, CTxt& out);
