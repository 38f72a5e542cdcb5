/*
 * Brings a menu's items up to date: each item's command id is put to OnUpdateCommand, and the
 * states left in the CCmdUI are applied by position when it answers true.
 */
#include "ui/CmdTarget.h"

void CCmdUI::ApplyToMenu(HMENU menu, unsigned position) const {
    // A negative state leaves that side of the item as it is.
    if (m_enabled >= 0) EnableMenuItem(menu, position, MF_BYPOSITION | (m_enabled ? MF_ENABLED : MF_GRAYED));
    if (m_check >= 0) CheckMenuItem(menu, position, MF_BYPOSITION | (m_check ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdTarget::UpdateMenu(HMENU menu) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        UINT id = GetMenuItemID(menu, i);
        // Submenus answer -1 and separators 0: neither is a command.
        if (id == 0 || id == static_cast<UINT>(-1)) continue;
        CCmdUI ui(id);
        if (OnUpdateCommand(ui)) ui.ApplyToMenu(menu, static_cast<unsigned>(i));
    }
}
