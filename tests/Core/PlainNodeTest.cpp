/*
 * Builds, searches, reorders, walks and deletes trees of PlainNode objects held by a
 * RootPlainNode. The owner lists its nodes under ids counted from 1, and a parent lists its
 * children by id. Many checks turn on these two lists drifting apart: an unlinked child still
 * exists in the owner, and a deleted node can leave its id behind under the root node. Tree sets
 * the owner on the root node, which must come before the first AddNode, and shows child lists as
 * short strings. Visits records the path of a walk and steers it by its answers, while LogRecorder
 * catches the lines that calls write to the log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Core/PlainNode.h"
#include "SettingsTestSupport.h"
#include "TempFolder.h"
#include "XMLTestSupport.h"

namespace {
// A tree owned by root: the root node with the children given by tag, each built with AddNode.
class Tree {
public:
    // Gives the root node its owner; otherwise AddNode would return null and Add would use it.
    Tree() { root.GetRootNode().SetRootPlain(&root); }
    PlainNode* Add(PlainNode* parent, const char* tag, const char* content = nullptr) {
        PlainNode* node = parent->AddNode();
        node->SetTag(tag);
        if (content) node->SetContent(content);
        return node;
    }
    PlainNode* Top() { return &root.GetRootNode(); }
    // The tags of a node's children in order ("-" for an id whose node is gone).
    std::string Children(const PlainNode* node) const {
        // GetNumChildren also counts the slots of deleted children, so GetChild can return null
        // inside the range.
        std::string tags;
        for (int i = 0; i < node->GetNumChildren(); ++i) {
            const PlainNode* child = node->GetChild(i);
            if (i) tags += ' ';
            tags += child ? static_cast<const char*>(child->GetTag()) : "-";
        }
        return tags;
    }
    RootPlainNode root;
};

// Walk order of IterateNodes as "tag tag ...".
struct Visits {
    std::string order;
    // Answers of 1 are added up in the result of the walk, and with ITER_STOP_AT_HIT the first one
    // ends it.
    std::string hitTag;  // tag whose nodes answer 1
    std::string failTag; // tag whose nodes answer -1
    // The walk hands back its two user pointers: the first is the Visits object, the second is not
    // used. The tag is noted before the answer is chosen, so a node that fails or stops the walk
    // is still listed.
    static int Visit(PlainNode* node, void* self, void*) {
        auto* v = static_cast<Visits*>(self);
        const std::string tag = static_cast<const char*>(node->GetTag());
        if (!v->order.empty()) v->order += ' ';
        v->order += tag;
        // An unset failTag equals an empty tag, so a node without a tag answers -1 here. Trees
        // walked with Visits need a tag on each node visited.
        if (tag == v->failTag) return -1;
        return tag == v->hitTag ? 1 : 0;
    }
};

// The arguments point to the elements of the array sorted, which are node pointers themselves,
// hence the second level of indirection. Nodes are used without a null check, so a sort must not
// pass the slot of a deleted child.
int ByTag(const void* a, const void* b) {
    const PlainNode* x = *static_cast<PlainNode* const*>(a);
    const PlainNode* y = *static_cast<PlainNode* const*>(b);
    return std::strcmp(x->GetTag(), y->GetTag());
}
}  // namespace

TEST(PlainNode, BuildingNeedsTheOwnerOnTheRootNode) {
    LogRecorder logged;
    // Made without Tree, as the first checks need a root node that has no owner yet.
    RootPlainNode root;
    EXPECT_EQ(root.GetNumNode(), 0);
    // Ids start at 1, so 0 names no node in the list.
    EXPECT_EQ(root.GetNode(0), nullptr);
    EXPECT_EQ(root.GetNode(1), nullptr);
    EXPECT_EQ(root.GetRootNode().AddNode(), nullptr);
    EXPECT_EQ(root.GetRootNode().InsertChild(0, 1), nullptr);
    EXPECT_TRUE(logged.Contains("PlainNode|0|Missing m_pRootPlain!"));

    root.GetRootNode().SetRootPlain(&root);
    PlainNode* a = root.GetRootNode().AddNode();
    PlainNode* b = root.GetRootNode().AddNode();
    PlainNode* c = root.GetRootNode().AddNode();
    ASSERT_TRUE(a && b && c);
    const PlainNode* nodes[] = {a, b, c};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(nodes[i]->GetPlainID(), i + 1);
        // Parent id 0 stands for the root node, which is outside the owner's list; that is why
        // GetParent gives null for its children.
        EXPECT_EQ(nodes[i]->GetParentID(), 0u);
        // Nest is not the depth: these three siblings get 1, 2 and 3, the same as their ids.
        EXPECT_EQ(nodes[i]->GetNest(), i + 1);
        EXPECT_EQ(nodes[i]->GetParent(), nullptr);
        EXPECT_EQ(root.GetNode(i + 1), nodes[i]);
    }
    // The second argument picks the side: 1 inserts before the child at the index, 0 after it. The
    // new node gets the next id, 4, although it stands first, so ids tell the order of creation
    // and not the position.
    PlainNode* d = root.GetRootNode().InsertChild(0, 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetPlainID(), 4u);
    EXPECT_EQ(root.GetChild(0), d);
    // Index 0 is d by now, so the order becomes d, e, a, b, c.
    PlainNode* e = root.GetRootNode().InsertChild(0, 0);  // after the first
    EXPECT_EQ(root.GetChild(1), e);
    EXPECT_EQ(root.GetNumChildren(), 5);
    EXPECT_EQ(root.GetNumNode(), 5);
}

TEST(PlainNode, SiblingsAndChildren) {
    LogRecorder logged;
    Tree t;
    PlainNode* sect = t.Add(t.Top(), "Section");
    PlainNode* first = t.Add(sect, "Param", "  A b\r\n\tc ");
    PlainNode* last = t.Add(sect, "Param", "other");
    EXPECT_EQ(first->GetParent(), sect);
    EXPECT_EQ(sect->GetChildIdx(last), 1);
    EXPECT_EQ(sect->FindChild(t.Top()), -1);

    // The same side rule as InsertChild, but seen from the node itself: 1 is before it, 0 after
    // it.
    PlainNode* before = first->InsertSibling(1);
    PlainNode* after = first->InsertSibling(0);
    ASSERT_TRUE(before && after);
    before->SetTag("Before");
    after->SetTag("After");
    EXPECT_EQ(t.Children(sect), "Before Param After Param");
    EXPECT_EQ(before->GetParent(), sect);

    // Children of the root node have no parent node; a node its parent does not list is refused.
    EXPECT_EQ(sect->InsertSibling(1), nullptr);
    EXPECT_TRUE(logged.Contains("PlainNode|0|No Parent!"));
    // AddNodeToRootList records the parent's id in the new node but does not enter the node in
    // that parent's child list, so InsertSibling finds no position to insert at.
    PlainNode* stray = t.root.AddNodeToRootList(sect->GetPlainID());
    EXPECT_EQ(stray->InsertSibling(1), nullptr);
    EXPECT_TRUE(logged.Contains("PlainNode|0|Corrupted Child list!"));

    // Content compares without CR, LF, tab and blanks, tag and text ignoring case.
    EXPECT_EQ(sect->FindChild("param", "ABC"), first);
    EXPECT_EQ(sect->FindChild("PARAM", "Other"), last);
    // A null text matches on the tag alone and gives the first such child.
    EXPECT_EQ(sect->FindChild("param", nullptr), first);
    // Only the stored content is stripped, not the text searched for: "A b c" is compared with
    // "Abc" and cannot match.
    EXPECT_EQ(sect->FindChild("param", "A b c"), nullptr);

    // This only unlinks the child, so a second call no longer finds it and gives -1.
    EXPECT_EQ(sect->DeleteChild(before), 0);
    EXPECT_EQ(sect->DeleteChild(before), -1);
    EXPECT_EQ(t.Children(sect), "Param After Param");
    EXPECT_EQ(t.root.GetNode(before->GetPlainID()), before);  // the node itself stays
    EXPECT_EQ(sect->GetChild(3), nullptr);
    EXPECT_EQ(sect->GetNumDesc(), 3);
    // The section and its three children. The unlinked node and stray are still in the owner's
    // list, but counting follows the child lists and does not reach them.
    EXPECT_EQ(t.Top()->GetNumDesc(), 4);
    EXPECT_EQ(t.Top()->FindTag("after"), after);
    // Two nodes have this tag; the one earlier in the child order is returned.
    EXPECT_EQ(t.Top()->FindTag("PARAM"), first);
    EXPECT_EQ(t.Top()->FindTag("Missing"), nullptr);
}

TEST(PlainNode, Attributes) {
    Tree t;
    PlainNode* n = t.Add(t.Top(), "Param");
    n->AddAttr("Name", "Speed");
    // The number getters read up to the first character that does not fit: "42x" gives 42, and
    // "ff00;x" gives 0xff00.
    n->AddAttr("Dflt", "42x");
    n->AddAttr("Color", "ff00;x");
    // A repeated name is added and does not replace the first. Lookups ignore case and return the
    // earlier one, "Speed"; this one is reached by its index 3.
    n->AddAttr("name", "second");
    EXPECT_EQ(n->GetNumAttr(), 4);
    EXPECT_STREQ(n->FindAttr("NAME")->value, "Speed");
    EXPECT_EQ(n->FindAttr("Missing"), nullptr);

    int v = 7;
    EXPECT_EQ(n->GetAttrInt("dflt", &v), 0);
    EXPECT_EQ(v, 42);
    v = 7;
    // A missing attribute leaves the variable as it was, so a caller can put its default there
    // beforehand.
    EXPECT_EQ(n->GetAttrInt("Missing", &v), -1);
    EXPECT_EQ(v, 7);
    unsigned long hex = 1;
    EXPECT_EQ(n->GetAttrHex("color", &hex), 0);
    EXPECT_EQ(hex, 0xff00u);
    hex = 1;
    EXPECT_EQ(n->GetAttrHex("Missing", &hex), -1);
    EXPECT_EQ(hex, 1u);

    CTxt text("old");
    EXPECT_EQ(n->GetAttrText("name", text), 5);
    EXPECT_STREQ(text, "Speed");
    // Unlike the number getters, this one clears the output when the attribute is missing.
    EXPECT_EQ(n->GetAttrText("Missing", text), 0);
    EXPECT_STREQ(text, "");
    // Returns the number of attributes, not the length of the text as GetAttrText does.
    EXPECT_EQ(n->GetAttrList(text), 4);
    EXPECT_STREQ(text, "Name=\"Speed\", Dflt=\"42x\", Color=\"ff00;x\", name=\"second\"");

    EXPECT_STREQ(n->GetAttr(3)->value, "second");
    EXPECT_EQ(n->GetAttr(4), nullptr);
    PlainNode loose;  // a node without owner answers no attribute
    loose.AddAttr("a", "1");
    EXPECT_EQ(loose.GetAttr(0), nullptr);
    // FindAttr works without an owner, in contrast to GetAttr above.
    EXPECT_NE(loose.FindAttr("a"), nullptr);

    PlainNodeAttr copy;
    copy.name = "keep";
    copy = *n->GetAttr(0);
    EXPECT_STREQ(copy.name, "Name");
    EXPECT_STREQ(copy.value, "Speed");
}

TEST(PlainNode, MoveChildSwapsWithASibling) {
    struct Case {
        // 1 swaps with the previous sibling, 2 with the next, 3 with the first and 4 with the
        // last. It is a swap and not a shift: 3 on index 2 turns "a b c d" into "c b a d", with b
        // staying in place.
        int how;
        int index;  // of the node moved
        const char* order;
    } cases[] = {
        {1, 0, "a b c d"}, {1, 2, "a c b d"}, {2, 0, "b a c d"}, {2, 3, "a b c d"},
        {3, 2, "c b a d"}, {3, 0, "a b c d"}, {4, 1, "a d c b"}, {4, 3, "a b c d"}, {9, 1, "a b c d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.how) + " on " + std::to_string(c.index));
        Tree t;
        PlainNode* parent = t.Add(t.Top(), "p");
        for (const char* tag : {"a", "b", "c", "d"}) t.Add(parent, tag);
        // The result is 0 even if nothing moves, at either end of the list or for an unknown value
        // such as 9.
        EXPECT_EQ(t.root.MoveChild(c.how, parent->GetChild(c.index)), 0);
        EXPECT_EQ(t.Children(parent), c.order);
    }
    Tree t;
    PlainNode* top = t.Add(t.Top(), "p");
    EXPECT_EQ(t.root.MoveChild(1, top), -1);  // children of the root node have no parent node
    EXPECT_EQ(t.root.MoveChild(1, nullptr), -1);
}

TEST(PlainNode, SortAndIterate) {
    Tree t;
    PlainNode* top = t.Add(t.Top(), "top");
    PlainNode* x = t.Add(top, "x");
    t.Add(x, "x1");
    t.Add(x, "x2");
    PlainNode* hit = t.Add(top, "hit");
    t.Add(hit, "inner");
    t.Add(top, "hit");

    Visits pre;
    EXPECT_EQ(top->IterateNodes(0, Visits::Visit, &pre, nullptr), 0);
    EXPECT_EQ(pre.order, "top x x1 x2 hit inner hit");
    pre.hitTag = "hit";
    pre.order.clear();
    // The result is the sum of the answers, one for each "hit" node.
    EXPECT_EQ(top->IterateNodes(0, Visits::Visit, &pre, nullptr), 2);
    pre.order.clear();
    // Stop at the first hit: the second "hit" child is not visited.
    EXPECT_EQ(top->IterateNodes(PlainNode::ITER_STOP_AT_HIT, Visits::Visit, &pre, nullptr), 1);
    EXPECT_EQ(pre.order, "top x x1 x2 hit");

    Visits post;
    EXPECT_EQ(top->IterateNodes(PlainNode::ITER_POST_ORDER, Visits::Visit, &post, nullptr), 0);
    EXPECT_EQ(post.order, "x1 x2 x inner hit hit top");

    // A negative answer before the children skips them; the walk of the siblings goes on.
    Visits skip;
    skip.failTag = "x";
    // The -1 of x is not passed on: the walk below top still ends with 0, and only x1 and x2 are
    // missing.
    EXPECT_EQ(top->IterateNodes(0, Visits::Visit, &skip, nullptr), 0);
    EXPECT_EQ(skip.order, "top x hit inner hit");
    long sum = 0;
    // Started on x itself, the walk does return the -1 of its first visit.
    EXPECT_EQ(x->IterateNodesDescend(0, Visits::Visit, &skip, nullptr, &sum), -1);

    {
        LogRecorder logged;
        Visits logging;
        x->IterateNodes(PlainNode::ITER_LOG, Visits::Visit, &logging, nullptr);
        EXPECT_TRUE(logged.Contains("Iterate|0|Node: x1 (3)"));
    }

    // Only the direct children are reordered. The two "hit" nodes compare equal, so ByTag does not
    // settle which of them comes first.
    EXPECT_EQ(top->SortChildren(ByTag), 0);
    EXPECT_EQ(t.Children(top), "hit hit x");
}

TEST(PlainNode, DeletingNodes) {
    // Static because the functions of a local struct cannot use the ordinary local variables
    // around it.
    static int deleted;
    struct OnDelete {
        static void Fn(PlainNode*) { ++deleted; }
    };
    // A static keeps its value when the test is repeated in one process.
    deleted = 0;
    LogRecorder logged;
    Tree t;
    t.root.SetIFDelNode(OnDelete::Fn);
    // Ids follow the order of creation: keep 1, gone 2, c1 3, c2 4, sub 5, leaf 6. The log lines
    // below quote them.
    PlainNode* keep = t.Add(t.Top(), "keep");
    PlainNode* gone = t.Add(t.Top(), "gone");
    PlainNode* c1 = t.Add(gone, "c1");
    t.Add(gone, "c2");
    c1->SetDataItem(5);
    PlainNode* sub = t.Add(keep, "sub");
    t.Add(sub, "leaf");

    EXPECT_EQ(t.root.DeleteNode(gone), 0);
    // Deleting empties slots but does not close the gaps, so the other nodes keep their ids.
    // GetNumNode is therefore the highest id in use so far, not the number of living nodes.
    EXPECT_EQ(t.root.GetNumNode(), 6);
    EXPECT_EQ(t.root.GetNode(2), nullptr);
    EXPECT_EQ(t.root.GetNode(3), nullptr);
    EXPECT_EQ(t.root.GetNode(4), nullptr);
    EXPECT_EQ(deleted, 1);  // only the node with a data item
    EXPECT_TRUE(logged.Contains("XML|0|Delete Node: c1 (3)"));
    EXPECT_TRUE(logged.Contains("XML|0|Delete Node: gone (2)"));
    EXPECT_TRUE(logged.Contains("Iterate|0|Node: gone (2)"));

    // The root node keeps the id of its deleted child: its readers see an empty slot.
    EXPECT_EQ(t.root.GetNumChildren(), 2);
    EXPECT_EQ(t.root.GetChild(1), nullptr);
    EXPECT_EQ(t.Children(t.Top()), "keep -");
    Visits all;
    // Set before the walk: with an empty tag the root node would match the empty failTag, answer
    // -1 and have its children skipped.
    t.Top()->SetTag("root");
    EXPECT_EQ(t.Top()->IterateNodes(0, Visits::Visit, &all, nullptr), 0);
    EXPECT_EQ(all.order, "root keep sub leaf");
    EXPECT_EQ(t.Top()->GetNumDesc(), 3);
    EXPECT_EQ(t.Top()->FindTag("gone"), nullptr);
    EXPECT_EQ(t.Top()->FindChild("gone", nullptr), nullptr);
    // ByTag would fail on a null node, so this also shows that the empty slot is kept away from
    // it.
    EXPECT_EQ(t.Top()->SortChildren(ByTag), 0);
    EXPECT_EQ(t.Children(t.Top()), "keep -");
    t.Top()->ShowCh();
    EXPECT_TRUE(logged.Contains("Nodes|1|[ 1] NULL"));
    EXPECT_TRUE(logged.Contains("Nodes|1|[ 0] ID=1, Tag=keep, Attr=0, Ch=1"));

    // A child of a node leaves its parent's list.
    EXPECT_EQ(t.root.DeleteNode(sub), 0);
    EXPECT_EQ(keep->GetNumChildren(), 0);

    // The root node, a null node and a node of another owner are refused.
    EXPECT_EQ(t.root.DeleteNode(t.Top()), -1);
    EXPECT_EQ(t.root.DeleteNode(nullptr), -1);
    Tree other;
    PlainNode* foreign = other.Add(other.Top(), "foreign");
    // Both trees have a node with id 1, keep here and foreign there, so the id alone cannot tell
    // whose node it is.
    EXPECT_EQ(t.root.DeleteNode(foreign), -1);
    EXPECT_EQ(other.root.GetNode(1), foreign);

    // Releasing keeps the root node's tag and content but drops its owner.
    t.Top()->SetContent("text");
    // With the owner gone, SetRootPlain has to be called again before new nodes can be added.
    t.root.ReleaseAllNodes();
    EXPECT_EQ(t.root.GetNumNode(), 0);
    EXPECT_STREQ(t.Top()->GetTag(), "root");
    EXPECT_STREQ(t.Top()->GetContent(), "text");
    EXPECT_EQ(t.Top()->GetRootPlain(), nullptr);
    EXPECT_EQ(t.Top()->GetNumChildren(), 0);
}

TEST(PlainNode, ShowNodesWritesTheListBesideTheProgram) {
    TempFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    // Nodes.txt goes to the current folder, so the test moves into a temporary one first.
    std::filesystem::current_path(folder.Path());
    Tree t;
    PlainNode* a = t.Add(t.Top(), "Section", "line");
    a->AddAttr("Name", "Main");
    a->SetDataItem(7);
    PlainNode* gone = t.Add(a, "Gone");
    t.Add(a, "AVeryLongTagNameOfMoreThan24Chars");
    // The deleted node had id 2, so the numbers in the list jump from 1 to 3.
    t.root.DeleteNode(gone);
    t.root.ShowNodes(0);
    const std::string text = ReadWholeFile(folder.File("Nodes.txt"));
    // The old folder is restored before the comparison, so that the process is out of the
    // temporary folder when that is destroyed.
    std::filesystem::current_path(before);
    // Tags fill a column of 24 characters: "Section" is padded and the long tag is cut after
    // "MoreTh". Attributes follow on lines of their own.
    EXPECT_EQ(text,
              "   1. Section                  (Parent=0, Nest=1, Attr=1, Data=7), Content=\"line\"\r\n"
              "      Name=\"Main\"\r\n"
              "   3. AVeryLongTagNameOfMoreTh (Parent=1, Nest=3, Attr=0, Data=0), Content=\"\"\r\n");
}
