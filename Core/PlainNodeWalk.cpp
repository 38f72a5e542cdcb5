// PlainNode: walking a subtree, sorting and listing the children.
#include "Core/PlainNode.h"

#include "Core/Log.h"
#include "Core/StrUtil.h"

// Searches depth first, the node itself before its children, and returns the first hit in that
// order, or null if there is none.
PlainNode* PlainNode::FindTag(const char* tag) {
    if (StrCmpNoCase(m_tag, tag, 1) == 0) return this;
    for (size_t i = 0; i < m_childIds.size(); ++i) {
        PlainNode* child = GetChild(i);
        // An id can outlive its node; GetChild then gives null and the search goes on with the
        // next id.
        if (!child) continue;
        if (PlainNode* hit = child->FindTag(tag)) return hit;
    }
    return nullptr;
}

// Results above zero are added to *sum. In pre-order a negative result skips the node's children,
// and the node must survive its own callback because its child list is read afterwards.
int PlainNode::IterateNodesDescend(unsigned short flags, IterateFn fn, void* a, void* b, long* sum) {
    if (flags & ITER_LOG) LOGTRACE("Iterate", 0, "Node: %s (%d)", static_cast<const char*>(m_tag), static_cast<int>(m_id));
    if (!(flags & ITER_POST_ORDER)) {
        const int result = fn(this, a, b);
        if (result < 0) return result;
        if (result > 0) {
            *sum += result;
            if (flags & ITER_STOP_AT_HIT) return result;
        }
    }
    // Each child is looked up when its turn comes: a callback may delete nodes on the way.
    for (size_t i = 0; i < m_childIds.size(); ++i) {
        PlainNode* child = GetChild(i);
        if (!child) continue;
        // The child starts its own sum at 0, so a positive value means a hit below. A negative
        // result is lost here, so it does not stop the siblings: results 1 for the parent and 2
        // and -1 for its children add up to 3.
        const long childSum = child->IterateNodes(flags, fn, a, b);
        if (childSum > 0) {
            *sum += childSum;
            // In post-order this returns before the node's own callback, so the ancestors of a hit
            // are not called.
            if (flags & ITER_STOP_AT_HIT) return static_cast<int>(childSum);
        }
    }
    if (flags & ITER_POST_ORDER) {
        // The callback may delete this node: nothing of it is touched afterwards.
        const int result = fn(this, a, b);
        if (result > 0) *sum += result;
        return result;
    }
    return 0;
}

long PlainNode::IterateNodes(unsigned short flags, IterateFn fn, void* a, void* b) {
    long sum = 0;
    IterateNodesDescend(flags, fn, a, b, &sum);
    return sum;
}

// Sorts the direct children only, through their pointers, then rebuilds the id list. With ids 7, 9
// and 3, where 9 has no node and 3 sorts before 7, the result is 3, 7, 9.
int PlainNode::SortChildren(CompareFn compare) {
    if (m_childIds.size() < 2) return 0;
    CTypedPtrArray<SPtrArray, PlainNode*> nodes;
    std::vector<uint32_t> gone;  // ids whose node no longer exists stay behind the sorted ones
    for (size_t i = 0; i < m_childIds.size(); ++i) {
        if (PlainNode* child = GetChild(i))
            nodes.Add(child);
        else
            gone.push_back(m_childIds[i]);
    }
    nodes.Sort(compare);
    // The ids are cleared only after the sort, since GetChild needs them while the nodes are
    // collected.
    m_childIds.clear();
    for (int i = 0; i < nodes.GetSize(); ++i) m_childIds.push_back(nodes[i]->m_id);
    m_childIds.insert(m_childIds.end(), gone.begin(), gone.end());
    return 0;
}

void PlainNode::ShowCh() const {
    for (size_t i = 0; i < m_childIds.size(); ++i) {
        const PlainNode* child = GetChild(i);
        if (!child) {
            // Missing nodes get a line too, so the printed index stays the position in m_childIds.
            LOGTRACE("Nodes", 1, "[%2d] NULL", static_cast<int>(i));
            continue;
        }
        LOGTRACE("Nodes", 1, "[%2d] ID=%d, Tag=%s, Attr=%d, Ch=%d", static_cast<int>(i), static_cast<int>(child->m_id),
                 static_cast<const char*>(child->m_tag), child->GetNumAttr(), child->GetNumChildren());
    }
}
