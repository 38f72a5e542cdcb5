#pragma once
// Every message box of the system goes through one replaceable function, so that tests answer
// boxes themselves and nothing ever waits for a click it cannot get.
//
// The default shows the real box in the Windows builds. Natively it writes "caption: text" to
// standard error and answers as a user who closes the box at once: OK for a box with OK alone,
// otherwise Cancel, or No where there is no Cancel button.

// Box styles and answers; the values are those of the Windows message box.
constexpr unsigned KLX_MB_OK = 0x0;
constexpr unsigned KLX_MB_OKCANCEL = 0x1;
constexpr unsigned KLX_MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned KLX_MB_YESNOCANCEL = 0x3;
constexpr unsigned KLX_MB_YESNO = 0x4;
constexpr unsigned KLX_MB_RETRYCANCEL = 0x5;
constexpr unsigned KLX_MB_BUTTONS_MASK = 0xF;
constexpr unsigned KLX_MB_ICONERROR = 0x10;
constexpr unsigned KLX_MB_ICONQUESTION = 0x20;
constexpr unsigned KLX_MB_ICONWARNING = 0x30;
constexpr unsigned KLX_MB_ICONINFORMATION = 0x40;
constexpr unsigned KLX_MB_DEFBUTTON2 = 0x100;
constexpr unsigned KLX_MB_TOPMOST = 0x40000;

constexpr int KLX_IDOK = 1;
constexpr int KLX_IDCANCEL = 2;
constexpr int KLX_IDABORT = 3;
constexpr int KLX_IDRETRY = 4;
constexpr int KLX_IDIGNORE = 5;
constexpr int KLX_IDYES = 6;
constexpr int KLX_IDNO = 7;

// owner: the owner window (a window handle) or null; returns the button pressed (KLX_ID...).
using KlxMsgBoxFn = int (*)(void* owner, const char* text, const char* caption, unsigned style);

int KlxMsgBox(void* owner, const char* text, const char* caption, unsigned style);
// Replaces the box function (null: the default again); returns the one replaced.
KlxMsgBoxFn KlxSetMsgBox(KlxMsgBoxFn fn);

// A box owned by parent (a window handle, may be null) and captioned with its title, always on top.
// kind 2: error icon, OK; 3: question, Yes and No with No as the default; 4: question, Yes and No;
// other: information icon, OK. Returns the button pressed for kinds 3 and 4, else 0.
int MsgBoxParent(const char* text, int kind, void* parent);
