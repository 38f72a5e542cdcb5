/*
 * Links a setting and its tree item in both directions, and rewrites the item's label after a
 * value is applied.
 */
#include "ui/CfgTreeCtrl.h"
#include "ui/DlgCfgItem.h"

void CDlgCfgItem::SetTreeItem(CCfgTreeItem* item) {
    m_treeItem = item;
    if (item) item->SetData(this);
}

void CDlgCfgItem::MarkApplied() {
    if (!m_treeItem) return;
    CTxt text;
    text.Format("%s=%s*", static_cast<const char*>(m_name), static_cast<const char*>(m_enteredTxt));
    m_treeItem->SetText(text);
}
