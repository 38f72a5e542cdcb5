#pragma once
// CCfgTreeCtrl: the tree of the configuration dialog. Each item carries a small record owned by
// the control (CCfgTreeItem), which is also the item's data in the window (lParam): a clicked item
// leads back to its record and through it to the definition node or parameter record it shows.
//
// The dialog names the tree window of its template with Attach (no subclassing) and detaches it
// before deleting the control, so the window's items die with the dialog's window.
#include "Core/DataValue.h"
#include "Core/PtrArray.h"
#include "ui/TreeItemRef.h"

class CDlgCfg;

class CCfgTreeItem {
public:
    CCfgTreeItem() = default;
    ~CCfgTreeItem() { Release(); }
    CCfgTreeItem(const CCfgTreeItem&) = delete;
    CCfgTreeItem& operator=(const CCfgTreeItem&) = delete;

    void SetData(void* p);        // the value is created on first use
    void* GetData() const;        // null without a value or when it holds no pointer
    void SetText(const char* text);  // the item's text in the window, when there is one
    int SetItemHandle(HTREEITEM item) {
        m_item.m_hItem = item;
        return 0;
    }
    int SetTree(CTreeCtrl* tree) {
        m_item.m_pTree = tree;
        return 0;
    }
    void Release();  // frees the value; parent and control are forgotten

    CCfgTreeItem* GetParent() const { return m_parent; }
    HTREEITEM GetItemHandle() const { return m_item.m_hItem; }
    const CTreeItemRef& GetRef() const { return m_item; }

private:
    friend class CCfgTreeCtrl;
    CCfgTreeItem* m_parent = nullptr;
    CDataValue* m_value = nullptr;
    CTreeItemRef m_item;
};

class CCfgTreeCtrl : public CTreeCtrl {
public:
    CCfgTreeCtrl() = default;
    ~CCfgTreeCtrl() override;

    // Inserts text as the last child of parent's item (the last top item for null), with image as
    // image and selected image. The new record, or null (no record) when the control refuses.
    CCfgTreeItem* AddItem(const char* text, CCfgTreeItem* parent, int image);
    CCfgTreeItem* GetItemRecord(int index) const { return m_items.GetAt(index); }  // insertion order
    int GetItemCount() const { return m_items.GetSize(); }
    // Low 16 bits of how: 0 collapses the sections of the first top item; 1 also selects the first
    // section, focuses the control and expands the top item; 2 and more expand every section too.
    void ExpandTree(int how);
    // Frees every record; with a window, all its items are deleted too.
    void ReleaseItems();

    CDlgCfg* m_owner = nullptr;

private:
    CTypedPtrArray<SPtrArray, CCfgTreeItem*> m_items;  // owned
};
