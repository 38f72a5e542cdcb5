#pragma once
// The base of the run-time dialogs (ask, form, prompt): the button commands 1001 to 1999 end the
// dialog with the identifier minus 1000. Only plain commands count (button clicks, menu items);
// the notifications of edit and combo-box fields carry other codes.
#include "ui/Dialog.h"

class CRunDialog : public CDialog {
public:
    void OnCommandRange(unsigned id);

protected:
    bool OnCommand(const CCommand& cmd) override;
};
