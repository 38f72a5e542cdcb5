/*
 * Runs a form described by text lines as a modal dialog and turns its fields back into a text
 * list. ShowForm has the template and position worked out on the caller's object, then runs a
 * second CDlgDyn holding a copy of the lines. OnInitDialog fills the controls from that copy and
 * OnOK replaces it with the field texts; ShowForm then copies it back to the caller's object. Line
 * index i and control id 1001 + i belong together throughout.
 */
#include "ui/DlgDyn.h"
#include "Core/Graph/DynDlgTemplate.h"
#include "Core/Log.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "ui/Controls.h"
#include "ui/GdiTextMeasure.h"

namespace {
const unsigned kFirstField = 1001;
const unsigned kLastField = 1999;

// Fields count from 1 but combo entries from 0: value "Weekly" in "Minute\tDaily\tWeekly" matches
// at i = 3 and selects entry 2. The first of equal choices wins, and without a match entry 0 is
// selected.
void FillCombo(HWND control, const char* value, const char* choices) {
    CComboBox combo(control);
    combo.ResetContent();
    int count = strfldCount(choices, '\t');
    int selected = 0;
    bool found = false;
    for (int i = 1; i <= count; ++i) {
        CTxt choice;
        strfldTxt(choices, '\t', i, 0, choice);
        combo.AddString(choice);
        if (!found && StrCmpNoCase(choice, value, 1) == 0) {
            selected = i - 1;
            found = true;
        }
    }
    combo.SetCurSel(selected);
}
}  // namespace

int CDlgDyn::ShowForm(const char* caption, CTxtArray* lines, int centre) {
    try {
        m_centre = centre;
        CGdiTextMeasure measure;
        CDynDlgTemplate dialogTemplate;
        CDlgDyn running;
        // Copied before the template is built, so that the failure return below can hand the given
        // lines back too.
        if (lines) running.m_lines.LoadFromTxtArray(lines, 0);
        if (BuildDynTemplate(*this, caption, lines, centre, measure, dialogTemplate) < 0) {
            m_lines.LoadFromTxtArray(&running.m_lines, 0);
            return -1;
        }
        running.m_x = m_x;
        running.m_y = m_y;
        running.m_cx = m_cx;
        running.m_cy = m_cy;
        INT_PTR result = running.RunModal(dialogTemplate);
        m_lines.LoadFromTxtArray(&running.m_lines, 0);
        return static_cast<int>(result);
    } catch (...) {
        LOGTRACE("CDlgDyn", 1, "ShowForm: exception");
        return -1;
    }
}

int CDlgDyn::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND firstField = nullptr;
    for (int i = 0; i < m_lines.GetSize() && kFirstField + i <= kLastField; ++i) {
        HWND control = GetDlgItem(static_cast<int>(kFirstField) + i);
        // A line without a control is passed over but still uses up its id, which keeps later
        // lines matched to their controls.
        if (!control) continue;
        if (!firstField) firstField = control;
        const char* line = m_lines.GetAtTxt(i);
        CTxt kind, value, choices;
        strfldTxt(line, '|', 1, 0, kind);
        strfldTxt(line, '|', 4, 0, value);
        if (StrCmpNoCase(kind, "CB", 1) == 0) {
            strfldTxt(line, '|', 5, 0, choices);
            FillCombo(control, value, choices);
        } else if (StrCmpNoCase(kind, "Edit", 1) == 0) {
            SetWindowTextA(control, value);
        }
    }
    // The form comes to the front with its first field focused. (It takes no mouse capture: a
    // capture held by a disabled owner would leave the mouse with a window that takes no input.)
    SetForegroundWindow(m_hWnd);
    SetFocus(firstField ? firstField : m_hWnd);
    return 1;
}

void CDlgDyn::OnOK() {
    m_lines.RemoveAll();
    // The whole id range is tried because ids can have gaps. If 1001 and 1003 exist but 1002 does
    // not, their texts become entries 0 and 1.
    for (unsigned id = kFirstField; id <= kLastField; ++id) {
        HWND control = GetDlgItem(static_cast<int>(id));
        if (control) m_lines.Add(TextOf(control));
    }
    EndDialog(1);
}

void CDlgDyn::OnCancel() { EndDialog(2); }
