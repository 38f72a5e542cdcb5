#pragma once
// A list view's texts as a user reads them: a cell, and a column's header.
#include "Core/WinPrelude.h"
#include <commctrl.h>

#include <string>

// The text a list view writes into item (an LVITEMA or LVCOLUMNA) for message.
template <class Item>
std::string ListViewText(HWND list, UINT message, WPARAM index, Item item) {
    char text[512] = {};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, message, index, reinterpret_cast<LPARAM>(&item));
    return text;
}

inline std::string ListViewCell(HWND list, int row, int column) {
    LVITEMA item = {};
    item.iSubItem = column;
    return ListViewText(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), item);
}

inline std::string ListViewHeader(HWND list, int column) {
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT;
    return ListViewText(list, LVM_GETCOLUMNA, static_cast<WPARAM>(column), col);
}
