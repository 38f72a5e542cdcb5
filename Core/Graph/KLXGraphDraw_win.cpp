// The rectangle outline and the context menu on Windows.
#include "Core/Graph/KLXGraph.h"
#include "Core/WinPrelude.h"

// The caller selects the pen first and passes its width, which only places the corners.
int CKLXGraph::DrawRect(void* dc, const KlxRect* rect, int width) {
    if (!dc || !rect) return 0;
    HDC hdc = static_cast<HDC>(dc);
    KlxPoint corners[5];
    DrawRectPoints(*rect, width, corners);
    MoveToEx(hdc, corners[0].x, corners[0].y, nullptr);
    // LineTo leaves out its end point; the next segment starts there and draws it.
    for (int i = 1; i < 5; ++i) LineTo(hdc, corners[i].x, corners[i].y);
    return 0;
}

int CKLXGraph::OnContextMenu(void* menu, KlxPoint screen) {
    HMENU popup = menu ? GetSubMenu(static_cast<HMENU>(menu), 0) : nullptr;
    if (!popup) return 0;
    // The choice reaches the owner window as a WM_COMMAND message; 1 only means that the menu was
    // shown.
    return TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, screen.x, screen.y, 0,
                          static_cast<HWND>(m_menuOwner), nullptr)
               ? 1
               : 0;
}
