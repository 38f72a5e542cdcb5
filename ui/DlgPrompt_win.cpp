/*
 * Asks for field values in a modal dialog and returns them as one tab-joined text. Prompt builds
 * the template on the caller's object, then copies position, field count, values and the result
 * pointer to a second CDlgPrompt that runs. OnInitDialog fills the combo boxes, and OnOK writes
 * straight into the caller's text through m_result.
 */
#include "ui/DlgPrompt.h"
#include "Core/Graph/DynDlgTemplate.h"
#include "Core/Log.h"
#include "Core/StrFld.h"
#include "ui/Controls.h"
#include "ui/GdiTextMeasure.h"

namespace {
const int kFirstField = 1001;
}  // namespace

int CDlgPrompt::Prompt(const char* caption, const char* definitions, CTxt* value) {
    INT_PTR result = -1;
    try {
        m_values = value ? static_cast<const char*>(*value) : "";
        CGdiTextMeasure measure;
        CDynDlgTemplate dialogTemplate;
        if (BuildPromptTemplate(*this, caption, definitions, measure, dialogTemplate) == 0) {
            CDlgPrompt running;
            running.m_x = m_x;
            running.m_y = m_y;
            running.m_cx = m_cx;
            running.m_cy = m_cy;
            running.m_fieldCount = m_fieldCount;
            running.m_result = value;
            running.m_values = m_values;
            running.m_saveCaption = m_saveCaption;
            result = running.RunModal(dialogTemplate);
        }
    } catch (...) {
        LOGTRACE("CDlgPrompt", 1, "Prompt: exception");
        result = -1;
    }
    // One place covers Cancel, a template that cannot be built, a dialog that fails to run and an
    // exception, since all leave result negative.
    if (result < 0 && value) *value = KLX_PROMPT_CANCELLED;
    return static_cast<int>(result);
}

int CDlgPrompt::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowPos(m_hWnd, nullptr, m_x, m_y, 0, 0, SWP_NOSIZE);
    for (int id = kFirstField; id <= 1998; ++id) {
        if (!ItemClassIs(id, "ComboBox")) continue;
        CTxt entry, choice;
        // Entries count from 1, so control 1001 reads entry 1 of the tab-separated values.
        strfldTxt(m_values, '\t', id - 1000, 0, entry);
        CComboBox combo(GetDlgItem(id));
        combo.ResetContent();
        int count = strfldCount(entry, '|');
        for (int i = 1; i <= count; ++i) {
            strfldTxt(entry, '|', i, 0, choice);
            combo.AddString(choice);
        }
        combo.SetCurSel(0);
    }
    return 1;
}

void CDlgPrompt::OnOK() {
    if (m_result) {
        CTxt joined;
        joined.MakeEmpty();
        // An empty field still adds its tab, so entry positions keep matching the field order.
        for (int i = 0; i < m_fieldCount; ++i) {
            if (i > 0) joined += "\t";
            joined += GetItemText(kFirstField + i);
        }
        *m_result = joined;
    }
    EndDialog(0);
}

void CDlgPrompt::OnCancel() { EndDialog(-1); }
