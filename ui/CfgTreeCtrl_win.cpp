/*
 * Builds the configuration tree and keeps one heap record for each item. AddItem creates the item
 * first and then stores the record's address in it, so each leads to the other. ExpandTree touches
 * only the first top item and its direct children.
 */
#include "ui/CfgTreeCtrl.h"

#include "Core/ScopedWin.h"

void CCfgTreeItem::SetData(void* p) {
    if (!m_value) m_value = new CDataValue;
    m_value->SetPtr(p);
}

void* CCfgTreeItem::GetData() const { return m_value ? m_value->GetValPtr() : nullptr; }

void CCfgTreeItem::SetText(const char* text) {
    // The record keeps no copy of the text, so without an item and a window there is nothing to
    // change.
    if (!m_item.m_hItem || !m_item.m_pTree || !m_item.m_pTree->GetHwnd()) return;
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = m_item.m_hItem;
    item.pszText = const_cast<char*>(text ? text : "");
    SendMessageA(m_item.m_pTree->GetHwnd(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void CCfgTreeItem::Release() {
    delete m_value;
    m_value = nullptr;
    m_parent = nullptr;
    // With the tree forgotten, SetText does nothing from here on.
    m_item.m_pTree = nullptr;
}

CCfgTreeCtrl::~CCfgTreeCtrl() { ReleaseItems(); }

CCfgTreeItem* CCfgTreeCtrl::AddItem(const char* text, CCfgTreeItem* parent, int image) {
    CTreeItemRef parentRef{parent ? parent->GetItemHandle() : nullptr, this};
    CTreeItemRef added = parentRef.AddChild(text, image);
    // Tested before the allocation, so a refused item leaves no record behind.
    if (added.IsNull()) return nullptr;
    auto* record = new CCfgTreeItem;
    record->m_parent = parent;
    record->SetItemHandle(added.m_hItem);
    record->SetTree(this);
    TVITEMA item = {};
    item.mask = TVIF_PARAM;
    item.hItem = added.m_hItem;
    item.lParam = reinterpret_cast<LPARAM>(record);
    SendMessageA(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    m_items.Add(record);
    return record;
}

void CCfgTreeCtrl::ExpandTree(int how) {
    // Higher bits are dropped: 0x10002 acts as 2.
    how &= 0xFFFF;
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CTreeItemRef top = CTreeItemRef::FromRoot(this);
    if (!top.IsNull()) {
        // Sections are collapsed for every value of how, so each call starts from the same state.
        for (CTreeItemRef child = CTreeItemRef::FromChild(this, top.m_hItem); !child.IsNull();
             child = CTreeItemRef::FromNext(this, child.m_hItem, TVGN_NEXT))
            SendMsg(TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(child.m_hItem));
        if (how >= 1) {
            CTreeItemRef first = CTreeItemRef::FromChild(this, top.m_hItem);
            if (!first.IsNull()) SendMsg(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first.m_hItem));
            ::SetFocus(m_hWnd);
            SendMsg(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top.m_hItem));
        }
        if (how >= 2) {
            for (CTreeItemRef child = CTreeItemRef::FromChild(this, top.m_hItem); !child.IsNull();
                 child = CTreeItemRef::FromNext(this, child.m_hItem, TVGN_NEXT))
                SendMsg(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(child.m_hItem));
        }
        UpdateWindow(m_hWnd);
    }
    SetCursor(previous);
}

void CCfgTreeCtrl::ReleaseItems() {
    for (int i = 0; i < m_items.GetSize(); ++i) delete m_items.GetAt(i);
    m_items.RemoveAll();
    // The records are already freed, so a handler called during this deletion must not follow an
    // item's lParam.
    if (m_hWnd && ::IsWindow(m_hWnd)) DeleteAllItems();
}
