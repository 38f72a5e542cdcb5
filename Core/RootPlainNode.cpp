// RootPlainNode: the owned node list, the flat-list searches, moving, deleting and the node dump.
#include "Core/PlainNode.h"

#include <cstring>
#include <utility>

#include "Core/AsciiChar.h"
#include "Core/Launch.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"

namespace {
// Start size and growth step of the list, and the length from which AddNodeToRootList doubles it.
constexpr int kNodeListGrowth = 50;

// The range of list positions of a search: from .. to - 1, to <= 0 meaning the end.
void SearchRange(int count, int& from, int& to) {
    if (from < 0) from = 0;
    if (to <= 0 || to > count) to = count;
}
}  // namespace

RootPlainNode::RootPlainNode() { m_nodes.SetSizeInit(kNodeListGrowth, kNodeListGrowth); }

RootPlainNode::~RootPlainNode() { ReleaseAllNodes(); }

void RootPlainNode::ReleaseAllNodes() {
    // Slots of deleted nodes are null, which delete accepts.
    for (int i = 0; i < m_nodes.GetSize(); ++i) delete m_nodes[i];
    m_nodes.RemoveAll();
    ReleaseHtmlTags();
    m_rootNode.ResetNode();
}

// Nodes and compact tags share one numbering, and either list may be the longer: 3 node slots and
// 10 tags give 10.
int RootPlainNode::GetNumNode() const {
    const int compact = static_cast<int>(m_htmlTags.size());
    return m_nodes.GetSize() > compact ? m_nodes.GetSize() : compact;
}

PlainNode* RootPlainNode::AddNodeToRootList(uint32_t parentId) {
    if (!MakeSlots()) return nullptr;
    auto* node = new PlainNode;
    const int count = m_nodes.GetSize();
    // A long list (an HTML page) grows by doubling: fixed steps would copy it over and over.
    if (count >= kNodeListGrowth && count == m_nodes.GetCapacity()) m_nodes.SetSize(count * 2);
    // The list owns the node only once it is stored, so a failed store frees it here.
    if (m_nodes.SetAtGrow(count, node) != 0) {
        delete node;
        return nullptr;
    }
    // An id is the list position plus one, which leaves 0 free to mean "no node".
    node->m_id = static_cast<uint32_t>(count + 1);
    // Only the parent's id is recorded; the node is not entered in any child list here.
    node->m_parentId = parentId;
    node->m_root = this;
    node->m_nest = m_rootNode.GetNest();
    return node;
}

PlainNode* RootPlainNode::GetNode(unsigned long id) const {
    if (id == 0 || id > static_cast<unsigned long>(GetNumNode())) return nullptr;
    return NodeAt(static_cast<int>(id - 1));
}

const char* RootPlainNode::GetNodeTag(uint32_t id) const {
    if (id == 0 || id > static_cast<uint32_t>(GetNumNode())) return nullptr;
    if (CompactTag(static_cast<int>(id - 1))) return HtmlTextBegin(id - 1);
    // GetNumNode may come from the longer tag list, so an id that passed the first check can still
    // lie beyond m_nodes.
    if (id > static_cast<uint32_t>(m_nodes.GetSize())) return nullptr;
    const PlainNode* node = m_nodes[static_cast<int>(id - 1)];
    return node ? static_cast<const char*>(node->m_tag) : nullptr;
}

const char* RootPlainNode::GetNodeContent(uint32_t id) const {
    const char* tag = GetNodeTag(id);
    if (!tag) return nullptr;
    if (CompactTag(static_cast<int>(id - 1))) {
        // The content is the last of the tag's texts.
        const char* content = HtmlTextEnd(id - 1) - 1;
        while (content > tag && content[-1] != 0) --content;
        // Texts "td", "abc" with their end zeros take 7 bytes: the walk starts at offset 6 and
        // stops at 3, the start of "abc". The tag's start bounds it.
        return content;
    }
    // GetNodeTag returned a text for this id, so the slot exists and holds a node.
    return static_cast<const CTxt&>(m_nodes[static_cast<int>(id - 1)]->m_content);
}

uint32_t RootPlainNode::GetNodeParentID(uint32_t id) const {
    if (!GetNodeTag(id)) return 0;
    // A compact tag keeps its parent's id in its partner field.
    if (CompactTag(static_cast<int>(id - 1))) return HtmlPartner(id - 1);
    return m_nodes[static_cast<int>(id - 1)]->m_parentId;
}

PlainNode* RootPlainNode::FindTag(const char* tag, int from, int to) const {
    // A miss is id 0, for which GetNode returns null.
    return GetNode(FindTagID(tag, from, to));
}

PlainNode* RootPlainNode::FindContent(const char* text, int from, int to) const {
    return GetNode(FindContentID(text, from, to));
}

PlainNode* RootPlainNode::FindContentTag(const char* tag, const char* text, int from, int to) const {
    return GetNode(FindContentTagID(tag, text, from, to));
}

// Positions count from 0 and ids from 1, so a found id passed as from continues right behind that
// hit: position 4 gives id 5, and from = 5 starts at the next entry.
uint32_t RootPlainNode::FindTagID(const char* tag, int from, int to) const {
    SearchRange(GetNumNode(), from, to);
    for (int i = from; i < to; ++i) {
        const char* t = GetNodeTag(static_cast<uint32_t>(i + 1));
        if (t && StrCmpNoCase(t, tag, 1) == 0) return static_cast<uint32_t>(i + 1);
    }
    return 0;
}

uint32_t RootPlainNode::FindContentID(const char* text, int from, int to) const {
    if (!text) return 0;
    SearchRange(GetNumNode(), from, to);
    for (int i = from; i < to; ++i) {
        const char* content = GetNodeContent(static_cast<uint32_t>(i + 1));
        // Line breaks and tabs are skipped but blanks count, unlike in FindContentTagID.
        if (content && StrEqualNoCaseSkipping(content, "\r\n\t", text)) return static_cast<uint32_t>(i + 1);
    }
    return 0;
}

uint32_t RootPlainNode::FindContentTagID(const char* tag, const char* text, int from, int to) const {
    SearchRange(GetNumNode(), from, to);
    // A text that starts with '<' asks for content holding the rest of it anywhere; other texts
    // must match the whole content.
    const bool contains = text && text[0] == '<';
    for (int i = from; i < to; ++i) {
        const char* t = GetNodeTag(static_cast<uint32_t>(i + 1));
        if (!t || StrCmpNoCase(t, tag, 1) != 0) continue;
        // Without a text the first node with the tag is the answer.
        if (!text) return static_cast<uint32_t>(i + 1);
        const char* content = GetNodeContent(static_cast<uint32_t>(i + 1));
        if (contains ? StrFindNoCase(content, text + 1) >= 0 : StrEqualNoCaseSkipping(content, "\r\n\t ", text))
            return static_cast<uint32_t>(i + 1);
    }
    return 0;
}

// Swaps the node with the previous (1), next (2), first (3) or last (4) child of its parent. The
// children between keep their places: 3 on the last of A, B, C gives C, B, A. -1 means no parent;
// a move that changes nothing still returns 0.
int RootPlainNode::MoveChild(int how, PlainNode* node) {
    PlainNode* parent = node ? node->GetParent() : nullptr;
    if (!parent) return -1;
    const int index = parent->FindChild(node);
    const int last = parent->GetNumChildren() - 1;
    if (index < 0) return 0;
    int other = index;
    switch (how) {
        case 1:
            other = index - 1;
            break;
        case 2:
            other = index + 1;
            break;
        case 3:
            other = 0;
            break;
        case 4:
            other = last;
            break;
        default:
            break;
    }
    // The first child has no previous one and the last no next one: other is then -1 or last + 1,
    // and nothing moves.
    if (other >= 0 && other <= last && other != index) std::swap(parent->m_childIds[index], parent->m_childIds[other]);
    return 0;
}

int RootPlainNode::DeleteNode(PlainNode* node) {
    // The root node is part of this object and nodes of another owner are not this list's to free.
    if (!node || node == &m_rootNode || node->m_id == 0 || GetNode(node->m_id) != node) return -1;
    // The parent drops its reference while the node still exists. A parent id of 0 finds no parent
    // and skips this.
    if (PlainNode* parent = GetNode(node->m_parentId)) parent->DeleteChild(node);
    long sum = 0;
    // Post-order frees the children before the node through which they are reached.
    node->IterateNodesDescend(PlainNode::ITER_POST_ORDER | PlainNode::ITER_LOG, DeleteNodeIt, this, nullptr, &sum);
    return 0;
}

// Callback of DeleteNode, run for each node of the subtree, with the owning RootPlainNode passed
// as owner.
int RootPlainNode::DeleteNodeIt(PlainNode* node, void* owner, void*) {
    auto* root = static_cast<RootPlainNode*>(owner);
    LOGTRACE("XML", 0, "Delete Node: %s (%d)", static_cast<const char*>(node->m_tag), static_cast<int>(node->m_id));
    const int slot = static_cast<int>(node->m_id) - 1;
    // The slot is emptied, not removed: the other nodes' ids are their positions and must not
    // shift.
    root->m_nodes.SetAt(slot, nullptr);
    // The compact entry of the same slot, if there is one, is marked as gone too; nodes added
    // behind the tags have none.
    if (slot < static_cast<int>(root->m_htmlTags.size())) root->m_htmlTags[static_cast<size_t>(slot)].partner = kHtmlTagGone;
    delete node;
    return 1;
}

// Writes the nodes to Nodes.txt in the current folder, replacing an earlier dump; open = 1 also
// launches the file.
void RootPlainNode::ShowNodes(int open) {
    FILE* f = std::fopen("Nodes.txt", "wb");
    if (!f) return;
    for (int i = 0; i < GetNumNode(); ++i) {
        const PlainNode* node = NodeAt(i);
        if (!node) continue;
        // The tag is padded or cut to 24 characters to keep the columns aligned.
        std::fprintf(f, "%4d. %-24.24s (Parent=%d, Nest=%d, Attr=%d, Data=%d), Content=\"%s\"\r\n",
                     static_cast<int>(node->m_id), static_cast<const char*>(node->m_tag),
                     static_cast<int>(node->m_parentId), static_cast<int>(node->m_nest), node->GetNumAttr(),
                     static_cast<int>(node->m_dataItem), static_cast<const char*>(node->m_content));
        for (int a = 0; a < node->GetNumAttr(); ++a) {
            const PlainNodeAttr* attr = node->m_attrs[a];
            std::fprintf(f, "      %s=\"%s\"\r\n", static_cast<const char*>(attr->name),
                         static_cast<const char*>(attr->value));
        }
    }
    std::fclose(f);
    // Launched only after fclose, so that the buffered text has been written out.
    if (open == 1) LaunchProgram("Nodes.txt", 1);
}
