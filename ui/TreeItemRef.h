#pragma once
// CTreeItemRef: one item of a tree-view control together with its control, so that walking and
// filling a tree read as operations on items. A plain value: it owns neither the item nor the
// control, and copies refer to the same item. A null item means "no item".
#include "ui/TreeCtrl.h"

class CTreeItemRef {
public:
    HTREEITEM m_hItem = nullptr;
    CTreeCtrl* m_pTree = nullptr;

    static CTreeItemRef FromRoot(CTreeCtrl* tree);  // the first root item
    // The item in relation code (TVGN_NEXT, TVGN_PARENT, TVGN_CARET, ...) to item.
    static CTreeItemRef FromNext(CTreeCtrl* tree, HTREEITEM item, UINT code);
    static CTreeItemRef FromChild(CTreeCtrl* tree, HTREEITEM item);  // the first child
    static CTreeItemRef FromInsert(CTreeCtrl* tree, const TVINSERTSTRUCTA* insert);
    // The item under the client point (x, y); flags receives the hit-test flags.
    static CTreeItemRef FromHitTest(CTreeCtrl* tree, int x, int y, unsigned* flags);

    // A child of this item (at the root level for a null item) after insertAfter (an item, or
    // TVI_FIRST, TVI_LAST, TVI_SORT); image -1 leaves the images to the control's default.
    CTreeItemRef InsertChild(const char* text, int image, HTREEITEM insertAfter) const;
    CTreeItemRef AddChild(const char* text, int image) const { return InsertChild(text, image, TVI_LAST); }
    CTxt GetText() const;  // the whole text; empty without an item
    bool IsNull() const { return m_hItem == nullptr; }
};
