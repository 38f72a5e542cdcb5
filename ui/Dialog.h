#pragma once
// CDialog: a modal dialog from an in-memory template (a DLGTEMPLATE, as CDynDlgTemplate::Build
// gives it), run on the caller's thread.
//
//   CDynDlgTemplate tmpl;  ... header and items ...
//   CMyDlg dlg;
//   dlg.InitModalIndirect(tmpl.Build());
//   INT_PTR result = dlg.DoModal();   // what the dialog passed to EndDialog, -1 when it failed
//   tmpl.FreeTemplate();
//
// The object is bound to its window from WM_INITDIALOG on (earlier messages, such as WM_SETFONT,
// get the dialog manager's processing). IDOK and IDCANCEL commands go to OnOK and OnCancel after the
// class's own command table; DoDataExchange moves values between members and controls.
#include "ui/Wnd.h"

class CDynDlgTemplate;

class CDialog : public CWnd {
public:
    CDialog() = default;

    // The template to run and its owner; without an owner the application's main window owns the
    // dialog (none when there is no application object or main window).
    void InitModalIndirect(const void* dialogTemplate, HWND owner = nullptr);
    // Runs the dialog until EndDialog: its result, or -1 when the dialog cannot be created.
    INT_PTR DoModal();
    // Builds the template, runs the dialog on it and frees the block again: the result of DoModal,
    // -1 when the template cannot be built.
    INT_PTR RunModal(CDynDlgTemplate& dialogTemplate, HWND owner = nullptr);
    void EndDialog(INT_PTR result);
    // Runs DoDataExchange: save true takes the controls' values, false shows the members'.
    bool UpdateData(bool save);

    // Data exchange helpers (false when the control is missing).
    CTxt GetItemText(int id) const;
    bool SetItemText(int id, const char* text);
    bool ItemClassIs(int id, const char* className) const;  // window class, ignoring case
    bool ExchangeText(bool save, int id, CTxt& value);
    bool ExchangeCheck(bool save, int id, int& value);  // 0 clear, 1 checked, 2 indeterminate

protected:
    // After the controls exist: UpdateData(false). A non-zero answer lets the dialog manager focus
    // the first control that takes the tab key.
    virtual int OnInitDialog();
    virtual void OnOK();      // UpdateData(true), then EndDialog(IDOK) when it succeeded
    virtual void OnCancel();  // EndDialog(IDCANCEL)
    virtual bool DoDataExchange(bool save) {
        (void)save;
        return true;
    }
    bool OnCommand(const CCommand& cmd) override;
    // The dialog manager does the default processing after the dialog procedure declined.
    LRESULT DefaultProc(UINT, WPARAM, LPARAM) override { return 0; }

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    const void* m_template = nullptr;
    HWND m_owner = nullptr;
};
