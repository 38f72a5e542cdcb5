#pragma once
// CCfgCtrlWnd: a control of the configuration dialog that the dialog subclasses: the header and
// the help area paint themselves through the dialog (also into a device context handed over with
// WM_PRINTCLIENT), and the value field hands tab, enter and escape to the dialog instead of
// taking them itself.
#include "ui/Wnd.h"

class CDlgCfg;

class CCfgCtrlWnd : public CWnd {
public:
    enum Role { kValueField, kHeader, kHelp };
    CCfgCtrlWnd(CDlgCfg* dialog, Role role) : m_dialog(dialog), m_role(role) {}

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Paint(HDC dc);

    CDlgCfg* m_dialog;
    Role m_role;
};
