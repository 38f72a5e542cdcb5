/*
 * Turns button commands into dialog results, so 1003 ends with 3; commands not routed here go to
 * CDialog.
 */
#include "ui/RunDialog.h"

void CRunDialog::OnCommandRange(unsigned id) { EndDialog(static_cast<INT_PTR>(id) - 1000); }

bool CRunDialog::OnCommand(const CCommand& cmd) {
    static const CCommandEntry<CRunDialog> map[] = {{KLX_CN_COMMAND, 1001, 1999, &CRunDialog::OnCommandRange}};
    return RouteCommand(*this, map, cmd) || CDialog::OnCommand(cmd);
}
