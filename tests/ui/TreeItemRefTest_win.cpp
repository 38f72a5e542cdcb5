// Tree item references on a real tree-view control.
#include "HostWindow.h"
#include "win/WinTestSupport.h"
#include "ui/TreeItemRef.h"
#include <cstring>
#include <string>

using namespace uitest;

namespace {
class TreeItems : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked for here
        // before any window is made.
        if (IsSkipped()) return;
        host = std::make_unique<HostWindow>();
        ASSERT_TRUE(tree.Create(WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS, RECT{10, 10, 300, 250},
                                host->GetHwnd(), 1001));
    }
    // Copies into a std::string, so that the tests compare contents and not pointers.
    std::string Text(const CTreeItemRef& item) { return static_cast<const char*>(item.GetText()); }

    // Members are destroyed in reverse order, so the tree object goes before the window that is
    // its parent. Swapping the two would turn that round.
    std::unique_ptr<HostWindow> host;
    CTreeCtrl tree;
};
}  // namespace

TEST_F(TreeItems, EmptyTreeAndLeavesGiveNullItems) {
    EXPECT_TRUE(CTreeItemRef::FromRoot(&tree).IsNull());
    EXPECT_TRUE(CTreeItemRef::FromRoot(nullptr).IsNull());
    CTreeItemRef root = CTreeItemRef::FromRoot(&tree).AddChild("Root", 0);  // null item: root level
    ASSERT_FALSE(root.IsNull());
    EXPECT_EQ(root.m_hItem, CTreeItemRef::FromRoot(&tree).m_hItem);
    EXPECT_EQ(&tree, root.m_pTree);
    // The root has no children yet, so asking for its first child gives a null item rather than an
    // error.
    EXPECT_TRUE(CTreeItemRef::FromChild(&tree, root.m_hItem).IsNull());
    EXPECT_EQ("", Text(CTreeItemRef{}));
}

TEST_F(TreeItems, ChildrenInOrderWithTheirImages) {
    CTreeItemRef root = CTreeItemRef{nullptr, &tree}.AddChild("Root", 0);
    CTreeItemRef b = root.AddChild("B", 2);
    CTreeItemRef d = root.AddChild("D", -1);
    // Added out of order on purpose of the check: B and D go to the end, A is put first and C
    // directly after B, which must read as ABCD.
    root.InsertChild("A", 1, TVI_FIRST);
    root.InsertChild("C", 3, b.m_hItem);
    std::string order;
    // FromChild gives the first child and TVGN_NEXT the following sibling; the null item after the
    // last one ends the loop.
    for (CTreeItemRef item = CTreeItemRef::FromChild(&tree, root.m_hItem); !item.IsNull();
         item = CTreeItemRef::FromNext(&tree, item.m_hItem, TVGN_NEXT))
        order += Text(item);
    EXPECT_EQ("ABCD", order);
    // Starts from a value that no item has, so an output left unwritten shows up.
    int image = -5, selected = -5;
    ASSERT_TRUE(tree.GetItemImage(b.m_hItem, image, selected));
    EXPECT_EQ(2, image);
    // The one number given to AddChild sets both the normal and the selected image.
    EXPECT_EQ(2, selected);
    // Image -1 sets no image: the control's default.
    ASSERT_TRUE(tree.GetItemImage(d.m_hItem, image, selected));
    EXPECT_EQ(0, image);
    EXPECT_EQ(0, selected);
    EXPECT_EQ(root.m_hItem, CTreeItemRef::FromNext(&tree, d.m_hItem, TVGN_PARENT).m_hItem);

    CTreeItemRef copy;
    copy = d;
    copy = copy;
    EXPECT_EQ(d.m_hItem, copy.m_hItem);
    EXPECT_EQ(d.m_pTree, copy.m_pTree);
}

TEST_F(TreeItems, WholeTextOfLongItems) {
    CTreeItemRef root = CTreeItemRef{nullptr, &tree}.AddChild("Root", 0);
    // Lengths on both sides of 256, and far beyond, show that no fixed buffer cuts the text. The
    // differing last letter marks the true end.
    for (size_t length : {255u, 256u, 1000u, 5000u}) {
        std::string text(length, 'x');
        text[length - 1] = 'E';
        CTreeItemRef item = root.AddChild(text.c_str(), 1);
        EXPECT_EQ(text, Text(item)) << length;
    }
}

TEST_F(TreeItems, HitTestFindsTheItemUnderAPoint) {
    CTreeItemRef root = CTreeItemRef{nullptr, &tree}.AddChild("Root", 0);
    CTreeItemRef child = root.AddChild("Child", 1);
    // The child of a collapsed item is not visible, and TVM_GETITEMRECT fails for such items.
    SendMessageW(tree.GetHwnd(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root.m_hItem));
    RECT rc = {};
    std::memcpy(&rc, &child.m_hItem, sizeof child.m_hItem);  // the item goes in, its rectangle comes out
    ASSERT_TRUE(SendMessageW(tree.GetHwnd(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc)));
    unsigned flags = 0;
    // TRUE above asked for the rectangle of the text alone, so its middle lies on the label.
    CTreeItemRef hit = CTreeItemRef::FromHitTest(&tree, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, &flags);
    EXPECT_EQ(child.m_hItem, hit.m_hItem);
    EXPECT_TRUE(flags & TVHT_ONITEMLABEL);
    // The control is 240 pixels high and shows two rows, so y 230 is inside it but under no item.
    hit = CTreeItemRef::FromHitTest(&tree, 5, 230, &flags);  // below the items
    EXPECT_TRUE(hit.IsNull());
    EXPECT_TRUE(flags & TVHT_NOWHERE);
}

TEST_F(TreeItems, InsertFromAStructure) {
    TVINSERTSTRUCTA insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>("Inserted");
    CTreeItemRef item = CTreeItemRef::FromInsert(&tree, &insert);
    ASSERT_FALSE(item.IsNull());
    EXPECT_EQ("Inserted", Text(item));
    // A null structure gives a null item.
    EXPECT_TRUE(CTreeItemRef::FromInsert(&tree, nullptr).IsNull());
}
