/*
 * Sorts the messages of a subclassed control by its role and passes the work to the dialog. A
 * handled message sets result and returns true; everything else falls through to CWnd::OnMessage.
 * The header and the help area skip the erase and draw their whole client area in one pass.
 */
#include "ui/CfgCtrlWnd.h"

#include "Core/ScopedWin.h"
#include "ui/DlgCfg.h"

bool CCfgCtrlWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_GETDLGCODE:
            // Without this flag the dialog manager would use up tab, enter and escape, and the
            // WM_CHAR case would not see them. The default codes are kept.
            result = DLGC_WANTALLKEYS | DefaultProc(message, wParam, lParam);
            return true;
        case WM_CHAR:
            if (m_role == kValueField && (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)) {
                m_dialog->OnFieldChar(static_cast<unsigned>(wParam));
                result = 0;
                return true;
            }
            break;
        case WM_ERASEBKGND:
            if (m_role != kValueField) {
                result = 1;  // the paint fills the whole control
                return true;
            }
            break;
        case WM_PAINT:
            if (m_role != kValueField) {
                CScopedPaint paint(m_hWnd);
                Paint(paint);
                result = 0;
                return true;
            }
            break;
        case WM_PRINTCLIENT:
            if (m_role != kValueField) {
                Paint(reinterpret_cast<HDC>(wParam));
                result = 0;
                return true;
            }
            break;
        default:
            break;
    }
    return CWnd::OnMessage(message, wParam, lParam, result);
}

void CCfgCtrlWnd::Paint(HDC dc) {
    RECT client = GetClientRect();
    if (m_role == kHeader)
        m_dialog->PaintHeader(dc, client);
    else
        m_dialog->PaintHelp(m_hWnd, dc, client);
}
