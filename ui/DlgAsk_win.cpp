/*
 * Builds a template from the question and runs it modally on a second, temporary CDlgAsk that gets
 * copies of the four layout members; the result of that run becomes the choice.
 */
#include "ui/DlgAsk.h"
#include "Core/Graph/DynDlgTemplate.h"
#include "Core/Log.h"
#include "ui/GdiTextMeasure.h"

int CDlgAsk::Ask(const char* caption, CTxtArray* choices, int flag) {
    try {
        CGdiTextMeasure measure;
        CDynDlgTemplate dialogTemplate;
        if (BuildAskTemplate(*this, caption, choices, flag, measure, dialogTemplate) < 0) return -1;
        CDlgAsk running;
        running.m_x = m_x;
        running.m_y = m_y;
        running.m_cx = m_cx;
        running.m_cy = m_cy;
        INT_PTR result = running.RunModal(dialogTemplate);
        return result < 0 || result > 1999 ? -1 : static_cast<int>(result);
    } catch (...) {
        LOGTRACE("CDlgAsk", 1, "Ask: exception");
        return -1;
    }
}

int CDlgAsk::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowPos(m_hWnd, nullptr, m_x, m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return 1;
}

// The base class would end with IDCANCEL, which is 2 and also a possible choice id.
void CDlgAsk::OnCancel() { EndDialog(0); }
