#pragma once
// Control styles and the frame of the desktop program's own dialogs built in memory (for the
// Windows sources that lay them out), and how they refuse a field.
#include "Core/Graph/DynDlgTemplate.h"
#include "Core/MsgBox.h"
#include "Core/WinPrelude.h"
#include "app/quonel/QuonelTexts.h"

constexpr DWORD kQuonelDlgLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kQuonelDlgEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kQuonelDlgCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kQuonelDlgButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// A centred modal frame with a caption, the close box and the dialog font; cx, cy in dialog units.
inline void StartQuonelDialog(CDynDlgTemplate& t, const char* title, short cx, short cy) {
    t.SetHeader(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, cx, cy);
    t.SetTitle(title);
    t.SetFont(8, "MS Shell Dlg");
}

// A field whose text cannot be taken: the message in a warning box, then the caret back in the
// field, which keeps what was typed to be corrected.
inline void RefuseDialogField(HWND dialog, int field, const char* message) {
    KlxMsgBox(dialog, message, kQuonelBoxTitle, KLX_MB_OK | KLX_MB_ICONWARNING);
    ::SetFocus(::GetDlgItem(dialog, field));
}
