#pragma once
// CTreeCtrl: a tree-view control ("SysTreeView32"), created here or named with Attach (a dialog's
// tree, used for its operations only). Texts go through the ANSI messages.
#include "ui/Wnd.h"
#include <commctrl.h>

class CTreeCtrl : public CWnd {
public:
    // A child tree at rect of parent (parent's client coordinates).
    bool Create(DWORD style, const RECT& rect, HWND parent, UINT id);

    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        return reinterpret_cast<HTREEITEM>(SendMsg(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM InsertItem(const TVINSERTSTRUCTA& insert);  // null when the control refuses it
    HTREEITEM HitTest(POINT clientPoint, UINT* flags) const;
    CTxt GetItemText(HTREEITEM item) const;  // the whole text; empty for no item
    // Image and selected image of an item; false for no item.
    bool GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    bool DeleteAllItems() { return SendMsg(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)) != 0; }
};
