#pragma once
// CDlgPrompt: asks for one or more values in edit or combo-box fields.
//
//   CDlgPrompt prompt;
//   CTxt value("OLD");
//   if (prompt.Prompt("Change Label", "Label (IBM):|10", &value) == 0) ... value holds the entry
//
// Definitions are tab-separated "label|width in characters|style" with style "CB" (combo box),
// "Upper", "Lower", "password" or "pwd", "Number" or none (ignoring case). The value text holds one
// tab-separated entry per field: an edit field's text, or a combo box's choices split by '|' (the
// first selected). Once open the dialog is moved to the screen position (m_x, m_y).
#include "ui/RunDialog.h"
#include "ui/RunDlgLayout.h"

// The value text after a cancelled prompt.
constexpr const char* KLX_PROMPT_CANCELLED = "User cancelled";

class CDlgPrompt : public CRunDialog, public CDlgPromptParams {
public:
    // 0 after the save button (value then holds the fields' texts joined by tabs); -1 after Cancel,
    // Esc, or when the dialog cannot be run (value then holds "User cancelled").
    int Prompt(const char* caption, const char* definitions, CTxt* value);

protected:
    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};
