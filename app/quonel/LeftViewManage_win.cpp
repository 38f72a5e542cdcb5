/*
 * Runs the position editor on the document's set, reloads the set through PosEditReload when the
 * editor ends with OK, and then shows all positions and builds the tree again.
 */
#include "Core/MsgBox.h"
#include "app/quonel/DlgPosEdit.h"
#include "app/quonel/LeftView.h"
#include "app/quonel/PosEditReload.h"
#include "app/quonel/QuonelTexts.h"

int CLeftView::ManagePositions(CTxt& error, HWND owner) {
    CDlgPosEdit editor(&m_doc.set);
    // Leaving the editor without OK returns 0, so the command still redraws the view and tree.
    if (editor.Run(owner) != IDOK) return 0;
    return PosEditReload(m_doc.set, editor.WrittenFile(), error);
}

void CLeftView::ManagePositionsCommand() {
    HWND frame = GetAncestor(m_hWnd, GA_ROOT);
    CTxt error;
    if (ManagePositions(error, frame) < 0) {
        KlxMsgBox(frame, error, kQuonelBoxTitle, KLX_MB_OK);
        return;
    }
    m_doc.RunView("PosAll", 0);
    error.Empty();
    if (BuildTree(&error) < 0) KlxMsgBox(frame, error, kQuonelBoxTitle, KLX_MB_OK);
}
