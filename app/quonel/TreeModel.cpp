/*
 * Flattens a position set into a vector of nodes in which each parent field is an index into that
 * same vector. The root lands at index 0 and the positions branch right after it, followed by the
 * group branches, each directly ahead of its items. Position texts are made separately, one per
 * call, because the build stores only how many there are.
 */
#include "app/quonel/TreeModel.h"
#include "Core/StrUtil.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {
constexpr int kGroupTypes = 13;
constexpr int kSymbolType = 2;  // its branch is shown open and selected
}  // namespace

void QuonelRootText(const CPosSet& set, CTxt& out) {
    CTxt file;
    set.filePath.GetFileTxt(5, file);
    const char* name = set.setName;
    bool plain = StrCmpNoCase(name, "*LiveTrading*", 1) == 0 || StrCmpNoCase(name, "*MergedData*", 1) == 0;
    out.Format(plain ? "%s, %s" : "%s, Strategy=%s", static_cast<const char*>(file), name);
}

int QuonelPositionItemText(const CPosSet& set, int index, CTxt& out) {
    const CPosRec* p = set.GetPos(index);
    // Without a record the text is emptied and -1 returned; otherwise the result is whatever
    // Format returns.
    if (!p) {
        out = "";
        return -1;
    }
    CTxt text;
    p->GetTxt(text, 1, set.GetPriceDecimals());
    return out.Format("Pos%d (%s)", index + 1, static_cast<const char*>(text));
}

std::vector<QuonelTreeNode> BuildQuonelTree(const CPosSet& set) {
    std::vector<QuonelTreeNode> nodes;
    QuonelTreeNode root;
    // This root keeps the default image 0, data 0 and parent -1, and has no branches below it.
    if (set.filePath.IsEmpty()) {
        root.text = "<Empty>";
        nodes.push_back(root);
        return nodes;
    }
    int positions = set.GetPosCount();
    QuonelRootText(set, root.text);
    root.image = kQuonelImageRoot;
    root.data = positions;
    root.expanded = true;
    nodes.push_back(root);

    QuonelTreeNode branch;
    branch.text.Format("%d Positions", positions);
    branch.image = kQuonelImagePositions;
    branch.data = positions;
    branch.parent = 0;
    branch.lazyChildren = positions;
    nodes.push_back(branch);

    // Rescanning the group list per type orders branches by type number while groups keep their
    // list order within a branch. A group whose type lies outside 1 to 13 gets no node.
    for (int type = 1; type <= kGroupTypes; ++type) {
        int count = 0;
        for (int g = 0; g < set.GetGroupCount(); ++g)
            if (set.GetGroup(g)->type == type) ++count;
        if (count == 0) continue;
        // Taken before the branch is pushed, the size equals the index the branch will get: with
        // root and positions present, the first group branch is 2.
        int branchIndex = static_cast<int>(nodes.size());
        bool named = false;
        for (int g = 0; g < set.GetGroupCount(); ++g) {
            const CPosGroup* group = set.GetGroup(g);
            if (group->type != type) continue;
            if (!named) {
                QuonelTreeNode typeNode;
                if (count < 2) typeNode.text = group->typeName;
                else typeNode.text.Format("%s (%d Items)", static_cast<const char*>(group->typeName), count);
                typeNode.image = QuonelGroupBranchImage(type);
                typeNode.data = type;
                typeNode.parent = 0;
                typeNode.expanded = typeNode.selected = type == kSymbolType;
                nodes.push_back(typeNode);
                named = true;
            }
            QuonelTreeNode item;
            int held = group->stats.GetPosCount();
            if (held > 0) item.text.Format("%s (%d Pos)", static_cast<const char*>(group->valueText), held);
            else item.text = group->valueText;
            item.image = QuonelGroupImage(type);
            // Counts through the whole group list, not within the type, so the number alone
            // identifies the group.
            item.data = g + 1;
            item.parent = branchIndex;
            nodes.push_back(item);
        }
    }
    return nodes;
}
