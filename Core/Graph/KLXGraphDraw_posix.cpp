// Without GDI there is nothing to draw on and no menu to show.
#include "Core/Graph/KLXGraph.h"

int CKLXGraph::DrawRect(void*, const KlxRect*, int) { return 0; }

int CKLXGraph::OnContextMenu(void*, KlxPoint) { return 0; }
