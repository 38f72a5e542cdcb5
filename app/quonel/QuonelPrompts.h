#pragma once
// The desktop program's prompts for the position set: the system's open-file dialog, the run-time
// form and the wait cursor (positions/PosSetPrompts.h).
#include "positions/PosSetPrompts.h"

class CQuonelPrompts : public CPosSetPrompts {
public:
    int AskOpenFile(void* parent, const char* filter, const char* initialName, CTxt& path) override;
    int ShowForm(const char* caption, const CTxtArray& lines, CTxtArray& values) override;
    void WaitCursor(bool on) override;
};
