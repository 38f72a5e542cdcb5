#pragma once
// CDlgAsk: asks the user to choose one of several actions, one button each.
//
//   CDlgAsk ask;
//   ask.m_x = 100; ask.m_y = 10;
//   ask.m_lines.Add("Received new File:");
//   CTxtArray choices; choices.Add("1|&1. Merge"); choices.Add("2|&2. Replace");
//   int choice = ask.Ask("New File", &choices, 0);   // 1 or 2, 0 cancelled, -1 failed
//
// The lines are centred above the buttons. Choices are "id|caption" with ids 1 to 999; a caption
// starting with '-' is a disabled button without the '-'. The dialog is laid out from the measures
// of "MS Sans Serif" and runs modally on the caller's thread; once open it is moved to the screen
// position (m_x, m_y).
#include "ui/RunDialog.h"
#include "ui/RunDlgLayout.h"

class CDlgAsk : public CRunDialog, public CDlgAskParams {
public:
    // flag 0 adds the centring style. The chosen id; 0 for Cancel, Esc or the close box; -1 when the
    // dialog cannot be run. Enter with no button focused ends with 1, as the dialog's OK.
    int Ask(const char* caption, CTxtArray* choices, int flag);

protected:
    int OnInitDialog() override;
    void OnCancel() override;
};
