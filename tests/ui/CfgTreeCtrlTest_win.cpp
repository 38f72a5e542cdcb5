// The configuration tree on a real tree-view control: records owned by the control, found from the
// items, and the three ways of expanding.
#include "HostWindow.h"
#include "win/WinTestSupport.h"
#include "ui/CfgTreeCtrl.h"

using namespace uitest;

namespace {
// Each test starts from the same five-item tree on a real control: Top, then S1 and S2 under it,
// each with one "p=1" leaf. The tests change it through the control's methods and then compare its
// records with what the window itself answers to tree-view messages.
class CfgTree : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip in the base SetUp only returns to here, so without this check the windows would
        // still be created.
        if (IsSkipped()) return;
        host = std::make_unique<HostWindow>();
        ASSERT_TRUE(tree.Create(WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS, RECT{10, 10, 300, 250},
                                host->GetHwnd(), 1001));
        top = tree.AddItem("Top", nullptr, 0);
        for (const char* name : {"S1", "S2"}) {
            CCfgTreeItem* section = tree.AddItem(name, top, 1);
            sections.push_back(section);
            // The leaf gives the section something to expand; a tree view does not set the
            // expanded state on an item without children.
            tree.AddItem("p=1", section, 2);
        }
    }
    bool Expanded(CCfgTreeItem* item) {
        return (tree.SendMsg(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item->GetItemHandle()), TVIS_EXPANDED) &
                TVIS_EXPANDED) != 0;
    }
    HTREEITEM Selected() { return tree.GetNextItem(nullptr, TVGN_CARET); }

    // Declared before the tree so that it is destroyed after it, as members go in reverse order.
    std::unique_ptr<HostWindow> host;
    CCfgTreeCtrl tree;
    CCfgTreeItem* top = nullptr;
    std::vector<CCfgTreeItem*> sections;
};
}  // namespace

TEST_F(CfgTree, RecordsAreTheItemsDataInInsertionOrder) {
    // One top, two sections and two leaves make five, so the valid indexes are 0 to 4 and both 5
    // and -1 must give null.
    ASSERT_EQ(5, tree.GetItemCount());
    EXPECT_EQ(top, tree.GetItemRecord(0));
    EXPECT_EQ(nullptr, tree.GetItemRecord(5));
    EXPECT_EQ(nullptr, tree.GetItemRecord(-1));
    EXPECT_EQ(top, sections[1]->GetParent());
    EXPECT_EQ(nullptr, top->GetParent());

    TVITEMA item = {};
    item.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = sections[0]->GetItemHandle();
    ASSERT_TRUE(tree.SendMsg(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(sections[0], reinterpret_cast<CCfgTreeItem*>(item.lParam));
    // The 1 passed to AddItem for a section arrives as both the normal and the selected image.
    EXPECT_EQ(1, item.iImage);
    EXPECT_EQ(1, item.iSelectedImage);

    int a = 1, b = 2;
    EXPECT_EQ(nullptr, top->GetData());
    top->SetData(&a);
    top->SetData(&b);
    EXPECT_EQ(&b, top->GetData());
    sections[0]->SetText("Renamed");
    EXPECT_STREQ("Renamed", tree.GetItemText(sections[0]->GetItemHandle()));
}

TEST_F(CfgTree, ExpandTreeCollapsesSelectsAndOpens) {
    // Both sections are opened first, so that finding them closed afterwards proves the collapse.
    for (CCfgTreeItem* s : sections) tree.SendMsg(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(s->GetItemHandle()));
    tree.ExpandTree(0x10000);  // only the low 16 bits count: 0
    EXPECT_FALSE(Expanded(sections[0]));
    EXPECT_FALSE(Expanded(sections[1]));
    EXPECT_NE(sections[0]->GetItemHandle(), Selected());

    tree.ExpandTree(1);
    EXPECT_TRUE(Expanded(top));
    EXPECT_FALSE(Expanded(sections[0]));
    EXPECT_EQ(sections[0]->GetItemHandle(), Selected());
    EXPECT_EQ(tree.GetHwnd(), GetFocus());

    tree.ExpandTree(2);
    EXPECT_TRUE(Expanded(sections[0]));
    EXPECT_TRUE(Expanded(sections[1]));
}

TEST_F(CfgTree, ReleaseEmptiesRecordsAndWindow) {
    tree.ReleaseItems();
    EXPECT_EQ(0, tree.GetItemCount());
    // Asks the window itself, since the count above comes from the control object.
    EXPECT_EQ(0, tree.SendMsg(TVM_GETCOUNT));

    // A control that only names no window frees its records and sends nothing.
    CCfgTreeCtrl detached;
    HWND window = tree.GetHwnd();
    detached.Attach(window);
    detached.AddItem("Kept", nullptr, 0);
    ASSERT_EQ(1, detached.GetItemCount());
    detached.Detach();
    detached.ReleaseItems();
    EXPECT_EQ(0, detached.GetItemCount());
    // The item added while attached is still in the window, though its record is gone.
    EXPECT_EQ(1, tree.SendMsg(TVM_GETCOUNT));
    EXPECT_EQ(nullptr, detached.AddItem("No window", nullptr, 0));
}
