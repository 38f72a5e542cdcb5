// PlainNode: building, children, cross-linked tags and attributes.
#include "Core/PlainNode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Core/AsciiChar.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "Core/SysUtil.h"

// Builds the node tree, looks through it and keeps each node's attributes. Links are ids that the
// owning RootPlainNode turns into nodes, so a node without an owner can neither add nor reach
// others. Additions meet in NewChild, where the owner creates the node before its id enters the
// child list. Tag-list searches instead scan the ids between a node and its higher parent id.
PlainNodeAttr& PlainNodeAttr::operator=(const PlainNodeAttr& other) {
    if (this == &other) return *this;
    name = other.name.GetData() ? static_cast<const char*>(other.name) : nullptr;
    value = other.value.GetData() ? static_cast<const char*>(other.value) : nullptr;
    return *this;
}

PlainNode::~PlainNode() { ResetNode(); }

void PlainNode::ResetNode() {
    // Comes first so that the callback still sees the attributes, ids and owner. The data item is
    // zeroed below, so the destructor does not run the callback again after an explicit reset.
    if (m_dataItem != 0 && m_root && m_root->GetIFDelNode()) m_root->GetIFDelNode()(this);
    for (int i = 0; i < m_attrs.GetSize(); ++i) delete m_attrs[i];
    m_attrs.RemoveAll();
    m_childIds.clear();
    m_id = m_parentId = m_dataItem = m_nest = 0;
    m_root = nullptr;
}

// --- building

PlainNode* PlainNode::NewChild(size_t position) {
    if (!m_root) {
        LOGTRACE("PlainNode", 0, "Missing m_pRootPlain!");
        return nullptr;
    }
    m_root->GetRootNode().NestIncr();
    PlainNode* child = m_root->AddNodeToRootList(m_id);
    if (!child) return nullptr;
    // Position 11 in a list of three becomes 3, an append; unlimited, the insert iterator would
    // lie past the end.
    if (position > m_childIds.size()) position = m_childIds.size();
    m_childIds.insert(m_childIds.begin() + static_cast<std::ptrdiff_t>(position), child->m_id);
    return child;
}

PlainNode* PlainNode::AddNode() { return NewChild(m_childIds.size()); }

PlainNode* PlainNode::InsertChild(int index, int before) {
    // Index 2 gives place 2 with before 1, and place 3 with any other value.
    const int at = before == 1 ? index : index + 1;
    return NewChild(at < 0 ? 0 : static_cast<size_t>(at));
}

PlainNode* PlainNode::InsertSibling(int before) {
    if (!m_root) {
        LOGTRACE("PlainNode", 0, "Missing m_pRootPlain!");
        return nullptr;
    }
    PlainNode* parent = m_root->GetNode(m_parentId);
    // Children of the root node end here, as their parent id is 0; use InsertChild on the root
    // node for them.
    if (!parent) {
        LOGTRACE("PlainNode", 0, "No Parent!");
        return nullptr;
    }
    const int index = parent->FindChild(this);
    // DeleteChild leaves the child's parent id set, so a dropped node finds its parent here but no
    // index.
    if (index < 0) {
        LOGTRACE("PlainNode", 0, "Corrupted Child list!");
        return nullptr;
    }
    return parent->InsertChild(index, before);
}

int PlainNode::DeleteChild(PlainNode* child) {
    const int index = FindChild(child);
    if (index >= 0) m_childIds.erase(m_childIds.begin() + index);
    return index;
}

// --- children

uint32_t PlainNode::GetChildId(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_childIds.size() ? m_childIds[static_cast<size_t>(index)] : 0;
}

PlainNode* PlainNode::GetChild(unsigned long index) const {
    if (!m_root || index >= m_childIds.size()) return nullptr;
    return m_root->GetNode(m_childIds[index]);
}

int PlainNode::FindChild(const PlainNode* child) const {
    if (!child || child->m_id == 0) return -1;
    auto hit = std::find(m_childIds.begin(), m_childIds.end(), child->m_id);
    return hit == m_childIds.end() ? -1 : static_cast<int>(hit - m_childIds.begin());
}

PlainNode* PlainNode::FindChild(const char* tag, const char* text) const {
    for (size_t i = 0; i < m_childIds.size(); ++i) {
        PlainNode* child = GetChild(i);
        if (!child || StrCmpNoCase(child->m_tag, tag, 1) != 0) continue;
        if (!text || StrEqualNoCaseSkipping(child->m_content, "\r\n\t ", text)) return child;
    }
    return nullptr;
}

PlainNode* PlainNode::GetParent() const { return m_root ? m_root->GetNode(m_parentId) : nullptr; }

// Opening tag 5 with closing tag 9 gives 4; seen from tag 9 the unsigned difference would wrap,
// hence the 1.
int PlainNode::GetDiff() const { return m_parentId > m_id ? static_cast<int>(m_parentId - m_id) : 1; }

int PlainNode::GetNumDesc(int depth) const {
    int n = 0;
    for (size_t i = 0; i < m_childIds.size(); ++i) {
        if (PlainNode* child = GetChild(i)) n += 1 + child->GetNumDesc(depth + 1);
    }
    return n;
}

PlainNode* PlainNode::FindChildByTag(const char* tag) const {
    if (!m_root) return nullptr;
    // For ids 5 and 9 this reads 6, 7 and 8, at whatever nesting depth. An unmatched or closing
    // tag has a parent id below its own, so the loop does not run.
    for (uint32_t id = m_id + 1; id < m_parentId; ++id) {
        const char* t = m_root->GetNodeTag(id);
        if (t && StrCmpNoCase(t, tag, 1) == 0) return m_root->GetNode(id);
    }
    return nullptr;
}

int PlainNode::LoadChildren(const char* tag) {
    // The old list goes even when nothing is found. The nodes listed here keep their own parent
    // ids, so GetParent on them does not lead back to this node.
    m_childIds.clear();
    if (!m_root) return 0;
    for (uint32_t id = m_id + 1; id < m_parentId; ++id) {
        const char* t = m_root->GetNodeTag(id);
        if (t && StrCmpNoCase(t, tag, 1) == 0) m_childIds.push_back(id);
    }
    return GetNumChildren();
}

// --- attributes

PlainNodeAttr* PlainNode::GetAttr(unsigned long index) const {
    if (!m_root || index >= static_cast<unsigned long>(m_attrs.GetSize())) return nullptr;
    return m_attrs[static_cast<int>(index)];
}

// The node owns the result and frees it in ResetNode. A repeated name is added again, but FindAttr
// keeps answering the first.
PlainNodeAttr* PlainNode::AddAttr(const char* name, const char* value) {
    auto* attr = new PlainNodeAttr;
    attr->name = name;
    attr->value = value;
    m_attrs.Add(attr);
    return attr;
}

PlainNodeAttr* PlainNode::FindAttr(const char* name) const {
    for (int i = 0; i < m_attrs.GetSize(); ++i)
        if (StrCmpNoCase(m_attrs[i]->name, name, 1) == 0) return m_attrs[i];
    return nullptr;
}

// A value without leading digits still returns 0 and sets out to 0; only a missing attribute gives
// -1.
int PlainNode::GetAttrInt(const char* name, int* out) const {
    const PlainNodeAttr* attr = FindAttr(name);
    if (!attr) return -1;
    *out = std::atoi(attr->value);
    return 0;
}

// The number is cut to 32 bits before it widens, so a 64-bit unsigned long has a zero upper half.
int PlainNode::GetAttrHex(const char* name, unsigned long* out) const {
    const PlainNodeAttr* attr = FindAttr(name);
    if (!attr) return -1;
    *out = static_cast<uint32_t>(HexToInt(attr->value));
    return 0;
}

int PlainNode::GetAttrText(const char* name, CTxt& out) const {
    out.Empty();
    if (const PlainNodeAttr* attr = FindAttr(name)) out = static_cast<const char*>(attr->value);
    return out.GetLength();
}

int PlainNode::GetAttrList(CTxt& out) const {
    std::string list;
    for (int i = 0; i < m_attrs.GetSize(); ++i) {
        if (i > 0) list += ", ";
        list += static_cast<const char*>(m_attrs[i]->name);
        list += "=\"";
        list += static_cast<const char*>(m_attrs[i]->value);
        list += '"';
    }
    out = list.c_str();
    // The attribute count, not the text length that GetAttrText returns.
    return m_attrs.GetSize();
}
