#pragma once
// CDlgDyn: a form of labelled edit and combo-box fields laid out from text lines.
//
//   CDlgDyn form;
//   CTxtArray lines;
//   lines.Add("Edit|New Merge File Name:|20|NewFileName");
//   lines.Add("CB|Kind:|10|Daily|Minute\tDaily\tWeekly");
//   if (form.ShowForm("Enter Details", &lines, 1) == 1) ... form.m_lines holds "NewFileName", "Daily"
//
// A line is "kind|label|width in characters|value|choices": kind "Edit" or "CB" (ignoring case;
// another kind shows the label alone), choices tab-separated, the one equal to the value (ignoring
// case) selected. The caption must not be empty: the character width is measured on it.
#include "ui/RunDialog.h"
#include "ui/RunDlgLayout.h"

class CDlgDyn : public CRunDialog, public CDlgDynParams {
public:
    // centre 1 adds the centring style. 1 after "&SAVE" (m_lines then holds the field texts in field
    // order, one entry per edit or combo box), 2 after "&Cancel", Esc or the close box (m_lines
    // holds the given lines), -1 when the dialog cannot be run or the caption is empty.
    int ShowForm(const char* caption, CTxtArray* lines, int centre);

protected:
    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};
