#pragma once
// Command routing of the window layer: commands (menu items, accelerators, button clicks and
// control notifications) and update requests (enable or check a menu item) go to the handlers of
// a table per class, in the message-map style:
//
//   bool CMyDlg::OnCommand(const CCommand& cmd) {
//       static const CCommandEntry<CMyDlg> map[] = {
//           {KLX_CN_COMMAND, 1001, 1999, &CMyDlg::OnCommandRange},
//           {EN_KILLFOCUS, 1002, 1002, &CMyDlg::OnValueKillFocus},
//       };
//       return RouteCommand(*this, map, cmd) || CDialog::OnCommand(cmd);
//   }
//
// A class routes its own table first and then hands the command to its base class (or to another
// target: a frame to its view, a view to its document).
#include "Core/WinPrelude.h"
#include <cstddef>

// The notification code of a plain command: a menu item, an accelerator or a button click.
constexpr unsigned KLX_CN_COMMAND = 0;

// One WM_COMMAND. Menu items and accelerators arrive with code KLX_CN_COMMAND and no control.
struct CCommand {
    unsigned id = 0;
    unsigned code = KLX_CN_COMMAND;
    HWND control = nullptr;
};

// An update request for one command: the handler says whether the item is enabled and checked;
// what it leaves unset stays as it is.
class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_id(id) {}
    unsigned GetId() const { return m_id; }
    void Enable(bool enabled = true) { m_enabled = enabled ? 1 : 0; }
    void SetCheck(int check = 1) { m_check = check; }  // 0 clear, 1 checked
    int GetEnabled() const { return m_enabled; }       // -1 unset
    int GetCheck() const { return m_check; }           // -1 unset
    // Applies the state to item `position` of a menu.
    void ApplyToMenu(HMENU menu, unsigned position) const;

private:
    unsigned m_id;
    int m_enabled = -1;
    int m_check = -1;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // true when a handler took the command.
    virtual bool OnCommand(const CCommand& cmd) {
        (void)cmd;
        return false;
    }
    // true when a handler set the state of the command.
    virtual bool OnUpdateCommand(CCmdUI& ui) {
        (void)ui;
        return false;
    }
    // Asks OnUpdateCommand for every command item of a menu (not for separators and submenus).
    void UpdateMenu(HMENU menu);
};

// Table entries. A command entry takes the identifiers first..last with one notification code.
template <class T>
struct CCommandEntry {
    unsigned code;
    unsigned first;
    unsigned last;
    void (T::*handler)(unsigned id);
};
// WM_NOTIFY from the controls first..last with one notification code; the handler sets the answer.
template <class T>
struct CNotifyEntry {
    unsigned code;
    unsigned first;
    unsigned last;
    void (T::*handler)(unsigned id, const NMHDR& header, LRESULT& result);
};
template <class T>
struct CUpdateEntry {
    unsigned first;
    unsigned last;
    void (T::*handler)(CCmdUI& ui);
};

template <class T, size_t N>
bool RouteCommand(T& target, const CCommandEntry<T> (&map)[N], const CCommand& cmd) {
    for (const CCommandEntry<T>& entry : map)
        if (entry.code == cmd.code && cmd.id >= entry.first && cmd.id <= entry.last) {
            (target.*entry.handler)(cmd.id);
            return true;
        }
    return false;
}

template <class T, size_t N>
bool RouteNotify(T& target, const CNotifyEntry<T> (&map)[N], const NMHDR& header, LRESULT& result) {
    unsigned id = static_cast<unsigned>(header.idFrom);
    for (const CNotifyEntry<T>& entry : map)
        if (entry.code == header.code && id >= entry.first && id <= entry.last) {
            (target.*entry.handler)(id, header, result);
            return true;
        }
    return false;
}

template <class T, size_t N>
bool RouteUpdate(T& target, const CUpdateEntry<T> (&map)[N], CCmdUI& ui) {
    for (const CUpdateEntry<T>& entry : map)
        if (ui.GetId() >= entry.first && ui.GetId() <= entry.last) {
            (target.*entry.handler)(ui);
            return true;
        }
    return false;
}
