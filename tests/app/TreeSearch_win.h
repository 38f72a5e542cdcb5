#pragma once
// Finding the program's tree items as a user finds them: by their image.
#include "ui/TreeCtrl.h"

// The first child of parent that shows the image; null when none does.
inline HTREEITEM ChildWithImage(const CTreeCtrl& tree, HTREEITEM parent, int wanted) {
    for (HTREEITEM item = tree.GetNextItem(parent, TVGN_CHILD); item; item = tree.GetNextItem(item, TVGN_NEXT)) {
        int image = -1, selected = -1;
        tree.GetItemImage(item, image, selected);
        if (image == wanted) return item;
    }
    return nullptr;
}
