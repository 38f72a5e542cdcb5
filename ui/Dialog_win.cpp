/*
 * Runs a modal dialog on a template in memory and routes its messages to the CDialog object.
 * DoModal hands the object over as the creation parameter; DialogProc binds it at WM_INITDIALOG,
 * finds it by window handle for later messages and unbinds it at WM_NCDESTROY. In between,
 * Dispatch says whether a message was handled, and OK and Cancel arrive through OnCommand. Just
 * the template's pointer is kept, so the block must outlive the DoModal call.
 */
#include "ui/Dialog.h"
#include "Core/Graph/DynDlgTemplate.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "ui/WinApp.h"

void CDialog::InitModalIndirect(const void* dialogTemplate, HWND owner) {
    m_template = dialogTemplate;
    m_owner = owner;
}

INT_PTR CDialog::DoModal() {
    // A bound window means that this object is already running a dialog, so a second run is
    // refused.
    if (!m_template || m_hWnd) return -1;
    UiInitCommonControls();  // templates may hold tree views, list views and the like
    HWND owner = m_owner;
    if (!owner && CWinApp::Get()) owner = CWinApp::Get()->GetMainHwnd();
    // The dialog manager disables the owner while the dialog runs, so a child window is exchanged
    // for its top-level window.
    if (owner) owner = GetAncestor(owner, GA_ROOT);
    return DialogBoxIndirectParamW(UiModuleInstance(), static_cast<LPCDLGTEMPLATEW>(m_template), owner,
                                   DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CDialog::RunModal(CDynDlgTemplate& dialogTemplate, HWND owner) {
    void* block = dialogTemplate.Build();
    if (!block) return -1;
    InitModalIndirect(block, owner);
    INT_PTR result = DoModal();
    // The block is about to be freed; without the pointer a later DoModal returns -1 until
    // InitModalIndirect gives a new template.
    m_template = nullptr;
    dialogTemplate.FreeTemplate();
    return result;
}

void CDialog::EndDialog(INT_PTR result) {
    if (m_hWnd) ::EndDialog(m_hWnd, result);
}

bool CDialog::UpdateData(bool save) { return DoDataExchange(save); }

CTxt CDialog::GetItemText(int id) const { return TextOf(GetDlgItem(id)); }

bool CDialog::SetItemText(int id, const char* text) {
    HWND control = GetDlgItem(id);
    return control && SetWindowTextA(control, text ? text : "");
}

bool CDialog::ItemClassIs(int id, const char* className) const {
    HWND control = GetDlgItem(id);
    char name[256] = "";
    return control && GetClassNameA(control, name, sizeof name) > 0 && StrCmpNoCase(name, className, 1) == 0;
}

bool CDialog::ExchangeText(bool save, int id, CTxt& value) {
    if (!GetDlgItem(id)) return false;
    if (save) {
        value = GetItemText(id);
        return true;
    }
    return SetItemText(id, value);
}

bool CDialog::ExchangeCheck(bool save, int id, int& value) {
    HWND control = GetDlgItem(id);
    if (!control) return false;
    if (save)
        value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
    else
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    return true;
}

int CDialog::OnInitDialog() {
    UpdateData(false);
    return 1;
}

void CDialog::OnOK() {
    // A DoDataExchange that answers false keeps the dialog open.
    if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnCommand(const CCommand& cmd) {
    if (cmd.code != KLX_CN_COMMAND) return false;
    if (cmd.id == IDOK) {
        OnOK();
        return true;
    }
    if (cmd.id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        CDialog* self = reinterpret_cast<CDialog*>(lParam);
        if (!self) return FALSE;
        self->Bind(dialog);
        // An exception must not travel through the system code that calls this procedure. After
        // one the dialog still opens, with the default focus.
        try {
            return self->OnInitDialog();
        } catch (...) {
            LOGTRACE("Window", 1, "Exception in the initialisation of dialog %p", static_cast<void*>(dialog));
            return TRUE;
        }
    }
    CDialog* self = static_cast<CDialog*>(FromHandle(dialog));
    if (!self) return FALSE;
    LRESULT result = 0;
    bool handled = self->Dispatch(message, wParam, lParam, result);
    // This is the window's last message, so the object is unbound only after Dispatch has seen it.
    // self is not used after OnFinalMessage.
    if (message == WM_NCDESTROY) {
        self->Unbind();
        self->OnFinalMessage();
        return FALSE;
    }
    if (!handled) return FALSE;
    switch (message) {
        // Messages whose answer is the dialog procedure's own return value.
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
            return static_cast<INT_PTR>(result);
        default:
            // For the other messages the dialog manager takes the answer from DWLP_MSGRESULT, and
            // TRUE tells it to skip its default processing.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
            return TRUE;
    }
}
