/*
 * Wraps tree-view calls so that they answer item references. The lookups by relation go through
 * FromNext and the insertions through FromInsert, which check for a null tree; a call that finds
 * or inserts nothing still keeps the tree pointer, beside a null item.
 */
#include "ui/TreeItemRef.h"

CTreeItemRef CTreeItemRef::FromRoot(CTreeCtrl* tree) { return FromNext(tree, nullptr, TVGN_ROOT); }

CTreeItemRef CTreeItemRef::FromNext(CTreeCtrl* tree, HTREEITEM item, UINT code) {
    return CTreeItemRef{tree ? tree->GetNextItem(item, code) : nullptr, tree};
}

CTreeItemRef CTreeItemRef::FromChild(CTreeCtrl* tree, HTREEITEM item) { return FromNext(tree, item, TVGN_CHILD); }

CTreeItemRef CTreeItemRef::FromInsert(CTreeCtrl* tree, const TVINSERTSTRUCTA* insert) {
    return CTreeItemRef{tree && insert ? tree->InsertItem(*insert) : nullptr, tree};
}

CTreeItemRef CTreeItemRef::FromHitTest(CTreeCtrl* tree, int x, int y, unsigned* flags) {
    UINT hit = 0;
    HTREEITEM item = tree ? tree->HitTest(POINT{x, y}, &hit) : nullptr;
    // Without a tree this stores 0, so the caller's variable is set either way.
    if (flags) *flags = hit;
    return CTreeItemRef{item, tree};
}

CTreeItemRef CTreeItemRef::InsertChild(const char* text, int image, HTREEITEM insertAfter) const {
    TVINSERTSTRUCTA insert = {};
    insert.hParent = m_hItem;  // null: the root level
    insert.hInsertAfter = insertAfter;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>(text ? text : "");
    if (image != -1) {
        insert.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        insert.item.iImage = image;
        // A selected item is drawn with this second index; the same value keeps its picture
        // unchanged on selection.
        insert.item.iSelectedImage = image;
    }
    return FromInsert(m_pTree, &insert);
}

CTxt CTreeItemRef::GetText() const {
    if (!m_pTree) {
        CTxt empty;
        empty.MakeEmpty();
        return empty;
    }
    return m_pTree->GetItemText(m_hItem);
}
