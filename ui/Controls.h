#pragma once
// Thin wrappers of the standard controls that the dialogs and windows use. Create them with
// CWnd::Create ("BUTTON", "COMBOBOX", ...) or name a dialog's control with Attach.
#include "ui/Wnd.h"

class CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMsg(BM_GETCHECK)); }
    void SetCheck(int check) { SendMsg(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

class CComboBox : public CWnd {
public:
    CComboBox() = default;
    explicit CComboBox(HWND dialogControl) { Attach(dialogControl); }
    void ResetContent() { SendMsg(CB_RESETCONTENT); }
    int AddString(const char* text);  // index of the new entry, negative on failure
    int SetCurSel(int index) { return static_cast<int>(SendMsg(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetCurSel() const { return static_cast<int>(SendMsg(CB_GETCURSEL)); }
    int GetCount() const { return static_cast<int>(SendMsg(CB_GETCOUNT)); }
    CTxt GetLBText(int index) const;  // empty for an index out of range
};
